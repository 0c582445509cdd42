#pragma once

// The refund screen ("프로그램 환불/수정"): refunds one program sale of a
// member, changes a refund already stored, or cancels it ("환불 취소").
// Embedded by the member account screen. The refund date is a line edit
// holding "yyyy-MM-dd" text, checked with IsDateText.

#include "goods/ui/EmbeddedSale.h"
#include "members/CustInfo.h"
#include "programs/ProgramPauseRefund.h"

class ProgramSaleSummary;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TDm;

class TFrmProgramRefund : public EmbeddedSale
{
    Q_OBJECT

public:
    explicit TFrmProgramRefund(TDm &dm, QWidget *parent = nullptr);

    // The member whose sale is refunded (id, name, card number).
    void setCustInfo(const TCustInfo &info);
    // Shows the sale with its refund for editing; today is proposed when no
    // refund date is stored. False when no row has the id (or it could not
    // be read, which has been reported).
    bool loadSale(int salesCode);

    const TCustInfo &custInfo() const { return m_custInfo; }
    const RefundRecord &refundRecord() const { return m_pay; }

public slots:
    void btnApplyClick();
    void btnCancelClick();

private:
    TDm &m_dm;
    TCustInfo m_custInfo;
    RefundRecord m_pay;

    ProgramSaleSummary *pnlSale;
    QLineEdit *edtRefundDate;
    QLineEdit *edtRefundPay;
    QCheckBox *chkRefundCancel;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
