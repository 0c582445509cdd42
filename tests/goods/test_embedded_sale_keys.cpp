// The keys at the counter when a sale or a purchase opens inside an account
// window: the first thing typed or scanned reaches the screen's search box
// without a click, and a barcode scanned into the name search finds its goods.
// Both through the navigator, as the operator opens them.

#include "controls/ui/DataGrid.h"
#include "goods/ui/EmbeddedSale.h"
#include "goods/GoodsCodes.h"
#include "goods/Suppliers.h"
#include "shell/ui/GoodsScreens.h"
#include "goods/ui/uBuy.h"
#include "goods/ui/uCompanyBuyInfo.h"
#include "goods/ui/uCompanyInfo.h"
#include "goods/ui/uSales.h"
#include "members/Members.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const QString kBarcode = u"8801234567893"_s;

} // namespace

class EmbeddedSaleKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstKeysReachTheSearchBox();
    void barcodeInTheNameSearchIsLookedUpAsABarcode();

private:
    struct Host
    {
        QString name;
        // Opens the account window and, in it, the sale or purchase screen.
        std::function<EmbeddedSale *()> open;
    };
    QList<Host> hosts();
    EmbeddedSale *openIn(MenuOp op, int id, const QString &button);

    std::unique_ptr<NavigatorDesk> m_desk;
    int m_memberId = 0;
    int m_supplierId = 0;
};

void EmbeddedSaleKeys::init()
{
    m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{});
    QVERIFY(m_desk->dm);
    TDm &dm = *m_desk->dm;
    wireMemberScreens(*m_desk->nav, dm, m_desk->owner.get());
    wireGoodsScreens(*m_desk->nav, dm);
    m_desk->owner->show();
    QVERIFY(QTest::qWaitForWindowActive(m_desk->owner.get()));

    MemberRecord member;
    member.custName = u"김회원"_s;
    Members(dm.Database()).save(member);
    m_memberId = member.id;
    SupplierRecord supplier;
    supplier.sangho = u"대한상사"_s;
    m_supplierId = Suppliers(dm.Database()).save(supplier);

    GoodsCodes codes(dm.Database());
    GoodsCode water;
    water.name = u"생수 500ml"_s;
    water.barcode = kBarcode;
    water.inPay = Money::fromUnits(800);
    water.outPay1 = Money::fromUnits(1'500);
    codes.save(kManager, water);
    // A name with digits in it, as long as a barcode.
    GoodsCode set;
    set.name = u"선물세트 20261216"_s;
    set.inPay = Money::fromUnits(9'000);
    set.outPay1 = Money::fromUnits(15'000);
    codes.save(kManager, set);
}

void EmbeddedSaleKeys::cleanup()
{
    m_desk.reset();
}

EmbeddedSale *EmbeddedSaleKeys::openIn(MenuOp op, int id, const QString &button)
{
    if (op == MenuOp::ViewCustomer)
        m_desk->nav->ViewCustomer(id);
    else
        m_desk->nav->ViewCompany(id);
    QMdiSubWindow *window = m_desk->nav->findChild(op, id);
    if (!window)
        return nullptr;
    click(window->widget(), button);
    if (auto *account = qobject_cast<TFrmCustomSalesInfo *>(window->widget()))
        return account->embedded();
    if (auto *account = qobject_cast<TFrmCompanyBuyInfo *>(window->widget()))
        return account->embedded();
    return nullptr;
}

QList<EmbeddedSaleKeys::Host> EmbeddedSaleKeys::hosts()
{
    return {
        {u"고객정보 판매"_s, [this] { return openIn(MenuOp::ViewCustomer, m_memberId, u"btnGoods"_s); }},
        {u"거래처 매입"_s, [this] { return openIn(MenuOp::ViewCompany, m_supplierId, u"btnBuy"_s); }},
    };
}

void EmbeddedSaleKeys::firstKeysReachTheSearchBox()
{
    for (const Host &host : hosts()) {
        EmbeddedSale *screen = host.open();
        QVERIFY2(screen, qPrintable(host.name));
        // Whatever has the keyboard now gets the keys, as at the counter.
        auto *typedInto = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(typedInto && screen->isAncestorOf(typedInto), qPrintable(host.name));
        typeText(typedInto, u"생수"_s);
        QTest::keyClick(typedInto, Qt::Key_Return);
        DataGrid *goods = child<DataGrid>(screen, u"grdGoods"_s);
        QVERIFY2(goods->rowCount() == 1, qPrintable(host.name));
        QCOMPARE(goods->value(0, u"GOODSNAME"_s).toString(), u"생수 500ml"_s);
    }
}

void EmbeddedSaleKeys::barcodeInTheNameSearchIsLookedUpAsABarcode()
{
    struct Case
    {
        QString typed;
        int basketLines; // a barcode found adds its goods as a scan does
        QString listed;  // the first goods in the list
    };
    const Case cases[] = {
        {kBarcode, 1, u"생수 500ml"_s},
        {u"20261216"_s, 0, u"선물세트 20261216"_s}, // a barcode's length, no such barcode: found by name
        {u"500"_s, 0, u"생수 500ml"_s},              // too short for a barcode: a name
    };
    for (const Host &host : hosts()) {
        EmbeddedSale *screen = host.open();
        QVERIFY2(screen, qPrintable(host.name));
        for (const Case &c : cases) {
            const QString where = host.name + u" "_s + c.typed;
            // The lines so far, read from the basket grid.
            DataGrid *basket = child<DataGrid>(screen, u"grdBasket"_s);
            const int before = basket->rowCount();
            enter(screen, u"edtSearch"_s, c.typed);
            DataGrid *goods = child<DataGrid>(screen, u"grdGoods"_s);
            QVERIFY2(goods->rowCount() >= 1, qPrintable(where));
            QCOMPARE(goods->value(0, u"GOODSNAME"_s).toString(), c.listed);
            QVERIFY2(basket->rowCount() - before == c.basketLines, qPrintable(where));
        }
        QVERIFY(m_desk->asker.messages.empty());
    }
}

QTEST_MAIN(EmbeddedSaleKeys)
#include "test_embedded_sale_keys.moc"
