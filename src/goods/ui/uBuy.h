#pragma once

// The purchase entry ("상품매입"), shown inside a supplier's account: goods
// go into the basket by name search or by the scanner at the goods list at
// their purchase price, prices and quantities are adjusted in the basket,
// and "적용" stores the purchase with what is paid at once. finished() tells
// the account how it ended (the account deletes the screen).

#include "goods/Basket.h"
#include "goods/Purchases.h"
#include "goods/ui/BasketPanel.h"
#include "goods/ui/EmbeddedSale.h"
#include "store/DocumentDate.h"

#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmBuy : public EmbeddedSale, private BasketPanelHooks
{
    Q_OBJECT

public:
    explicit TFrmBuy(TDm &dm, QWidget *parent = nullptr);

    // A new purchase from that supplier, dated today.
    void setNew(int companyId);
    // Edit of the stored purchase with that code: basket, date, paid amount
    // and memo as stored. False when there is no such purchase (or it could
    // not be read; the error has been shown).
    bool loadPurchase(const QString &buyCode);
    bool isEdit() const { return m_isEdit; }

    const QList<PurchaseLine> &basket() const { return m_basket.lines(); }
    Money total() const;

private slots:
    void btnApplyClick();
    void btnCancelClick();
    void actPrintBarcodeClick();

private:
    QList<QVariantList> findGoods(const QString &text, bool scanned) override;
    qsizetype addGoods(int goodsId) override;
    qsizetype addUnregistered(const QString &name, Money typedPrice) override;
    void lineAdded(qsizetype index, BasketAdd how) override;
    void paidEdited();
    void finish(SaleFinish how);

    TDm &m_dm;
    Basket<PurchaseLine> m_basket;
    QHash<int, BuyGoodsRow> m_goods; // the goods found, by id
    Money m_paid;   // "매입 결제 금액" as last accepted
    // TBuyInfo: the stored purchase being edited.
    bool m_isEdit = false;
    QString m_buyCode;
    std::optional<PurchaseRecord> m_opened; // the purchase as an edit opened it
    int m_orgItemCnt = 0;
    int m_companyId = 0;

    BasketPanel *pnlBasket;
    QCheckBox *chkCloseParent;
    QAction *actPrintBarcode;
    QLineEdit *edtPaid;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
