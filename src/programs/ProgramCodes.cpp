/*
 * Lists, stores and deletes the program codes. The SQL work goes through a CodeTable that table()
 * describes anew for each call, while the rights, the text check and the mapping between columns
 * and ProgramCode are handled here. The text for naming a counting period is built by a free
 * function, so that other lists can select the same names.
 */
#include "programs/ProgramCodes.h"

#include "programs/ProgramRules.h"
#include "store/CodeTable.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

// Builds the CASE from countingPeriodName(), so the names in SQL and in the program have one
// source. The column goes in as given and needs its table alias in a join, as in P.PROGCNTFLAG.
// There is no ELSE: a flag outside 0 to 3 gives NULL.
QString countingPeriodSql(const QString &flagColumn)
{
    QString sql = u"CASE "_s + flagColumn;
    for (int flag = 0; flag <= 3; ++flag)
        sql += u" WHEN %1 THEN '%2'"_s.arg(flag).arg(countingPeriodName(flag));
    return sql + u" END"_s;
}

ProgramCodes::ProgramCodes(const fb::Attachment &db) : m_db(db) {}

QList<ProgramCode> ProgramCodes::list()
{
    return table().list<ProgramCode>(
        u"SELECT PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, PROGCNT, PROGWEEKS, "
        "PROGUYN, "_s
            + countingPeriodSql(u"PROGCNTFLAG"_s) + u" AS PG FROM TB_PROGRAMCODE ORDER BY PGCODEIDNO"_s,
        [](const fb::ResultSet &rs) {
            // The values are read by position, so the order here must follow the SELECT above; a
            // column added in its middle shifts the numbers after it.
            ProgramCode p;
            p.id = rs.value(0).toInt();
            p.name = rs.value(1).toText();
            p.description = rs.value(2).toText();
            p.price = rs.value(3).toMoney();
            p.months = rs.value(4).toInt();
            p.countFlag = rs.value(5).toInt();
            p.count = rs.value(6).toInt();
            p.weeks = rs.value(7).toText();
            p.notInUse = rs.value(8).toBool();
            p.periodName = rs.value(9).toText();
            return p;
        });
}

// The operator's level is checked first, then the texts, and the table is reached only when both
// pass. periodName is not written, as the list derives it from the flag.
int ProgramCodes::save(const TLogInInfo &op, const ProgramCode &program)
{
    requireLevel1(op);
    // A control character in a typed text is refused, naming the field (no widths: lengths are not looked at).
    const QString problem = textWidthProblem({}, {{u"PROGRAMNAME"_s, u"프로그램명"_s, program.name},
                                                  {u"PROGRAMSPEC"_s, u"규격"_s, program.description}});
    if (!problem.isEmpty())
        throw fb::Error(problem);
    return table().store(program.id, {
                                         {u"PROGRAMNAME"_s, program.name},
                                         {u"PROGRAMSPEC"_s, program.description},
                                         {u"PROGRAMPAY"_s, Money::fromUnits(program.price.wholeUnits())},
                                         {u"PROGMONTHS"_s, program.months},
                                         {u"PROGCNTFLAG"_s, program.countFlag},
                                         {u"PROGCNT"_s, program.count},
                                         {u"PROGWEEKS"_s, program.weeks},
                                         {u"PROGUYN"_s, program.notInUse},
                                     });
}

bool ProgramCodes::isSold(int id)
{
    // Answered by the usage query given in table(), which stops at the first sale found.
    return table().inUse(id);
}

void ProgramCodes::remove(const TLogInInfo &op, int id)
{
    requireLevel1(op);
    table().remove(id);
}

// Describes the table to CodeTable: its name, its key column, the generator for new ids and the
// query that finds a sale using the code.
CodeTable ProgramCodes::table() const
{
    return CodeTable(m_db, {u"TB_PROGRAMCODE"_s, u"PGCODEIDNO"_s, u"GEN_TB_PROGRAMCODE_IDNO"_s,
                            u"SELECT FIRST 1 PROGSALESIDNO FROM TB_PROGSALES WHERE PGSPROGCODE = :id"_s});
}
