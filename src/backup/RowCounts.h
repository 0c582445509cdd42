#pragma once

// What the check of a backup compares: the number of rows of every table of
// the centre's data, read from the live database just before the copy and
// from the restored copy afterwards. Also the refresh of the index
// statistics that a backup run ends with.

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
