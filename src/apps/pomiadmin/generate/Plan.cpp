/*
 * Splits an amount over the means of payment and finds the points such a split earns. payFor takes
 * the unpaid part and the used points off first and gives the rest to the means drawn, so its
 * parts add up to the amount. pointsOf hands the group's terms and a finished split to the point
 * rule.
 */
#include "generate/Plan.h"

#include "members/CustInfo.h"
#include "store/Money.h"

namespace generate {

Split payFor(Dice &dice, qint64 amount, int unpaidPercent, int pointsPercent)
{
    Split s;
    qint64 rest = amount;
    if (unpaidPercent > 0 && amount >= 10000 && dice.chance(unpaidPercent)) {
        // 25000 at 30 percent is 7500, of which 7000 stays unpaid.
        s.mi = roundDownTo(amount * dice.between(10, 50) / 100, 1000);
        rest -= s.mi;
    }
    // At most 5000 is paid with points, so a rest of 5000 or more cannot go negative.
    if (pointsPercent > 0 && rest >= 5000 && dice.chance(pointsPercent)) {
        s.use = 1000 * dice.between(1, 5);
        rest -= s.use;
    }
    const int r = dice.below(100);
    if (r < 55) {
        s.card = rest;
    } else if (r < 90) {
        s.cash = rest;
    } else if (r < 95) {
        s.etc = rest;
    } else {
        // The card takes what rounding leaves: 15500 becomes 7000 in cash and 8500 by card.
        s.cash = roundDownTo(rest / 2, 1000);
        s.card = rest - s.cash;
    }
    return s;
}

qint64 pointsOf(SaleKind kind, const Split &s, const GroupDef &g)
{
    CustGroup group;
    group.cashRate = g.cash;
    group.creditRate = g.credit;
    group.etcRate = g.etc;
    group.dcRate = g.dc;
    group.dangaType = g.danga;
    group.progPoint = g.progPoint;
    TCustInfo cust;
    applyGroupTerms(cust, group, kind == SaleKind::Program ? CustInfoFor::ProgramSale : CustInfoFor::GoodsSaleOrPayment);
    PaySplit pay;
    pay.cash = Money::fromUnits(s.cash);
    pay.card = Money::fromUnits(s.card);
    pay.etc = Money::fromUnits(s.etc);
    pay.usePoint = Money::fromUnits(s.use);
    pay.unpaid = Money::fromUnits(s.mi);
    return saleBonusPoint(kind, pay, cust).wholeUnits();
}

} // namespace generate
