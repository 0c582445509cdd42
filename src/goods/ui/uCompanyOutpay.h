#pragma once

// "결제 처리": a payment to a supplier, shown inside the supplier's account
// for a new payment or to edit a stored one. "적용" stores it at once and
// finished() tells the account how to go on (the account deletes the screen).
// The form is PaymentForm's.

#include "goods/Purchases.h"
#include "goods/ui/PaymentForm.h"

#include <QString>

#include <optional>

class TDm;

class TFrmCompanyOutpay : public PaymentForm
{
    Q_OBJECT

public:
    explicit TFrmCompanyOutpay(TDm &dm, QWidget *parent = nullptr);

    // A new payment to that supplier, dated today.
    void setNew(int companyId);
    // Edit of the stored payment with that code; false when there is none
    // (or it could not be read; the error has been shown).
    bool loadPayment(const QString &code);

private:
    bool storePayment() override;

    // TBuyInfo of the payment screen.
    std::optional<PurchaseRecord> m_opened; // the payment as an edit opened it
    int m_companyId = 0;
};
