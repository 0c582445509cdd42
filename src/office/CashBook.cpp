/*
 * Keeps the entries of TB_ACCOUNT and derives balances and sums from them; no balance is stored.
 * Reading takes the sum before the start day as the opening balance and carries it through the
 * sorted rows in memory, and cashBookListRows then puts that opening balance on top as a row.
 * Writing goes through fixed stages: operator level, amounts, transaction, text lengths, then the
 * statements, with a row lock first where an existing entry is touched. Changes count only once
 * tr.commit() is reached, and each check throws before it.
 */
#include "office/CashBook.h"

#include "store/DateText.h"
#include "store/StorableAmount.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

// Gives both bounds of a period. For 1 to 31 March they are 1 March 00:00 and, from to.addDays(1),
// 1 April 00:00 exclusive, so an entry at 23:59:59 on the 31st is still inside.
QDateTime startOf(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// A NULL amount (a row written by other means) counts as nothing.
Money amountOf(const QVariant &cell)
{
    return cell.canConvert<Money>() ? cell.value<Money>() : Money();
}

void checkAmounts(const CashEntry &e)
{
    requireStorableAmounts({{u"수입금액"_s, e.income}, {u"지출금액"_s, e.expense}});
}

void checkTexts(fb::Transaction &tr, const CashEntry &e, const QString &damdang)
{
    // The length is counted in UTF-16 units: 100 pass, 101 throw, and a character outside the
    // basic plane counts as two. The width check below does not cover the remark, so this is its
    // only limit here.
    if (e.remark.size() > CashBook::kRemarkLength)
        throw fb::Error(u"비고은(는) %1자까지 입력할 수 있습니다."_s.arg(CashBook::kRemarkLength));
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_ACCOUNT"_s),
                                             {{u"ACTDAMDANG"_s, u"담당자"_s, damdang}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
}

// Binds everything except ACTIDNO, which the callers set, so that the INSERT and the UPDATE can
// share it; both must use these parameter names. Time and amounts are converted here on their way
// to the table, and holdsOpened has to apply the same conversions.
void bindEntry(fb::Statement &st, const CashEntry &e, const QString &damdang)
{
    st.set(u"ACTGJIDNO"_s, e.titleId)
        .set(u"ACTDATETIME"_s, toSeconds(e.at))
        .set(u"ACTINPAY"_s, e.income.roundedToUnits())
        .set(u"ACTOUTPAY"_s, e.expense.roundedToUnits())
        .set(u"ACTBIGO"_s, e.remark)
        .set(u"ACTDAMDANG"_s, damdang);
}

// The two kinds with titles sum in an inner query and join the names afterwards. The LEFT JOIN
// keeps the sum of a title id that has no row in TB_GAEJUNG, with an empty GJNAME, so the sums
// still add up to the whole period.
QString summarySql(CashBook::Summary kind)
{
    const QString period = u" FROM TB_ACCOUNT WHERE ACTDATETIME >= :sDate AND ACTDATETIME < :eDate "_s;
    switch (kind) {
    case CashBook::Summary::ByTitle:
        return u"SELECT F.ACTGJIDNO, GJNAME, F.ACTINPAY, F.ACTOUTPAY FROM (SELECT ACTGJIDNO, "
               "SUM(ACTINPAY) AS ACTINPAY, SUM(ACTOUTPAY) AS ACTOUTPAY"_s
               + period
               + u"GROUP BY ACTGJIDNO) AS F LEFT JOIN TB_GAEJUNG ON F.ACTGJIDNO = TB_GAEJUNG.GJIDNO "
                 "ORDER BY F.ACTGJIDNO"_s;
    case CashBook::Summary::ByDay:
        return u"SELECT CAST(ACTDATETIME AS DATE) AS CDATE, SUM(ACTINPAY) AS ACTINPAY, SUM(ACTOUTPAY) AS ACTOUTPAY"_s
               + period + u"GROUP BY CAST(ACTDATETIME AS DATE) ORDER BY CDATE"_s;
    case CashBook::Summary::ByDayAndTitle:
        return u"SELECT F.CDATE, F.ACTGJIDNO, GJNAME, F.ACTINPAY, F.ACTOUTPAY FROM (SELECT CAST(ACTDATETIME AS DATE) "
               "AS CDATE, ACTGJIDNO, SUM(ACTINPAY) AS ACTINPAY, SUM(ACTOUTPAY) AS ACTOUTPAY"_s
               + period
               + u"GROUP BY CAST(ACTDATETIME AS DATE), ACTGJIDNO) AS F LEFT JOIN TB_GAEJUNG "
                 "ON F.ACTGJIDNO = TB_GAEJUNG.GJIDNO ORDER BY F.CDATE, F.ACTGJIDNO"_s;
    }
    return {};
}

} // namespace

GridRows cashBookListRows(const CashBookPeriod &period)
{
    GridRows list = period.rows;
    // Starts with an empty cell for each column; only the two found by name are filled, and a
    // column that is absent is skipped.
    QVariantList carried(list.columns.size());
    if (const int name = list.columnOf(u"GJNAME"_s); name >= 0)
        carried[name] = u"전월이월"_s;
    if (const int balance = list.columnOf(u"JANPAY"_s); balance >= 0)
        carried[balance] = QVariant::fromValue(period.opening);
    list.rows.prepend(carried);
    return list;
}

CashBook::CashBook(const fb::Attachment &db) : m_db(db) {}

CashBookPeriod CashBook::entries(const QDate &from, const QDate &to) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    CashBookPeriod p;
    {
        // SUM over no rows is NULL, so each side has its own COALESCE: without earlier entries the
        // result is 0 - 0 = 0, and incomes of 10000 with no expense amounts give 10000 instead of
        // NULL.
        fb::Statement st(tr, u"SELECT COALESCE(SUM(ACTINPAY), 0) - COALESCE(SUM(ACTOUTPAY), 0) AS JANPAY "
                             "FROM TB_ACCOUNT WHERE ACTDATETIME < :DATETIME"_s);
        st.set(u"DATETIME"_s, startOf(from));
        auto rs = st.query();
        if (rs.next())
            p.opening = rs.value(0).toMoney();
        rs.close();
    }
    // The constant JANPAY only reserves a column, which the loop below overwrites. The running
    // balance depends on the sort order; ACTIDNO settles it for entries of the same second.
    fb::Statement st(tr, u"SELECT ACTIDNO, ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, "
                         "CAST(0 AS NUMERIC(18, 4)) AS JANPAY, ACTBIGO, ACTDAMDANG, GJNAME, GJGUBUN "
                         "FROM TB_ACCOUNT LEFT JOIN TB_GAEJUNG ON TB_ACCOUNT.ACTGJIDNO = TB_GAEJUNG.GJIDNO "
                         "WHERE ACTDATETIME >= :sDate AND ACTDATETIME < :eDate ORDER BY ACTDATETIME, ACTIDNO"_s);
    st.set(u"sDate"_s, startOf(from)).set(u"eDate"_s, startOf(to.addDays(1)));
    p.rows = readGridRows(st);
    tr.commit();

    // These positions are used unchecked in the loop, so the names must stay in step with the
    // SELECT above.
    const int income = p.rows.columnOf(u"ACTINPAY"_s);
    const int expense = p.rows.columnOf(u"ACTOUTPAY"_s);
    const int balanceColumn = p.rows.columnOf(u"JANPAY"_s);
    // With an opening balance of 10000, an income of 3000 and then an expense of 500 give 13000
    // and 12500.
    Money balance = p.opening;
    for (QVariantList &row : p.rows.rows) {
        balance += amountOf(row[income]) - amountOf(row[expense]);
        row[balanceColumn] = QVariant::fromValue(balance);
    }
    return p;
}

GridRows CashBook::summary(Summary kind, const QDate &from, const QDate &to) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, summarySql(kind));
    st.set(u"sDate"_s, startOf(from)).set(u"eDate"_s, startOf(to.addDays(1)));
    GridRows rows = readGridRows(st);
    tr.commit();
    return rows;
}

QList<int> CashBook::store(const TLogInInfo &op, const QList<CashEntry> &entries) const
{
    requireLevel1(op);
    const QString &damdang = op.FUserName;
    // The amounts of the whole batch are checked before a transaction exists. The texts follow
    // inside it, because the column widths are read from the database. No id is drawn until every
    // entry has passed both.
    for (const CashEntry &e : entries)
        checkAmounts(e);
    fb::Transaction tr(m_db);
    for (const CashEntry &e : entries)
        checkTexts(tr, e, damdang);
    QList<int> ids;
    fb::Statement st(tr, u"INSERT INTO TB_ACCOUNT (ACTIDNO, ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, ACTBIGO, "
                         "ACTDAMDANG) VALUES (:ACTIDNO, :ACTGJIDNO, :ACTDATETIME, :ACTINPAY, :ACTOUTPAY, :ACTBIGO, "
                         ":ACTDAMDANG)"_s);
    for (const CashEntry &e : entries) {
        // A generator does not go back when a transaction fails, so ids may have gaps and must not
        // be used to count entries.
        const int id = int(fb::generatorValue(tr, u"GEN_TB_ACCOUNT_IDNO"_s));
        st.set(u"ACTIDNO"_s, id);
        bindEntry(st, e, damdang);
        st.execute();
        ids.append(id);
    }
    tr.commit();
    return ids;
}

namespace {

// The entry as it is stored, held until the change or delete commits; a desk
// that meets another's change waits for it and then reads what it stored.
std::optional<CashEntry> holdEntry(fb::Transaction &tr, int id)
{
    fb::Statement st(tr, u"SELECT ACTIDNO, ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, ACTBIGO FROM TB_ACCOUNT "
                         "WHERE ACTIDNO = :ACTIDNO WITH LOCK"_s);
    st.set(u"ACTIDNO"_s, id);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    // The values fill CashEntry by position, so the SELECT must list its columns in the order of
    // the struct's fields.
    return CashEntry{rs.value(0).toInt(), rs.value(1).toInt(), rs.value(2).toDateTime(), rs.value(3).toMoney(),
                     rs.value(4).toMoney(), rs.value(5).toText()};
}

// Whether the stored entry still holds what the screen opened, as stored.
bool holdsOpened(const CashEntry &stored, const CashEntry &opened)
{
    // The opened values are brought to their stored form first. An opened amount of 1000.5 was
    // stored as 1001, and compared as it is it would look like another desk's change. ACTDAMDANG
    // takes no part, so a save that altered nothing but the name still counts as unchanged.
    return stored.titleId == opened.titleId && stored.at == toSeconds(opened.at)
           && stored.income == opened.income.roundedToUnits() && stored.expense == opened.expense.roundedToUnits()
           && stored.remark == opened.remark;
}

} // namespace

void CashBook::update(const TLogInInfo &op, const CashEntry &entry, const std::optional<CashEntry> &opened) const
{
    requireLevel1(op);
    const QString &damdang = op.FUserName;
    checkAmounts(entry);
    fb::Transaction tr(m_db);
    checkTexts(tr, entry, damdang);
    // The row is locked before it is compared, so no other desk can change it between the
    // comparison and the UPDATE.
    const std::optional<CashEntry> stored = holdEntry(tr, entry.id);
    if (!stored)
        throw fb::Error(goneText());
    // Without opened there is no comparison, and the entry overwrites whatever is stored.
    if (opened && !holdsOpened(*stored, *opened))
        throw fb::Error(changedText());
    fb::Statement st(tr, u"UPDATE TB_ACCOUNT SET ACTGJIDNO = :ACTGJIDNO, ACTDATETIME = :ACTDATETIME, "
                         "ACTINPAY = :ACTINPAY, ACTOUTPAY = :ACTOUTPAY, ACTBIGO = :ACTBIGO, ACTDAMDANG = :ACTDAMDANG "
                         "WHERE ACTIDNO = :ACTIDNO"_s);
    bindEntry(st, entry, damdang);
    st.set(u"ACTIDNO"_s, entry.id);
    if (st.execute() == 0)
        throw fb::Error(goneText());
    tr.commit();
}

void CashBook::remove(const TLogInInfo &op, int id) const
{
    requireLevel1(op);
    fb::Transaction tr(m_db);
    // Only existence matters here: the entry is deleted even if its contents changed after the
    // screen read them.
    if (!holdEntry(tr, id))
        throw fb::Error(goneText());
    fb::Statement st(tr, u"DELETE FROM TB_ACCOUNT WHERE ACTIDNO = :ACTIDNO"_s);
    st.set(u"ACTIDNO"_s, id);
    if (st.execute() == 0)
        throw fb::Error(goneText());
    tr.commit();
}

QString CashBook::goneText()
{
    return u"출납 내역을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

QString CashBook::changedText()
{
    return u"다른 곳에서 이 출납 내역을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}
