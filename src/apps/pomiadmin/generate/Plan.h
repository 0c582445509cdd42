#pragma once

// The documents of the made-up centre as they are planned, held in memory
// until the members are written with their totals.

#include "generate/CodeTables.h"
#include "generate/Dice.h"
#include "members/PointRule.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace generate {

struct Totals
{
    qint64 tot = 0;
    qint64 mi = 0;
    qint64 bonus = 0;
    int issued = 0;
    int ordered = 0;
    QDate lastOrder;
    QDate lastUnpaid;

    void orderedOn(const QDate &day)
    {
        if (!lastOrder.isValid() || day > lastOrder)
            lastOrder = day;
    }
};

struct Split
{
    qint64 cash = 0, card = 0, etc = 0, use = 0, mi = 0, bonus = 0;
};

struct ProgSale
{
    int cust = 0;
    int code = 0; // index into programs()
    QDateTime soldAt;
    QDate start, end;
    qint64 pay = 0;
    Split split;
    QDate pauseStart, pauseEnd;
    int pauseState = 0;
    QString gjong;
    QDate refundDate;
    qint64 refundPay = 0;
};

struct Rental
{
    int kind = 0; // index into lockerKinds()
    int number = 0;
    int cust = 0;
    QDateTime madeAt;
    QDate start, end;
    QDateTime returnedAt; // invalid while held
    qint64 deposit = 0, rent = 0;
    Split split;
};

struct SaleLine
{
    int goodsId = 0; // 0: unregistered goods
    qint64 price = 0;
    int qty = 0;
};

struct SaleDoc
{
    int cust = 0;
    bool payment = false;
    QDateTime at;
    qint64 total = 0;
    Split split;
    std::vector<SaleLine> lines;
    int order = 0; // creation order, to sort stably
};

// A purchase from a supplier, or a payment to it (no lines).
struct BuyDoc
{
    int supplier = 0; // index into suppliers()
    QDateTime at;
    qint64 total = 0;
    qint64 paid = 0;
    std::vector<SaleLine> lines;
};

// A split of the amount over the means of payment; part of it left unpaid
// or paid with points when the dice say so.
Split payFor(Dice &dice, qint64 amount, int unpaidPercent, int pointsPercent);

// The points a sale earns by the point rule of the desk program, so that the
// generated rows are the ones the sale screens would have written.
qint64 pointsOf(SaleKind kind, const Split &s, const GroupDef &g);

inline QDateTime at(const QDate &day, int minuteOfDay)
{
    return QDateTime(day, QTime(minuteOfDay / 60, minuteOfDay % 60, 0));
}

} // namespace generate
