// The member record screen and the capture screen, driven offscreen against a
// real embedded database with a recording asker and a pinned clock.

#include "members/MemberPhotos.h"
#include "members/Members.h"
#include "members/ui/uCapture.h"
#include "members/ui/uCustomInfo.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/NavigatorDesk.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives the member record and capture screens with keystrokes and button clicks, then checks
// fields, messages and stored rows. A test calls startDesk() first, which builds a new database
// and navigator with a pinned clock and wires in the functions that make record screens; openNew()
// and current() hand back the screen the navigator opened. Questions are answered by the desk's
// asker, so an answer must be queued before the action that asks. cleanup() drops the desk after
// each test, so nothing carries over.
class TestMemberRecord : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<NavigatorDesk> desk;
    QList<int> accountsOpened;

    QLineEdit *field(TFrmCustomInfo *f, const QString &column) { return f->findChild<QLineEdit *>(column); }
    QPushButton *button(TFrmCustomInfo *f, const QString &name) { return f->findChild<QPushButton *>(name); }

    // The navigator with the member record for both new and existing members.
    void startDesk(int level)
    {
        // The pinned date is the one the registration test expects, and its year is the one the
        // birthday test derives dates from. The reader length of 8 matches the padding the tests
        // expect, where a typed 123 ends up as 00000123.
        desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = level,
                                                                     .userName = QString(),
                                                                     .now = QDateTime(QDate(2026, 12, 16), QTime(9, 0)),
                                                                     .conf = u"[APP]\nTYPE=1\n[READER]\nLENGTH=8\n"_s});
        QVERIFY(desk->dm);
        accountsOpened.clear();
        TMyMenu::RecordScreens screens;
        screens.openNew = [this](const QString &name, const QString &cardNo, QWidget *parent) {
            auto *f = new TFrmCustomInfo(*desk->dm, desk->owner.get(), parent);
            f->setOpenAccount([this](int id) { accountsOpened << id; });
            f->openNew(name, cardNo);
            return f;
        };
        // The unique_ptr holds the new screen until openExisting() has answered. For an unknown id
        // it deletes the screen again and the navigator gets null, so no window appears; on
        // success release() passes the screen on.
        screens.openExisting = [this](int id, QWidget *parent) -> QWidget * {
            auto f = std::make_unique<TFrmCustomInfo>(*desk->dm, desk->owner.get(), parent);
            return f->openExisting(id) ? f.release() : nullptr;
        };
        desk->nav->wireMembers(screens);
        desk->owner->show();
    }

    TFrmCustomInfo *current()
    {
        QMdiSubWindow *w = desk->mdi->activeSubWindow();
        return w ? qobject_cast<TFrmCustomInfo *>(w->widget()) : nullptr;
    }

    // The name is queued first because ViewCustomer() prompts for it before returning. An id of -1
    // goes with no card, 0 with a card number. Clearing the messages afterwards lets a test count
    // its own from zero.
    TFrmCustomInfo *openNew(const QString &name, const QString &cardNo = {})
    {
        desk->asker.answerText(name);
        desk->nav->ViewCustomer(cardNo.isEmpty() ? -1 : 0, cardNo);
        desk->asker.messages.clear(); // the name prompt
        return current();
    }

    // Writes straight to the database, past the screen and its checks, which lets a test set up
    // duplicate or unpadded card numbers. save() fills in the id that is returned.
    int addMember(const QString &name, const QString &cardNo)
    {
        MemberRecord m;
        m.custName = name;
        m.cardNo = cardNo;
        Members(desk->dm->Database()).save(m);
        return m.id;
    }

    // Counts the windows still open. A closed window is deleted through a posted event, and no
    // event loop is running to deliver it, so it is delivered by hand first; otherwise a window
    // just closed could still be counted.
    int windows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(desk->mdi->subWindowList().size());
    }

    QStringList titles() const
    {
        QStringList all;
        for (const auto &m : desk->asker.messages)
            all << m.title;
        return all;
    }

private slots:
    void cleanup()
    {
        desk.reset();
    }

    // The edits carry the column widths as their maxLength(). setText() cuts at that limit too, so
    // of the 31 digits set below 20 remain.
    void fieldsTakeNoMoreThanTheirColumns()
    {
        startDesk(2);
        TFrmCustomInfo *f = openNew(u"길이"_s);
        QVERIFY(f);
        const std::pair<const char16_t *, int> widths[] = {
            {u"CUSTNAME", 50}, {u"CARNUMBER", 20}, {u"HP", 30}, {u"EMAIL", 100}, {u"OFFICENAME", 100}};
        for (const auto &[column, width] : widths)
            QCOMPARE(field(f, QString::fromUtf16(column))->maxLength(), width);
        field(f, u"CARNUMBER"_s)->setText(QString(31, u'1'));
        QCOMPARE(field(f, u"CARNUMBER"_s)->text().size(), 20);
    }

    // Follows one screen from unsaved to stored member. Until the save there is no id, so the
    // buttons that work on a stored member are hidden or disabled; afterwards the same screen acts
    // as the record of an existing member.
    void newMemberFromTheNamePromptIsStoredOnSave()
    {
        startDesk(2);
        TFrmCustomInfo *f = openNew(u"홍길동"_s, u"00000777"_s);
        QVERIFY(f);
        QVERIFY(f->isNewCust());
        QCOMPARE(f->windowTitle(), u"신규 등록 [00000777]"_s);
        QCOMPARE(field(f, u"CUSTNAME"_s)->text(), u"홍길동"_s);
        QCOMPARE(field(f, u"CARDNO"_s)->text(), u"00000777"_s);
        QCOMPARE(field(f, u"REGDATE"_s)->text(), u"2026-12-16"_s);
        QCOMPARE(field(f, u"LASTORDER"_s)->text(), u"2026-12-16"_s);
        QVERIFY(button(f, u"btnSave"_s)->isEnabled());
        QVERIFY(button(f, u"btnDelete"_s)->isHidden());
        QVERIFY(button(f, u"btnRegister"_s)->isHidden());
        for (const QString &b : {u"btnPhoto"_s, u"btnCam"_s, u"btnPhotoDelete"_s})
            QVERIFY(!button(f, b)->isEnabled());

        QTest::keyClicks(field(f, u"HP"_s), u"01012345678"_s);
        button(f, u"btnSave"_s)->click();
        QVERIFY(f->memberId() > 0);
        QCOMPARE(f->windowTitle(), u"홍길동"_s);
        QVERIFY(!button(f, u"btnSave"_s)->isEnabled());
        // A card that came from the reader is not checked for duplicates.
        QVERIFY(desk->asker.messages.empty());
        const auto stored = Members(desk->dm->Database()).load(f->memberId());
        QVERIFY(stored);
        QCOMPARE(stored->custName, u"홍길동"_s);
        QCOMPARE(stored->cardNo, u"00000777"_s);
        QCOMPARE(stored->hp, u"010-1234-5678"_s);
        QCOMPARE(stored->regDate, QDate(2026, 12, 16));

        // Now the member exists: level 2 may photograph it but not delete it.
        QVERIFY(!button(f, u"btnDelete"_s)->isHidden());
        // At level 1 this button is enabled, which deletingAMemberAsksAndCloses() relies on.
        QVERIFY(!button(f, u"btnDelete"_s)->isEnabled());
        QVERIFY(button(f, u"btnPhoto"_s)->isEnabled());
        QVERIFY(button(f, u"btnCam"_s)->isEnabled());
        QVERIFY(!button(f, u"btnPhotoDelete"_s)->isEnabled());
        QVERIFY(!button(f, u"btnRegister"_s)->isHidden());
        QVERIFY(button(f, u"btnRegister"_s)->isEnabled());

        // "등록" closes the screen and opens the member's account.
        const int id = f->memberId();
        // The id is taken beforehand because this click closes the screen, and f no longer points
        // to a live object once windows() has delivered the deletion.
        button(f, u"btnRegister"_s)->click();
        QCOMPARE(windows(), 0);
        QCOMPARE(accountsOpened, QList<int>{id});
    }

    void anEmptyNameIsRefused()
    {
        startDesk(1);
        TFrmCustomInfo *f = openNew(u"임시"_s);
        field(f, u"CUSTNAME"_s)->clear();
        button(f, u"btnSave"_s)->click();
        QCOMPARE(desk->asker.messages.size(), size_t(1));
        QCOMPARE(desk->asker.messages[0].text, u"성명은 반드시 입력해야합니다."_s);
        QCOMPARE(desk->asker.messages[0].icon, Asker::Icon::Error);
        QCOMPARE(f->memberId(), 0);
        QVERIFY(button(f, u"btnSave"_s)->isEnabled());
    }

    // The text goes in through the clipboard because QLineEdit drops a typed control character.
    // The field takes the pasted text whole, so the refusal has to come from the save. Both cases
    // use one screen, so the first refusal must leave it usable.
    void aPastedControlCharacterOrSeparatorInTheNameIsRefusedOnSave()
    {
        startDesk(1);
        TFrmCustomInfo *f = openNew(u"임시"_s);
        const struct
        {
            QString pasted;
            QString message;
        } cases[] = {
            {u"김\x1b@철수"_s, u"고객성명에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
            {u"김철수;010-6666-6666"_s, u"고객성명에는 ';' 문자를 입력할 수 없습니다."_s},
        };
        for (const auto &c : cases) {
            desk->asker.messages.clear();
            QLineEdit *name = field(f, u"CUSTNAME"_s);
            name->clear();
            QGuiApplication::clipboard()->setText(c.pasted);
            name->paste();
            QCOMPARE(name->text(), c.pasted);
            button(f, u"btnSave"_s)->click();
            QCOMPARE(desk->asker.messages.size(), size_t(1));
            QCOMPARE(desk->asker.messages[0].text, c.message);
            QCOMPARE(f->memberId(), 0);
        }
    }

    // Leaving the field trims and pads the card, so 123 typed between spaces becomes the number of
    // the member added first. The duplicate is reported but does not stop the save.
    void aTypedCardIsPaddedAndCheckedForDuplicates()
    {
        startDesk(1);
        addMember(u"기존"_s, u"00000123"_s);
        TFrmCustomInfo *f = openNew(u"신규"_s);
        QLineEdit *card = field(f, u"CARDNO"_s);
        card->setFocus();
        QTest::keyClicks(card, u" 123 "_s);
        QTest::keyClick(card, Qt::Key_Return); // leaves the field
        QCOMPARE(card->text(), u"00000123"_s);
        QVERIFY(f->isCardChanged());

        button(f, u"btnSave"_s)->click();
        QVERIFY(f->memberId() > 0); // stored all the same
        QCOMPARE(desk->asker.messages.size(), size_t(1));
        QCOMPARE(desk->asker.messages[0].title, u"카드번호 입력 오류"_s);
        QCOMPARE(desk->asker.messages[0].text, u"입력한 카드 번호가  중복되었습니다.\r\n\r\n확인 후 변경하세요.. "_s);
        QCOMPARE(Members(desk->dm->Database()).load(f->memberId())->cardNo, u"00000123"_s);

        // No Return this time: click() from code does not move the focus, so the padding of 124 to
        // 00000124 cannot depend on the user leaving the field. The message count stays at 1
        // because no other member has that number.
        card->clear();
        QTest::keyClicks(card, u"124"_s);
        button(f, u"btnSave"_s)->click();
        QCOMPARE(desk->asker.messages.size(), size_t(1));
        QCOMPARE(Members(desk->dm->Database()).load(f->memberId())->cardNo, u"00000124"_s);
    }

    // Both members share card 5555, so a check run on this save would report a duplicate. The
    // empty message list shows that none ran.
    void editingWithoutTouchingTheCardRunsNoDuplicateCheck()
    {
        startDesk(1);
        addMember(u"하나"_s, u"5555"_s);
        const int id = addMember(u"둘"_s, u"5555"_s);
        desk->nav->ViewCustomer(id);
        TFrmCustomInfo *f = current();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), u"둘"_s);
        QVERIFY(!button(f, u"btnSave"_s)->isEnabled());
        QVERIFY(button(f, u"btnRegister"_s)->isHidden());
        QTest::keyClicks(field(f, u"CARNUMBER"_s), u"12A3456"_s);
        QVERIFY(button(f, u"btnSave"_s)->isEnabled());
        button(f, u"btnSave"_s)->click();
        QVERIFY(desk->asker.messages.empty());
        QCOMPARE(Members(desk->dm->Database()).load(id)->carNumber, u"12A3456"_s);
        QCOMPARE(windows(), 1); // stays open for further edits
    }

    void closingAsksOnlyWhenSomethingIsUnsaved()
    {
        startDesk(1);
        const int id = addMember(u"닫기"_s, {});
        desk->nav->ViewCustomer(id);
        TFrmCustomInfo *f = current();
        QTest::keyClicks(field(f, u"EMAIL"_s), u"a@b.c"_s);

        desk->asker.answer(false);
        button(f, u"btnClose"_s)->click();
        QCOMPARE(windows(), 1);
        QCOMPARE(desk->asker.messages.back().title, u"종료 확인"_s);
        QCOMPARE(desk->asker.messages.back().text, u"저장하지 않은 고객정보가 있습니다.\r\n그냥 종료 할까요?"_s);

        desk->asker.answer(true);
        desk->mdi->activeSubWindow()->close();
        QCOMPARE(windows(), 0);
        QVERIFY(Members(desk->dm->Database()).load(id)->email.isEmpty());

        // Nothing changed: no question.
        desk->nav->ViewCustomer(id);
        desk->asker.messages.clear();
        button(current(), u"btnClose"_s)->click();
        QCOMPARE(windows(), 0);
        QVERIFY(desk->asker.messages.empty());
        // An unknown member opens nothing.
        desk->nav->ViewCustomer(id + 100);
        QCOMPARE(windows(), 0);
    }

    // The grouping depends on the leading digits: 02 is split off as two digits, 010 as three, and
    // 12345678 without a leading zero is split four and four. In the last row the letters and the
    // typed hyphen are dropped, which leaves 02123, shown as 02-123.
    void telephoneFieldsTakeDigitsAndRegroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seoul") << u"0212345678"_s << u"02-1234-5678"_s;
        QTest::newRow("mobile") << u"01012345678"_s << u"010-1234-5678"_s;
        QTest::newRow("local") << u"12345678"_s << u"1234-5678"_s;
        QTest::newRow("letters ignored") << u"0a2-1b2x3"_s << u"02-123"_s;
    }

    void telephoneFieldsTakeDigitsAndRegroup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        startDesk(1);
        // Made without the navigator, so no name prompt runs. As a local it is destroyed before
        // cleanup() drops the desk whose database it was given.
        TFrmCustomInfo f(*desk->dm, nullptr);
        f.openNew(u"전화"_s, {});
        for (const QString &column : {u"HP"_s, u"HOMETEL"_s, u"OFFICETEL"_s}) {
            QLineEdit *tel = field(&f, column);
            QTest::keyClicks(tel, typed);
            QCOMPARE(tel->text(), shown);
            // keyClicks() types at the cursor, so each regrouping has to put it back at the end.
            // Left before an inserted hyphen, it would send the next digit to the wrong place.
            QCOMPARE(tel->cursorPosition(), int(shown.size()));
        }
    }

    // The click answered no must change neither the card nor the changed flag. The one answered
    // yes replaces the card and sets the flag, as typing a card does.
    void generatingACardAsksBeforeReplacingOne()
    {
        startDesk(1);
        // Puts the sequence at a known point, so that the number made below can be stated exactly.
        fb::runScript(desk->dm->Database(), u"ALTER SEQUENCE GEN_CARDNO_IDNO RESTART WITH 122"_s);
        TFrmCustomInfo *f = openNew(u"카드"_s, u"00000001"_s);
        desk->asker.answer(false);
        button(f, u"btnCardNo"_s)->click();
        QCOMPARE(desk->asker.messages.back().title, u"카드번호 만들기 확인"_s);
        QCOMPARE(field(f, u"CARDNO"_s)->text(), u"00000001"_s);
        QVERIFY(!f->isCardChanged());

        desk->asker.answer(true);
        button(f, u"btnCardNo"_s)->click();
        QCOMPARE(field(f, u"CARDNO"_s)->text(), u"90000123"_s);
        QVERIFY(f->isCardChanged());
    }

    // The main window brings its own navigator and MDI area here, while the desk supplies the
    // database and the asker. The screens are wired and the level applied before any menu action
    // is tried.
    void wiredIntoTheMainWindow()
    {
        startDesk(2);
        TFrmMain main(*desk->dm);
        wireMemberScreens(main.navigator(), *desk->dm, &main);
        main.ApplyLevel(true);
        const QList<MenuOp> wired = main.navigator().wiredOperations();
        for (MenuOp op : {MenuOp::ViewCustomer, MenuOp::FindCustomer, MenuOp::CustGroupCode, MenuOp::ReCalculateDays})
            QVERIFY2(wired.contains(op), qPrintable(menuOpName(op)));

        desk->asker.answerText(u"새회원"_s);
        QVERIFY(main.menuAction(MenuAction::NewMember)->isEnabled());
        main.menuAction(MenuAction::NewMember)->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow *w = main.mdiArea()->subWindowList().front();
        QVERIFY(qobject_cast<TFrmCustomInfo *>(w->widget()));
        QCOMPARE(w->windowTitle(), u"신규 등록 []"_s);

        // The member search runs modally through the navigator; nothing chosen, nothing opens.
        main.navigator().setDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
        // Without the runner set above, the modal dialog would wait here for a user.
        main.menuAction(MenuAction::FindMember)->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    }

    // The derived date takes its year from the pinned clock, so 1990-03-05 gives 2026-03-05. Each
    // part sets a birthday and then switches the calendar box between 양 (solar) and 음 (lunar),
    // which makes the screen derive the date again.
    void solarBirthdayGivesThisYearsDate()
    {
        startDesk(1);
        TFrmCustomInfo *f = openNew(u"생일"_s);
        QTest::keyClicks(field(f, u"BIRTHDAY"_s), u"1990-03-05"_s);
        auto *bsl = f->findChild<QComboBox *>(u"BSL"_s);
        // A combo box reports a change only when its index really changes. Going through -1 makes
        // choosing 양 a change even if it was already the current entry.
        bsl->setCurrentIndex(-1);
        bsl->setCurrentIndex(bsl->findText(u"양"_s));
        QCOMPARE(field(f, u"YBIRTHDAY"_s)->text(), u"2026-03-05"_s);

        // Not a date: the derived date stays.
        field(f, u"BIRTHDAY"_s)->setText(u"1990-3-5"_s);
        // 1990-3-5 lacks the two-digit month and day, so this switch derives nothing, and it
        // raises no message either.
        bsl->setCurrentIndex(bsl->findText(u"음"_s));
        QCOMPARE(field(f, u"YBIRTHDAY"_s)->text(), u"2026-03-05"_s);
        QVERIFY(desk->asker.messages.empty());

        // A lunar birthday: lunar 1/1 of this year is 2026-02-17.
        field(f, u"BIRTHDAY"_s)->setText(u"1990-01-01"_s);
        // The box still stands at 음 from the step before, so this switch is a change and gives the
        // solar date. The next one turns the same birthday into the lunar date.
        bsl->setCurrentIndex(bsl->findText(u"양"_s));
        QCOMPARE(field(f, u"YBIRTHDAY"_s)->text(), u"2026-01-01"_s);
        bsl->setCurrentIndex(bsl->findText(u"음"_s));
        QCOMPARE(field(f, u"YBIRTHDAY"_s)->text(), u"2026-02-17"_s);
    }

    // The photo buttons write to the database at once, without Save. One source picture is wide
    // and the other small and square, yet each has to be stored at exactly 240 by 300.
    void photoFromAFileIsStoredAs240By300AndDeleted()
    {
        startDesk(1);
        const int id = addMember(u"사진"_s, {});
        desk->nav->ViewCustomer(id);
        TFrmCustomInfo *f = current();
        QTemporaryDir dir;
        const QString file = dir.filePath(u"wide.png"_s);
        QImage wide(500, 80, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(file));
        f->photoPanel()->setFileChooser([file](QWidget *) { return file; });

        button(f, u"btnPhoto"_s)->click();
        const QImage stored = QImage::fromData(MemberPhotos(desk->dm->Database()).load(id), "JPEG");
        QCOMPARE(stored.size(), QSize(240, 300));
        QVERIFY(!button(f, u"btnSave"_s)->isEnabled()); // a photo is no unsaved edit

        f->photoPanel()->setCaptureRunner([](QWidget *) {
            QImage shot(64, 64, QImage::Format_RGB32);
            shot.fill(Qt::blue);
            return shot;
        });
        button(f, u"btnCam"_s)->click();
        QCOMPARE(QImage::fromData(MemberPhotos(desk->dm->Database()).load(id)).size(), QSize(240, 300));

        button(f, u"btnPhotoDelete"_s)->click();
        QVERIFY(MemberPhotos(desk->dm->Database()).load(id).isEmpty());
        QVERIFY(f->photoPanel()->photo().isNull());
    }

    // A picture file that is cut short or of a format the dialog does not
    // offer is refused and the stored photo stays; the format is judged by
    // the content, not the name.
    void photoFileThatIsBrokenOrNotOfferedLeavesTheStoredPhoto_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal"); // empty: stored

        // The pixels scattered over the plain background give the encoder detail to store, so that
        // cutting off a third of the bytes loses picture data. save() needs the format spelled
        // out, since a buffer has no file name to take it from.
        auto encoded = [](const char *format) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            for (int y = 0; y < picture.height(); y += 7)
                for (int x = 0; x < picture.width(); x += 5)
                    picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, format);
            return bytes;
        };
        const QByteArray jpeg = encoded("JPEG");
        const QByteArray png = encoded("PNG");
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                               "<rect width=\"100\" height=\"100\" fill=\"red\"/></svg>\n";
        // The two refusals have to be told apart. A file cut short still begins like a JPEG or PNG
        // and counts as broken, while any other content counts as a format not offered.
        const QString broken = u"사진 저장 에러 사진 파일이 손상되었거나 끝까지 저장되지 않았습니다."_s;
        const QString notOffered = u"사진 저장 에러 읽을 수 있는 사진 형식(JPEG, PNG)의 파일이 아닙니다."_s;
        QTest::newRow("good JPEG") << u"photo.jpg"_s << jpeg << QString();
        QTest::newRow("good PNG") << u"photo.png"_s << png << QString();
        QTest::newRow("JPEG named .png") << u"photo.png"_s << jpeg << QString();
        QTest::newRow("truncated JPEG") << u"photo.jpg"_s << jpeg.left(jpeg.size() * 2 / 3) << broken;
        QTest::newRow("truncated PNG") << u"photo.png"_s << png.left(png.size() * 2 / 3) << broken;
        QTest::newRow("SVG named .jpg") << u"photo.jpg"_s << svg << notOffered;
        QTest::newRow("text named .png") << u"photo.png"_s << QByteArray("not a picture\n") << notOffered;
    }

    void photoFileThatIsBrokenOrNotOfferedLeavesTheStoredPhoto()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        startDesk(1);
        const int id = addMember(u"사진"_s, {});
        // This need not be a picture: it only has to be recognizable byte for byte when a refused
        // file has left it alone.
        const QByteArray before = "the stored photo";
        MemberPhotos(desk->dm->Database()).save(id, before);
        desk->nav->ViewCustomer(id);
        TFrmCustomInfo *f = current();
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        f->photoPanel()->setFileChooser([file](QWidget *) { return file; });
        // Drops anything reported while the record opened, so that the count below covers the
        // photo button alone.
        desk->asker.messages.clear();

        button(f, u"btnPhoto"_s)->click();

        const QByteArray after = MemberPhotos(desk->dm->Database()).load(id);
        if (refusal.isEmpty()) {
            QVERIFY(desk->asker.messages.empty());
            QCOMPARE(QImage::fromData(after, "JPEG").size(), QSize(240, 300));
        } else {
            QCOMPARE(after, before);
            QCOMPARE(desk->asker.messages.size(), size_t(1));
            QCOMPARE(desk->asker.messages[0].icon, Asker::Icon::Warning);
            QCOMPARE(desk->asker.messages[0].text, refusal);
        }
    }

    // The refused deletion comes first, so the accepted one can use the same open screen. Deleting
    // a member has to take the stored photo along, which is why one is saved beforehand.
    void deletingAMemberAsksAndCloses()
    {
        startDesk(1);
        const int id = addMember(u"삭제"_s, {});
        MemberPhotos(desk->dm->Database()).save(id, "x");
        desk->nav->ViewCustomer(id);
        TFrmCustomInfo *f = current();
        QVERIFY(button(f, u"btnDelete"_s)->isEnabled());

        desk->asker.answer(false);
        button(f, u"btnDelete"_s)->click();
        QCOMPARE(windows(), 1);

        desk->asker.answer(true);
        button(f, u"btnDelete"_s)->click();
        QCOMPARE(desk->asker.messages.back().text, u"고객을 정말로 삭제하시겠습니까?"_s);
        QVERIFY(desk->asker.messages.back().enterSaysNo);
        QCOMPARE(windows(), 0);
        QVERIFY(!Members(desk->dm->Database()).load(id));
        QVERIFY(MemberPhotos(desk->dm->Database()).load(id).isEmpty());
    }

    // Covers the path that needs no camera: the shot button is disabled, and Save becomes enabled
    // once a loaded picture gives it something to crop.
    void captureWithoutACameraLoadsAFileAndCrops()
    {
        startDesk(1);
        TFrmCapture capture(*desk->dm);
        capture.show();
        QVERIFY(!capture.shotButton()->isEnabled());
        QVERIFY(!capture.saveButton()->isEnabled());

        QTemporaryDir dir;
        const QString file = dir.filePath(u"shot.png"_s);
        QImage picture(300, 400, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(file));
        capture.setFileChooser([file](QWidget *) { return file; });
        capture.btnLoadClick();
        QCOMPARE(capture.snapshot().size(), QSize(300, 400));
        QCOMPARE(capture.cropRect().size(), QSize(128, 150));
        QVERIFY(QRect(0, 0, 300, 400).contains(capture.cropRect()));
        QVERIFY(capture.saveButton()->isEnabled());

        // The result keeps the size of the selection. Scaling to 240 by 300 is left to the record
        // screen, as the 64 by 64 shot in the photo test shows.
        capture.setCropRect(QRect(10, 20, 50, 60));
        capture.btnSaveClick();
        QCOMPARE(capture.result(), int(QDialog::Accepted));
        QCOMPARE(capture.picture().size(), QSize(50, 60));
    }
};

QTEST_MAIN(TestMemberRecord)
#include "test_member_record.moc"
