#pragma once
// Rules of membership programs that need no database: the membership period
// by calendar months, the pause length, the counting-period names, and the
// payment record of the program sale screen with its payment buttons.
#include "members/CustInfo.h"
#include "members/PointRule.h"
#include "store/Money.h"
#include <QDate>
#include <QString>

// start plus months calendar months: the day of month stays; when the target
// month is shorter, its last day is taken (2015-01-31 + 1 = 2015-02-28).
QDate addCalendarMonths(const QDate &start, int months);

// The last day of a membership: start + months calendar months − 1 day
// (2015-01-31, 1 month: 2015-02-27).
QDate programEndDate(const QDate &start, int months);

// The end of a paused membership: always from the start and the months, plus
// the pause days (2015-03-01, 1 month, 7 days: 2015-04-07).
QDate pausedEndDate(const QDate &start, int months, int pauseDays);

// Whole days from pause start to pause end, the end day not counted
// (2015-03-01 .. 2015-03-11 is 10). Negative when the end lies before the start.
int pauseDayCount(const QDate &pauseStart, const QDate &pauseEnd);

// "일", "주", "월" or "기간" for PROGCNTFLAG 0..3; empty otherwise.
QString countingPeriodName(int progCntFlag);

// The payment state of the program sale screen.
struct TPayInfo
{
    Money Salepay;
    Money CashPay;
    Money CardPay;
    Money EtcPay;
    Money UsePoint;
    Money BonusPoint;
    Money MiPay;
    bool isEdit = false;
    int programcode = 0; // PGCODEIDNO of the chosen program; 0 = none chosen
    int SALESCODE = 0;   // PROGSALESIDNO being edited
    Money orgSalepay;    // the edited sale as stored: sale amount,
    Money orgPoint;      // net points (earned − used)
    Money orgMipay;      // and unpaid part
};

// --- Paying a program sale ----------------------------------------------------

// "현금", "카드" or "기타": the whole price paid one way. Salepay and that part
// are the price, the other parts (cash, card, other, points used, unpaid) 0,
// and BonusPoint what the group gives for it (nothing without ProgPoint).
// Without a chosen program (programcode 0) nothing changes and false is
// returned.
bool applyWholePayment(TPayInfo &pay, PayKind kind, Money price, const TCustInfo &cust);

// "적용" of the split panel: Salepay is the price and the five fields are taken
// as they stand, whether or not they add up to the price; BonusPoint by the
// group's rates over cash, card and other. Without a chosen program nothing
// changes and false is returned.
bool applySplitPayment(TPayInfo &pay, const SplitPayment &split, Money price, const TCustInfo &cust);

// The payment split of the record, as the point rule reads it.
PaySplit paySplitOf(const TPayInfo &pay);

// How storing the sale moves the member's running totals: a new sale adds the
// sale, an edit (isEdit) the differences to the stored sale (orgSalepay,
// orgMipay, orgPoint). LASTORDER moves to the sale date only when it is later
// than the last order read when the screen opened.
MemberTotalsChange programSaleChange(const TPayInfo &pay, const QDate &saleDate, const QDate &lastOrdDate);
