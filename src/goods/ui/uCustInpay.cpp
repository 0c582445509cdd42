/*
 * Takes a member's payment split over card, cash, other means and bonus points, and stores it as a
 * new payment or as a change to a stored one. The member must be set with setCustInfo() in both
 * cases, since loading a payment does not fill it in. Storing gathers the fields into one
 * CustPayment, writes it, and only then prints a receipt if that is ticked.
 */
#include "goods/ui/uCustInpay.h"

#include "goods/ui/uMiniPrn.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;

// The amounts in the order of the form, and the ticks.
enum Amount { Card, Cash, Etc, UsePoint };
enum Option { PrintReceipt, PointAdd, CloseParent };

// The positions in these lists are the values of the enums above: Etc is 2, so it must stay the
// third amount, and CloseParent is 2 among the ticks. Reordering one side alone would put amounts
// into the wrong members.
PaymentFormSetup custInpaySetup()
{
    return {u"입금처리"_s,
            {u"입금일"_s, u"dtInDate"_s},
            {{u"카드입금액"_s, u"edtCard"_s},
             {u"현금입금액"_s, u"edtCash"_s},
             {u"기타금액"_s, u"edtEtc"_s},
             {u"적립금사용"_s, u"edtUsePoint"_s}},
            {{u"영수증 인쇄"_s, u"chkPrintReceipt"_s, u"PrnRecipt"_s, &IniOptions::printReceipt},
             {u"포인트적립"_s, u"chkPointAdd"_s, u"POINTADD"_s, &IniOptions::pointsOnPayments},
             {u"적용후 고객화면 닫기"_s, u"chkCloseParent"_s, u"PARENTSCLOSE"_s, &IniOptions::closeMemberAfterSale,
              true}}};
}

} // namespace

TFrmCustInpay::TFrmCustInpay(TDm &dm, QWidget *parent) : PaymentForm(dm, custInpaySetup(), parent)
{
    setReceiptPrinter(deskReceiptPrinter<>(m_dm));
}

void TFrmCustInpay::setCustInfo(const TCustInfo &info)
{
    m_cust = info;
}

void TFrmCustInpay::setReceivable(Money misuPay)
{
    showAmount(Card, misuPay);
}

bool TFrmCustInpay::loadPayment(const QString &saleCode)
{
    const std::optional<CustPayment> p = readStored([&] { return CustInpay(m_dm.Database()).load(saleCode); });
    if (!p)
        return false;
    // Kept as read, because update() receives it together with the changed payment.
    m_opened = p;
    showStored(p->saleCode, p->payDateTime.date(), p->memo);
    showAmount(Card, p->cardPay);
    showAmount(Cash, p->cashPay);
    showAmount(Etc, p->etcPay);
    showAmount(UsePoint, p->usePoint);
    return true;
}

CustPayment TFrmCustInpay::paymentOfFields() const
{
    CustPayment p;
    p.saleCode = code();
    p.custNo = m_cust.CustNo;
    p.payDateTime = savingMoment();
    p.cardPay = amount(Card);
    p.cashPay = amount(Cash);
    p.etcPay = amount(Etc);
    p.usePoint = amount(UsePoint);
    // Worked out after the amounts are in p, because the calculation reads them from there.
    p.bonusPoint = paymentBonusPoint(p, m_cust, option(PointAdd)->isChecked());
    p.memo = memo();
    p.damdang = m_dm.LogInInfo().FUserName;
    p.lastOrdDate = m_cust.LastOrdDate;
    return p;
}

bool TFrmCustInpay::storePayment()
{
    // A typed amount a payment cannot store is refused before anything adds them up.
    if (refuseUnstorableAmounts())
        return false;
    CustPayment payment = paymentOfFields();
    if (!isEdit()) {
        // The sale code is built from the payment's date, so it is created only after the fields
        // have been read. An empty code means failure, and nothing is stored.
        payment.saleCode = m_dm.CreateSalesCode(payment.payDateTime.date());
        if (payment.saleCode.isEmpty()) {
            m_dm.asker().error(kErrorTitle, u"판매코드 생성 오류"_s);
            return false;
        }
        try {
            const SavingDocument saving(m_cust.CustName, u"입금"_s, payment.inpay());
            CustInpay(m_dm.Database()).store(payment);
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"입금 처리 오류"_s);
            return false;
        }
    } else {
        try {
            const SavingDocument saving(m_cust.CustName, u"입금 수정"_s, payment.inpay());
            // A false result means there was no payment left to change; the form reports it and
            // does not count as stored.
            if (!CustInpay(m_dm.Database()).update(payment, m_dm.LogInInfo(), m_opened)) {
                m_dm.asker().error(u"입금 수정 오류"_s, u"수정할 입금 내역이 없습니다."_s);
                return false;
            }
        } catch (const NoRightError &) {
            m_dm.ShowNoRight();
            return false;
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, u"입금 수정 오류"_s);
            return false;
        }
    }
    // Reached only after the payment was written. The result stays true even when no receipt can
    // be made, so the payment is not entered twice.
    if (option(PrintReceipt)->isChecked())
        printReceipt(payment);
    return true;
}

void TFrmCustInpay::printReceipt(const CustPayment &payment)
{
    Money bonusPoint;
    Money misupay;
    // Read after storing, so the receipt shows the receivable and points with this payment
    // included. If they cannot be read, nothing is printed.
    if (!m_dm.GetCustPointAndMisupay(m_cust.CustNo, bonusPoint, misupay))
        return;
    PaySplit pay;
    pay.cash = payment.cashPay;
    pay.card = payment.cardPay;
    pay.etc = payment.etcPay;
    pay.usePoint = payment.usePoint;
    printReceiptOf(memberReceiptInfo(m_cust, misupay, bonusPoint, Money(), pay, m_dm.LogInInfo().FUserName,
                                     payment.payDateTime, payment.saleCode));
}
