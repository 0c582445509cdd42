// How the desk looks to its operator: Qt's standard texts in Korean (the
// buttons of every question and warning, the file dialog of the logo and the
// member photos), the side menu's pictures, the login dialog's picture, the
// window titles as the windows give them and Korean dates on a system that
// does not run in Korean (the test runs in the C locale).

#include "shell/MenuRules.h"
#include "shell/ui/AppStart.h"
#include "shell/ui/SideMenuIcons.h"
#include "shell/ui/Translations.h"
#include "shell/ui/uLogIn.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString buttonText(QMessageBox &box, QMessageBox::StandardButton which)
{
    return box.button(which)->text().remove(u'&');
}

// The colours of the image in a square of the given size at its top left.
QSet<QRgb> coloursNearCorner(const QImage &image, int size)
{
    QSet<QRgb> colours;
    for (int y = 2; y < size; ++y)
        for (int x = 2; x < size; ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

} // namespace

class Look : public QObject
{
    Q_OBJECT

private slots:
    void standardTextsAreKorean();
    void sideMenuEntriesHavePictures();
    void loginDialogHasItsPicture();
    void startUpLeavesTitlesAsGivenAndDatesInKorean();
};

void Look::standardTextsAreKorean()
{
    QMessageBox before(QMessageBox::Question, u"질문"_s, u"저장할까요?"_s, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(buttonText(before, QMessageBox::Yes), u"Yes"_s);

    QVERIFY(installKoreanTranslations(*qApp));

    QMessageBox box(QMessageBox::Question, u"질문"_s, u"저장할까요?"_s,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QVERIFY2(buttonText(box, QMessageBox::Yes).startsWith(u"예"_s), qPrintable(buttonText(box, QMessageBox::Yes)));
    QVERIFY2(buttonText(box, QMessageBox::No).startsWith(u"아니요"_s), qPrintable(buttonText(box, QMessageBox::No)));
    QVERIFY2(buttonText(box, QMessageBox::Ok).startsWith(u"확인"_s), qPrintable(buttonText(box, QMessageBox::Ok)));
    QVERIFY2(buttonText(box, QMessageBox::Cancel).startsWith(u"취소"_s),
             qPrintable(buttonText(box, QMessageBox::Cancel)));

    // The file dialog as the screens open it (Qt's own, not the desktop's).
    QFileDialog dialog(nullptr, u"로고 선택"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(u"lookInLabel"_s);
    auto *fileName = dialog.findChild<QLabel *>(u"fileNameLabel"_s);
    QVERIFY(lookIn && fileName);
    QVERIFY2(!lookIn->text().contains(u"Look in"_s), qPrintable(lookIn->text()));
    QVERIFY2(!fileName->text().contains(u"File name"_s), qPrintable(fileName->text()));
}

void Look::startUpLeavesTitlesAsGivenAndDatesInKorean()
{
    const QDate monday(2027, 1, 4);
    prepareApplication(*qApp, u"pomispt"_s);
    // The C library and the programs the desk starts see the system's locale.
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));

    // The window system adds the display name, when one is set, to every
    // title; the application's name stands in only for a window without one.
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"pomispt"_s);

    const struct
    {
        QString format;
        QString text;
    } dates[] = {
        {u"dddd"_s, u"월요일"_s},
        {u"ddd"_s, u"월"_s},
        {u"MMMM"_s, u"1월"_s},
        {u"yyyy. M. d. (ddd)"_s, u"2027. 1. 4. (월)"_s},
    };
    for (const auto &d : dates)
        QCOMPARE(QLocale().toString(monday, d.format), d.text);
    QCOMPARE(QLocale().dayName(7, QLocale::ShortFormat), u"일"_s);
    // The calendar of a date field.
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().language(), QLocale::Korean);

    // The dates in the file dialog's list of files.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"사진.jpg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QDateTime afternoon(QDate(2026, 12, 5), QTime(15, 4));
    QVERIFY(file.setFileTime(afternoon, QFileDevice::FileModificationTime));
    file.close();
    QFileDialog dialog(nullptr, u"사진읽기"_s, folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *files = dialog.findChild<QFileSystemModel *>();
    QVERIFY(files);
    QTRY_COMPARE(files->index(path, 3).data().toString(),
                 QLocale(QLocale::Korean, QLocale::SouthKorea).toString(afternoon, QLocale::ShortFormat));
}

void Look::sideMenuEntriesHavePictures()
{
    for (const SideMenuEntry &entry : sideMenuEntries()) {
        const QIcon icon = sideMenuIcon(entry.action);
        QVERIFY2(!icon.isNull(), qPrintable(entry.caption));
        const QImage picture = icon.pixmap(24, 24).toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        QVERIFY2(drawn > 20, qPrintable(entry.caption));
    }
}

void Look::loginDialogHasItsPicture()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    TFrmLogIn dialog(*desk.dm);
    dialog.resize(360, 200);
    auto *panel = dialog.findChild<QFrame *>(u"pnlLogIn"_s);
    QVERIFY(panel);
    // A plain panel is one colour where no field is; the picture is a gradient.
    QVERIFY(coloursNearCorner(panel->grab().toImage(), 20).size() > 3);
}

// As the programs start: the system's date formats are read while the
// application object is made.
int main(int argc, char *argv[])
{
    beforeApplication();
    QApplication app(argc, argv);
    Look look;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&look, argc, argv);
}
#include "test_look.moc"
