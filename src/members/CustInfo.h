#pragma once

// The member context that the member account screen hands to every sale
// screen (TCustInfo), the member group row it is filled from, and how the two
// meet. No database here: CustGroups reads the rows.

#include "store/Money.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

// The member context of one sale screen.
struct TCustInfo
{
    qint32 CustNo = 0;      // CUSTOMERIDNO; 0 for a walk-in customer
    QString CardNo;         // CARDNO
    QString CustName;       // CUSTNAME
    quint16 DangaType = 1;  // price tier as stored; see priceTier() for how it is read
    double CashRate = 0;    // points per 100 paid in cash
    double CreditcardRate = 0;
    double EtcRate = 0;
    double PrePaidRate = 0; // carried only; no sale computes with it
    double DcRate = 0;      // discount on goods, percent
    bool ProgPoint = false; // program sales earn points
    QDate LastOrdDate;      // LASTORDER when the sale screen opened
    Money orgBonusPoint;    // BONUSPOINT when the sale screen opened

    // A member whose running totals a sale changes (a walk-in changes none).
    bool isMember() const { return CustNo >= 1; }
};

// One row of TB_CUSTOMERGROUP.
struct CustGroup
{
    static constexpr double kNewPrepaidRate = 100;

    int id = 0;                          // CUSTGROUPIDNO; 0 until the row is stored
    QString name;                        // CUSTGROUPNAME
    double cashRate = 0;                 // CUSTGROUPCASH
    double creditRate = 0;               // CUSTGROUPCREDIT
    double etcRate = 0;                  // CUSTGROUPETC
    double dcRate = 0;                   // CUSTGROUPDC
    double prepaidRate = kNewPrepaidRate; // CUSTGROUPPREPAID
    int dangaType = 1;                   // CUSTGROUPDANGA
    bool progPoint = false;              // PROGPOINT
    bool notInUse = false;               // CUSTGROUPYN

    friend bool operator==(const CustGroup &, const CustGroup &) = default;
};

// Which sale the context is filled for. A program sale takes the group's
// program-points switch as well; goods sales and payments on account leave it off.
enum class CustInfoFor { ProgramSale, GoodsSaleOrPayment };

// The member part of the context with the defaults: tier 1, all rates 0, no
// program points. The pause and refund screens get no more than this.
TCustInfo memberCustInfo(qint32 custNo, const QString &cardNo, const QString &custName, const QDate &lastOrder,
                         Money bonusPoint);

// The context of a walk-in goods sale: no member, tier 1, all rates 0, last
// order today, no points.
TCustInfo walkInCustInfo(const QDate &today);

// Takes the tier and the rates of the member's group into the context (and the
// program-points switch for a program sale).
void applyGroupTerms(TCustInfo &info, const CustGroup &group, CustInfoFor use);
