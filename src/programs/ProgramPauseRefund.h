#pragma once

// The statements of the pause and refund screens: one program sale read with
// its program, a pause stored on the row, a refund stored or cancelled
// together with the member's sales total. Each call runs in a transaction of
// its own; a failure rolls it back and is thrown as fb::Error.

#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace fb {
class Attachment;
}

// One row of TB_PROGSALES as the pause and refund screens show it.
struct ProgramSaleRow
{
    int id = 0;            // PROGSALESIDNO
    int custId = 0;        // PGSCUSTIDNO
    QString state;         // PGSGJONG: "정상", "보류" or "환불"
    QString programName;   // PROGRAMNAME of the program sold
    int months = 0;        // PROGMONTHS of the program sold
    Money salePay;         // PGSSALEPAY
    QDate startDate;       // PGSTARTDATE
    QDate endDate;         // PGENDDATE
    QTime startTime;       // PGSTARTTIME
    QTime endTime;         // PGENDTIME
    bool paused = false;   // PGPAUSESTATE
    QDate pauseStart;      // PGPAUSESTART
    QDate pauseEnd;        // PGPAUESEEND
    QDate refundDate;      // PGREFUNDDATE
    Money refundPay;       // PGREFUNDPAY
    QString memo;          // PGSBIGO
};

// The state of the pause screen.
struct PauseRecord
{
    bool isEdit = false;
    int SALESCODE = 0; // PROGSALESIDNO
};

// The state of the refund screen.
struct RefundRecord
{
    Money refundPay;
    bool isEdit = false;
    int SALESCODE = 0;   // PROGSALESIDNO
    Money orgrefundPay;  // the refund amount stored before this edit
};

// What the operator entered on the pause screen.
struct PauseEntry
{
    bool paused = false; // the box "보류"
    QDate pauseStart;
    QDate pauseEnd;
    int pauseDays = 0;
    QString memo;
};

class ProgramPauseRefund
{
public:
    explicit ProgramPauseRefund(const fb::Attachment &db);

    // The sale with its program's name and months; nullopt when no row has the id.
    std::optional<ProgramSaleRow> load(int salesCode);

    // Stores the pause on the sale: the end becomes start + the program's
    // months − 1 day + the pause days (never counted from the stored end, so
    // applying the same pause twice extends once), the state "보류" with the
    // box ticked and "정상" without, the pause dates and the memo. The member's
    // totals stay. Returns the new end date (invalid when the sale has no
    // start date); a sale another desk deleted throws fb::Error(goneText()).
    QDate applyPause(int salesCode, const PauseEntry &entry);

    // Refunds are for level 1: both calls below refuse any other operator (by)
    // with NoRightError before they change anything.

    // Marks the sale refunded with the amount and date, and lowers the
    // member's TOTAMOUNT by what the refund adds to the one stored before.
    void applyRefund(const RefundRecord &refund, const QDate &refundDate, const QString &memo,
                     const TLogInInfo &by);

    // Takes the refund back: the sale is "정상" again with a refund of 0 dated
    // today, and the member's TOTAMOUNT regains the amount stored before.
    void cancelRefund(const RefundRecord &refund, const QDate &today, const QString &memo,
                      const TLogInInfo &by);
    // Both move the totals of the member the sale is stored for, by the
    // difference to the refund the screen opened with (orgrefundPay). A sale
    // another desk deleted (goneText()) or whose refund it changed meanwhile
    // (changedText()) stores nothing.
    static QString goneText();
    static QString changedText();

private:
    const fb::Attachment &m_db;
};
