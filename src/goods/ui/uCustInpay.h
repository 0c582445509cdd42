#pragma once

// The payment screen ("입금처리"): a member pays off a receivable in cash, by
// card, by other means or with bonus points. The member account screen embeds
// it for a new payment (the card field holding the whole receivable) or to
// edit a stored one; "적용" stores the payment at once, prints a receipt when
// that option is ticked, and finished() tells the owner how to go on.

#include "goods/CustInpay.h"
#include "goods/ReceiptLayout.h"
#include "members/CustInfo.h"
#include "controls/ui/EmbeddedSale.h"
#include "store/DocumentDate.h"

#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmCustInpay : public EmbeddedSale
{
    Q_OBJECT

public:
    explicit TFrmCustInpay(TDm &dm, QWidget *parent = nullptr);
    ~TFrmCustInpay() override;

    // Before showing; the account screen fills it (group rates included).
    void setCustInfo(const TCustInfo &info);
    const TCustInfo &custInfo() const { return m_cust; }
    // A new payment: the card field gets the member's whole receivable.
    void setReceivable(Money misuPay);
    // Edit mode: loads the stored payment into the screen; false if no row.
    bool loadPayment(const QString &saleCode);
    bool isEdit() const { return m_isEdit; }

    using ReceiptPrinter = std::function<void(const TPrnInfo &)>;
    // Default: TMiniPrnter with the program folder and the business information.
    void setReceiptPrinter(ReceiptPrinter print);

    // The amount as the fields show it: "12,345", negative "(12,345)".
    static QString amountText(Money amount);
    // Reads what amountText() writes, plain numbers and "-1,234" too; 0 for anything else.
    static Money amountOf(const QString &text);

public slots:
    void btnApplyClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CustPayment paymentOfFields() const;
    void printReceipt(const CustPayment &payment);
    void finish(SaleFinish how);
    void readOptions();
    void writeOptions();

    TDm &m_dm;
    TCustInfo m_cust;
    bool m_isEdit = false;
    QString m_saleCode;
    std::optional<CustPayment> m_opened; // the payment as an edit opened it
    ReceiptPrinter m_print;
    bool m_optionsRead = false;
    bool m_finished = false;

    QDateEdit *dtInDate;
    DocumentDate m_payDay; // what dtInDate was filled with
    QLineEdit *edtCard;
    QLineEdit *edtCash;
    QLineEdit *edtEtc;
    QLineEdit *edtUsePoint;
    QLineEdit *edtMemo;
    QPushButton *btnApply;
    QPushButton *btnCancel;
    QCheckBox *chkPrintReceipt;
    QCheckBox *chkPointAdd;
    QCheckBox *chkCloseParent;
};
