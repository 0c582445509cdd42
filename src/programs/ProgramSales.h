#pragma once

// The statements of the program sale screen: the programs offered for sale,
// one stored sale loaded for editing, and storing a new or an edited sale
// together with the member's running totals in one transaction.

#include "programs/ProgramRules.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// One program of the sale list (TB_PROGRAMCODE in use).
struct SaleProgramRow
{
    int id = 0;         // PGCODEIDNO
    QString name;       // PROGRAMNAME
    QString description;       // PROGRAMSPEC
    Money pay;          // PROGRAMPAY
    int months = 0;     // PROGMONTHS
    int cntFlag = 0;    // PROGCNTFLAG
    int cnt = 0;        // PROGCNT
    QString weeks;      // PROGWEEKS
    QString periodName; // PG: "일", "주", "월" or "기간"

    friend bool operator==(const SaleProgramRow &, const SaleProgramRow &) = default;
};


// One stored program sale as the sale screen shows it for editing.
struct ProgramSaleRecord
{
    int id = 0;             // PROGSALESIDNO
    int custNo = 0;         // PGSCUSTIDNO
    QString gjong;          // PGSGJONG
    QDateTime saleDateTime; // PGSDATETIME
    int programCode = 0;    // PGSPROGCODE
    QString programName;    // PROGRAMNAME of the program (empty when it is gone)
    int months = 0;         // PROGMONTHS
    Money salePay;
    Money cashPay;
    Money cardPay;
    Money etcPay;
    Money usePoint;
    Money miPay;
    Money bonusPoint;
    QDate startDate;
    QDate endDate;
    QTime startTime;
    QTime endTime;
    bool paused = false; // PGPAUSESTATE
    QDate pauseStart;
    QDate pauseEnd;      // PGPAUESEEND
    QDate refundDate;
    Money refundPay;
    QString memo;        // PGSBIGO
    QString damdang;     // PGSDAMDANG
};


// The payment record of the screen when the sale is loaded for editing: the
// stored sale amount, net points and unpaid part, the sale id and the program.
TPayInfo editPayInfo(const ProgramSaleRecord &sale);

// What one store writes.
struct ProgramSaleEntry
{
    TPayInfo pay;           // isEdit and SALESCODE say which row; programcode the program
    int custNo = 0;         // the member; below 1 for a sale that changes no member
    QDate lastOrdDate;      // the member's LASTORDER when the screen opened
    QDateTime saleDateTime; // sale date with the time of day of the store
    QDate startDate;
    QDate endDate;
    QTime startTime;
    QTime endTime;
    QString memo;
    QString damdang; // the operator logged in
};

class ProgramSales
{
public:
    explicit ProgramSales(const fb::Attachment &db);

    // The programs in use whose name contains the text ("%", "_" and "\" in it
    // stand for themselves), by name and months. Throws fb::Error.
    QList<SaleProgramRow> programs(const QString &searchText) const;

    // The sale with that id; nothing when no row has it. Throws fb::Error.
    std::optional<ProgramSaleRecord> load(int salesCode) const;

    // Stores the sale in a transaction of its own, committed at the end; after
    // a failure nothing is stored. A new sale is inserted (state "정상", id
    // from GEN_TB_PROGSALES_IDNO), an edit updates its row and leaves the
    // state, pause and refund alone; then the member's totals change by
    // programSaleChange(). A store that meets another desk's sale to the same
    // member (an update conflict on the member row) is run again, a few times
    // at most. Returns the sale id. Throws fb::Error. Editing a stored sale
    // is for level 1: any other operator (by) gets NoRightError and nothing
    // is stored; a new sale is anybody's.
    int store(const ProgramSaleEntry &entry, const TLogInInfo &by) const;
    // The same in the caller's transaction, without committing.
    int store(fb::Transaction &tr, const ProgramSaleEntry &entry, const TLogInInfo &by) const;
    // An edit of a sale another desk deleted (goneText()) or changed since the
    // screen opened it (changedText(): its amount, net points or unpaid part
    // are no longer the opened ones) stores nothing.
    static QString goneText();
    static QString changedText();

    // Deletes the sale and takes it off the member's totals as stored at the
    // moment of the delete: TOTAMOUNT − (PGSSALEPAY − PGREFUNDPAY), MISUPAY −
    // PGSMIPAY, BONUSPOINT − (PGSBONUSPOINT − PGSUSEPOINT), ISSUEDCNT − 1. For
    // level 1 (NoRightError); a sale no longer there throws
    // fb::Error(goneText()) and nothing changes.
    void remove(int salesId, const TLogInInfo &by) const;
    // Part of deleting a member: every program sale of the member, in the
    // caller's transaction.
    static void removeAllOfMember(fb::Transaction &tr, int custNo);

private:
    const fb::Attachment &m_db;
};
