// The address search dialog against a small HTTP server on 127.0.0.1 (paging,
// the error panel, the busy cursor, keeping a favourite, the favourites page),
// the address book with its input dialog, and the member record's "검색".

#include "controls/ui/DataGrid.h"
#include "members/ui/uCustomInfo.h"
#include "office/Favourites.h"
#include "office/ui/uFindZipcode.h"
#include "office/ui/uJuso.h"
#include "office/ui/uJusoInput.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Handed to the dialog with the server's address. failuresShowInTheErrorPanel() looks for this
// exact text in the error panel and must not find it.
const QString kKey = u"U2VydmljZUtleUZvclRlc3Rz%2Bw%3D%3D"_s;

// Builds the head of an answer. The return code is 00 even in a refusal, so only successYN and the
// message tell the two apart. The 50 per page must agree with matchesPage().
QByteArray header(const QByteArray &successYN, const QByteArray &message, int total, int pages, int page)
{
    return "<cmmMsgHeader><requestMsgId></requestMsgId><responseMsgId></responseMsgId>"
           "<responseTime>20261216:090000</responseTime><successYN>"
           + successYN + "</successYN><returnCode>00</returnCode><errMsg>" + message + "</errMsg><totalCount>"
           + QByteArray::number(total) + "</totalCount><countPerPage>50</countPerPage><totalPage>"
           + QByteArray::number(pages) + "</totalPage><currentPage>" + QByteArray::number(page)
           + "</currentPage></cmmMsgHeader>";
}

// Page page of 120 matches: "0NNNN" postcodes numbered from 1, road-name
// addresses with a parenthesised part.
QByteArray matchesPage(int page)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NewAddressListResponse>" + header("Y", "", 120, 3, page);
    // Pages count from 1: page 1 starts at match 1, page 2 at 51 and page 3 at 101.
    const int first = (page - 1) * 50 + 1;
    // The last page is cut at 120, so page 3 holds 20 entries; a page beyond it would have none.
    for (int n = first; n <= qMin(120, first + 49); ++n) {
        // The number n appears in the postcode and in both addresses, so a test can tell from any
        // cell which match a row holds. Match 7 has postcode 00007.
        xml += "<newAddressListAreaCdSearchAll><zipNo>" + QByteArray::number(n).rightJustified(5, '0')
               + "</zipNo><lnmAdres>" + u"서울특별시 강남구 테헤란로 %1 (역삼동)"_s.arg(n).toUtf8()
               + "</lnmAdres><rnAdres>" + u"서울특별시 강남구 역삼동 %1"_s.arg(n).toUtf8()
               + "</rnAdres></newAddressListAreaCdSearchAll>";
    }
    return xml + "</NewAddressListResponse>";
}

// Takes the path and query of a request. A missing or unreadable page number gives 0, which is no
// valid page.
int pageOf(const QByteArray &target)
{
    return QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(u"currentPage"_s).toInt();
}

} // namespace

// Each test gets its own desk and server from init(). The tests steer the server through mode and
// failOnce, drive the dialogs by their widget names, and check the requests the server recorded.
class TestAddressScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDesk> desk;
    std::unique_ptr<TestHttpServer> server;
    // What the server does: "" the 120 matches, "refused", "500", "slow"; a
    // page listed in failOnce answers 500 the first time it is asked.
    QByteArray mode;
    // A page number is removed as its failure is sent, so the set empties itself while the test
    // runs.
    std::set<int> failOnce;

    // Gives a shown dialog that already points at the test server. The address comes from the
    // server of the current test, so init() must have run.
    std::unique_ptr<TFrmFindZipcode> openDialog()
    {
        auto dialog = std::make_unique<TFrmFindZipcode>(*desk->dm);
        dialog->setService({server->url({}), kKey});
        // 600 ms is well below the 3000 ms of a slow reply, so such a reply counts as a timeout
        // and the test stays short.
        dialog->fetch()->setTimeout(600);
        dialog->show();
        return dialog;
    }

    // Clicks and waits for the answer; true also when the answer is a failure, as that is
    // signalled too. wait() sees only signals sent after it starts, so this does not suit a search
    // that is answered during the click.
    static bool search(TFrmFindZipcode &dialog, const QString &button)
    {
        QSignalSpy answered(&dialog, &TFrmFindZipcode::answered);
        click(&dialog, button);
        return answered.wait(10000);
    }

    QList<int> pagesAsked() const
    {
        QList<int> pages;
        // The first line of a request reads like "GET /path?query HTTP/1.1", so the second word is
        // the target. The list keeps the order in which the pages were asked for.
        for (const QByteArray &head : std::as_const(server->requestHeads))
            pages << pageOf(head.left(head.indexOf("\r\n")).split(' ').value(1));
        return pages;
    }

private slots:
    void init()
    {
        desk = std::make_unique<TestDesk>();
        QVERIFY(desk->dm);
        server = std::make_unique<TestHttpServer>();
        mode.clear();
        failOnce.clear();
        // Looks at mode and failOnce when a request comes in, so a test may change them after
        // init(). A refusal is checked first, then the 500 answers, then the delay.
        server->handler = [this](const QByteArray &target) -> std::optional<TestHttpServer::Reply> {
            const int page = pageOf(target);
            if (mode == "refused")
                return TestHttpServer::Reply{
                    200, "<NewAddressListResponse>" + header("N", "SERVICE KEY IS NOT REGISTERED ERROR.", 0, 0, 0)
                             + "</NewAddressListResponse>",
                    {}};
            // erase() gives 1 the first time a listed page is asked for and 0 after that, so the
            // repeated request gets the real page. In "500" mode the set is left untouched.
            if (mode == "500" || failOnce.erase(page) > 0)
                return TestHttpServer::Reply{500, "internal error", {}};
            if (mode == "slow")
                return TestHttpServer::Reply{200, matchesPage(page), {}, 3000};
            return TestHttpServer::Reply{200, matchesPage(page), {}};
        };
    }

    // The dialogs are local to the tests and already gone here, so none is left waiting for the
    // server or using the desk's data module.
    void cleanup()
    {
        server.reset();
        desk.reset();
    }

    void pagesThroughAllMatchesFiftyAtATime()
    {
        auto dialog = openDialog();
        // Before the first search the labels read zero and both buttons are off.
        QCOMPARE(dialog->lblCount->text(), u"검색 : 0 건"_s);
        QCOMPARE(dialog->lblPage->text(), u"0/0 페이지"_s);
        QVERIFY(!dialog->btnNext->isEnabled());
        QVERIFY(!dialog->btnAdd->isEnabled());

        setText(dialog.get(), u"edtSearch"_s, u"테헤란로"_s);
        QVERIFY(search(*dialog, u"btnSearch"_s));
        QCOMPARE(dialog->grdSearch->rowCount(), 50);
        QCOMPARE(dialog->lblCount->text(), u"검색 : 120 건"_s);
        QCOMPARE(dialog->lblPage->text(), u"1 / 3 페이지"_s);
        QVERIFY(dialog->btnNext->isEnabled());
        QVERIFY(dialog->btnAdd->isEnabled());

        QVERIFY(search(*dialog, u"btnNext"_s));
        QVERIFY(search(*dialog, u"btnNext"_s));
        // Each further page is added below the earlier ones: 50, then 100, then 120 rows.
        QCOMPARE(dialog->grdSearch->rowCount(), 120);
        QCOMPARE(dialog->lblPage->text(), u"3 / 3 페이지"_s);
        QVERIFY(!dialog->btnNext->isEnabled());
        QCOMPARE(dialog->grdSearch->value(119, u"Zipcode"_s).toString(), u"00120"_s);
        // Row 50 is match 51, the first of page 2, which shows that the pages join without a gap
        // or a repeat.
        QCOMPARE(dialog->grdSearch->value(50, u"bunjijuso"_s).toString(), u"서울특별시 강남구 역삼동 51"_s);
        // One request for each page, in order; turning a page does not ask for earlier ones again.
        QCOMPARE(pagesAsked(), (QList<int>{1, 2, 3}));

        // A new search starts again at page 1 with an empty list.
        QVERIFY(search(*dialog, u"btnSearch"_s));
        QCOMPARE(dialog->grdSearch->rowCount(), 50);
        QCOMPARE(dialog->lblPage->text(), u"1 / 3 페이지"_s);
        QCOMPARE(pagesAsked().last(), 1);

        // To the favourites and back: the search list is empty, "등록" off.
        dialog->PgMenu->setCurrentIndex(1);
        // Coming back to the search page is what empties the list, so the 50 rows of the last
        // search must be gone.
        dialog->PgMenu->setCurrentIndex(0);
        QCOMPARE(dialog->grdSearch->rowCount(), 0);
        QVERIFY(!dialog->btnAdd->isEnabled());
    }

    // Page 2 fails once. The rows and the page number must stay at page 1, so that the same button
    // asks for page 2 again and not for page 3.
    void aFailedNextPageIsAskedForAgain()
    {
        failOnce = {2};
        auto dialog = openDialog();
        setText(dialog.get(), u"edtSearch"_s, u"테헤란로"_s);
        QVERIFY(search(*dialog, u"btnSearch"_s));
        // True although the server answers 500: a failed page is signalled like any other answer.
        QVERIFY(search(*dialog, u"btnNext"_s));
        QVERIFY(dialog->pnlError->isVisibleTo(dialog.get()));
        QVERIFY(dialog->memError->toPlainText().contains(u"HTTP 500"_s));
        QCOMPARE(dialog->grdSearch->rowCount(), 50);
        QCOMPARE(dialog->lblPage->text(), u"1 / 3 페이지"_s);
        QVERIFY(dialog->btnNext->isEnabled());

        QVERIFY(search(*dialog, u"btnNext"_s));
        QVERIFY(!dialog->pnlError->isVisibleTo(dialog.get()));
        QCOMPARE(dialog->grdSearch->rowCount(), 100);
        // The first row of the repeated page, directly after the 50 kept ones.
        QCOMPARE(dialog->grdSearch->value(50, u"Zipcode"_s).toString(), u"00051"_s);
        QCOMPARE(pagesAsked(), (QList<int>{1, 2, 2}));
    }

    void failuresShowInTheErrorPanel_data()
    {
        QTest::addColumn<QByteArray>("serverMode");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("says");
        QTest::newRow("service refuses") << QByteArray("refused") << true
                                         << u"SERVICE KEY IS NOT REGISTERED ERROR."_s;
        QTest::newRow("HTTP 500") << QByteArray("500") << true << u"HTTP 500"_s;
        // The server would answer after 3 seconds, but the dialog gives up after 600 ms and
        // reports that itself.
        QTest::newRow("too slow") << QByteArray("slow") << true << u"응답하지 않았습니다"_s;
        // No service is set in this row, so the dialog has nothing to ask and must name the
        // lacking setting.
        QTest::newRow("no [Address] setting") << QByteArray() << false << u"[Address] ServiceUrl 값이 없습니다."_s;
    }

    void failuresShowInTheErrorPanel()
    {
        QFETCH(QByteArray, serverMode);
        QFETCH(bool, configured);
        QFETCH(QString, says);
        mode = serverMode;
        TFrmFindZipcode dialog(*desk->dm);
        if (configured)
            dialog.setService({server->url({}), kKey});
        dialog.fetch()->setTimeout(600);
        dialog.show();
        setText(&dialog, u"edtSearch"_s, u"역삼동"_s);

        // Made before the click, because without a setting the answer comes during the click. That
        // is also why search() is not used here: its wait() would miss that signal and time out.
        QSignalSpy answered(&dialog, &TFrmFindZipcode::answered);
        click(&dialog, u"btnSearch"_s);
        if (configured) {
            // Waiting: the busy cursor, and the dialog keeps taking input.
            QVERIFY(dialog.isWaiting());
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
            QVERIFY(answered.wait(10000));
        }
        // One answer for one search, whether it came at once or after waiting.
        QCOMPARE(answered.count(), 1);
        // The busy cursor applies to the whole application, so it must be lifted after a failure
        // too.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(dialog.pnlError->isVisibleTo(&dialog));
        const QString shown = dialog.memError->toPlainText();
        QVERIFY2(shown.contains(says), qPrintable(shown));
        // The key is part of the request, and an error text that quotes the request would show it
        // to the operator.
        QVERIFY(!shown.contains(kKey));
        QCOMPARE(dialog.grdSearch->rowCount(), 0);
        QCOMPARE(dialog.lblCount->text(), u"검색 : 0 건"_s);
        QVERIFY(!dialog.btnNext->isEnabled());
        QVERIFY(!dialog.btnAdd->isEnabled());
        // These failures are told in the panel alone, without a message box.
        QVERIFY(desk->asker.messages.empty());
    }

    void emptySearchWordsAskNothing()
    {
        auto dialog = openDialog();
        click(dialog.get(), u"btnSearch"_s);
        QCOMPARE(desk->asker.messages.size(), size_t(1));
        QCOMPARE(desk->asker.messages[0].icon, Asker::Icon::Error);
        QCOMPARE(desk->asker.messages[0].title, u"검색어 미입력"_s);
        QCOMPARE(desk->asker.messages[0].text, u"도로명 + 건물번호, 읍면동 +지번를 입력하세요."_s);
        // Gives a request sent by mistake time to reach the server; otherwise the count below
        // could be 0 just because it was read too early.
        QTest::qWait(50);
        QCOMPARE(server->requests, 0);
    }

    void keepsAFavouriteAndChoosesFromTheFavourites()
    {
        auto dialog = openDialog();
        // Enter in an empty favourites list leaves the dialog open.
        dialog->PgMenu->setCurrentIndex(1);
        QCOMPARE(dialog->grdFavourite->rowCount(), 0);
        QTest::keyClick(dialog->grdFavourite->view(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // Rejected is also the result of a dialog that was never closed, so the visibility check
        // above is the one that proves it stayed open.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));

        dialog->PgMenu->setCurrentIndex(0);
        setText(dialog.get(), u"edtSearch"_s, u"테헤란로"_s);
        QVERIFY(search(*dialog, u"btnSearch"_s));
        // Rows count from 0, so this is match 7 with postcode 00007.
        dialog->grdSearch->setCurrentRow(6);
        click(dialog.get(), u"btnAdd"_s);
        QCOMPARE(desk->asker.messages.size(), size_t(1));
        QCOMPARE(desk->asker.messages[0].icon, Asker::Icon::Information);
        QCOMPARE(desk->asker.messages[0].title, u"알림"_s);
        QCOMPARE(desk->asker.messages[0].text, u"등록되었습니다"_s);

        dialog->PgMenu->setCurrentIndex(1);
        QCOMPARE(dialog->grdFavourite->rowCount(), 1);
        QCOMPARE(dialog->grdFavourite->value(0, u"ZIPCODE"_s).toString(), u"00007"_s);
        // The road address is split before the parenthesis. The blank in front of it stays at the
        // end of the first part, and the rest becomes the second part.
        QCOMPARE(dialog->grdFavourite->value(0, u"JUSO1"_s).toString(), u"서울특별시 강남구 테헤란로 7 "_s);
        QCOMPARE(dialog->grdFavourite->value(0, u"JUSO2"_s).toString(), u"(역삼동)"_s);
        QTest::keyClick(dialog->grdFavourite->view(), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Page 1 is the favourites page, and the chosen values below must come from its row, not
        // from the search list.
        QCOMPARE(dialog->pageShown(), 1);
        QCOMPARE(dialog->chosenZipcode(), u"00007"_s);
        QCOMPARE(dialog->chosenLine1(), u"서울특별시 강남구 테헤란로 7 "_s);
        QCOMPARE(dialog->chosenLine2(), u"(역삼동)"_s);
    }

    void addressBookAddsChangesAndDeletes()
    {
        TFrmJuso book(*desk->dm);
        book.show();
        QCOMPARE(book.grid()->rowCount(), 0);
        // Without rows "수정" and "삭제" do nothing.
        book.setDialogRunner([](QDialog &) -> int {
            // Ends the whole test program, so a dialog opened by mistake cannot go unnoticed.
            qFatal("no dialog without rows");
            return 0;
        });
        click(&book, u"btnEdit"_s);
        click(&book, u"btnDelete"_s);
        QVERIFY(desk->asker.messages.empty());

        const auto fill = [](const QString &zip, const QString &juso1, const QString &juso2, bool save) {
            // Captures copies, because the runner is called after fill() has returned and its
            // parameters are gone.
            return [=](QDialog &d) {
                // A cast to a reference throws when the dialog is of another type, so a wrong
                // dialog fails the test.
                auto &input = dynamic_cast<TFrmJusoInput &>(d);
                if (!zip.isNull())
                    setText(&input, u"ZIPCODE"_s, zip);
                if (!juso1.isNull())
                    setText(&input, u"JUSO1"_s, juso1);
                setText(&input, u"JUSO2"_s, juso2);
                click(&input, save ? u"btnSave"_s : u"btnCancel"_s);
                return input.result();
            };
        };
        book.setDialogRunner(fill(u"06236"_s, u"서울 테헤란로 152 "_s, u"(역삼동)"_s, true));
        click(&book, u"btnAdd"_s);
        book.setDialogRunner(fill(QString(), QString(), QString(), true)); // empty fields are stored as they are
        click(&book, u"btnAdd"_s);
        book.setDialogRunner(fill(u"99999"_s, u"버려질 주소"_s, QString(), false));
        click(&book, u"btnAdd"_s);
        // Three dialogs were run, but the third was cancelled. The stored list is checked too, in
        // case the grid and the database differ.
        QCOMPARE(book.grid()->rowCount(), 2);
        QCOMPARE(Favourites(desk->dm->Database()).list().size(), 2);

        QVERIFY(selectRow(book.grid(), u"ZIPCODE"_s, u"06236"_s));
        // The row's number stays the same through a change, so it identifies the address below
        // even if the rows are reordered.
        const int num = book.grid()->value(book.grid()->currentRow(), u"NUM"_s).toInt();
        book.setDialogRunner(fill(QString(), QString(), u"(역삼동, 강남파이낸스센터)"_s, true));
        click(&book, u"btnEdit"_s);
        // After saving, the changed address must still be the current row; the edit may not store
        // it as a new one.
        QCOMPARE(book.grid()->value(book.grid()->currentRow(), u"NUM"_s).toInt(), num);
        QCOMPARE(book.grid()->value(book.grid()->currentRow(), u"JUSO2"_s).toString(),
                 u"(역삼동, 강남파이낸스센터)"_s);
        book.setDialogRunner(fill(u"11111"_s, QString(), u"취소됨"_s, false));
        click(&book, u"btnEdit"_s);
        // The cancelled dialog had 11111 typed in, and the old postcode must remain.
        QCOMPARE(book.grid()->value(book.grid()->currentRow(), u"ZIPCODE"_s).toString(), u"06236"_s);

        // The answer has to be set before the click, because the question is asked and answered
        // while the click is handled.
        desk->asker.answer(false);
        click(&book, u"btnDelete"_s);
        QCOMPARE(book.grid()->rowCount(), 2);
        QCOMPARE(desk->asker.messages.back().text, u"선택한 주소를 삭제하시겠습니까?"_s);
        QVERIFY(desk->asker.messages.back().enterSaysNo);
        QCOMPARE(desk->asker.messages.back().icon, Asker::Icon::Question);
        desk->asker.answer(true);
        click(&book, u"btnDelete"_s);
        QCOMPARE(book.grid()->rowCount(), 1);
        // With one row left, this makes sure that the chosen address was deleted and not the empty
        // one.
        for (const FavouriteAddress &f : Favourites(desk->dm->Database()).list())
            QVERIFY(f.num != num);

        // Esc in the list closes the book.
        QTest::keyClick(book.grid()->view(), Qt::Key_Escape);
        QVERIFY(!book.isVisible());
    }

    void memberRecordTakesTheChosenAddress()
    {
        TFrmCustomInfo record(*desk->dm, nullptr);
        record.openNew(u"홍길동"_s, QString());
        record.show();
        QVERIFY(child<QPushButton>(&record, u"btnHomeSearch"_s)->isEnabled());
        QVERIFY(child<QPushButton>(&record, u"btnOfficeSearch"_s)->isEnabled());
        // Turned off by hand, so that finding it enabled at the end shows that taking over an
        // address turns it on.
        child<QPushButton>(&record, u"btnSave"_s)->setEnabled(false);

        bool driven = false;
        // The click on the search button does not return while the modal dialog is open, so a
        // timer running inside the dialog's event loop has to drive it.
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            // Gives null while no modal dialog is open or when it is of another type; the next
            // tick then tries again.
            auto *dialog = qobject_cast<TFrmFindZipcode *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // search() runs an event loop of its own, in which the timer would fire again and
            // start a second search.
            driver.stop();
            dialog->setService({server->url({}), kKey});
            setText(dialog, u"edtSearch"_s, u"테헤란로"_s);
            driven = search(*dialog, u"btnSearch"_s);
            dialog->grdSearch->setCurrentRow(11);
            // Enter takes row 11, which is match 12, and closes the dialog, so the click that
            // opened it can return.
            QTest::keyClick(dialog->grdSearch->view(), Qt::Key_Return);
        });
        driver.start();
        click(&record, u"btnHomeSearch"_s);
        // False when the dialog was never found or its search got no answer.
        QVERIFY(driven);
        QCOMPARE(text(&record, u"HOMEZIPCODE"_s), u"00012"_s);
        QCOMPARE(text(&record, u"HOMEJUSO1"_s), u"서울특별시 강남구 테헤란로 12 "_s);
        QCOMPARE(text(&record, u"HOMEJUSO2"_s), u"(역삼동)"_s);
        // The cursor stands at the end of the first line, after the trailing blank.
        QCOMPARE(edit(&record, u"HOMEJUSO1"_s)->cursorPosition(), int(text(&record, u"HOMEJUSO1"_s).size()));
        QVERIFY(child<QPushButton>(&record, u"btnSave"_s)->isEnabled());
        // The home search must leave the office address untouched.
        QVERIFY(text(&record, u"OFFICEZIPCODE"_s).isEmpty());
    }
};

// Creates the QApplication that the dialogs need. The moc file follows because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TestAddressScreens)
#include "test_address_screens.moc"
