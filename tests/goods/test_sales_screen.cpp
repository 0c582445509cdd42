// The goods sale at the desk, through the real screens on a real embedded
// database: a member's sale from the account screen (scans merged, a scan
// that finds nothing, unregistered goods, the receipt), its edit (a line
// removed, a quantity raised, split payment with points beyond the balance), an
// edit that changes nothing, the walk-in sale from the navigator, the basket's
// keys, a sale the database refuses, and amounts beyond
// what the money columns take (a basket of ten lines at the screen's maxima, a
// split payment of 9 x 10^14 twice).

#include "controls/ui/DataGrid.h"
#include "goods/GoodsCodes.h"
#include "goods/GoodsSales.h"
#include "goods/ui/uSales.h"
#include "goods/ui/uViewSales.h"
#include "members/CustGroups.h"
#include "members/Members.h"
#include "shell/ui/GoodsScreens.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/MemberTotalsProbe.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// The totals a goods sale moves.
constexpr unsigned kSaleTotals = MemberTotalsProbe::kAmounts | MemberTotalsProbe::OrdCnt;


// One call of the receipt callback: the head data and the basket lines exactly as the sale screen
// handed them over.
struct Receipt
{
    TPrnInfo info;
    QList<ReceiptBasketLine> lines;
};

// Saved on the water only, so a scan of it must find that one record. The towel has no barcode and
// is reached by name.
const QString kBarcode = u"8801234567893"_s;

// The rows of a statement of whole numbers.
QList<QList<qint64>> rowsOf(const fb::Attachment &db, const QString &sql)
{
    // A transaction of its own that sees committed data only, so a sale that was rolled back or
    // never committed does not show up in the rows.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    QList<QList<qint64>> rows;
    while (rs.next()) {
        QList<qint64> row;
        // Every column goes through Money and is cut to whole units, counts and ids included. A
        // text or date column does not belong in the statement.
        for (int i = 0; i < rs.columnNames().size(); ++i)
            row.append(rs.value(i).toMoney().wholeUnits());
        rows.append(row);
    }
    // The result set is closed before the commit ends the transaction it reads in.
    rs.close();
    tr.commit();
    return rows;
}

} // namespace

class SalesScreen : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void memberSaleWithScansAndUnregisteredGoods();
    void editOfAStoredSale();
    void unchangedEditMovesNoMoney();
    void walkInSaleFromTheNavigator();
    void basketKeysAndAFailedStore();
    void basketBeyondTheColumnsIsRefused();
    void splitPaymentBeyondTheColumnsIsRefused();
    void cancelledSplitIsEmptiedAndFreesThePayButtons();

private:
    void startDesk();
    void openAccount();
    TFrmSales *embeddedSale();
    // What a goods sale moves in the member's totals; -1 each when there is no such member.
    MemberTotalsProbe storedTotals() const;
    void scanAtGoodsList(TFrmSales *sale, const QString &barcode);
    void typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &typed);

    std::unique_ptr<NavigatorDesk> m_desk;
    int m_memberId = 0;
    int m_waterId = 0;
    // A QPointer, because the account window can be deleted while a test still holds it; it then
    // reads as null instead of dangling.
    QPointer<TFrmCustomSalesInfo> m_account;
    // Filled by the lambdas set on the sale screens. They capture this, so the vector has to
    // outlive those screens.
    std::vector<Receipt> m_receipts;
};

void SalesScreen::cleanup()
{
    m_desk.reset();
    m_receipts.clear();
}

void SalesScreen::startDesk()
{
    m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = 1, .size = QSize(1400, 900)});
    QVERIFY(m_desk->dm);
    wireMemberScreens(*m_desk->nav, *m_desk->dm, m_desk->owner.get());
    wireGoodsScreens(*m_desk->nav, *m_desk->dm);
    m_desk->owner->show();

    // Tier 3 with 10 % off, 3 % points on cash, 2 % on card.
    CustGroup group;
    group.name = u"우수회원"_s;
    group.cashRate = 3;
    group.creditRate = 2;
    group.dcRate = 10;
    group.dangaType = 3;
    const int groupId = CustGroups(m_desk->dm->Database()).save(kManager, group);
    MemberRecord m;
    m.custName = u"김회원"_s;
    m.cardNo = u"0000042"_s;
    m.groupId = groupId;
    m.bonusPoint = Money::fromUnits(1'000);
    Members(m_desk->dm->Database()).save(m);
    m_memberId = m.id;

    GoodsCodes codes(m_desk->dm->Database());
    GoodsCode water;
    water.name = u"생수 500ml"_s;
    water.standard = u"500ml"_s;
    water.barcode = kBarcode;
    water.outPay1 = Money::fromUnits(1'500);
    water.outPay2 = Money::fromUnits(1'400);
    water.outPay3 = Money::fromUnits(1'234);
    m_waterId = codes.save(kManager, water);
    GoodsCode towel;
    towel.name = u"수건"_s;
    towel.outPay1 = Money::fromUnits(5'000);
    towel.outPay3 = Money::fromUnits(4'000);
    codes.save(kManager, towel);
}

void SalesScreen::openAccount()
{
    m_desk->nav->ViewCustomer(m_memberId);
    QMdiSubWindow *window = m_desk->nav->findChild(MenuOp::ViewCustomer, m_memberId);
    QVERIFY(window);
    m_account = qobject_cast<TFrmCustomSalesInfo *>(window->widget());
    QVERIFY(m_account);
}

// Returns the sale screen now embedded in the account and routes its receipts into m_receipts.
// Call it again after each opening, because the callback belongs to that one screen. QVERIFY holds
// a bare return, which does not compile in a function with a result, so a missing screen ends the
// run through qFatal.
TFrmSales *SalesScreen::embeddedSale()
{
    auto *screen = qobject_cast<TFrmSales *>(m_account ? m_account->embedded() : nullptr);
    if (!screen)
        qFatal("the sale screen is not embedded");
    screen->setReceiptPrinter([this](const TPrnInfo &info, const QList<ReceiptBasketLine> &lines) {
        m_receipts.push_back({info, lines});
    });
    return screen;
}

MemberTotalsProbe SalesScreen::storedTotals() const
{
    const std::optional<MemberTotalsProbe> found = findTotals(m_desk->dm->Database(), m_memberId);
    return found ? found->only(kSaleTotals) : MemberTotalsProbe{won(-1), won(-1), won(-1), -1, -1};
}

// The scanner types into the goods list and ends with Enter.
void SalesScreen::scanAtGoodsList(TFrmSales *sale, const QString &barcode)
{
    QTableView *list = child<DataGrid>(sale, u"grdGoods"_s)->view();
    QTest::keyClicks(list, barcode);
    QTest::keyClick(list, Qt::Key_Return);
}

// Opens the cell's editor (unless the screen has already), types and presses
// Enter, as the operator does.
void SalesScreen::typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &typed)
{
    QLineEdit *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor || !grid->isAncestorOf(editor) || grid->currentField() != field || grid->currentRow() != row)
        grid->editCell(row, field);
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && grid->isAncestorOf(editor)
                && grid->currentField() == field);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The screen moves on once the editor has closed.
    QTest::qWait(20);
}

void SalesScreen::memberSaleWithScansAndUnregisteredGoods()
{
    startDesk();
    openAccount();
    click(m_account, u"btnGoods"_s);
    TFrmSales *sale = embeddedSale();
    QCOMPARE(sale->windowTitle(), u"상품판매"_s);
    QVERIFY(!m_account->isTopPanelVisible());
    child<QCheckBox>(sale, u"chkPrintReceipt"_s)->setChecked(true);
    child<QCheckBox>(sale, u"chkCloseParent"_s)->setChecked(false);

    // The same barcode twice: one line of two at the tier-3 price less 10 %.
    scanAtGoodsList(sale, kBarcode);
    scanAtGoodsList(sale, kBarcode);
    QCOMPARE(sale->basket().size(), 1);
    QCOMPARE(sale->basket()[0].qty, 2);
    QCOMPARE(sale->basket()[0].unitPrice, Money::fromRaw(1'110'6000));
    auto *basket = child<DataGrid>(sale, u"grdBasket"_s);
    QCOMPARE(basket->displayText(0, u"SUMPAY"_s), u"2,221"_s);
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"2,221"_s);

    // A barcode nobody has: told, basket as it was.
    scanAtGoodsList(sale, u"999"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"제품 찾기"_s);
    QCOMPARE(m_desk->asker.messages[0].text, u"등록된 제품이 없습니다."_s);
    QCOMPARE(sale->basket().size(), 1);

    // Unregistered goods: the typed name and the typed price less 10 %.
    child<QCheckBox>(sale, u"chkUnregistered"_s)->setChecked(true);
    enter(sale, u"edtSearch"_s, u"행사 음료"_s);
    enter(sale, u"edtPrice"_s, u"1000"_s);
    QCOMPARE(sale->basket().size(), 2);
    QCOMPARE(sale->basket()[1].goodsId, 0);
    QCOMPARE(sale->basket()[1].name, u"행사 음료"_s);
    QCOMPARE(sale->basket()[1].unitPrice, Money::fromUnits(900));
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"3,121"_s);

    click(sale, u"btnCash"_s);
    QTRY_VERIFY(!m_account->embedded());
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    // 3,121 in cash at 3 % earns 93.63, stored as 94.
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(3'121), won(0), won(1'000 + 94), 0, 1}));

    auto *sales = child<DataGrid>(m_account, u"grdSales"_s);
    QCOMPARE(sales->rowCount(), 1);
    const QString code = sales->value(0, u"SALECODE"_s).toString();
    const auto stored = GoodsSales(m_desk->dm->Database()).load(code);
    QVERIFY(stored);
    QCOMPARE(stored->salePay, Money::fromUnits(3'121));
    QCOMPARE(stored->cashPay, Money::fromUnits(3'121));
    QCOMPARE(stored->damdang, u"desk"_s);
    QCOMPARE(stored->lines.size(), 2);
    QCOMPARE(stored->lines[0].unitPrice, Money::fromUnits(1'111));
    QCOMPARE(stored->lines[0].amount, Money::fromUnits(2'221));
    QCOMPARE(stored->lines[1].name, u"행사 음료"_s);

    // The receipt shows the typed name and the balances after the sale.
    QCOMPARE(m_receipts.size(), size_t(1));
    QCOMPARE(m_receipts[0].info.FSCODE, code);
    QCOMPARE(m_receipts[0].info.FSaleSumPay, Money::fromUnits(3'121));
    QCOMPARE(m_receipts[0].info.FBonusPoint, Money::fromUnits(1'094));
    QCOMPARE(m_receipts[0].lines.size(), 2);
    QCOMPARE(m_receipts[0].lines[1].GoodsName, u"행사 음료"_s);

    // The lines viewer shows them too.
    TFrmViewSales viewer(*m_desk->dm);
    QVERIFY(viewer.showSale(code));
    QCOMPARE(viewer.grid()->rowCount(), 2);
    QCOMPARE(viewer.grid()->value(1, u"GOODSNAME"_s).toString(), u"행사 음료"_s);
    QCOMPARE(viewer.grid()->displayText(0, u"SDSALEPAY"_s), u"2,221"_s);
}

void SalesScreen::editOfAStoredSale()
{
    startDesk();
    // Stored: 2 × water (2,221) and one towel (3,600), all in cash.
    GoodsSaleEntry entry;
    entry.pay.SALESCODE = m_desk->dm->CreateSalesCode(QDate(2026, 12, 10));
    entry.custNo = m_memberId;
    entry.saleDateTime = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
    entry.lines = {{m_waterId, u"생수 500ml"_s, u"500ml"_s, Money::fromRaw(1'110'6000), 2},
                   {m_waterId + 1, u"수건"_s, {}, Money::fromUnits(3'600), 1}};
    entry.pay.Salepay = entry.pay.CashPay = Money::fromUnits(5'821);
    entry.pay.BonusPoint = Money::fromUnits(175);
    GoodsSales(m_desk->dm->Database()).store(entry);
    const MemberTotalsProbe before = storedTotals();
    QCOMPARE(before, (MemberTotalsProbe{won(5'821), won(0), won(1'175), 0, 1}));

    openAccount();
    auto *sales = child<DataGrid>(m_account, u"grdSales"_s);
    sales->setCurrentRow(0);
    child<QAction>(m_account, u"actSalesEdit"_s)->trigger();
    TFrmSales *sale = embeddedSale();
    QVERIFY(sale->isEdit());
    QCOMPARE(sale->basket().size(), 2);
    QCOMPARE(text(sale, u"edtSplitCash"_s), u"5,821"_s);

    // The towel goes (Delete in the basket), one more water (the plus button).
    auto *basket = child<DataGrid>(sale, u"grdBasket"_s);
    basket->setCurrentRow(1);
    QTest::keyClick(basket->view(), Qt::Key_Delete);
    QCOMPARE(sale->basket().size(), 1);
    basket->setCurrentRow(0);
    click(sale, u"btnQtyPlus"_s);
    QCOMPARE(sale->basket()[0].qty, 3);
    // The stored unit price is whole won: 3 × 1,111.
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"3,333"_s);

    // Split: 2,000 points are more than the 1,175 held; the first time No,
    // the second time Yes. Then the card takes what is left.
    click(sale, u"btnSplit"_s);
    m_desk->asker.answer(false);
    enter(sale, u"edtUsePoint"_s, u"2000"_s);
    QCOMPARE(text(sale, u"edtUsePoint"_s), u"0"_s);
    m_desk->asker.answer(true);
    enter(sale, u"edtUsePoint"_s, u"2000"_s);
    QCOMPARE(text(sale, u"edtSplitCard"_s), u"1,333"_s);
    enter(sale, u"edtSplitCard"_s, u"1333"_s);
    QCOMPARE(text(sale, u"edtSplitCash"_s), u"0"_s);
    click(sale, u"btnSplitApply"_s);
    QTRY_VERIFY(!m_account->embedded());

    // The stored sale: one line, the totals moved by the differences only.
    const auto stored = GoodsSales(m_desk->dm->Database()).load(sales->value(0, u"SALECODE"_s).toString());
    QVERIFY(stored);
    QCOMPARE(stored->items, 1);
    QCOMPARE(stored->lines.size(), 1);
    QCOMPARE(stored->lines[0].qty, 3);
    QCOMPARE(stored->salePay, Money::fromUnits(3'333));
    QCOMPARE(stored->usePoint, Money::fromUnits(2'000));
    // Card 1,333 at 2 % earns 26.66 → 27; the balance loses the 175 first earned.
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(3'333), won(0), won(1'175 - 175 + 27 - 2'000), 0, 1}));
}

void SalesScreen::unchangedEditMovesNoMoney()
{
    startDesk();
    // Stored: 2 × water at 1,110.6 is 2,221.2, stored as 1,111 a piece and
    // 2,221 for the line; 2,221 in cash earns 66.63, stored as 67.
    GoodsSaleEntry entry;
    entry.pay.SALESCODE = m_desk->dm->CreateSalesCode(QDate(2026, 12, 10));
    entry.custNo = m_memberId;
    entry.saleDateTime = QDateTime(QDate(2026, 12, 10), QTime(10, 0));
    entry.lines = {{m_waterId, u"생수 500ml"_s, u"500ml"_s, Money::fromRaw(1'110'6000), 2}};
    entry.pay.Salepay = entry.pay.CashPay = Money::fromUnits(2'221);
    entry.pay.BonusPoint = Money::fromUnits(67);
    GoodsSales(m_desk->dm->Database()).store(entry);
    const MemberTotalsProbe before = storedTotals();
    QCOMPARE(before, (MemberTotalsProbe{won(2'221), won(0), won(1'067), 0, 1}));

    // "내역 수정", then "적용" with nothing touched.
    openAccount();
    auto *sales = child<DataGrid>(m_account, u"grdSales"_s);
    sales->setCurrentRow(0);
    child<QAction>(m_account, u"actSalesEdit"_s)->trigger();
    TFrmSales *sale = embeddedSale();
    QVERIFY(sale->isEdit());
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"2,221"_s);
    QCOMPARE(child<DataGrid>(sale, u"grdBasket"_s)->displayText(0, u"SUMPAY"_s), u"2,221"_s);
    click(sale, u"btnSplitApply"_s);
    QTRY_VERIFY(!m_account->embedded());

    const auto stored = GoodsSales(m_desk->dm->Database()).load(entry.pay.SALESCODE);
    QVERIFY(stored);
    QCOMPARE(stored->salePay, Money::fromUnits(2'221));
    QCOMPARE(stored->cashPay + stored->cardPay + stored->etcPay + stored->usePoint + stored->miPay,
             stored->salePay);
    QCOMPARE(stored->lines.size(), 1);
    QCOMPARE(stored->lines[0].unitPrice, Money::fromUnits(1'111));
    QCOMPARE(stored->lines[0].amount, Money::fromUnits(2'221));
    QCOMPARE(storedTotals(), before);
}

void SalesScreen::walkInSaleFromTheNavigator()
{
    startDesk();
    const MemberTotalsProbe before = storedTotals();
    m_desk->nav->NoneCustSales();
    QMdiSubWindow *window = m_desk->mdi->activeSubWindow();
    QVERIFY(window);
    auto *sale = qobject_cast<TFrmSales *>(window->widget());
    QVERIFY(sale);
    sale->setReceiptPrinter([this](const TPrnInfo &info, const QList<ReceiptBasketLine> &lines) {
        m_receipts.push_back({info, lines});
    });
    QCOMPARE(sale->windowTitle(), u"미등록 고객 판매"_s);
    QVERIFY(!child<QCheckBox>(sale, u"chkCloseParent"_s)->isEnabled());

    // A name search, and Enter in the list adds the goods at the tier-1 price.
    enter(sale, u"edtSearch"_s, u"수건"_s);
    auto *goods = child<DataGrid>(sale, u"grdGoods"_s);
    QCOMPARE(goods->rowCount(), 1);
    QCOMPARE(goods->displayText(0, u"GDOUTPAY"_s), u"5,000"_s);
    QTest::keyClick(goods->view(), Qt::Key_Return);
    QCOMPARE(sale->basket().size(), 1);
    QCOMPARE(sale->basket()[0].unitPrice, Money::fromUnits(5'000));

    QPointer<QMdiSubWindow> guard(window);
    child<QCheckBox>(sale, u"chkPrintReceipt"_s)->setChecked(true);
    click(sale, u"btnCard"_s);
    QTRY_VERIFY(!guard);
    QCOMPARE(storedTotals(), before);

    const auto rows = rowsOf(m_desk->dm->Database(), u"SELECT SCUSTIDNO, SCARDPAY, SBONUSPOINT FROM TB_SALES"_s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], 0);
    QCOMPARE(rows[0][1], 5'000);
    QCOMPARE(rows[0][2], 0);
    const auto lines = rowsOf(m_desk->dm->Database(), u"SELECT SDCUSTIDNO FROM TB_SALES_DETAIL"_s);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0][0], 0);
    QCOMPARE(m_receipts.size(), size_t(1));
    QCOMPARE(m_receipts[0].info.FMisu, Money());
    QCOMPARE(m_receipts[0].info.FBonusPoint, Money());
}

void SalesScreen::basketKeysAndAFailedStore()
{
    startDesk();
    openAccount();
    QVERIFY(QTest::qWaitForWindowActive(m_desk->owner.get()));
    click(m_account, u"btnGoods"_s);
    TFrmSales *sale = embeddedSale();
    child<QCheckBox>(sale, u"chkPriceFocus"_s)->setChecked(true);

    // After adding, the cursor is on the price; Enter goes on to the
    // quantity, and Enter there back to the search box.
    scanAtGoodsList(sale, kBarcode);
    auto *basket = child<DataGrid>(sale, u"grdBasket"_s);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && basket->isAncestorOf(editor));
    editor->selectAll();
    QTest::keyClicks(editor, u"1000"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && basket->isAncestorOf(editor)
                && basket->currentField() == u"QTY"_s);
    editor->selectAll();
    QTest::keyClicks(editor, u"4"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(child<QLineEdit>(sale, u"edtSearch"_s)->hasFocus());
    QCOMPARE(sale->basket()[0].unitPrice, Money::fromUnits(1'000));
    QCOMPARE(sale->basket()[0].qty, 4);
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"4,000"_s);

    // A quantity beyond what a line holds goes back to what it was.
    basket->editCell(0, u"QTY"_s);
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) && basket->isAncestorOf(editor));
    editor->selectAll();
    QTest::keyClicks(editor, u"100000"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(basket->displayText(0, u"QTY"_s), u"4"_s);
    QCOMPARE(sale->basket()[0].qty, 4);

    // The calculator works out the change from the total.
    click(sale, u"btnCalc"_s);
    auto *calc = child<QWidget>(sale, u"pnlCalc"_s);
    QVERIFY(calc->isVisible());
    click(calc, u"btnCalc5"_s);
    click(calc, u"btnCalcTenThousand"_s);
    click(calc, u"btnCalcBalance"_s);
    QCOMPARE(text(calc, u"edtCalcDisplay"_s), u"46,000"_s);

    // The database refuses the lines: nothing stored, told, basket kept.
    {
        fb::Transaction tr(m_desk->dm->Database());
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'line refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(m_desk->dm->Database());
        tr.execute(
            u"CREATE TRIGGER T_REFUSE FOR TB_SALES_DETAIL BEFORE INSERT AS BEGIN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    const MemberTotalsProbe before = storedTotals();
    m_desk->asker.messages.clear();
    click(sale, u"btnCash"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"오류 메세지"_s);
    // The engine's refusal is the detail; the operator reads the system's sentence.
    QCOMPARE(m_desk->asker.messages[0].text, TDm::engineErrorText());
    QVERIFY(m_desk->asker.messages[0].detail.contains(u"line refused"_s));
    QCOMPARE(m_account->embedded(), sale);
    QCOMPARE(sale->basket().size(), 1);
    QCOMPARE(storedTotals(), before);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);

    // Cancel leaves as it came.
    click(sale, u"btnCancel"_s);
    QTRY_VERIFY(!m_account->embedded());
    QVERIFY(m_account->isTopPanelVisible());
}

void SalesScreen::basketBeyondTheColumnsIsRefused()
{
    startDesk();
    openAccount();
    QVERIFY(QTest::qWaitForWindowActive(m_desk->owner.get()));
    click(m_account, u"btnGoods"_s);
    TFrmSales *sale = embeddedSale();
    child<QCheckBox>(sale, u"chkPriceFocus"_s)->setChecked(false);
    child<QCheckBox>(sale, u"chkUnregistered"_s)->setChecked(true);
    auto *basket = child<DataGrid>(sale, u"grdBasket"_s);

    // Ten lines, each given the largest price and quantity a line holds
    // (they come in at 1 less 10 %). Every edit that would take the basket
    // beyond what a sale can store is told and taken back: the second line's
    // quantity, the third's price, and both of every further line.
    m_desk->asker.messages.clear();
    for (int i = 0; i < 10; ++i) {
        enter(sale, u"edtSearch"_s, u"수건 %1"_s.arg(i + 1));
        enter(sale, u"edtPrice"_s, u"1"_s);
        QCOMPARE(basket->rowCount(), i + 1);
        typeIntoCell(basket, i, u"DANGA"_s, u"999999999"_s);
        typeIntoCell(basket, i, u"QTY"_s, u"99999"_s);
    }
    QCOMPARE(m_desk->asker.messages.size(), size_t(1 + 1 + 7 * 2));
    for (const auto &m : m_desk->asker.messages) {
        QCOMPARE(m.title, u"알림"_s);
        QCOMPARE(m.text, u"판매금액이(가) 너무 큽니다."_s);
    }
    const Money largest = Money::fromUnits(999'999'999);
    const Money typed = Money::fromRaw(9000);
    const QList<std::pair<Money, int>> lines = {{largest, 99'999}, {largest, 1}, {typed, 99'999}, {typed, 1},
                                                {typed, 1}, {typed, 1}, {typed, 1}, {typed, 1}, {typed, 1},
                                                {typed, 1}};
    QCOMPARE(sale->basket().size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(sale->basket()[i].unitPrice, lines[i].first);
        QCOMPARE(sale->basket()[i].qty, lines[i].second);
        QCOMPARE(basket->value(int(i), u"QTY"_s).toInt(), lines[i].second);
    }
    // 99,998,999,900,001 + 999,999,999 + 89,999.1 + 7 x 0.9, truncated.
    QCOMPARE(child<QLabel>(sale, u"lblTotal"_s)->text(), u"99,999,999,990,005"_s);
    // The plus button cannot take it beyond either.
    basket->setCurrentRow(1);
    click(sale, u"btnQtyPlus"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(17));
    QCOMPARE(sale->basket()[1].qty, 1);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);

    click(sale, u"btnCancel"_s);
    QTRY_VERIFY(!m_account->embedded());
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(0), won(0), won(1'000), 0, 0}));
}

void SalesScreen::splitPaymentBeyondTheColumnsIsRefused()
{
    startDesk();
    openAccount();
    click(m_account, u"btnGoods"_s);
    TFrmSales *sale = embeddedSale();
    scanAtGoodsList(sale, kBarcode);
    click(sale, u"btnSplit"_s);
    m_desk->asker.messages.clear();

    // 9 x 10^14 in card and cash: told at Enter and at "적용", nothing stored.
    setText(sale, u"edtSplitCard"_s, u"900000000000000"_s);
    enter(sale, u"edtSplitCash"_s, u"900000000000000"_s);
    click(sale, u"btnSplitApply"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(2));
    for (const auto &m : m_desk->asker.messages) {
        QCOMPARE(m.title, u"알림"_s);
        QCOMPARE(m.text, u"카드입금액이(가) 너무 큽니다."_s);
    }
    QCOMPARE(m_account->embedded(), sale);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);

    // The card within the columns: now the cash is named.
    setText(sale, u"edtSplitCard"_s, u"0"_s);
    click(sale, u"btnSplitApply"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(3));
    QCOMPARE(m_desk->asker.messages[2].text, u"현금입금액이(가) 너무 큽니다."_s);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(0), won(0), won(1'000), 0, 0}));
}

void SalesScreen::cancelledSplitIsEmptiedAndFreesThePayButtons()
{
    startDesk();
    openAccount();
    click(m_account, u"btnGoods"_s);
    TFrmSales *sale = embeddedSale();
    scanAtGoodsList(sale, kBarcode);
    const QStringList payButtons{u"btnCash"_s, u"btnCard"_s, u"btnEtc"_s, u"btnSplit"_s};
    click(sale, u"btnSplit"_s);
    for (const QString &b : payButtons)
        QVERIFY(!child<QPushButton>(sale, b)->isEnabled());
    setText(sale, u"edtSplitCard"_s, u"500"_s);

    click(sale, u"btnSplitCancel"_s);
    QVERIFY(child<QWidget>(sale, u"pnlSplit"_s)->isHidden());
    for (const QString &b : payButtons)
        QVERIFY(child<QPushButton>(sale, b)->isEnabled());
    QCOMPARE(text(sale, u"edtSplitCard"_s), u"0"_s);
    QCOMPARE(m_account->embedded(), sale);
    QCOMPARE(rowsOf(m_desk->dm->Database(), u"SELECT COUNT(*) FROM TB_SALES"_s)[0][0], 0);
}

// Supplies main with a QApplication. The class has Q_OBJECT in a .cpp file, so the moc output has
// to be included below it.
QTEST_MAIN(SalesScreen)
#include "test_sales_screen.moc"
