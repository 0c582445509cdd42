// The device settings dialog, driven offscreen with fixed port and printer
// lists and a recording asker.

#include "devices/ui/uReaderCidSet.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Exercises the device settings dialog through its own widgets and then reads the conf file back
// to see what was stored. Each test sets up the conf text and the port and printer lists, opens
// the dialog with openScreen(), changes widgets, and clicks Apply or Cancel. Conf text has to be
// written before the dialog is shown, because that is when stored values are loaded. The helpers
// here choose or type combo entries as a user would and report which rows are ticked. Error
// messages go to a recording asker, so a refused Apply can be checked without a message box.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QList<int> tickedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

// Picks an entry that must already be in the list. QVERIFY2 returns only from this helper, so a
// missing text marks the test as failed while the caller carries on.
void select(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// Selecting the old text first makes the keys replace it. Real key events go through the line
// edit, so the dialog sees typing and not a programmatic change. The box must be editable, or it
// has no line edit.
void type(QComboBox *box, const QString &text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

} // namespace

// The desk folder and the clock last for the whole run; the conf file, asker, data module and
// device lists are reset before each test and each data row, so tests do not depend on one
// another.
class TestReaderCidSet : public QObject
{
    Q_OBJECT

private:
    DeskFolder desk;
    std::unique_ptr<RecordingAsker> asker;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TDm> dm;
    QStringList ports;
    QStringList printers;

    QString confFile() const { return desk.bin() + u"/pomispt.conf"_s; }
    // Parses the file anew on each call, so it shows what is on disk at that moment and not what
    // the dialog holds.
    IniFile conf() const { return IniFile::fromFile(confFile()); }

    // The raw bytes let a test prove that a refused Apply left the file untouched. A file that
    // can't be opened gives an empty array.
    QByteArray confBytes() const
    {
        QFile f(confFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A shown dialog: the ports are listed when it is made, the printers and
    // the stored values when it is shown.
    std::unique_ptr<TFrmReaderCidSet> openScreen()
    {
        TFrmReaderCidSet::DeviceLists lists;
        // The lists are read when the dialog asks for them, so a test can change ports or printers
        // while a dialog is open and see the change at the next read.
        lists.serialPorts = [this] { return ports; };
        lists.printers = [this] { return printers; };
        auto screen = std::make_unique<TFrmReaderCidSet>(*dm, lists);
        // show() returns at once, unlike exec(), so the test can go on to drive the widgets and
        // read result() afterwards.
        screen->show();
        return screen;
    }

private slots:
    void initTestCase()
    {
        desk.makeStandalone();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    }

    void init()
    {
        // No device section is present, so a test that writes nothing more starts from the
        // dialog's defaults.
        desk.writeConf(u"[APP]\nTYPE=1\n"_s);
        asker = std::make_unique<RecordingAsker>();
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), *asker, *clock);
        // An empty port list makes the dialog fall back to its built-in entries.
        ports.clear();
        printers = {u"Office Laser"_s, u"Receipt 80mm"_s};
    }

    void defaultsWithoutConfFile()
    {
        QVERIFY(QFile::remove(confFile()));
        auto screen = openScreen();

        QCOMPARE(screen->windowTitle(), u"발신자 정보 표시기(CID) , 카드 장비 및 영수증 프린터 설정"_s);
        int restartLabels = 0;
        // The comparison adds 1 for each matching label, so the restart notice has to appear
        // exactly twice.
        for (const QLabel *label : screen->findChildren<QLabel *>())
            restartLabels += label->text() == u"프로그램을 다시 실행해야  변경 내용이 적용됩니다."_s;
        QCOMPARE(restartLabels, 2);

        // No serial port on the machine: the built-in entries, the caller ID's
        // with an empty one at the end.
        const QStringList builtIn = TFrmReaderCidSet::builtInPorts();
        QCOMPARE(builtIn.size(), 10);
        QCOMPARE(items(screen->cmbReaderPort), QStringList{u"NONE"_s} + builtIn);
        QCOMPARE(items(screen->cmbCidPort), QStringList{u"NONE"_s} + builtIn + QStringList{QString()});
        QCOMPARE(items(screen->cmbCidModel), (QStringList{u"NONE"_s, u"SEEID"_s, u"CTIXXX"_s}));
        QCOMPARE(items(screen->cmbReaderModel),
                 (QStringList{u"NONE"_s, u"TP3800"_s, u"KB205S"_s, u"KBTYPE"_s, u"JST1320"_s}));

        QCOMPARE(screen->cmbCidModel->currentText(), u"NONE"_s);
        QCOMPARE(screen->cmbCidPort->currentText(), u"NONE"_s);
        QCOMPARE(screen->cmbReaderModel->currentText(), u"NONE"_s);
        QCOMPARE(screen->cmbReaderPort->currentText(), u"NONE"_s);
        QCOMPARE(screen->spnLeft->value(), 1);
        QCOMPARE(screen->spnLength->value(), 7);
        QVERIFY(screen->spnLeft->isEnabled());
        QVERIFY(screen->edtMessage->text().isEmpty());
        QVERIFY(!screen->edtMessage->isEnabled());
        QCOMPARE(tickedRows(screen->lstPrinter), QList<int>{0}); // index 0 by default
        QVERIFY(!screen->chkSoundPlay->isChecked());
        QCOMPARE(screen->spnSoundSec->value(), 2);

        // Cancel must not create the conf file that was removed at the start.
        screen->btnCancel->click();
        QCOMPARE(screen->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(confFile()));
    }

    // Ports found on the machine replace the built-in entries completely. NONE stays first, and
    // the caller-ID list has no empty entry at its end here.
    void machinePortsReplaceBuiltInLists()
    {
        ports = {u"/dev/ttyUSB0"_s, u"/dev/ttyACM0"_s};
        auto screen = openScreen();
        const QStringList expected{u"NONE"_s, u"/dev/ttyUSB0"_s, u"/dev/ttyACM0"_s};
        QCOMPARE(items(screen->cmbReaderPort), expected);
        QCOMPARE(items(screen->cmbCidPort), expected);
    }

    void storedValuesAreShown()
    {
        desk.writeConf(u"[APP]\nTYPE=1\n"
                       "[CID]\nMODEL=SEEID\nCOMPORT=/dev/pts/7\n"
                       "[READER]\nMODEL=KBTYPE\nCOMPORT=/dev/ttyS2\nLEFT=3\nLENGTH=10\nMessage=보관된 문구\n"
                       "[Printer]\nindx=1\n"
                       "[SOUND]\nPLAY=1\nSEC=5\n"_s);
        auto screen = openScreen();
        QCOMPARE(screen->cmbCidModel->currentText(), u"SEEID"_s);
        QCOMPARE(screen->cmbCidPort->currentText(), u"/dev/pts/7"_s); // not in the list, shown as stored
        QCOMPARE(screen->cmbReaderModel->currentText(), u"KBTYPE"_s);
        QCOMPARE(screen->cmbReaderPort->currentText(), u"/dev/ttyS2"_s);
        QCOMPARE(screen->spnLeft->value(), 3);
        QCOMPARE(screen->spnLength->value(), 10);
        QCOMPARE(screen->edtMessage->text(), u"보관된 문구"_s);
        QCOMPARE(tickedRows(screen->lstPrinter), QList<int>{1});
        QVERIFY(screen->chkSoundPlay->isChecked());
        QCOMPARE(screen->spnSoundSec->value(), 5);

        // Applying unchanged writes back what was read.
        const IniFile before = conf();
        screen->btnApply->click();
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        const IniFile after = conf();
        // The loop covers the keys that were there before Apply; keys that Apply adds are not
        // compared.
        for (const QString &section : before.sections())
            for (const QString &key : before.keys(section))
                QCOMPARE(after.readString(section, key), before.readString(section, key));
    }

    void numbersAreHeldInTheirRange()
    {
        // Bounds shown by the cases: LEFT 1 to 20, LENGTH 4 to 20, SEC 1 to 10. A number outside
        // them goes to the nearest bound, so LENGTH=99 becomes 20, whereas text that is no number
        // gives the default, so LENGTH=abc becomes 7.
        const struct
        {
            QString stored;
            int left, length, seconds;
        } cases[] = {
            {u"LEFT=0\nLENGTH=3\n[SOUND]\nSEC=0\n"_s, 1, 4, 1},
            {u"LEFT=21\nLENGTH=99\n[SOUND]\nSEC=11\n"_s, 20, 20, 10},
            {u"LEFT=-5\nLENGTH=abc\n[SOUND]\nSEC=x\n"_s, 1, 7, 2}, // unreadable numbers give the defaults
        };
        for (const auto &c : cases) {
            // The section header is put in front here, which is why each stored text starts
            // directly with its LEFT key.
            desk.writeConf(u"[READER]\n"_s + c.stored);
            auto screen = openScreen();
            QCOMPARE(screen->spnLeft->value(), c.left);
            QCOMPARE(screen->spnLength->value(), c.length);
            QCOMPARE(screen->spnSoundSec->value(), c.seconds);
        }

        // A number still being typed is taken to the nearest bound on apply,
        // and the Message line holds 27 characters.
        desk.writeConf(u"[READER]\nMODEL=TP3800\nMessage=%1\n"_s.arg(QString(30, u'가')));
        auto screen = openScreen();
        QCOMPARE(screen->edtMessage->text(), QString(27, u'가'));
        // The stored model is a fixed-position one, so another is chosen before the length is
        // typed. The Message text has to survive this switch.
        select(screen->cmbReaderModel, u"KBTYPE"_s);
        screen->spnLength->selectAll();
        QTest::keyClicks(screen->spnLength, u"3"_s);
        screen->btnApply->click();
        // The typed 3 is below the minimum of 4, so 4 is written.
        QCOMPARE(conf().readString(u"READER"_s, u"LENGTH"_s), u"4"_s);
        QCOMPARE(conf().readString(u"READER"_s, u"Message"_s), QString(27, u'가'));
    }

    void readerModelRule()
    {
        // A stored fixed-position model disables the position but keeps its values.
        desk.writeConf(u"[READER]\nMODEL=KB205S\nLEFT=3\nLENGTH=12\n"_s);
        auto screen = openScreen();
        QCOMPARE(screen->spnLeft->value(), 3);
        QCOMPARE(screen->spnLength->value(), 12);
        QVERIFY(!screen->spnLeft->isEnabled());
        QVERIFY(!screen->spnLength->isEnabled());
        QVERIFY(screen->edtMessage->isEnabled());

        // JST1320 reverses both states: the position can be edited, the message can't. The stored
        // 3 stays as it was.
        select(screen->cmbReaderModel, u"JST1320"_s);
        QVERIFY(screen->spnLeft->isEnabled());
        QVERIFY(screen->spnLength->isEnabled());
        QVERIFY(!screen->edtMessage->isEnabled());
        QCOMPARE(screen->spnLeft->value(), 3);

        // Choosing a fixed-position model by hand resets the position to 1 and 7, unlike loading
        // such a model from the file, which kept 3 and 12 above.
        select(screen->cmbReaderModel, u"TP3800"_s);
        QCOMPARE(screen->spnLeft->value(), 1);
        QCOMPARE(screen->spnLength->value(), 7);
        QVERIFY(!screen->spnLeft->isEnabled());
        QVERIFY(screen->edtMessage->isEnabled());

        screen->cmbReaderModel->setCurrentIndex(0); // NONE
        QVERIFY(screen->spnLength->isEnabled());
        // 9 differs from the default of 7, so the reset caused by the typed model name can be
        // seen.
        screen->spnLength->setValue(9);

        // Typing a model name counts as choosing it.
        type(screen->cmbReaderModel, u"KB205S"_s);
        QCOMPARE(screen->spnLength->value(), 7);
        QVERIFY(!screen->spnLength->isEnabled());
        QVERIFY(screen->edtMessage->isEnabled());
    }

    void atMostOnePrinterIsTicked()
    {
        printers = {u"P0"_s, u"P1"_s, u"P2"_s};
        // Only rows 0 to 2 exist, so index 5 ticks nothing, and it must not fall back to row 0 as
        // a missing key does.
        desk.writeConf(u"[Printer]\nindx=5\n"_s);
        auto screen = openScreen();
        QVERIFY(tickedRows(screen->lstPrinter).isEmpty()); // index beyond the list

        QListWidget *list = screen->lstPrinter;
        list->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(tickedRows(list), QList<int>{1});
        // Ticking row 2 has to untick row 1, although the list items are separate check boxes.
        list->item(2)->setCheckState(Qt::Checked);
        QCOMPARE(tickedRows(list), QList<int>{2});

        // Unticking leaves none ticked, and then the stored index is kept.
        list->item(2)->setCheckState(Qt::Unchecked);
        QVERIFY(tickedRows(list).isEmpty());
        screen->btnApply->click();
        // The default of -1 tells a lost key apart from the kept value 5.
        QCOMPARE(conf().readInteger(u"Printer"_s, u"indx"_s, -1), 5);

        screen = openScreen();
        screen->lstPrinter->item(2)->setCheckState(Qt::Checked);
        screen->btnApply->click();
        QCOMPARE(conf().readInteger(u"Printer"_s, u"indx"_s, -1), 2);

        // Shown again, the list is read afresh with the saved printer ticked.
        printers = {u"P0"_s, u"P1"_s, u"P2"_s, u"P3"_s};
        // Called directly on the open dialog: it rereads both the printer list, now with four
        // entries, and the index 2 saved by the last Apply.
        screen->FormActivate();
        QCOMPARE(screen->lstPrinter->count(), 4);
        QCOMPARE(tickedRows(screen->lstPrinter), QList<int>{2});
    }

    // Equal port texts conflict, even when both are empty. The exception is NONE, which both
    // devices may share because it stands for no port.
    void portConflict_data()
    {
        QTest::addColumn<QString>("readerPort");
        QTest::addColumn<QString>("cidPort");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same port") << u"/dev/ttyS2"_s << u"/dev/ttyS2"_s << false;
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("both NONE") << u"NONE"_s << u"NONE"_s << true;
        QTest::newRow("different ports") << u"/dev/ttyS2"_s << u"/dev/ttyS3"_s << true;
        QTest::newRow("reader NONE, empty caller ID") << u"NONE"_s << QString() << true;
    }

    void portConflict()
    {
        QFETCH(QString, readerPort);
        QFETCH(QString, cidPort);
        QFETCH(bool, accepted);
        // Taken before the dialog opens, so the comparison at the end covers opening it as well as
        // the refused Apply.
        const QByteArray before = confBytes();
        auto screen = openScreen();
        // Sets the text without choosing an entry, so the port need not be in the list and may be
        // empty.
        screen->cmbReaderPort->setEditText(readerPort);
        screen->cmbCidPort->setEditText(cidPort);
        screen->btnApply->click();

        if (accepted) {
            QVERIFY(asker->messages.empty());
            QCOMPARE(screen->result(), int(QDialog::Accepted));
            // With this default, a key that was never written reads as "missing" and can't pass
            // for a port stored as empty text.
            QCOMPARE(conf().readString(u"READER"_s, u"COMPORT"_s, u"missing"_s), readerPort);
            QCOMPARE(conf().readString(u"CID"_s, u"COMPORT"_s, u"missing"_s), cidPort);
        } else {
            QCOMPARE(asker->messages.size(), size_t(1));
            QCOMPARE(asker->messages[0].icon, Asker::Icon::Error);
            QCOMPARE(asker->messages[0].title, u"오류 알림"_s);
            QCOMPARE(asker->messages[0].text,
                     u"설정한 CID와 리더기의 시리얼 포트가 충돌합니다.\r\n\r\n다시 설정하세요."_s);
            QVERIFY(screen->isVisible());
            // An unfinished dialog also has the result Rejected, so the visibility check above is
            // what shows that it stayed open for another try.
            QCOMPARE(screen->result(), int(QDialog::Rejected));
            QCOMPARE(confBytes(), before);
        }
    }

    void writesInOrderAndKeepsOtherKeys()
    {
        // Sections the dialog has no fields for; Apply has to carry them through unchanged.
        desk.writeConf(u"[APP]\nTYPE=1\n[DBMS]\nIP=192.168.0.10\nPORT=3051\n[VISITFORM]\nTOP=40\nCLOSE=1\n"_s);
        auto screen = openScreen();
        select(screen->cmbCidModel, u"CTIXXX"_s);
        select(screen->cmbCidPort, u"/dev/ttyS1"_s);
        select(screen->cmbReaderModel, u"JST1320"_s);
        select(screen->cmbReaderPort, u"/dev/ttyS0"_s);
        // Set after the model, since choosing a model can reset the position.
        screen->spnLeft->setValue(2);
        screen->spnLength->setValue(8);
        // Row 0 is ticked by default here, so this moves the tick and 1 is written as the index.
        screen->lstPrinter->item(1)->setCheckState(Qt::Checked);
        screen->chkSoundPlay->setChecked(true);
        screen->spnSoundSec->setValue(4);
        screen->btnApply->click();
        QCOMPARE(screen->result(), int(QDialog::Accepted));

        const IniFile f = conf();
        // Existing sections keep their places, and the new ones are appended in the order they are
        // written.
        QCOMPARE(f.sections(), (QStringList{u"APP"_s, u"DBMS"_s, u"VISITFORM"_s, u"CID"_s, u"READER"_s,
                                            u"Printer"_s, u"SOUND"_s}));
        QCOMPARE(f.keys(u"CID"_s), (QStringList{u"MODEL"_s, u"COMPORT"_s}));
        // The Message key is written even though its text is empty for this model.
        QCOMPARE(f.keys(u"READER"_s),
                 (QStringList{u"MODEL"_s, u"COMPORT"_s, u"LEFT"_s, u"LENGTH"_s, u"Message"_s}));
        QCOMPARE(f.keys(u"SOUND"_s), (QStringList{u"PLAY"_s, u"SEC"_s}));
        const QStringList written{
            f.readString(u"CID"_s, u"MODEL"_s),      f.readString(u"CID"_s, u"COMPORT"_s),
            f.readString(u"READER"_s, u"MODEL"_s),   f.readString(u"READER"_s, u"COMPORT"_s),
            f.readString(u"READER"_s, u"LEFT"_s),    f.readString(u"READER"_s, u"LENGTH"_s),
            f.readString(u"READER"_s, u"Message"_s), f.readString(u"Printer"_s, u"indx"_s),
            f.readString(u"SOUND"_s, u"PLAY"_s),     f.readString(u"SOUND"_s, u"SEC"_s),
        };
        QCOMPARE(written, (QStringList{u"CTIXXX"_s, u"/dev/ttyS1"_s, u"JST1320"_s, u"/dev/ttyS0"_s, u"2"_s,
                                       u"8"_s, QString(), u"1"_s, u"1"_s, u"4"_s}));
        QCOMPARE(f.readString(u"APP"_s, u"TYPE"_s), u"1"_s);
        QCOMPARE(f.readString(u"DBMS"_s, u"IP"_s), u"192.168.0.10"_s);
        QCOMPARE(f.readString(u"DBMS"_s, u"PORT"_s), u"3051"_s);
        QCOMPARE(f.readString(u"VISITFORM"_s, u"TOP"_s), u"40"_s);
        QCOMPARE(f.readString(u"VISITFORM"_s, u"CLOSE"_s), u"1"_s);

        // Switching the sound off is written as "0".
        screen = openScreen();
        screen->chkSoundPlay->setChecked(false);
        screen->btnApply->click();
        QCOMPARE(conf().readString(u"SOUND"_s, u"PLAY"_s), u"0"_s);
    }

    void typedTextIsWrittenUnchanged()
    {
        auto screen = openScreen();
        type(screen->cmbReaderPort, u"/dev/pts/5"_s);
        // A model name outside the list is accepted and stored as typed.
        type(screen->cmbCidModel, u"SEEID-2"_s);
        QTest::keyClick(screen->cmbReaderPort->lineEdit(), Qt::Key_Return);
        // NONE and the ten built-in ports make 11 entries.
        QCOMPARE(screen->cmbReaderPort->count(), 11); // Enter adds nothing to the list
        screen->btnApply->click();
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE(conf().readString(u"READER"_s, u"COMPORT"_s), u"/dev/pts/5"_s);
        QCOMPARE(conf().readString(u"CID"_s, u"MODEL"_s), u"SEEID-2"_s);
    }
};

// The test class is declared in this source file, so its generated moc code is included after it.
QTEST_MAIN(TestReaderCidSet)
#include "test_reader_cid_set.moc"
