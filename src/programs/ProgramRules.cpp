/*
 * Computes membership dates and fills the payment record of a program sale, without touching a
 * database. The date functions build on each other: months are added first, then one day is taken
 * off, then pause days are added, and an invalid start passes through as an invalid date. The
 * payment functions write into the caller's TPayInfo, which programSaleChange later turns into
 * changes of the member's totals.
 */
#include "programs/ProgramRules.h"

using namespace Qt::StringLiterals;

QDate addCalendarMonths(const QDate &start, int months)
{
    if (!start.isValid())
        return {};
    // QDate::addMonths clamps to the last day of a shorter month already.
    return start.addMonths(months);
}

QDate programEndDate(const QDate &start, int months)
{
    const QDate end = addCalendarMonths(start, months);
    return end.isValid() ? end.addDays(-1) : QDate();
}

QDate pausedEndDate(const QDate &start, int months, int pauseDays)
{
    const QDate end = programEndDate(start, months);
    // The day is taken off before the pause is added: 2015-01-31, 1 month and 5 days gives 02-28,
    // 02-27, then 03-04. A negative count would shorten the membership.
    return end.isValid() ? end.addDays(pauseDays) : QDate();
}

int pauseDayCount(const QDate &pauseStart, const QDate &pauseEnd)
{
    // A missing date counts as 0, the same result as a pause that starts and ends on one day.
    if (!pauseStart.isValid() || !pauseEnd.isValid())
        return 0;
    return int(pauseStart.daysTo(pauseEnd));
}

QString countingPeriodName(int progCntFlag)
{
    switch (progCntFlag) {
    case 0:
        return u"일"_s;
    case 1:
        return u"주"_s;
    case 2:
        return u"월"_s;
    case 3:
        return u"기간"_s;
    default:
        return {};
    }
}

bool applyWholePayment(TPayInfo &pay, PayKind kind, Money price, const TCustInfo &cust)
{
    if (pay.programcode == 0)
        return false;
    const PaySplit split = PaySplit::paidWholly(kind, price);
    pay.Salepay = price;
    pay.CashPay = split.cash;
    pay.CardPay = split.card;
    pay.EtcPay = split.etc;
    pay.UsePoint = Money();
    pay.MiPay = Money();
    pay.BonusPoint = saleBonusPoint(SaleKind::Program, split, cust);
    return true;
}

bool applySplitPayment(TPayInfo &pay, const SplitPayment &split, Money price, const TCustInfo &cust)
{
    if (pay.programcode == 0)
        return false;
    pay.Salepay = price;
    pay.CashPay = split.cash;
    pay.CardPay = split.card;
    pay.EtcPay = split.etc;
    pay.UsePoint = split.usePoint;
    pay.MiPay = split.miPay;
    // Must follow the assignments above, because paySplitOf reads the parts back from pay.
    pay.BonusPoint = saleBonusPoint(SaleKind::Program, paySplitOf(pay), cust);
    return true;
}

PaySplit paySplitOf(const TPayInfo &pay)
{
    PaySplit split;
    split.cash = pay.CashPay;
    split.card = pay.CardPay;
    split.etc = pay.EtcPay;
    split.usePoint = pay.UsePoint;
    split.unpaid = pay.MiPay;
    return split;
}

MemberTotalsChange programSaleChange(const TPayInfo &pay, const QDate &saleDate, const QDate &lastOrdDate)
{
    SaleFigures sale;
    sale.saleAmount = pay.Salepay;
    sale.unpaid = pay.MiPay;
    sale.earned = pay.BonusPoint;
    sale.used = pay.UsePoint;
    if (!pay.isEdit)
        return newSaleChange(SaleKind::Program, sale, saleDate, lastOrdDate);
    // orgPoint is already the net of the stored sale (earned − used).
    SaleFigures stored;
    // The used points stay unset here: 500 earned and 200 used arrive as 300 in orgPoint.
    stored.saleAmount = pay.orgSalepay;
    stored.unpaid = pay.orgMipay;
    stored.earned = pay.orgPoint;
    return editSaleChange(SaleKind::Program, stored, sale, saleDate, lastOrdDate);
}
