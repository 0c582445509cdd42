// The goods master and the stock view against a fresh embedded database: the
// generated barcode, the refusal of a barcode another goods item in use has,
// the delete guard, the stock as of a day, and the scanner typing into the
// goods list. What every code screen shares is tested in
// tests/controls/test_code_table_screens.cpp.

#include "controls/ui/DataGrid.h"
#include "goods/GoodsCodes.h"
#include "goods/GoodsStock.h"
#include "goods/ui/uGoodsCode.h"
#include "goods/ui/uViewGoodsJaego.h"
#include "store/CheckDigits.h"
#include "store/FbClient.h"
#include "store/FbError.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Passed straight to save and remove, whereas the screens are built on the desk's TDm, whose login
// level init() sets separately.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// The id stays at its default, so saving the result stores a new goods item. To change a stored
// one, a test sets the id first or starts from a record that list() returned.
GoodsCode goods(const QString &name, const QString &barcode = {}, bool notInUse = false)
{
    GoodsCode g;
    g.name = name;
    g.barcode = barcode;
    g.notInUse = notInUse;
    return g;
}

// Reads the barcode back from the database instead of trusting the record that was saved. A
// missing row gives "(none)", which keeps it apart from a stored item whose barcode is empty.
QString storedBarcode(TDm &dm, int id)
{
    for (const GoodsCode &g : GoodsCodes(dm.Database()).list())
        if (g.id == id)
            return g.barcode;
    return u"(none)"_s;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row,
// so every test begins with a new desk and its own data. Tests of the rules call GoodsCodes and
// GoodsStock directly; the last two drive the screens with clicks and keys and then look at the
// grid or the stored goods.
class GoodsCodesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void generatedBarcode_data();
    void generatedBarcode();
    void barcodeIsGeneratedOnceAfterTheFirstStore();
    void barcodeOfAnotherGoodsItemInUseIsRefused();
    void onlySoldGoodsAreKept();
    void stockCountsDocumentsToTheEndOfTheDay();
    void stockViewComputesAndPrints();
    void scanIntoTheList();

private:
    // Valid only between init() and cleanup(), as it dereferences the desk they create and
    // destroy.
    TDm &dm() { return *m_desk->dm; }
    std::unique_ptr<TestDesk> m_desk;
};

void GoodsCodesTest::init()
{
    m_desk = std::make_unique<TestDesk>();
    // A failure here makes Qt Test skip the test function, so no test goes on to dereference a
    // missing TDm.
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1; // goods are kept at level 1
}

void GoodsCodesTest::cleanup()
{
    m_desk.reset();
}

// Each barcode is 880, the id padded to nine digits, and a check digit. The digits before the
// check digit are weighted 3, 1, 3 and so on from the right, and the check digit fills the sum up
// to a multiple of ten. For id 7 that is 8×3 + 8×1 + 7×3 = 53, so 7.
void GoodsCodesTest::generatedBarcode_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("barcode");
    QTest::newRow("1") << 1 << u"8800000000015"_s;
    QTest::newRow("7") << 7 << u"8800000000077"_s;
    QTest::newRow("10") << 10 << u"8800000000107"_s;
    QTest::newRow("99") << 99 << u"8800000000992"_s;
    QTest::newRow("nine digits") << 123456789 << u"8801234567893"_s;
    // A tenth digit is not cut off: the code grows to 14 digits. Because the weights count from
    // the right, the leading digits change theirs: 8×3 + 8×1 + 1×1 = 33, so the check digit is 7.
    // Weights counted from the left would give 5.
    QTest::newRow("ten digits") << 1000000000 << u"88010000000007"_s;
}

void GoodsCodesTest::generatedBarcode()
{
    QFETCH(int, id);
    QFETCH(QString, barcode);
    QCOMPARE(GoodsCodes::generatedBarcode(id), barcode);
}

void GoodsCodesTest::barcodeIsGeneratedOnceAfterTheFirstStore()
{
    GoodsCodes codes(dm().Database());
    // Puts the sequence at a known place, so that the new item gets id 7 and its barcode can be
    // written out below as a constant.
    fb::runScript(dm().Database(), u"ALTER SEQUENCE GEN_TB_GOODSCODE_IDNO RESTART WITH 6;"_s);
    GoodsCode generated = goods(u"생수"_s);
    generated.autoBarcode = true;
    const int id = codes.save(kManager, generated);
    QCOMPARE(id, 7);
    QCOMPARE(storedBarcode(dm(), id), u"8800000000077"_s);

    // Stored again (the panel holds the generated barcode), and with the flag
    // cleared: the barcode stays.
    generated.id = id;
    // The record in hand still has an empty barcode, since the generated one is read from the
    // database. It is filled in here to match what a screen would send back.
    generated.barcode = u"8800000000077"_s;
    generated.name = u"생수 500"_s;
    QCOMPARE(codes.save(kManager, generated), id);
    generated.autoBarcode = false;
    codes.save(kManager, generated);
    QCOMPARE(storedBarcode(dm(), id), u"8800000000077"_s);

    // Without the flag nothing is generated; a scanned barcode is never replaced.
    QCOMPARE(storedBarcode(dm(), codes.save(kManager, goods(u"수건"_s))), QString());
    GoodsCode scanned = goods(u"음료"_s, u"8801234567893"_s);
    // Flag and barcode are both set here, to show that a barcode already present wins over
    // generating one.
    scanned.autoBarcode = true;
    QCOMPARE(storedBarcode(dm(), codes.save(kManager, scanned)), u"8801234567893"_s);
}

void GoodsCodesTest::barcodeOfAnotherGoodsItemInUseIsRefused()
{
    GoodsCodes codes(dm().Database());
    const QString taken = u"8809999999990"_s;
    const int first = codes.save(kManager, goods(u"첫 상품"_s, taken));

    // True only when save throws an fb::Error with exactly this message. A save that succeeds, or
    // an fb::Error with another text, counts as not refused, so an unrelated database error cannot
    // pass for the duplicate check.
    const auto refused = [&](const GoodsCode &g) {
        try {
            codes.save(kManager, g);
        } catch (const fb::Error &e) {
            return e.text() == u"이미 다른 상품에 등록된 바코드입니다."_s;
        }
        return false;
    };
    QVERIFY(refused(goods(u"두번째"_s, taken)));
    QCOMPARE(codes.list().size(), 1);
    // The goods item itself keeps its barcode when stored again.
    GoodsCode again = codes.list().constFirst();
    // The copy from list() carries the id and the barcode, so this save updates the row and must
    // not take the item's own barcode for a duplicate.
    again.standard = u"1개"_s;
    QCOMPARE(codes.save(kManager, again), first);

    // Retired goods block nothing, and a retired goods item may share it.
    const int retired = codes.save(kManager, goods(u"예전 상품"_s, taken, true));
    // Now both holders of the barcode are retired, which leaves it free for the new item saved
    // next.
    again.notInUse = true;
    codes.save(kManager, again);
    const int second = codes.save(kManager, goods(u"두번째"_s, taken));
    QVERIFY(second > 0);
    // Taking the retired one back into use would give the barcode to two.
    GoodsCode back = goods(u"예전 상품"_s, taken);
    // With the id set, this is an update of the retired row. The helper leaves notInUse false, so
    // the save would put the item back into use while the second item holds the barcode.
    back.id = retired;
    QVERIFY(refused(back));

    // A generated barcode that another goods item in use has is refused as well.
    fb::Transaction tr(dm().Database());
    // A step of 0 reads the sequence without advancing it. The value is read, not worked out from
    // the rows, because Firebird does not take sequence numbers back when a transaction is rolled
    // back.
    const int next = int(fb::generatorValue(tr, u"GEN_TB_GOODSCODE_IDNO"_s, 0)) + 1;
    tr.commit();
    // This item itself takes the id next, so it must hold the barcode of next + 1, the id the
    // automatic item will get. With the sequence at 5, it is saved as 6 carrying the barcode for
    // 7, and the automatic item then collides as number 7.
    codes.save(kManager, goods(u"스캔한 상품"_s, GoodsCodes::generatedBarcode(next + 1)));
    GoodsCode generated = goods(u"자동"_s);
    generated.autoBarcode = true;
    const qsizetype before = codes.list().size();
    QVERIFY(refused(generated));
    // Refused whole: no goods row is left behind without its barcode.
    QCOMPARE(codes.list().size(), before);
}

void GoodsCodesTest::onlySoldGoodsAreKept()
{
    GoodsCodes codes(dm().Database());
    const int sold = codes.save(kManager, goods(u"판매된 상품"_s));
    const int bought = codes.save(kManager, goods(u"매입만 한 상품"_s));
    // Detail lines alone are enough, without their sale or purchase documents. The sale line makes
    // the first item count as in use; the purchase line does not protect the second, which can
    // still be removed.
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (1, 'S1', %1, 1);"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (1, 'B1', %2, 1);"_s.arg(sold)
                      .arg(bought));
    QVERIFY(codes.inUse(sold));
    QVERIFY(!codes.inUse(bought));
    codes.remove(kManager, bought);
    QCOMPARE(codes.list().size(), 1);
}

void GoodsCodesTest::stockCountsDocumentsToTheEndOfTheDay()
{
    GoodsCodes codes(dm().Database());
    GoodsCode water = goods(u"생수"_s);
    water.inPay = Money::fromUnits(1000);
    water.initQty = 10;
    const int w = codes.save(kManager, water);
    // Retired, yet still expected in the stock rows below.
    GoodsCode towel = goods(u"수건"_s, {}, true);
    towel.inPay = Money::fromUnits(500);
    towel.initQty = 4;
    const int t = codes.save(kManager, towel);
    // Has no documents and no opening quantity, so it must appear with 0 and not drop out or come
    // back as null.
    const int none = codes.save(kManager, goods(u"무재고"_s));

    // Day D is 2026-12-10.
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_BUY (BUYIDNO, BCODE, BDATE) VALUES (1, 'B1', '2026-12-01 10:00:00');"
                  "INSERT INTO TB_BUY (BUYIDNO, BCODE, BDATE) VALUES (2, 'B2', '2026-12-10 23:59:59');"
                  "INSERT INTO TB_BUY (BUYIDNO, BCODE, BDATE) VALUES (3, 'B3', '2026-12-11 00:00:00');"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (1, 'B1', %1, 5);"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (2, 'B1', %2, 2);"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (3, 'B2', %1, 7);"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (4, 'B3', %1, 100);"
                  "INSERT INTO TB_BUY_DETAIL (BDIDNO, BDCODE, BDGDCODE, BDQTY) VALUES (5, 'B1', 0, 9);"
                  "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SDATETIME) VALUES (1, 'S1', '2026-12-10 23:59:59');"
                  "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SDATETIME) VALUES (2, 'S2', '2026-12-11 00:00:00');"
                  "INSERT INTO TB_SALES (SALESIDNO, SALECODE, SDATETIME) VALUES (3, 'S3', '2026-12-05 09:00:00');"
                  "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (1, 'S1', %1, 3);"
                  "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (2, 'S2', %1, 50);"
                  "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (3, 'S3', %1, 1);"
                  "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (4, 'S3', %2, 9);"
                  "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDQTY) VALUES (5, 'S3', 0, 4);"_s.arg(w)
                      .arg(t));

    struct Case
    {
        QDate day;
        qint64 water, towel;
    };
    // 10 + 5 + 7 − 3 − 1 on the day (the 23:59:59 lines counted, midnight after not);
    // the towel sold more than it had and shows it.
    for (const Case &c : {Case{QDate(2026, 12, 10), 18, -3}, Case{QDate(2026, 12, 9), 14, -3},
                          Case{QDate(2026, 11, 30), 10, 4}, Case{QDate(2026, 12, 11), 68, -3}}) {
        // Towel: 4 + 2 − 9 = −3 from 5 December on, and its opening 4 before any document. Water
        // on the 11th: 18 + 100 − 50 = 68. The lines with goods code 0 belong to no item and must
        // neither add a row nor change a quantity.
        const GridRows rows = GoodsStock(dm().Database()).asOf(c.day);
        QCOMPARE(rows.rows.size(), 3);
        QCOMPARE(rows.value(0, u"GDIDNO"_s).toInt(), w);
        QCOMPARE(rows.value(0, u"JQTY"_s).toLongLong(), c.water);
        // The value is purchase price times quantity and follows it below zero: the towel at −3 is
        // worth −1,500.
        QCOMPARE(rows.value(0, u"JASAN"_s).value<Money>().wholeUnits(), 1000 * c.water);
        QCOMPARE(rows.value(1, u"GDIDNO"_s).toInt(), t);
        QCOMPARE(rows.value(1, u"JQTY"_s).toLongLong(), c.towel);
        QCOMPARE(rows.value(1, u"JASAN"_s).value<Money>().wholeUnits(), 500 * c.towel);
        QCOMPARE(rows.value(2, u"GDIDNO"_s).toInt(), none);
        QCOMPARE(rows.value(2, u"JQTY"_s).toLongLong(), qint64(0));

        // The same as the goods-by-goods statement it replaces.
        fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
        // SUM over no rows is null in SQL and would make the whole quantity null, hence the
        // COALESCE around each subquery.
        fb::Statement st(tr, u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY, "
                             "GDINITQTY + COALESCE((SELECT SUM(BDQTY) FROM TB_BUY_DETAIL JOIN TB_BUY ON BCODE = BDCODE "
                             "  WHERE BDGDCODE = GDIDNO AND BDATE < :EINDATE), 0) "
                             "- COALESCE((SELECT SUM(SDQTY) FROM TB_SALES_DETAIL JOIN TB_SALES ON SALECODE = SDCODE "
                             "  WHERE SDGDCODE = GDIDNO AND SDATETIME < :EOUTDATE), 0) AS JQTY "
                             "FROM TB_GOODSCODE ORDER BY GDIDNO"_s);
        // Midnight after the day, compared with "<", takes in the last moment of the day and
        // leaves out a document stamped 00:00:00 on the next.
        const QDateTime end(c.day.addDays(1), QTime(0, 0));
        st.set(u"EINDATE"_s, end).set(u"EOUTDATE"_s, end);
        const GridRows reference = readGridRows(st);
        tr.commit();
        QCOMPARE(rows.pick({u"GDIDNO"_s, u"JQTY"_s}), reference.pick({u"GDIDNO"_s, u"JQTY"_s}));
    }
}

void GoodsCodesTest::stockViewComputesAndPrints()
{
    GoodsCode water = goods(u"생수"_s);
    water.initQty = 3;
    water.inPay = Money::fromUnits(700);
    GoodsCodes(dm().Database()).save(kManager, water);

    TFrmViewGoodsJaego screen(dm());
    QCOMPARE(screen.day(), QDate::currentDate());
    QStringList printed;
    ListActionHooks hooks;
    // Catches the print job in place of a preview window, so the test can tell whether printing
    // started and under which title.
    hooks.preview = [&printed](QWidget *, const GridPrintJob &job) { printed << job.title; };
    screen.setHooks(hooks);
    click(&screen, u"btnPrint"_s);
    QVERIFY(printed.isEmpty()); // nothing computed yet

    screen.setDay(QDate(2026, 12, 10));
    click(&screen, u"btnCalc"_s);
    QCOMPARE(screen.grid()->rowCount(), 1);
    QCOMPARE(screen.grid()->displayText(0, u"JQTY"_s), u"3"_s);
    QCOMPARE(screen.grid()->displayText(0, u"JASAN"_s), u"2,100"_s);
    click(&screen, u"btnPrint"_s);
    // The single entry also shows that the first click, before computing, added nothing. The title
    // carries the day the stock was computed for.
    QCOMPARE(printed, QStringList{u"상품 재고 현황  [기준 :2026-12-10]"_s});
}

void GoodsCodesTest::scanIntoTheList()
{
    GoodsCodes codes(dm().Database());
    codes.save(kManager, goods(u"생수"_s, u"8800000000015"_s));
    const int towel = codes.save(kManager, goods(u"수건"_s, u"4006381333931"_s));
    codes.save(kManager, goods(u"음료"_s));

    TFrmGoodsCode screen(dm());
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTableView *list = screen.grid()->view();
    list->setFocus();
    // Starts on the water, so that finding the towel has to move the current row.
    screen.grid()->setCurrentRow(0);

    // Enter on an empty buffer does nothing.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!screen.isEditing());
    QCOMPARE(screen.grid()->currentRow(), 0);

    // The scanner types the digits one by one, then Enter.
    QTest::keyClicks(list, u"4006381333931"_s);
    QCOMPARE(screen.scanBuffer(), u"4006381333931"_s);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(screen.scanBuffer(), QString());
    QVERIFY(!screen.isEditing());
    QCOMPARE(screen.grid()->value(screen.grid()->currentRow(), u"GDIDNO"_s).toInt(), towel);
    QVERIFY(m_desk->asker.messages.empty());

    // A barcode nobody has: a new goods item carrying it, nothing to generate.
    QTest::keyClicks(list, u"12345"_s);
    // The keypad's Enter is a different key from the Return used above; both must end a scan.
    QTest::keyClick(list, Qt::Key_Enter);
    QVERIFY(screen.isEditing());
    QCOMPARE(text(&screen, u"edtBarcode"_s), u"12345"_s);
    QVERIFY(!child<QCheckBox>(&screen, u"chkAutoBarcode"_s)->isEnabled());
    setText(&screen, u"edtName"_s, u"단백질 음료"_s);
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    QCOMPARE(codes.findByBarcode(u"12345"_s), codes.list().constLast().id);
    QCOMPARE(codes.list().constLast().name, u"단백질 음료"_s);

    // "추가" itself offers the generated barcode.
    click(&screen, u"btnAdd"_s);
    QVERIFY(child<QCheckBox>(&screen, u"chkAutoBarcode"_s)->isEnabled());
    QCOMPARE(text(&screen, u"edtBarcode"_s), QString());
    click(&screen, u"btnCancel"_s);
}

QTEST_MAIN(GoodsCodesTest)
#include "test_goods_codes.moc"
