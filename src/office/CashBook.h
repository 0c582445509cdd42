#pragma once

// The cash book (TB_ACCOUNT): the centre's other income and expenses under
// its account titles (TB_GAEJUNG). The entries of a period with the balance
// before the start day and the balance after each entry, the sums of a period
// per title, per day and per day and title, the batch store of prepared
// entries, the change of one entry and its delete. Each call runs in a
// transaction of its own; failures are thrown as fb::Error.
//
// A period is the days from..to: ACTDATETIME in [from 00:00, to + 1 day 00:00).

#include "controls/GridRows.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// An entry as the batch entry and the change of one entry write it. An entry
// may carry both an income and an expense; the amounts are stored as whole
// units, rounded half away from zero.
struct CashEntry
{
    int id = 0;      // ACTIDNO; 0 for a new entry
    int titleId = 0; // ACTGJIDNO
    QDateTime at;    // ACTDATETIME, to the second
    Money income;    // ACTINPAY
    Money expense;   // ACTOUTPAY
    QString remark;  // ACTBIGO, at most 100 characters
};

// The entries of a period.
struct CashBookPeriod
{
    Money opening; // income − expense of every entry before the start day
    // ACTIDNO, ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, JANPAY (the balance
    // after the row), ACTBIGO, ACTDAMDANG, GJNAME, GJGUBUN; by ACTDATETIME, ACTIDNO.
    GridRows rows;
};

// The rows the cash book lists for a period: first the carried-over row
// ("전월이월" under GJNAME and the opening balance under JANPAY, every other
// column empty), then the entries. The carried-over row is no entry: it has
// no ACTIDNO and no amounts, so no change, delete or sum takes it.
GridRows cashBookListRows(const CashBookPeriod &period);

class CashBook
{
public:
    // The sums of a period.
    enum class Summary {
        ByTitle,      // ACTGJIDNO, GJNAME, ACTINPAY, ACTOUTPAY; by ACTGJIDNO
        ByDay,        // CDATE, ACTINPAY, ACTOUTPAY; by CDATE
        ByDayAndTitle // CDATE, ACTGJIDNO, GJNAME, ACTINPAY, ACTOUTPAY; by CDATE, ACTGJIDNO
    };

    // What a remark may hold; the column is wider.
    static constexpr int kRemarkLength = 100;

    explicit CashBook(const fb::Attachment &db);

    CashBookPeriod entries(const QDate &from, const QDate &to) const;
    GridRows summary(Summary kind, const QDate &from, const QDate &to) const;

    // The cash book is kept by level 1: store, update and remove refuse any
    // other operator (op) with NoRightError before anything is touched.

    // Stores the prepared entries in one transaction, each with a new id from
    // GEN_TB_ACCOUNT_IDNO and the operator's name as ACTDAMDANG: all of them
    // or none. Returns the ids in the order of the entries.
    QList<int> store(const TLogInInfo &op, const QList<CashEntry> &entries) const;
    // Changes the entry entry.id: title, time, amounts, remark, and the name
    // of the operator who changes it as ACTDAMDANG.
    // An entry deleted at another desk meanwhile is not there to change or
    // delete: nothing is stored, and the error says so (goneText()).
    // With the entry as the screen opened it (opened), an entry another desk
    // changed since stores nothing either (changedText()).
    void update(const TLogInInfo &op, const CashEntry &entry,
                const std::optional<CashEntry> &opened = std::nullopt) const;
    void remove(const TLogInInfo &op, int id) const;
    static QString goneText();
    static QString changedText();

private:
    const fb::Attachment &m_db;
};
