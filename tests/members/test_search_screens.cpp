// The member search screen and the member card, driven offscreen with a
// recording asker. The card's barcodes are read back by a real barcode reader.

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "members/ui/uCustNoBarcode.h"
#include "members/ui/uFindCustomer.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the main window: counts the requests to take back the focus.
class OwnerWindow : public QWidget
{
public:
    // Raised by FocusSearch events alone; the tests compare the running total, so a second request
    // on the same owner reads 2.
    int focusRequests = 0;

protected:
    // Looks at the type before casting, since the static_cast is valid for main-message events
    // only. Such an event is consumed whatever its action; the rest goes to QWidget as usual.
    bool event(QEvent *e) override
    {
        if (e->type() == MainMessageEvent::kType) {
            if (static_cast<MainMessageEvent *>(e)->action() == MainMessageEvent::FocusSearch)
                ++focusRequests;
            return true;
        }
        return QWidget::event(e);
    }
};

// The text a barcode reader finds in the picture; empty when it finds none.
QString readBarcode(const QString &file)
{
    // Runs the reader and waits for it. --raw leaves the bare text without a symbology prefix and
    // -q drops the statistics, so the output can be compared with the card number.
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, file});
    // False after 30 seconds, and also when the program could not be started; both give the empty
    // text.
    if (!zbar.waitForFinished(30000))
        return {};
    // The reader ends each result with a line break, which would spoil an exact comparison.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

// QtTest runs init() and cleanup() around each test, and around each data row, so the tests share
// no members, messages or stored settings. Only tempFolder lasts for the whole run.
class TestSearchScreens : public QObject
{
    Q_OBJECT

private:
    // The data module is built from the three objects declared above it. Members are destroyed in
    // reverse order, so it also goes before them.
    std::unique_ptr<DeskFolder> desk;
    std::unique_ptr<RecordingAsker> asker;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<TDm> dm;
    QTemporaryDir tempFolder;

    // Stores one member in a transaction of its own. A dormancy of 1 marks a member that the
    // telephone search is expected to leave out.
    void addMember(int id, const QString &name, const QString &homeTel, const QString &hp, const QString &car,
                   int dormancy = 0)
    {
        fb::Transaction tr(dm->Database());
        fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, CARNUMBER, DORMANCY)"
                             u" VALUES (:id, :name, :home, :hp, :car, :dormancy)"_s);
        st.set(u"id"_s, id)
            .set(u"name"_s, name)
            .set(u"home"_s, homeTel)
            .set(u"hp"_s, hp)
            .set(u"car"_s, car)
            .set(u"dormancy"_s, dormancy);
        st.execute();
        // Other transactions see the row only after the commit, so the searches under test depend
        // on it.
        tr.commit();
    }

    // Joins title and text as "title | text", so a single startsWith() can check the whole title
    // together with its end.
    QStringList messages() const
    {
        QStringList all;
        for (const auto &m : asker->messages)
            all << m.title + u" | "_s + m.text;
        return all;
    }

    // Reads the file anew on each call, so it sees what the dialog really saved. -1 means nothing
    // is stored; the tests expect 1 for the telephone kind and 3 for the car number.
    int storedKind() const
    {
        return IniFile::fromFile(dm->paths().iniFile()).readInteger(u"FINDCUST"_s, u"INDX"_s, -1);
    }

    static bool haveReader() { return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty(); }

private slots:
    // Runs once before the first test. On Unix QDir::tempPath() follows TMPDIR, so it has to be
    // set before a test asks for the message picture's path.
    void initTestCase()
    {
        // The message picture goes to the system's temporary folder.
        QVERIFY(tempFolder.isValid());
        qputenv("TMPDIR", tempFolder.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", tempFolder.path().toUtf8());
    }

    // Builds a new folder, asker, clock and data module, in the order in which the data module
    // needs them, then adds four members whose values the tests count on.
    void init()
    {
        desk = std::make_unique<DeskFolder>();
        desk->makeStandalone();
        asker = std::make_unique<RecordingAsker>();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        dm = std::make_unique<TDm>(AppPaths(desk->bin()), *asker, *clock);
        QVERIFY(dm->DataModuleCreate());
        // Members 1 and 3 both hold 1234 in two numbers, but 3 is dormant. Member 2 has 777 in the
        // home number, and member 4 has an apostrophe in the name and no home number or car.
        addMember(1, u"김철수"_s, u"02-555-1234"_s, u"010-1234-5678"_s, u"12가3456"_s);
        addMember(2, u"이영희"_s, u"031-777-9999"_s, u"010-2222-3333"_s, u"34나7890"_s);
        addMember(3, u"박휴면"_s, u"02-111-1234"_s, u"010-9999-1234"_s, u"12가9999"_s, 1);
        addMember(4, u"O'Brien"_s, {}, u"010-4444-5555"_s, {});
    }

    // The data module goes first because it works on files in the desk folder. Asker and clock
    // stay until the next init() replaces them, when no data module uses them any more.
    void cleanup()
    {
        dm.reset();
        desk.reset();
    }

    // ------------------------------------------------------------ member search

    void presetTelephoneSearchesAtOnceAndOkGivesTheMember()
    {
        OwnerWindow owner;
        // Starting values that differ from the expected ones: if the callback were never called,
        // the comparisons below would fail.
        int shownRows = -1;
        MemberSearchKind shownKind = MemberSearchKind::Name;
        // The callback takes the place of running the dialog modally: it shows the dialog, drives
        // it and returns its result, from which findMember() works out the member number.
        const int id = TFrmFindCustomer::findMember(*dm, u"1234"_s, &owner, [&](QDialog &d) {
            auto &f = static_cast<TFrmFindCustomer &>(d);
            f.show();
            // Noted while the dialog is open, because the test has no hold on it once findMember()
            // has returned.
            shownKind = f.searchKind();
            shownRows = f.grid()->rowCount();
            // Rows came back: the list has the focus and Enter chooses its current row.
            QTest::keyClick(f.grid()->view(), Qt::Key_Return);
            return f.result();
        });
        QCOMPARE(shownKind, MemberSearchKind::Phone);
        QCOMPARE(shownRows, 1); // member 1 through two numbers, listed once; member 3 is dormant
        QCOMPARE(id, 1);
        // Choosing a member stores the kind as well, not just closing the screen without one.
        QCOMPARE(storedKind(), 1);
        // A chosen member sends no focus request; closingWithoutAResultHandsTheFocusBack() covers
        // the opposite case.
        QCOMPARE(owner.focusRequests, 0);
        QVERIFY(asker->messages.empty());
    }

    void resultColumnsAndChosenName()
    {
        TFrmFindCustomer f(*dm);
        f.setSearchKind(MemberSearchKind::Name);
        // A lone apostrophe would break an SQL text put together by hand. Here it has to be
        // searched for as plain data, and it finds member 4 alone.
        f.setSearchText(u"'"_s);
        f.show();
        QCOMPARE(f.grid()->rowCount(), 0); // the name kind waits for the search button
        QTest::keyClick(f.searchEdit(), Qt::Key_Return);
        QCOMPARE(f.grid()->rowCount(), 1);
        QStringList captions;
        for (const GridColumn &c : f.grid()->columns())
            captions << c.caption;
        QCOMPARE(captions, QStringList({u"일련번호"_s, u"고객성명"_s, u"자택전화"_s, u"이동전화"_s, u"생년월일"_s,
                                        u"차량번호"_s, u"직장명"_s, u"직장전화"_s, u"집주소"_s, u"직장주소"_s}));
        QCOMPARE(f.grid()->value(0, u"CUSTNAME"_s).toString(), u"O'Brien"_s);
        // Sends the grid's own signal instead of a key press, so this checks the dialog's answer
        // to an activated row apart from the keyboard handling.
        emit f.grid()->rowActivated(0);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.CustomerId(), 4);
        QCOMPARE(f.CustomerName(), u"O'Brien"_s);
    }

    void enterOnAnEmptyListKeepsTheScreenOpen()
    {
        TFrmFindCustomer f(*dm);
        // None of the four members has 0000 in a number, so the search at opening runs and finds
        // nothing.
        f.presetTelephone(u"0000"_s);
        f.show();
        QCOMPARE(f.grid()->rowCount(), 0);
        f.grid()->view()->setFocus();
        QTest::keyClick(f.grid()->view(), Qt::Key_Return);
        QVERIFY(f.isVisible());
        // 0 stands for no member chosen.
        QCOMPARE(f.CustomerId(), 0);
    }

    // Closes the screen once with Esc and once with its button. Both ways must send the owner one
    // request and leave the kind stored.
    void closingWithoutAResultHandsTheFocusBack()
    {
        OwnerWindow owner;
        {
            TFrmFindCustomer f(*dm, &owner);
            f.setSearchKind(MemberSearchKind::CarNumber);
            f.show();
            QTest::keyClick(f.searchEdit(), Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        // Retries while events are processed, so the request may also arrive after the dialog has
        // gone.
        QTRY_COMPARE(owner.focusRequests, 1);
        QCOMPARE(storedKind(), 3);

        // The kind last used is chosen the next time.
        TFrmFindCustomer again(*dm, &owner);
        // Checked before anything is set on the new dialog, so the value can only come from the
        // stored setting.
        QCOMPARE(again.searchKind(), MemberSearchKind::CarNumber);
        again.show();
        const auto buttons = again.findChildren<QPushButton *>();
        const auto close = std::find_if(buttons.begin(), buttons.end(),
                                        [](QPushButton *b) { return b->text() == u"닫기"_s; });
        // A failed QVERIFY leaves the test here, which keeps the end iterator from being
        // dereferenced below.
        QVERIFY(close != buttons.end());
        QTest::mouseClick(*close, Qt::LeftButton);
        // The owner is the same one, so this is the first request plus one more.
        QTRY_COMPARE(owner.focusRequests, 2);
    }

    // The file has to be written before the dialog is built, as the kind is checked straight after
    // construction. 7 matches no kind, so the name kind and its caption must appear.
    void storedKindOutOfRangeFallsBackToName()
    {
        IniFile ini;
        ini.writeString(u"FINDCUST"_s, u"INDX"_s, u"7"_s);
        QVERIFY(ini.save(dm->paths().iniFile()));
        TFrmFindCustomer f(*dm);
        QCOMPARE(f.searchKind(), MemberSearchKind::Name);
        QCOMPARE(f.kindBox()->currentText(), u"성명"_s);
    }

    // A text many members hold: the first screenful at once, the rest right
    // after, in member order, with the row the operator moved to kept.
    void manyMembersComeFirstScreenfulThenTheRest()
    {
        // 15 more than the first screenful. Member 2 also matches, so the full result has many + 1
        // rows.
        const int many = TFrmFindCustomer::kFirstRows + 15;
        // Padding to four digits gives 010-7777-0000, 010-7777-0001 and so on. Each contains 777,
        // and the ids rise from 100 in step with i.
        for (int i = 0; i < many; ++i)
            addMember(100 + i, u"홍%1"_s.arg(i), {}, u"010-7777-%1"_s.arg(i, 4, 10, QChar(u'0')), {});
        TFrmFindCustomer f(*dm);
        f.setSearchKind(MemberSearchKind::Phone);
        f.setSearchText(u"777"_s);
        f.btnSearchClick();
        // No events have been processed since the search, so only the first part is there yet.
        QCOMPARE(f.grid()->rowCount(), TFrmFindCustomer::kFirstRows);
        QCOMPARE(f.grid()->value(0, u"CUSTOMERIDNO"_s).toInt(), 2); // 031-777-9999
        f.grid()->setCurrentRow(5);
        QTRY_COMPARE(f.grid()->rowCount(), many + 1);
        // Row 0 is member 2 and row n is member 100 + n - 1, so row 5 is 104. The rows added later
        // must not move the current row.
        QCOMPARE(f.grid()->value(f.grid()->currentRow(), u"CUSTOMERIDNO"_s).toInt(), 104);
        // The last row has index many, because member 2 takes index 0; its id is that of the last
        // member added in the loop.
        QCOMPARE(f.grid()->value(many, u"CUSTOMERIDNO"_s).toInt(), 100 + many - 1);
        QVERIFY(asker->messages.empty());
    }

    // Breaks the table under an open dialog that already lists member 1, then searches again. The
    // failure must give one message and leave the old row in the list.
    void searchFailureIsReportedAndKeepsTheList()
    {
        TFrmFindCustomer f(*dm);
        f.presetTelephone(u"1234"_s);
        f.show();
        QCOMPARE(f.grid()->rowCount(), 1);
        {
            // The copy's trigger holds the column: without it the search
            // reads the member rows, which lack it now.
            fb::Transaction tr(dm->Database());
            tr.execute(u"DROP TRIGGER TR_CUSTOMER_SEARCHROW"_s);
            tr.commit();
        }
        {
            // A second transaction, begun after the trigger's removal is committed, so that
            // nothing depends on the column when it is dropped.
            fb::Transaction tr(dm->Database());
            tr.execute(u"ALTER TABLE TB_CUSTOMER DROP OFFICEJUSO2"_s);
            tr.commit();
        }
        f.btnSearchClick();
        QCOMPARE(asker->messages.size(), size_t(1));
        QCOMPARE(asker->messages[0].title, u"오류 알림"_s);
        QCOMPARE(asker->messages[0].text, TDm::engineErrorText());
        // The message text stays general; the name of the lacking column is found in the detail.
        QVERIFY(asker->messages[0].detail.contains(u"OFFICEJUSO2"_s));
        QCOMPARE(f.grid()->rowCount(), 1);
    }

    // ------------------------------------------------------------ member card

    void cardBarcodeHasTheSizesOfTheCard()
    {
        // Code 39 of 7 characters between the start and stop characters: 9
        // characters of 3 wide and 6 narrow elements, 8 narrow gaps, and a
        // quiet zone of 10 narrow elements on either side.
        const QImage bars = TFrmCustNoBarcode::cardBarcode(u"9000001"_s);
        QCOMPARE(bars.height(), 200);
        // A wide element is 12 pixels and a narrow one 4, so a character takes 3 * 12 + 6 * 4 =
        // 60. That makes 540 for the characters, 32 for the gaps and 80 for the quiet zones: 652.
        QCOMPARE(bars.width(), 9 * (3 * 12 + 6 * 4) + 8 * 4 + 2 * 40);
        // The first bar of the start character is narrow, the second wide.
        const int y = 100;
        // The quiet zone covers pixels 0 to 39. The first bar therefore fills 40 to 43, and 44 is
        // the white space after it.
        int x = 40;
        QCOMPARE(bars.pixelColor(x, y), QColor(Qt::black));
        QCOMPARE(bars.pixelColor(x + 3, y), QColor(Qt::black));
        QCOMPARE(bars.pixelColor(x + 4, y), QColor(Qt::white));
        QCOMPARE(bars.pixelColor(x - 1, y), QColor(Qt::white));

        QString error;
        // Code 39 has no # character, so the result is a null image and the reason comes back
        // through the second argument.
        QVERIFY(TFrmCustNoBarcode::cardBarcode(u"12#4"_s, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void cardIsSavedAndReadBack_data()
    {
        QTest::addColumn<QString>("cardNo");
        QTest::newRow("generated") << u"9000001"_s;
        // 11 characters, where typing stops at 8: a number set from a member record must be drawn
        // and read back whole.
        QTest::newRow("longer than typing allows") << u"90000012345"_s;
    }

    void cardIsSavedAndReadBack()
    {
        QFETCH(QString, cardNo);
        dm->UserInfo().FSangho = u"포미 스포츠센터"_s;
        dm->UserInfo().FTel = u"02-123-4567"_s;
        TFrmCustNoBarcode f(*dm);
        f.setMember(cardNo, u"김철수"_s, u"010-1234-5678"_s);
        f.show();
        QCOMPARE(f.cardNoEdit()->text(), cardNo);
        // Saving is off until a card has been made, even though the number is already in the
        // field.
        QVERIFY(!f.saveButton()->isEnabled());
        QVERIFY(f.btnMakeClick());
        QVERIFY(f.saveButton()->isEnabled() && f.printButton()->isEnabled() && f.sendButton()->isEnabled());
        QCOMPARE(f.numberCaption()->text(), u"No. "_s + cardNo);
        QCOMPARE(f.nameCaption()->text(), u"김철수"_s);

        QTemporaryDir dir;
        // The chooser answers a name without an extension, and the file is then looked for as
        // card.jpg, so saving has to add it.
        f.setSaveFileChooser([&](QWidget *) { return dir.filePath(u"card"_s); });
        f.btnSaveClick();
        const QString file = dir.filePath(u"card.jpg"_s);
        QVERIFY(QFileInfo::exists(file));
        const QImage saved(file);
        // Same size as the picture on screen, so saving does not scale the bars.
        QCOMPARE(saved.size(), f.cardPicture().size());
        QVERIFY(saved.width() > TFrmCustNoBarcode::cardBarcode(cardNo).width());
        QVERIFY(asker->messages.empty());
        // QSKIP leaves the test, so the checks above have already run on machines without the
        // reader.
        if (!haveReader())
            QSKIP("zbarimg is not installed: the barcode is not read back");
        QCOMPARE(readBarcode(file), cardNo);
    }

    void messagePictureIsWrittenAndHandedOn()
    {
        // These two come back as the third and fourth values of the hand-off below.
        dm->UserInfo().FSangho = u"포미 스포츠센터"_s;
        dm->UserInfo().FTel = u"02-123-4567"_s;
        TFrmCustNoBarcode f(*dm);
        f.setMember(u"9000042"_s, u"이영희"_s, u"010-2222-3333"_s);
        QStringList handedOn;
        f.setSmsHandOff([&](const QString &name, const QString &tel, const QString &company,
                            const QString &companyTel) { handedOn = {name, tel, company, companyTel}; });
        const QString file = TFrmCustNoBarcode::messagePictureFile();
        // Holds because initTestCase() pointed the temporary folder at tempFolder.
        QCOMPARE(file, QDir(tempFolder.path()).filePath(u"pomibarcode.jpg"_s));
        // Removes a picture left by an earlier run of the button, so that the file found below
        // must come from this click.
        QFile::remove(file);
        f.btnSendClick();
        QCOMPARE(handedOn, QStringList({u"이영희"_s, u"010-2222-3333"_s, u"포미 스포츠센터"_s, u"02-123-4567"_s}));
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(asker->messages.empty());
        // 60 bars high plus the number under them.
        QVERIFY(QImage(file).height() > 60);
        if (!haveReader())
            QSKIP("zbarimg is not installed: the barcode is not read back");
        QCOMPARE(readBarcode(file), u"9000042"_s);
    }

    // Covers a number that cannot be drawn and a picture that cannot be written. Each adds one
    // message, and the second must also stop the hand-off.
    void failuresAreToldAndStop()
    {
        TFrmCustNoBarcode f(*dm);
        f.setMember(u"AB#1"_s, u"김철수"_s, u"010-1234-5678"_s);
        QVERIFY(!f.btnMakeClick());
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith(u"만들기 오류 | "_s));
        QVERIFY(!f.saveButton()->isEnabled() && !f.printButton()->isEnabled() && !f.sendButton()->isEnabled());

        // The message picture cannot be written: nothing is handed on.
        f.cardNoEdit()->setText(u"9000001"_s);
        int handOffs = 0;
        f.setSmsHandOff([&](const QString &, const QString &, const QString &, const QString &) { ++handOffs; });
        const QString file = TFrmCustNoBarcode::messagePictureFile();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file)); // a folder in the way of the picture
        f.btnSendClick();
        // Done before the checks, so that a failing one does not leave the folder in the way of
        // other tests. rmdir() removes empty folders only, so nothing was written into it either.
        QVERIFY(QDir().rmdir(file));
        QCOMPARE(handOffs, 0);
        // One message from making the card and one from sending it.
        QCOMPARE(messages().size(), 2);
        QVERIFY(messages().last().startsWith(u"저장 오류 | "_s));
    }

    void typingIsLimitedAndRedrawsAtOnce()
    {
        TFrmCustNoBarcode f(*dm);
        f.show();
        // Ten keys are sent and the field keeps the first eight. The caption follows although
        // btnMakeClick() is not called.
        QTest::keyClicks(f.cardNoEdit(), u"1234567890"_s);
        QCOMPARE(f.cardNoEdit()->text(), u"12345678"_s);
        QCOMPARE(f.numberCaption()->text(), u"No. 12345678"_s);
        // The picture for eight characters, kept to compare with the one for nine at the end.
        const QImage typed = f.cardPicture();

        // A longer number from the member record stays whole, but cannot grow.
        f.setMember(u"1234567890"_s, u"김철수"_s, {});
        QTest::keyClick(f.cardNoEdit(), Qt::Key_End);
        // The field already holds ten characters, over the limit of eight, so another one is
        // refused while deleting still works.
        QTest::keyClicks(f.cardNoEdit(), u"1"_s);
        QCOMPARE(f.cardNoEdit()->text(), u"1234567890"_s);
        QTest::keyClick(f.cardNoEdit(), Qt::Key_Backspace);
        QCOMPARE(f.cardNoEdit()->text(), u"123456789"_s);
        QCOMPARE(f.numberCaption()->text(), u"No. 123456789"_s);
        // Nine characters against eight: at the sizes of cardBarcode() one more adds 60 pixels and
        // a gap of 4.
        QVERIFY(f.cardPicture().width() > typed.width());
    }

    void cardIsPrintedOnOnePage()
    {
        TFrmCustNoBarcode f(*dm);
        f.setMember(u"9000001"_s, u"김철수"_s, {});
        QVERIFY(f.btnMakeClick());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"card.pdf"_s);
        int dialogs = 0;
        // Stands in for the print dialog and sends the output to a PDF file, so no real printer is
        // needed.
        f.setPrintDialog([&](QPrinter &printer, QWidget *) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return dialogs == 1; // the second time the operator cancels
        });
        f.btnPrintClick();
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Without this the file of the first print would still be there, and the check after the
        // cancelled one could not tell them apart.
        QFile::remove(pdf);
        f.btnPrintClick();
        QCOMPARE(dialogs, 2);
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

// The tests use widgets, for which QTEST_MAIN creates a QApplication. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSearchScreens)
#include "test_search_screens.moc"
