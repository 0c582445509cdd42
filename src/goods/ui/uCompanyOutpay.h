#pragma once

// "결제 처리": a payment to a supplier, shown inside the supplier's account
// for a new payment or to edit a stored one. "적용" stores it at once and
// finished() tells the account how to go on (the account deletes the screen).

#include "controls/ui/EmbeddedSale.h"
#include "goods/Purchases.h"
#include "store/DocumentDate.h"

#include <QString>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmCompanyOutpay : public EmbeddedSale
{
    Q_OBJECT

public:
    explicit TFrmCompanyOutpay(TDm &dm, QWidget *parent = nullptr);
    ~TFrmCompanyOutpay() override;

    // A new payment to that supplier, dated today.
    void setNew(int companyId);
    // Edit of the stored payment with that code; false when there is none
    // (or it could not be read; the error has been shown).
    bool loadPayment(const QString &code);
    bool isEdit() const { return m_isEdit; }

public slots:
    void btnApplyClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(SaleFinish how);
    void readOptions();
    void writeOptions();

    TDm &m_dm;
    // TBuyInfo of the payment screen.
    bool m_isEdit = false;
    QString m_buyCode;
    std::optional<PurchaseRecord> m_opened; // the payment as an edit opened it
    int m_companyId = 0;
    bool m_optionsRead = false;
    bool m_finished = false;

    QDateEdit *dtBuyDate;
    DocumentDate m_payDay; // what dtBuyDate was filled with
    QLineEdit *edtOutPay;
    QLineEdit *edtMemo;
    QCheckBox *chkCloseParent;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
