// The purchase entry through the real screen on a real embedded database:
// a purchase typed in with what is paid at once (and the stock it adds), the
// scanner at the goods list (goods not in use included, a repeated scan, a
// barcode nobody has), unregistered lines, the barcode labels of the basket,
// edits of a stored purchase, and an empty basket.

#include "controls/ui/DataGrid.h"
#include "goods/GoodsCodes.h"
#include "goods/GoodsStock.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "goods/ui/uBuy.h"
#include "goods/ui/uPrnBarcode.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Signs the goods saved in startDesk. The purchases themselves carry the desk's own login, which
// is set there separately.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

const QString kWaterBarcode = u"8801234567893"_s;
// Saved with autoBarcode set, while the water's barcode is not. The label test depends on this
// difference.
const QString kGloveBarcode = u"8800000000077"_s;

// The rows of a statement, every column read as whole units or text.
QList<QVariantList> rowsOf(const fb::Attachment &db, const QString &sql)
{
    // Reads in a transaction of its own, so a test compares against what the database holds and
    // not against the screen's basket.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    const GridRows rows = readGridRows(st);
    tr.commit();
    QList<QVariantList> out;
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        // Money is unwrapped into plain whole units so that callers can use toLongLong() or
        // compare a whole row with integers. Dates, texts and numbers pass through as they are.
        for (const QVariant &v : row)
            values.append(v.metaType() == QMetaType::fromType<Money>() ? QVariant(v.value<Money>().wholeUnits()) : v);
        out.append(values);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared, with cleanup() after each. There is no
// init slot, so each test calls startDesk() first, then openScreen(), and then either setNew() or
// loadPurchase() before it works on the screen. Results are read back from the database by
// rowsOf() or stockOf(), and the way the screen ended from m_finish.
class BuyScreen : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void purchaseWithPartPayment();
    void scansUnregisteredLinesAndLabels();
    void editOfAStoredPurchase();
    void emptyBasketStoresNothing();
    void basketBeyondTheColumnsIsRefused();

private:
    void startDesk();
    TFrmBuy *openScreen();
    void scanAtGoodsList(const QString &barcode);
    void enterInEditor(const QString &field, const QString &typed);
    qint64 stockOf(int goodsId) const;

    // The screen is built on this desk's data module, so the desk has to outlive it. Members are
    // destroyed in reverse order, which makes m_buy go first.
    std::unique_ptr<TestDesk> m_desk;
    std::unique_ptr<TFrmBuy> m_buy;
    // Empty until the screen emits finished(). A test that opens a second screen resets it, or the
    // earlier result would pass for the new one.
    std::optional<SaleFinish> m_finish;
    // Ids handed out by the database when startDesk() saves the records; the expected rows are
    // built from them.
    int m_supplierId = 0;
    int m_waterId = 0;
    int m_gloveId = 0;
    int m_towelId = 0;
};

void BuyScreen::cleanup()
{
    // Screen before desk, because it refers to the desk's data module.
    m_buy.reset();
    m_desk.reset();
    m_finish.reset();
}

void BuyScreen::startDesk()
{
    // A new desk for each test. The tests count and read whole tables without a WHERE clause, so
    // purchases left by an earlier test would break them.
    m_desk = std::make_unique<TestDesk>();
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1;
    // The name that purchaseWithPartPayment expects in BDAMDANG.
    m_desk->dm->LogInInfo().FUserName = u"desk"_s;
    const fb::Attachment &db = m_desk->dm->Database();

    SupplierRecord supplier;
    supplier.sangho = u"대한상사"_s;
    m_supplierId = Suppliers(db).save(supplier);

    GoodsCodes codes(db);
    GoodsCode water;
    water.name = u"생수 500ml"_s;
    water.standard = u"500ml"_s;
    water.barcode = kWaterBarcode;
    water.inPay = Money::fromUnits(1'500);
    water.outPay1 = Money::fromUnits(2'000);
    m_waterId = codes.save(kManager, water);
    // Retired, with a barcode the program generated: still bought by scan.
    GoodsCode glove;
    glove.name = u"장갑"_s;
    glove.standard = u"L"_s;
    glove.barcode = kGloveBarcode;
    glove.autoBarcode = true;
    glove.notInUse = true;
    glove.inPay = Money::fromUnits(9'000);
    m_gloveId = codes.save(kManager, glove);
    // No barcode, so it cannot be reached by a scan; only the stored purchase in
    // editOfAStoredPurchase uses it.
    GoodsCode towel;
    towel.name = u"수건"_s;
    towel.inPay = Money::fromUnits(3'000);
    m_towelId = codes.save(kManager, towel);
}

// Replaces and deletes the screen opened before. m_buy keeps ownership, so a pointer from an
// earlier call must not be used after the next one.
TFrmBuy *BuyScreen::openScreen()
{
    m_buy = std::make_unique<TFrmBuy>(*m_desk->dm);
    m_buy->resize(1200, 700);
    // Tests read m_finish directly after the click on a button, so they count on the signal
    // arriving during that click.
    connect(m_buy.get(), &TFrmBuy::finished, this, [this](SaleFinish how) { m_finish = how; });
    return m_buy.get();
}

// The scanner types into the goods list and ends with Enter.
void BuyScreen::scanAtGoodsList(const QString &barcode)
{
    // The keys go to the table view inside the grid, the widget that handles typing, and not to
    // the grid around it.
    QTableView *list = child<DataGrid>(m_buy.get(), u"grdGoods"_s)->view();
    QTest::keyClicks(list, barcode);
    QTest::keyClick(list, Qt::Key_Return);
}

// Waits for the basket's editor of the field, replaces its text and presses Enter.
void BuyScreen::enterInEditor(const QString &field, const QString &typed)
{
    auto *basket = child<DataGrid>(m_buy.get(), u"grdBasket"_s);
    QLineEdit *editor = nullptr;
    // The condition also assigns editor, and is retried while events are processed, since the cell
    // editor may open only after the key or click that asked for it. It relies on focusWidget(),
    // so the window must be active. Checking the field keeps the text from landing in another
    // column's editor.
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && basket->isAncestorOf(editor)
                && basket->currentField() == field);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Gives -1 for goods missing from the stock list, which keeps them apart from a stock of 0.
// Missing before a purchase of 10 and listed with 10 after it would fail, because -1 + 10 is 9.
qint64 BuyScreen::stockOf(int goodsId) const
{
    const GridRows rows = GoodsStock(m_desk->dm->Database()).asOf(m_desk->clock.today());
    for (int row = 0; row < rows.rows.size(); ++row) {
        if (rows.value(row, u"GDIDNO"_s).toInt() == goodsId)
            return rows.value(row, u"JQTY"_s).toLongLong();
    }
    return -1;
}

void BuyScreen::purchaseWithPartPayment()
{
    startDesk();
    // The closing option as the operator left it last time.
    {
        // Written before the screen is opened, so the unticked box checked below comes from this
        // setting. The box is ticked later, and the last check reads with a default of false, so
        // only a stored true can satisfy it.
        IniFile ini = IniFile::fromFile(m_desk->dm->paths().iniFile());
        ini.writeBool(u"PARENTBCLOSE"_s, u"ENABLED"_s, false);
        ini.save(m_desk->dm->paths().iniFile());
    }
    const qint64 stockBefore = stockOf(m_waterId);
    TFrmBuy *buy = openScreen();
    buy->setNew(m_supplierId);
    buy->show();
    QVERIFY(QTest::qWaitForWindowActive(buy));
    auto *closeOwner = child<QCheckBox>(buy, u"chkCloseParent"_s);
    QCOMPARE(closeOwner->text(), u"매입완료후 거래처화면 닫기"_s);
    QVERIFY(!closeOwner->isChecked());

    // A name search; Enter in the list adds the goods at its purchase price
    // and puts the cursor on the quantity.
    enter(buy, u"edtSearch"_s, u"생수"_s);
    auto *goods = child<DataGrid>(buy, u"grdGoods"_s);
    // Only the water's name contains the search text.
    QCOMPARE(goods->rowCount(), 1);
    QCOMPARE(goods->displayText(0, u"GDINPAY"_s), u"1,500"_s);
    QTest::keyClick(goods->view(), Qt::Key_Return);
    QCOMPARE(buy->basket().size(), 1);
    enterInEditor(u"QTY"_s, u"10"_s);
    // Enter on the quantity hands the cursor back to the search field, ready for the next goods.
    // The focus may move later, hence the retry.
    QTRY_VERIFY(child<QLineEdit>(buy, u"edtSearch"_s)->hasFocus());
    QCOMPARE(buy->basket()[0].qty, 10);
    QCOMPARE(buy->basket()[0].unitPrice, Money::fromUnits(1'500));
    // 10 × 1,500.
    QCOMPARE(child<QLabel>(buy, u"lblTotal"_s)->text(), u"15,000"_s);

    // The amount paid takes numbers only.
    QLineEdit *paid = edit(buy, u"edtPaid"_s);
    paid->clear();
    // Letters are dropped as they are typed: 5, 0, 0 and 0 remain. The thousands separator appears
    // only after Enter.
    QTest::keyClicks(paid, u"5abc0x00"_s);
    QCOMPARE(paid->text(), u"5000"_s);
    QTest::keyClick(paid, Qt::Key_Return);
    QCOMPARE(paid->text(), u"5,000"_s);

    child<QDateEdit>(buy, u"dtBuyDate"_s)->setDate(QDate(2026, 12, 10));
    setText(buy, u"edtMemo"_s, u"월말 정산"_s);
    closeOwner->setChecked(true);
    click(buy, u"btnApply"_s);
    // The ticked box turns the result into SavedCloseOwner; editOfAStoredPurchase unticks it and
    // gets Saved.
    QVERIFY(m_finish == SaleFinish::SavedCloseOwner);
    QVERIFY(m_desk->asker.messages.empty());

    const auto rows = rowsOf(m_desk->dm->Database(),
                             u"SELECT BCOMPIDNO, BDATE, BYOIL, BUYPAY, BOUTPAY, BBIGO, BDAMDANG, BITEMS FROM TB_BUY"_s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), m_supplierId);
    // The screen asks for a day only, and the purchase is stored at 09:00 of it. That day is a
    // Thursday, which BYOIL holds as its Korean short form.
    QCOMPARE(rows[0][1].toDateTime(), QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    QCOMPARE(rows[0][2].toString(), u"목"_s);
    QCOMPARE(rows[0][3].toLongLong(), 15'000);
    QCOMPARE(rows[0][4].toLongLong(), 5'000);
    QCOMPARE(rows[0][5].toString(), u"월말 정산"_s);
    QCOMPARE(rows[0][6].toString(), u"desk"_s);
    QCOMPARE(rows[0][7].toInt(), 1);
    QCOMPARE(stockOf(m_waterId), stockBefore + 10);

    // The option is kept for the next purchase.
    QVERIFY(IniFile::fromFile(m_desk->dm->paths().iniFile()).readBool(u"PARENTBCLOSE"_s, u"ENABLED"_s, false));
}

void BuyScreen::scansUnregisteredLinesAndLabels()
{
    startDesk();
    TFrmBuy *buy = openScreen();
    buy->setNew(m_supplierId);
    buy->show();
    QVERIFY(QTest::qWaitForWindowActive(buy));
    auto *labels = child<QAction>(buy, u"actPrintBarcode"_s);
    // With an empty basket there is nothing to print.
    QVERIFY(!labels->isEnabled());

    // A retired goods item is found by its barcode; a second scan counts one more.
    scanAtGoodsList(kGloveBarcode);
    scanAtGoodsList(kGloveBarcode);
    QCOMPARE(buy->basket().size(), 1);
    // The second scan raised the quantity to 2 instead of adding a line, and autoBarcode came
    // along from the goods record.
    const PurchaseLine glove{m_gloveId, u"장갑"_s, u"L"_s, kGloveBarcode, true, Money::fromUnits(9'000), 2};
    QCOMPARE(buy->basket()[0], glove);
    scanAtGoodsList(kWaterBarcode);
    QCOMPARE(buy->basket().size(), 2);
    QCOMPARE(buy->basket()[1].barcode, kWaterBarcode);
    QVERIFY(!buy->basket()[1].autoBarcode);

    // A barcode nobody has: told, basket as it was.
    scanAtGoodsList(u"999"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"제품 찾기"_s);
    QCOMPARE(m_desk->asker.messages[0].text, u"등록된 제품이 없습니다."_s);
    QCOMPARE(buy->basket().size(), 2);

    // Unregistered goods at the typed price, never merged; a price beyond
    // what a line holds is refused.
    child<QCheckBox>(buy, u"chkUnregistered"_s)->setChecked(true);
    enter(buy, u"edtSearch"_s, u"행사 음료"_s);
    // One more than 999,999,999, the price that basketBeyondTheColumnsIsRefused gets accepted. The
    // name stays in the search field after the refusal, so the next price alone is enough to add
    // the line.
    enter(buy, u"edtPrice"_s, u"1000000000"_s);
    QCOMPARE(buy->basket().size(), 2);
    enter(buy, u"edtPrice"_s, u"2500"_s);
    // Same name and price as the line before, yet it becomes a line of its own. Goods id 0 marks
    // both as unregistered.
    enter(buy, u"edtSearch"_s, u"행사 음료"_s);
    enter(buy, u"edtPrice"_s, u"2500"_s);
    QCOMPARE(buy->basket().size(), 4);
    const PurchaseLine typed{0, u"행사 음료"_s, {}, {}, false, Money::fromUnits(2'500), 1};
    QCOMPARE(buy->basket()[2], typed);
    QCOMPARE(buy->basket()[3], typed);
    // 2 × 9,000 + 1,500 + 2 × 2,500.
    QCOMPARE(child<QLabel>(buy, u"lblTotal"_s)->text(), u"24,500"_s);

    // "바코드 출력" opens the labels on the basket: two for the gloves, whose
    // barcode was generated, none for the rest.
    QVERIFY(labels->isEnabled());
    QList<BarcodeLabel> built;
    bool opened = false;
    // The dialog is modal and trigger() returns only once it is closed, so the look at it is
    // queued beforehand and runs inside the dialog's event loop. If no dialog is found, opened
    // stays false and the test fails.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = buy->findChild<TFrmPrnBarcode *>();
        if (!dialog)
            return;
        opened = dialog->isModal() && dialog->windowTitle() == u"바코드 출력"_s;
        // Built before reject(), while the dialog is sure to exist; the labels are checked after
        // trigger() has returned.
        built = dialog->buildLabels();
        dialog->reject();
    });
    labels->trigger();
    QVERIFY(opened);
    // One label per piece: the gloves' quantity is 2.
    QCOMPARE(built.size(), 2);
    for (const BarcodeLabel &label : built) {
        QCOMPARE(label.GoodsName, u"장갑"_s);
        QCOMPARE(label.Barcode, kGloveBarcode);
        QCOMPARE(label.price, u"9,000"_s);
    }

    // Stored with the typed names and goods id 0.
    click(buy, u"btnApply"_s);
    QVERIFY(m_finish == SaleFinish::SavedCloseOwner);
    const auto lines = rowsOf(m_desk->dm->Database(),
                              u"SELECT BDINDX, BDGDCODE, BDANGA, BDQTY, BDBUYPAY FROM TB_BUY_DETAIL ORDER BY BDINDX"_s);
    // Lines are numbered from 1 in basket order, so the gloves, scanned first, come first. The
    // last column is price × quantity.
    const QList<QVariantList> expected{{1, m_gloveId, 9'000, 2, 18'000},
                                       {2, m_waterId, 1'500, 1, 1'500},
                                       {3, 0, 2'500, 1, 2'500},
                                       {4, 0, 2'500, 1, 2'500}};
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype c = 0; c < expected[i].size(); ++c)
            QCOMPARE(lines[i][c].toLongLong(), expected[i][c].toLongLong());
    }
}

void BuyScreen::editOfAStoredPurchase()
{
    startDesk();
    const fb::Attachment &db = m_desk->dm->Database();
    PurchaseEntry entry;
    // Stored through Purchases and not through the screen, so the edits below start from known
    // rows. The total is 4 × 1,500 + 2 × 3,000 + 9,000 = 21,000.
    entry.code = m_desk->dm->CreateBuyCode(QDate(2026, 12, 1));
    entry.companyId = m_supplierId;
    entry.at = QDateTime(QDate(2026, 12, 1), QTime(15, 0));
    entry.paid = Money::fromUnits(5'000);
    entry.memo = u"첫 거래"_s;
    entry.damdang = u"manager"_s;
    entry.lines = {{m_waterId, u"생수 500ml"_s, u"500ml"_s, kWaterBarcode, false, Money::fromUnits(1'500), 4},
                   {m_towelId, u"수건"_s, {}, {}, false, Money::fromUnits(3'000), 2},
                   {m_gloveId, u"장갑"_s, u"L"_s, kGloveBarcode, true, Money::fromUnits(9'000), 1}};
    Purchases(db).store(entry);
    // Both lambdas query again at each call, so they show the rows as the latest Apply left them.
    const auto storedLines = [&db] {
        return rowsOf(db, u"SELECT BDINDX, BDGDCODE, BDQTY FROM TB_BUY_DETAIL ORDER BY BDINDX"_s);
    };
    const auto header = [&db] {
        return rowsOf(db, u"SELECT BUYPAY, BOUTPAY, BBIGO, BITEMS, BDATE FROM TB_BUY"_s);
    };

    // Unchanged: paid amount and memo stay, the date keeps its day.
    TFrmBuy *buy = openScreen();
    // An unknown code is reported by the return value, and the same screen can still load a real
    // purchase afterwards.
    QVERIFY(!buy->loadPurchase(u"no such code"_s));
    QVERIFY(buy->loadPurchase(entry.code));
    buy->show();
    QVERIFY(buy->isEdit());
    QCOMPARE(buy->basket().size(), 3);
    QCOMPARE(text(buy, u"edtPaid"_s), u"5,000"_s);
    QCOMPARE(text(buy, u"edtMemo"_s), u"첫 거래"_s);
    QCOMPARE(child<QDateEdit>(buy, u"dtBuyDate"_s)->date(), QDate(2026, 12, 1));
    child<QCheckBox>(buy, u"chkCloseParent"_s)->setChecked(false);
    click(buy, u"btnApply"_s);
    QVERIFY(m_finish == SaleFinish::Saved);
    auto stored = header();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toLongLong(), 21'000);
    QCOMPARE(stored[0][1].toLongLong(), 5'000);
    QCOMPARE(stored[0][2].toString(), u"첫 거래"_s);
    QCOMPARE(stored[0][3].toInt(), 3);
    // The day is kept, but the 15:00 it was stored with becomes 09:00.
    QCOMPARE(stored[0][4].toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    QCOMPARE(storedLines().size(), 3);

    // 3 lines → 1: the first stays, the others are gone.
    m_finish.reset();
    buy = openScreen();
    QVERIFY(buy->loadPurchase(entry.code));
    buy->show();
    auto *basket = child<DataGrid>(buy, u"grdBasket"_s);
    // Row 1 is the towel. Once it is gone the gloves move up into row 1, so the same row is chosen
    // again, this time for the Delete key instead of the button.
    basket->setCurrentRow(1);
    click(buy, u"btnDelete"_s);
    basket->setCurrentRow(1);
    QTest::keyClick(basket->view(), Qt::Key_Delete);
    QCOMPARE(buy->basket().size(), 1);
    click(buy, u"btnApply"_s);
    QVERIFY(m_finish.has_value());
    QCOMPARE(storedLines(), (QList<QVariantList>{{1, m_waterId, 4}}));
    QCOMPARE(header()[0][3].toInt(), 1);
    QCOMPARE(header()[0][0].toLongLong(), 6'000);

    // 1 line → 3: line 1 updated, lines 2 and 3 inserted; still one purchase.
    m_finish.reset();
    buy = openScreen();
    QVERIFY(buy->loadPurchase(entry.code));
    buy->show();
    QVERIFY(QTest::qWaitForWindowActive(buy));
    basket = child<DataGrid>(buy, u"grdBasket"_s);
    basket->setCurrentRow(0);
    // 4 pieces become 3, which gives the 4,500 in the total below.
    click(buy, u"btnQtyMinus"_s);
    scanAtGoodsList(kGloveBarcode);
    child<QCheckBox>(buy, u"chkUnregistered"_s)->setChecked(true);
    enter(buy, u"edtSearch"_s, u"행사 음료"_s);
    enter(buy, u"edtPrice"_s, u"700"_s);
    QCOMPARE(buy->basket().size(), 3);
    click(buy, u"btnApply"_s);
    QVERIFY(m_finish.has_value());
    QCOMPARE(storedLines(), (QList<QVariantList>{{1, m_waterId, 3}, {2, m_gloveId, 1}, {3, 0, 1}}));
    stored = header();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][0].toLongLong(), 4'500 + 9'000 + 700);
    QCOMPARE(stored[0][1].toLongLong(), 5'000);
    QCOMPARE(stored[0][3].toInt(), 3);
    // The line has goods id 0, so its name has to come back from the purchase line itself.
    QCOMPARE(Purchases(db).load(entry.code)->lines[2].name, u"행사 음료"_s);
}

void BuyScreen::emptyBasketStoresNothing()
{
    startDesk();
    TFrmBuy *buy = openScreen();
    buy->setNew(m_supplierId);
    buy->show();
    // An amount paid does not make a purchase on its own: with no lines, Apply neither finishes,
    // nor shows a message, nor stores anything.
    setText(buy, u"edtPaid"_s, u"1000"_s);
    click(buy, u"btnApply"_s);
    QVERIFY(!m_finish);
    QVERIFY(m_desk->asker.messages.empty());
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_BUY"_s)[0][0].toInt(), 0);

    click(buy, u"btnCancel"_s);
    QVERIFY(m_finish == SaleFinish::Cancelled);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_BUY"_s)[0][0].toInt(), 0);
}

// Checks the limit on the purchase total along three ways in: a new line, a typed quantity and the
// plus button.
void BuyScreen::basketBeyondTheColumnsIsRefused()
{
    startDesk();
    TFrmBuy *buy = openScreen();
    buy->setNew(m_supplierId);
    buy->show();
    QVERIFY(QTest::qWaitForWindowActive(buy));
    child<QCheckBox>(buy, u"chkUnregistered"_s)->setChecked(true);
    auto *basket = child<DataGrid>(buy, u"grdBasket"_s);

    // Ten lines at the largest price and quantity a line holds: the first
    // fits, the second only at one piece, and no further line goes in. Each
    // refusal is told; the basket never adds up beyond what a purchase stores.
    for (int i = 0; i < 10; ++i) {
        enter(buy, u"edtSearch"_s, u"수건 %1"_s.arg(i + 1));
        enter(buy, u"edtPrice"_s, u"999999999"_s);
        // True only when the line went in. From the third round on the basket stays at 2, so there
        // is no new cell to edit.
        if (buy->basket().size() == i + 1) {
            basket->editCell(i, u"QTY"_s);
            enterInEditor(u"QTY"_s, u"99999"_s);
            // Lets pending events run, so the closed editor does not interfere with the next
            // entry.
            QTest::qWait(20);
        }
    }
    QCOMPARE(m_desk->asker.messages.size(), size_t(1 + 8));
    for (const auto &m : m_desk->asker.messages) {
        QCOMPARE(m.title, u"알림"_s);
        QCOMPARE(m.text, u"매입금액이(가) 너무 큽니다."_s);
    }
    QCOMPARE(buy->basket().size(), 2);
    QCOMPARE(buy->basket()[0].qty, 99'999);
    QCOMPARE(buy->basket()[1].qty, 1);
    // The grid has to show the old quantity again too, not the refused text.
    QCOMPARE(basket->value(1, u"QTY"_s).toInt(), 1);
    // 999,999,999 × 99,999 = 99,998,999,900,001, plus one piece at 999,999,999. A further piece
    // would make 100,000,999,899,999, which is refused.
    QCOMPARE(child<QLabel>(buy, u"lblTotal"_s)->text(), u"99,999,999,900,000"_s);
    basket->setCurrentRow(1);
    click(buy, u"btnQtyPlus"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(10));
    QCOMPARE(buy->basket()[1].qty, 1);

    click(buy, u"btnCancel"_s);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_BUY"_s)[0][0].toInt(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BuyScreen)
#include "test_buy_screen.moc"
