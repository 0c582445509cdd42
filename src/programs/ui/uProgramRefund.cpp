/*
 * Shows a stored program sale and stores, changes or cancels its refund. setCustInfo and loadSale
 * come first: they leave the member and the sale's id in the state that btnApplyClick later works
 * with when it calls ProgramPauseRefund. The screen does not close itself; it emits finished with
 * Saved or Cancelled and leaves the rest to whoever embeds it.
 */
#include "programs/ui/uProgramRefund.h"

#include "controls/ui/AmountEdit.h"
#include "programs/ui/uProgramPause.h"
#include "store/DateText.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmProgramRefund::TFrmProgramRefund(TDm &dm, QWidget *parent) : EmbeddedSale(parent), m_dm(dm)
{
    setObjectName(u"FrmProgramRefund"_s);
    setWindowTitle(u"프로그램 환불/수정"_s);

    auto *caption = new QLabel(u"프로그램 환불/수정"_s, this);
    caption->setObjectName(u"lblCaption"_s);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    pnlSale = new ProgramSaleSummary(this);

    auto *refund = new QGroupBox(this);
    edtRefundDate = new QLineEdit(refund);
    edtRefundDate->setObjectName(u"edtRefundDate"_s);
    edtRefundDate->setPlaceholderText(u"yyyy-MM-dd"_s);
    edtRefundPay = newAmountEdit(refund, u"edtRefundPay"_s);
    chkRefundCancel = new QCheckBox(u"환불 취소"_s, refund);
    chkRefundCancel->setObjectName(u"chkRefundCancel"_s);
    auto *refundForm = new QFormLayout(refund);
    refundForm->addRow(u"환불일"_s, edtRefundDate);
    refundForm->addRow(u"환불금액"_s, edtRefundPay);
    refundForm->addRow(chkRefundCancel);

    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(pnlSale);
    layout->addWidget(refund);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(btnApply, &QPushButton::clicked, this, &TFrmProgramRefund::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmProgramRefund::btnCancelClick);
}

void TFrmProgramRefund::setCustInfo(const TCustInfo &info)
{
    m_custInfo = info;
    pnlSale->setCustInfo(info);
}

// After a failed read or an unknown id the method returns before touching m_pay or a field, so the
// screen still shows what it did.
bool TFrmProgramRefund::loadSale(int salesCode)
{
    std::optional<ProgramSaleRow> row;
    try {
        row = ProgramPauseRefund(m_dm.Database()).load(salesCode);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    if (!row)
        return false;

    m_pay.SALESCODE = row->id;
    // Keeps the amount stored before this edit apart from refundPay, which takes the newly typed
    // one; a cancellation hands the old amount to SavingDocument.
    m_pay.orgrefundPay = row->refundPay;
    m_pay.isEdit = true;
    pnlSale->showSale(*row);
    const QDate refundDate = row->refundDate.isValid() ? row->refundDate : m_dm.clock().today();
    edtRefundDate->setText(refundDate.toString(kDateFormat));
    edtRefundPay->setText(row->refundPay.display());
    return true;
}

// A refused field, a missing right or a database error returns before finished is emitted, so the
// screen stays open with the user's input for another try.
void TFrmProgramRefund::btnApplyClick()
{
    ProgramPauseRefund service(m_dm.Database());
    try {
        if (chkRefundCancel->isChecked()) {
            // Lives to the end of this block, so it spans the service call. Cancelling reads
            // neither the date nor the amount field, hence a wrong text there does not stop it.
            const SavingDocument saving(m_custInfo.CustName, u"프로그램 환불 취소"_s, m_pay.orgrefundPay);
            service.cancelRefund(m_pay, m_dm.clock().today(), pnlSale->memo(), m_dm.LogInInfo());
        } else {
            if (!IsDateText(edtRefundDate->text())) {
                m_dm.asker().error(u"환불일 오류"_s, u"환불일을 정확히 입력하세요."_s);
                return;
            }
            // An empty optional means the text gives no amount; it is refused here rather than
            // taken as zero.
            const std::optional<Money> refundPay = readAmount(edtRefundPay);
            if (!refundPay) {
                refuseUnreadable(m_dm.asker(), u"환불금액"_s, edtRefundPay);
                return;
            }
            QString date = edtRefundDate->text();
            // QDate::fromString wants the text to match the format, so spaces are removed before
            // the parse.
            date.remove(u' ');
            m_pay.refundPay = *refundPay;
            const SavingDocument saving(m_custInfo.CustName, u"프로그램 환불"_s, m_pay.refundPay);
            service.applyRefund(m_pay, QDate::fromString(date, kDateFormat), pnlSale->memo(),
                                m_dm.LogInInfo());
        }
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    emit finished(SaleFinish::Saved);
}

void TFrmProgramRefund::btnCancelClick()
{
    emit finished(SaleFinish::Cancelled);
}
