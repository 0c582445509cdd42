#pragma once

// The payment screen ("입금처리"): a member pays off a receivable in cash, by
// card, by other means or with bonus points. The member account screen embeds
// it for a new payment (the card field holding the whole receivable) or to
// edit a stored one; "적용" stores the payment at once, prints a receipt when
// that option is ticked, and finished() tells the owner how to go on. The
// form is PaymentForm's.

#include "goods/CustInpay.h"
#include "goods/ui/PaymentForm.h"
#include "goods/ui/ReceiptHook.h"
#include "members/CustInfo.h"

class TDm;

class TFrmCustInpay : public PaymentForm, public ReceiptHook<>
{
    Q_OBJECT

public:
    explicit TFrmCustInpay(TDm &dm, QWidget *parent = nullptr);

    // Before showing; the account screen fills it (group rates included).
    void setCustInfo(const TCustInfo &info);
    const TCustInfo &custInfo() const { return m_cust; }
    // A new payment: the card field gets the member's whole receivable.
    void setReceivable(Money misuPay);
    // Edit mode: loads the stored payment into the screen; false if no row.
    bool loadPayment(const QString &saleCode);

    // The receipt printer (setReceiptPrinter) is the desk's by default:
    // TMiniPrnter with the program folder and the business information.

private:
    bool storePayment() override;
    CustPayment paymentOfFields() const;
    void printReceipt(const CustPayment &payment);

    TCustInfo m_cust;
    std::optional<CustPayment> m_opened; // the payment as an edit opened it
};
