#pragma once

// The goods sale ("상품판매"): the point of sale at the desk. Goods go into
// the basket by name search or by the scanner at the goods list (a scanner
// types like a keyboard and ends with Enter), prices and quantities are
// adjusted in the basket, and the payment in one kind or split over several
// stores the sale at once.
//
// Three uses: embedded in the member account screen for a new sale of the
// member or to edit a stored one (loadSale), and on its own as the walk-in
// sale ("미등록 고객 판매", setWalkIn) from the navigator. finished() tells
// the owner how it ended; a walk-in window is closed by its owner.

#include "goods/Basket.h"
#include "goods/GoodsSales.h"
#include "goods/ReceiptLayout.h"
#include "goods/SaleRules.h"
#include "goods/ui/BasketPanel.h"
#include "goods/ui/EmbeddedSale.h"
#include "goods/ui/ReceiptHook.h"
#include "members/CustInfo.h"
#include "members/PointRule.h"
#include "store/DocumentDate.h"

#include <QHash>
#include <QList>

class PayButtons;
class SplitPaymentPanel;
class QCheckBox;
class QPushButton;
class TDm;

class TFrmSales : public EmbeddedSale,
                  public ReceiptHook<QList<ReceiptBasketLine>>,
                  private BasketPanelHooks
{
    Q_OBJECT

public:
    explicit TFrmSales(TDm &dm, QWidget *parent = nullptr);

    // A member's sale: the member with the terms of the group (tier, rates,
    // discount) and the point balance.
    void setCustInfo(const TCustInfo &info);
    // A sale to nobody in particular: tier 1, no rates, no points, the last
    // purchase today; the member screen's closing option does not apply.
    void setWalkIn();
    const TCustInfo &custInfo() const { return m_cust; }
    // Edit of the stored sale with that code: basket, payment, memo and date
    // as stored. False when there is no such sale (or it could not be read).
    bool loadSale(const QString &saleCode);
    bool isEdit() const { return m_pay.isEdit; }

    const QList<GoodsSaleLine> &basket() const { return m_basket.lines(); }
    Money total() const;
    const GoodsPayInfo &payInfo() const { return m_pay; }

    // The receipt printer (setReceiptPrinter) is the desk's by default:
    // TMiniPrnter with the program folder and the business information.

    // The receipt's lines of a basket: the names as shown (the typed name of
    // unregistered goods), unit prices and amounts to four decimals.
    static QList<ReceiptBasketLine> receiptLines(const QList<GoodsSaleLine> &basket);

public slots:
    void btnSplitApplyClick();
    void btnCancelClick();

private:
    QList<QVariantList> findGoods(const QString &text, bool scanned) override;
    qsizetype addGoods(int goodsId) override;
    qsizetype addUnregistered(const QString &name, Money typedPrice) override;
    void lineAdded(qsizetype index, BasketAdd how) override;

    void payWhole(PayKind kind);
    void storeSale(const GoodsPayInfo &pay);
    void printReceipt(const QDateTime &saleDateTime);
    void finish(SaleFinish how);

    TDm &m_dm;
    TCustInfo m_cust;
    GoodsPayInfo m_pay;
    Basket<GoodsSaleLine> m_basket;
    QHash<int, SaleGoodsRow> m_goods; // the goods found, by id
    bool m_walkIn = false;

    BasketPanel *pnlBasket;
    QCheckBox *chkPriceFocus;
    QCheckBox *chkCloseParent;
    QCheckBox *chkPrintReceipt;
    PayButtons *m_payButtons;
    QPushButton *btnCancel;
    SplitPaymentPanel *pnlSplit;
};
