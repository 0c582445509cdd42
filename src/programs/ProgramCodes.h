#pragma once

// The statements of the program codes (TB_PROGRAMCODE): the code screen's
// list, store and delete, and the test whether a program was ever sold. Each
// call runs in a transaction of its own and commits at once; database
// failures are thrown as fb::Error.

#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QList>
#include <QString>

class CodeTable;

namespace fb {
class Attachment;
}

// One row of TB_PROGRAMCODE.
struct ProgramCode
{
    // Every weekday, Monday first: what a new program may be used on.
    static inline const QString kEveryDay = QStringLiteral("월화수목금토일");

    int id = 0;                  // PGCODEIDNO; 0 until the row is stored
    QString name;                // PROGRAMNAME
    QString description;                // PROGRAMSPEC
    Money price;                 // PROGRAMPAY, a whole amount
    int months = 0;              // PROGMONTHS
    int count = 0;               // PROGCNT: allowed visits per counting period
    int countFlag = 0;           // PROGCNTFLAG: 0 day, 1 week, 2 month, 3 registration period
    QString weeks = kEveryDay;   // PROGWEEKS
    bool notInUse = false;       // PROGUYN
    QString periodName;          // PG as the list reads it ("일", "주", "월", "기간"); not stored

    friend bool operator==(const ProgramCode &, const ProgramCode &) = default;
};

// The selection of the counting-period name ("일", "주", "월", "기간") of the
// flag column, as countingPeriodName() gives it: "CASE PROGCNTFLAG WHEN 0
// THEN '일' ... END". Every list that shows the period selects it this way.
QString countingPeriodSql(const QString &flagColumn);

class ProgramCodes
{
public:
    explicit ProgramCodes(const fb::Attachment &db);

    // Every program, in the order of their ids, with the counting-period name.
    QList<ProgramCode> list();
    // The programs are kept by level 1: save and remove refuse any other
    // operator (op) with NoRightError before anything is touched.

    // Stores the program: a new one (id 0) gets its id from
    // GEN_TB_PROGRAMCODE_IDNO first. The price is stored as whole units.
    // Returns the id.
    int save(const TLogInInfo &op, const ProgramCode &program);
    // True when some program sale has the program as PGSPROGCODE.
    bool isSold(int id);
    void remove(const TLogInInfo &op, int id);

private:
    CodeTable table() const;

    const fb::Attachment &m_db;
};
