/*
 * Counts the rows of a database's tables and compares such counts, to show whether a backup holds
 * what it should. The figures come from two sources: count asks a database itself, while
 * WrittenRows::read picks them out of the lines a backup prints. Both are keyed by table name,
 * which is what the comparisons at the end match on. Those return one line of text per problem, so
 * an empty list means that nothing differs.
 */
#include "backup/RowCounts.h"

#include "store/FbClient.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Names come from the system tables, never from outside; quoted all the same
// so that a name in mixed case or with unusual characters stays one name.
QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

// Returns the first column of each row. The names are trimmed because the system tables may pad
// them with blanks.
QStringList names(fb::Transaction &tr, const QString &sql)
{
    QStringList out;
    fb::Statement st(tr, sql);
    fb::ResultSet rs = st.query();
    while (rs.next())
        out << rs.value(0).toText().trimmed();
    return out;
}

} // namespace

TableCounts RowCounts::count() const
{
    // In a snapshot all counts belong to one moment, even while others go on writing between two
    // tables.
    fb::TxOptions options;
    options.isolation = fb::TxOptions::Isolation::Snapshot;
    options.readOnly = true;
    fb::Transaction tr(m_db, options);
    const QStringList tables = names(tr, u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                         "AND RDB$RELATION_TYPE = 0 ORDER BY RDB$RELATION_NAME"_s);
    TableCounts counts;
    for (const QString &table : tables) {
        fb::Statement st(tr, u"SELECT COUNT(*) FROM "_s + quotedName(table));
        fb::ResultSet rs = st.query();
        counts[table] = rs.next() ? rs.value(0).toInt64() : 0;
    }
    tr.commit();
    return counts;
}

int RowCounts::refreshIndexStatistics() const
{
    fb::Transaction tr(m_db);
    const QStringList indexes = names(tr, u"SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$INDEX_NAME"_s);
    // Recalculates the selectivity the optimizer chooses its plans by. One transaction covers all
    // indexes.
    for (const QString &index : indexes)
        tr.execute(u"SET STATISTICS INDEX "_s + quotedName(index));
    tr.commit();
    return int(indexes.size());
}

QStringList countDifferences(const TableCounts &live, const TableCounts &copy)
{
    QStringList out;
    for (const auto &[table, rows] : live) {
        const auto it = copy.find(table);
        if (it == copy.end())
            out << u"%1: 사본에 없음"_s.arg(table);
        else if (it->second != rows)
            out << u"%1: %2 → %3"_s.arg(table).arg(rows).arg(it->second);
    }
    // The first pass cannot see tables that exist only in the copy, so this one looks for just
    // those.
    for (const auto &[table, rows] : copy) {
        if (live.find(table) == live.end())
            out << u"%1: 원본에 없음"_s.arg(table);
    }
    return out;
}

void WrittenRows::read(const QString &line)
{
    // The lines must come in the order printed, since a record count belongs to the table named
    // last. After "writing data for table TB_CUSTOMER", the line "120 records written" sets that
    // table to 120.
    static const QRegularExpression table(u"writing data for table (.+)$"_s);
    static const QRegularExpression rows(u"^(?:gbak:)?\\s*(\\d+) records written"_s);
    static const QRegularExpression size(u"closing file, committing, and finishing\\. (\\d+) bytes written"_s);
    const QString text = line.trimmed();
    if (const QRegularExpressionMatch m = size.match(text); m.hasMatch()) {
        m_bytes = m.captured(1).toLongLong();
        return;
    }
    if (const QRegularExpressionMatch m = table.match(text); m.hasMatch()) {
        m_table = m.captured(1).trimmed();
        // Starting at 0 keeps a table known as written even if no record count follows.
        m_counts[m_table] = 0;
        return;
    }
    if (m_table.isEmpty())
        return;
    if (const QRegularExpressionMatch m = rows.match(text); m.hasMatch())
        m_counts[m_table] = m.captured(1).toLongLong();
}

QStringList backupContentProblems(const TableCounts &live, const TableCounts &written, const TableCounts &copy)
{
    QStringList out;
    for (const auto &[table, rows] : live) {
        if (copy.find(table) == copy.end())
            out << u"%1: 사본에 없음"_s.arg(table);
        else if (written.find(table) == written.end())
            out << u"%1: 백업이 쓰지 않음"_s.arg(table);
    }
    for (const auto &[table, rows] : copy) {
        if (live.find(table) == live.end()) {
            out << u"%1: 원본에 없음"_s.arg(table);
            continue;
        }
        // The copy is held against what the backup wrote, not against the live rows, which may
        // have changed since. A table the backup did not write was already reported above.
        const auto it = written.find(table);
        if (it != written.end() && it->second != rows)
            out << u"%1: %2 → %3"_s.arg(table).arg(it->second).arg(rows);
    }
    return out;
}
