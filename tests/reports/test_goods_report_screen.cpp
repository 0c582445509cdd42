// The purchase and sales report driven through its widgets against a fresh
// embedded database: the selections with their captions, hidden member
// columns and hand-offs; the sales list's context entries on a member's sale,
// a payment on account and a walk-in sale; the delete of a walk-in sale with
// its question, refusals and failure; the sale lines viewer; and the per-goods
// list written to a workbook and read back.

#include "controls/ui/DataGrid.h"
#include "goods/ui/uGoodsReport.h"
#include "goods/ui/uViewSales.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns the program's standard output, decoded as UTF-8, or an empty string when it fails to
// start, runs past 60 seconds or exits with a nonzero code. A failure therefore looks the same as
// a run that printed nothing, and the caller has to check that it got the lines it expects.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Keeps the grid's own column order, so comparing the result with a list checks the order of the
// columns as well as which are shown.
QStringList visibleCaptions(const DataGrid *grid)
{
    QStringList captions;
    for (const GridColumn &c : grid->columns()) {
        if (c.visible)
            captions << c.caption;
    }
    return captions;
}

// Gives the first row with the sale code, or -1 when there is none. In a list of sale lines one
// code can fill several rows. The delete test relies on -1 to show that the sale has left the
// list.
int rowOf(const DataGrid *grid, const QString &saleCode)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->value(r, u"SALECODE"_s).toString() == saleCode)
            return r;
    }
    return -1;
}

// These 16 captions end both sales lists. The tests append them to the captions specific to the
// list, so their order here has to match the grid's.
const QStringList kMemberCaptions{u"고객성명"_s,  u"자택전화"_s,  u"이동전화"_s,  u"자택우편"_s,  u"자택주소1"_s,
                                  u"자택주소2"_s, u"직장전화"_s,  u"내선"_s,      u"직장우편"_s,  u"직장주소1"_s,
                                  u"직장주소2"_s, u"직장명"_s,    u"직위"_s,      u"전자우편"_s,  u"금년생일"_s,
                                  u"금년기념"_s};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each, so a
// delete in one test does not show in the next. dm() and salesCount() are kept out of the slots
// section so that they are not run as tests.
class GoodsReportScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectionsWithTheirCaptionsAndHandOffs();
    void contextEntriesFollowTheRowKind();
    void deletesAWalkInSaleAfterAsking();
    void deleteIsRefusedBelowLevel1AndReportsAFailure();
    void showsTheLinesOfASale();
    void writesTheListToAWorkbook();

private:
    // Valid between init() and cleanup(), while m_desk is set.
    TDm &dm() { return *m_desk->dm; }
    qint64 salesCount();

    // Owns the data module the screens work on and the asker that supplies answers and records
    // messages. The tests keep their screens as locals, so these are gone before cleanup()
    // releases the desk.
    std::unique_ptr<TestDesk> m_desk;
};

void GoodsReportScreen::init()
{
    m_desk = std::make_unique<TestDesk>();
    // On failure QVERIFY returns from init() before dm() is dereferenced, and Qt Test then skips
    // the test function.
    QVERIFY(m_desk->dm);
    dm().LogInInfo().FUserName = u"desk"_s;
    // Level 1 may delete a walk-in sale; the refusal test raises the number to 2.
    dm().LogInInfo().FLevel = 1;
    // Today is 2026-12-16: a member's sale, the member's payment on account
    // and a walk-in sale with an unregistered line, all this month.
    fb::runScript(
        dm().Database(),
        u"INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDOUTPAY1) "
        "VALUES (1, '생수', '500ml', 1200, 2000);"
        "INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDOUTPAY1) "
        "VALUES (2, '수건', '대', 3000, 4000);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (1, '김철수', '010-1111-2222', 0);"
        "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SITEMS) "
        "VALUES (1, 'S1', 1, '판매', '2026-12-01 10:00:00', '화', 6000, 6000, 1);"
        "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SITEMS) "
        "VALUES (2, 'P1', 1, '입금', '2026-12-02 10:00:00', '수', 0, 5000, 0);"
        "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, SCASHPAY, SITEMS) "
        "VALUES (3, 'S2', 0, '판매', '2026-12-03 10:00:00', '목', 2500, 2500, 2);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDCUSTIDNO, SDINDX) "
        "VALUES (1, 'S1', 1, 2000, 3, 6000, 1, 1);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDCUSTIDNO, SDINDX) "
        "VALUES (2, 'S2', 1, 2000, 1, 2000, 0, 1);"
        "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, SDCUSTIDNO, "
        "SDINDX) VALUES (3, 'S2', 0, 500, 1, 500, '아이스크림', 0, 2);"_s);
}

void GoodsReportScreen::cleanup()
{
    m_desk.reset();
}

// Packs two counts into one number, sales times 100 plus sale lines. The script in init() stores 3
// sales and 3 lines, giving 303; deleting S2 with its 2 lines leaves 201. The two parts stay
// readable while there are fewer than 100 lines. -1 means the query gave no row.
qint64 GoodsReportScreen::salesCount()
{
    // A new transaction for each call, so that the count sees what the screen has committed by
    // then.
    fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT (SELECT COUNT(*) FROM TB_SALES) * 100 + (SELECT COUNT(*) FROM TB_SALES_DETAIL) "
                         "FROM RDB$DATABASE"_s);
    fb::ResultSet rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

void GoodsReportScreen::selectionsWithTheirCaptionsAndHandOffs()
{
    TFrmGoodsReport screen(dm());
    QCOMPARE(screen.windowTitle(), u"매입/매출 보고서"_s);
    QStringList choices;
    for (int i = 0; i < screen.cbReport->count(); ++i)
        choices << screen.cbReport->itemText(i);
    // The position in this list is the number passed to choose(), so 3 is the per-goods list, 4
    // the sales and 5 the sale lines.
    QCOMPARE(choices, (QStringList{u"매입처 등록 현황"_s, u"기간 매입 현황"_s, u"기간 매입 상세 현황"_s,
                                   u"기간 상품별 매입 매출 현황"_s, u"기간 매출 현황"_s, u"기간 매출 상세 현황"_s}));

    // "문자" and "라벨" only for the two sales lists.
    for (int kind = 0; kind < 6; ++kind) {
        screen.choose(kind);
        QCOMPARE(screen.selection(), kind);
        QCOMPARE(screen.btnSms->isEnabled(), kind >= 4);
        QCOMPARE(screen.btnLabel->isEnabled(), kind >= 4);
    }

    screen.choose(3);
    // The 3 rows are the two registered goods and one row that gathers the unregistered lines.
    QCOMPARE(screen.windowTitle(), u"매입/매출 보고서  [자료 : 3 건]"_s);
    QCOMPARE(visibleCaptions(screen.grid()),
             (QStringList{u"상품코드"_s, u"상품명"_s, u"규격"_s, u"매입단가"_s, u"매입수량"_s, u"매입금액"_s,
                          u"판매수량"_s, u"판매금액"_s, u"이익추정액"_s}));
    QCOMPARE(screen.grid()->footerText(u"GDIDNO"_s), u"합계"_s);
    // 6,000 from S1, plus 2,000 and 500 from the two lines of S2.
    QCOMPARE(screen.grid()->footerText(u"SALEPAY"_s), u"8,500"_s);
    // Goods 1 sold 3 + 1 = 4 units for 8,000 and costs 1,200 a unit: 8,000 - 4,800 = 3,200. The
    // unregistered line adds 500 to the sales but nothing to the profit.
    QCOMPARE(screen.grid()->footerText(u"NETPAY"_s), u"3,200"_s);

    screen.choose(4);
    QCOMPARE(visibleCaptions(screen.grid()),
             (QStringList{u"일련번호"_s, u"판매코드"_s, u"고객번호"_s, u"구분"_s, u"판매일시"_s, u"요일"_s,
                          u"판매금액"_s, u"현금"_s, u"카드"_s, u"기타"_s, u"적립사용"_s, u"미수금액"_s,
                          u"적립금액"_s, u"비고"_s, u"담당자"_s}
              + kMemberCaptions));
    QCOMPARE(screen.grid()->displayText(0, u"SDATETIME"_s), u"2026-12-01 10:00:00"_s);

    screen.choose(5);
    QCOMPARE(visibleCaptions(screen.grid()),
             (QStringList{u"일련번호"_s, u"판매코드"_s, u"고객번호"_s, u"품목코드"_s, u"품명"_s, u"규격"_s,
                          u"판매일시"_s, u"단가"_s, u"수량"_s, u"금액"_s}
              + kMemberCaptions));
    // The third line has goods code 0, so its name comes from the text stored in SDBIGO.
    QCOMPARE(screen.grid()->displayText(2, u"GOODSNAME"_s), u"아이스크림"_s);
}

void GoodsReportScreen::contextEntriesFollowTheRowKind()
{
    TFrmGoodsReport screen(dm());
    QCOMPARE(screen.actViewSale->text(), u"상세 품목 보기"_s);
    QCOMPARE(screen.actDeleteWalkIn->text(), u"비고객 매출 삭제"_s);
    // With no kind chosen yet there is no sale to act on, so both entries start disabled.
    QVERIFY(!screen.actViewSale->isEnabled());
    QVERIFY(!screen.actDeleteWalkIn->isEnabled());

    screen.choose(4);
    const struct
    {
        QString saleCode;
        bool view, remove;
    } rows[] = {
        {u"S1"_s, true, false},  // a member's sale
        {u"P1"_s, false, false}, // a payment on account
        {u"S2"_s, true, true},   // a walk-in sale
        {u"S1"_s, true, false},  // and back
    };
    for (const auto &r : rows) {
        // Looked up by sale code, so the cases do not depend on how the list is sorted.
        const int row = rowOf(screen.grid(), r.saleCode);
        QVERIFY(row >= 0);
        screen.grid()->setCurrentRow(row);
        QCOMPARE(screen.actViewSale->isEnabled(), r.view);
        QCOMPARE(screen.actDeleteWalkIn->isEnabled(), r.remove);
    }

    // The walk-in sale's row under another kind offers neither.
    screen.grid()->setCurrentRow(rowOf(screen.grid(), u"S2"_s));
    QVERIFY(screen.actDeleteWalkIn->isEnabled());
    screen.choose(5);
    // This is the unregistered line of S2, still a walk-in sale with customer number 0, so it is
    // the chosen kind that disables the entries here.
    screen.grid()->setCurrentRow(2);
    QVERIFY(!screen.actViewSale->isEnabled());
    QVERIFY(!screen.actDeleteWalkIn->isEnabled());
}

void GoodsReportScreen::deletesAWalkInSaleAfterAsking()
{
    TFrmGoodsReport screen(dm());
    screen.choose(4);
    screen.grid()->setCurrentRow(rowOf(screen.grid(), u"S2"_s));

    // "No" leaves it.
    m_desk->asker.answer(false);
    screen.actDeleteWalkIn->trigger();
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages.back().text, u"선택한 매출을 정말로 삭제하시겠습니까?"_s);
    QVERIFY(m_desk->asker.messages.back().enterSaysNo); // Enter deletes nothing
    QCOMPARE(salesCount(), 303);

    m_desk->asker.answer(true);
    screen.actDeleteWalkIn->trigger();
    QCOMPARE(salesCount(), 201);
    // The kind is read again.
    QCOMPARE(screen.grid()->rowCount(), 2);
    QCOMPARE(rowOf(screen.grid(), u"S2"_s), -1);
    QCOMPARE(screen.windowTitle(), u"매입/매출 보고서  [자료 : 2 건]"_s);
}

void GoodsReportScreen::deleteIsRefusedBelowLevel1AndReportsAFailure()
{
    TFrmGoodsReport screen(dm());
    screen.choose(4);
    screen.grid()->setCurrentRow(rowOf(screen.grid(), u"S2"_s));

    // Lowered after the row is selected, so the entry is still enabled and the refusal comes when
    // it is triggered.
    dm().LogInInfo().FLevel = 2;
    screen.actDeleteWalkIn->trigger();
    // One message, the notice: the operator is turned away before the question is asked.
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages.back().title, u"알림"_s);
    QCOMPARE(salesCount(), 303);

    // Made a member's sale at another desk since the list was read: refused
    // by the service, shown as a warning, nothing deleted.
    dm().LogInInfo().FLevel = 1;
    // Changes the table behind the grid, which still holds S2 as a walk-in sale, so the entry can
    // be triggered and the question comes up.
    fb::runScript(dm().Database(), u"UPDATE TB_SALES SET SCUSTIDNO = 1 WHERE SALECODE = 'S2';"_s);
    m_desk->asker.answer(true);
    screen.actDeleteWalkIn->trigger();
    // The notice from the first attempt, then the question and the warning of this one.
    QCOMPARE(m_desk->asker.messages.size(), size_t(3));
    QCOMPARE(m_desk->asker.messages.back().icon, Asker::Icon::Warning);
    QCOMPARE(m_desk->asker.messages.back().title, u"오류 메세지"_s);
    QVERIFY(!m_desk->asker.messages.back().text.isEmpty());
    QCOMPARE(salesCount(), 303);
}

void GoodsReportScreen::showsTheLinesOfASale()
{
    TFrmGoodsReport screen(dm());
    screen.choose(4);
    screen.grid()->setCurrentRow(rowOf(screen.grid(), u"S2"_s));
    screen.actViewSale->trigger();
    // Finds the viewer by its type among the screen's children, so the screen must be its parent.
    auto *viewer = screen.findChild<TFrmViewSales *>();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->grid()->rowCount(), 2);
    viewer->close();
}

void GoodsReportScreen::writesTheListToAWorkbook()
{
    // Declared before the screen, so it outlives the hook that captures it by reference. Its
    // destructor removes the folder with the workbook in it.
    QTemporaryDir folder;
    TFrmGoodsReport screen(dm());
    ListActionHooks hooks;
    // Stands in for the file dialog, which would wait for a user. The name has no extension, while
    // the file looked for below ends in .xlsx, so this also checks that saving adds it. The hooks
    // must be set before the button is clicked.
    hooks.chooseExportFile = [&](QWidget *) { return std::pair{folder.filePath(u"상품별"_s), u"엑셀(*.xlsx)"_s}; };
    screen.setHooks(hooks);
    screen.choose(3);
    click(&screen, u"btnSave"_s);
    const QString book = folder.filePath(u"상품별.xlsx"_s);
    QVERIFY(QFile::exists(book));
    // The system's Python carries the Debian openpyxl; one first on the PATH may not.
    const QString cells = run(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                       "for row in ws.iter_rows(values_only=True):\n"
                                                       "    print('|'.join('' if v is None else str(v) for v in row))\n"_s,
                                             book});
    const QStringList lines = cells.split(u'\n', Qt::SkipEmptyParts);
    // The header and three goods rows. This also catches an empty result from run() before at() is
    // used on the list, and prints what was read.
    QVERIFY2(lines.size() >= 4, qPrintable(cells));
    QCOMPARE(lines.at(0), u"상품코드|상품명|규격|매입단가|매입수량|매입금액|판매수량|판매금액|이익추정액"_s);
    // Amounts reach the workbook without the thousands separators the grid's footer shows.
    QCOMPARE(lines.at(1), u"1|생수|500ml|1200|0|0|4|8000|3200"_s);
    QCOMPARE(lines.at(2), u"2|수건|대|3000|0|0|0|0|0"_s);
    // No unregistered purchase exists, so the purchase quantity and amount are empty cells here,
    // where a registered item without purchases has 0. The specification and purchase price are
    // empty too.
    QCOMPARE(lines.at(3), u"0|미등록상품|||||1|500|0"_s);
}

QTEST_MAIN(GoodsReportScreen)
#include "test_goods_report_screen.moc"
