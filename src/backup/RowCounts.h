#pragma once

// What the check of a backup compares: the number of rows of every table of
// the centre's data, read from the live database just before the copy and
// from the restored copy afterwards, and the rows a server backup says it
// wrote. Also the refresh of the index statistics that a backup run ends with.

#include <QString>
#include <QStringList>

#include <map>

namespace fb {
class Attachment;
}

// Table name -> rows, for every user table (system tables and views left out).
using TableCounts = std::map<QString, qint64>;

class RowCounts
{
public:
    explicit RowCounts(const fb::Attachment &db) : m_db(db) {}

    // Every user table's rows, read in one snapshot transaction so the figures
    // belong to one moment. Throws fb::Error.
    TableCounts count() const;

    // Recomputes the selectivity of every index of the user tables
    // (SET STATISTICS INDEX), so that plans follow the tables' growth.
    // Returns how many indexes were refreshed. Throws fb::Error.
    int refreshIndexStatistics() const;

private:
    const fb::Attachment &m_db;
};

// The differences of two counts, one line per table ("TB_X: 120 → 119",
// a table missing on one side named so); empty when they agree.
QStringList countDifferences(const TableCounts &live, const TableCounts &copy);

// The rows a backup wrote, read off its verbose lines: "writing data for
// table X" followed by "N records written" (repeated every 10,000 rows, the
// last one the table's total). These are the counts of the backup's own
// snapshot, so rows that other desks add or remove while it runs do not
// move them.
class WrittenRows
{
public:
    // Takes one output line of the backup; lines of another kind are passed over.
    void read(const QString &line);
    // Table -> rows written; a table whose data was begun counts 0 until its
    // first "records written".
    const TableCounts &counts() const { return m_counts; }
    // The size of the backup file from its last line ("closing file,
    // committing, and finishing. N bytes written"); 0 until then.
    qint64 bytes() const { return m_bytes; }

private:
    TableCounts m_counts;
    QString m_table;
    qint64 m_bytes = 0;
};

// What is wrong with a restored copy, one line per table, empty when
// nothing: every table of the database (`live`, read before the backup) must
// be in the copy and nothing else, and every table must hold the rows the
// backup wrote (`written`). A table of the database whose rows the backup
// never wrote is named too. The counts of `live` are not compared: other
// desks go on writing while the backup runs.
QStringList backupContentProblems(const TableCounts &live, const TableCounts &written, const TableCounts &copy);
