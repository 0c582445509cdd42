/*
 * Records a payment to a supplier as a purchase entry that carries a paid amount but no goods
 * lines. The supplier comes from setNew() or loadPayment(), so one of them has to run before the
 * payment is stored. Storing then creates a new entry or updates the opened one, depending on the
 * form's edit state.
 */
#include "goods/ui/uCompanyOutpay.h"

#include "store/SavingDocument.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;

PaymentFormSetup outpaySetup()
{
    // The single amount here is the index 0 used by showAmount() and amount() below.
    return {u"결제 처리"_s,
            {u"결제일"_s, u"dtBuyDate"_s},
            {{u"결제금액"_s, u"edtOutPay"_s}},
            {{u"적용후 거래처화면 닫기"_s, u"chkCloseParent"_s, u"PARENTBCLOSE"_s, &IniOptions::closeSupplierAfterBuy,
              true}}};
}

} // namespace

TFrmCompanyOutpay::TFrmCompanyOutpay(TDm &dm, QWidget *parent) : PaymentForm(dm, outpaySetup(), parent)
{
}

void TFrmCompanyOutpay::setNew(int companyId)
{
    m_companyId = companyId;
    showNew();
}

bool TFrmCompanyOutpay::loadPayment(const QString &code)
{
    const std::optional<PurchaseRecord> p = readStored([&] { return Purchases(m_dm.Database()).load(code); });
    if (!p)
        return false;
    // Kept as it was read, because update() receives it next to the new entry.
    m_opened = p;
    m_companyId = p->companyId;
    showStored(p->code, p->at.date(), p->memo);
    showAmount(0, p->paid);
    return true;
}

bool TFrmCompanyOutpay::storePayment()
{
    // A typed amount that gives none, or one beyond the columns, is refused first.
    if (refuseUnstorableAmounts())
        return false;
    PurchaseEntry entry;
    entry.code = code();
    entry.companyId = m_companyId;
    entry.at = savingMoment();
    entry.paid = amount(0);
    entry.memo = memo();
    entry.damdang = m_dm.LogInInfo().FUserName;
    try {
        if (isEdit()) {
            const SavingDocument saving(QString(), u"거래처 결제 수정"_s, entry.paid);
            Purchases(m_dm.Database()).update(m_dm.LogInInfo(), entry, m_opened);
        } else {
            // The code is made from the payment's own date, and only now, so an abandoned form
            // uses none.
            entry.code = m_dm.CreateBuyCode(entry.at.date());
            if (entry.code.isEmpty()) {
                m_dm.asker().error(kErrorTitle, u"매입코드 생성 오류"_s);
                return false;
            }
            const SavingDocument saving(QString(), u"거래처 결제"_s, entry.paid);
            Purchases(m_dm.Database()).store(entry);
        }
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return false;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    return true;
}
