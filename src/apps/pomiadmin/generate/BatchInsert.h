/*
 * Collects rows as flat value lists and sends them to the database through statements that are
 * prepared once and reused. A Session owns the transaction and counts the rows written through it;
 * each BatchInsert serves one table and reports its rows to that Session, which decides when to
 * commit. Full batches go out from add(), the remainder from finish(), and Session::commit()
 * belongs after the last finish().
 */
#pragma once

// Writing: rows go in EXECUTE BLOCK batches of prepared, reused statements,
// and the transaction commits (retaining) every few thousand rows.

#include "store/FbClient.h"
#include "store/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace generate {

class Session
{
public:
    explicit Session(const fb::Attachment &db) : m_tr(db) {}

    fb::Transaction &tr() { return m_tr; }
    // Called after the rows were executed. The count restarts at zero, not at the excess: blocks
    // of 300 rows commit after 67 blocks, at 20100 rows.
    void wrote(qint64 rows)
    {
        m_sinceCommit += rows;
        if (m_sinceCommit >= kCommitEvery) {
            m_tr.commitRetaining();
            m_sinceCommit = 0;
        }
    }
    void commit() { m_tr.commit(); }

private:
    static constexpr qint64 kCommitEvery = 20000;
    fb::Transaction m_tr;
    qint64 m_sinceCommit = 0;
};

// Keeps a reference to the Session, which must outlive it.
class BatchInsert
{
public:
    BatchInsert(Session &session, const QString &table, const QStringList &columns, int rowsPerBlock)
        : m_session(session), m_table(table), m_columns(columns), m_perBlock(std::max(1, rowsPerBlock))
    {
        m_pending.reserve(size_t(m_perBlock) * size_t(columns.size()));
    }
    // Nothing is written here: rows still pending are dropped unless finish() was called before.
    ~BatchInsert() = default;
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    void add(std::initializer_list<fb::Value> row)
    {
        // Checked in debug builds only. A row of another length would shift the values of all
        // later rows in the batch.
        Q_ASSERT(qsizetype(row.size()) == m_columns.size());
        m_pending.insert(m_pending.end(), row.begin(), row.end());
        if (++m_pendingRows == m_perBlock)
            flushBlock();
    }

    // Writes what is left, one row at a time.
    void finish()
    {
        // Makes a second finish() or one without rows do nothing, and no statement is prepared for
        // it.
        if (m_pendingRows == 0)
            return;
        if (!m_single) {
            QStringList marks;
            for (qsizetype i = 0; i < m_columns.size(); ++i)
                marks << QStringLiteral("?");
            m_single = std::make_unique<fb::Statement>(
                m_session.tr(),
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        }
        const int n = int(m_columns.size());
        for (int r = 0; r < m_pendingRows; ++r) {
            // Values lie row after row: with 3 columns, row 2 and column 1 are at 2 * 3 + 1 = 7.
            for (int c = 0; c < n; ++c)
                m_single->bind(c, m_pending[size_t(r * n + c)]);
            m_single->execute();
        }
        m_session.wrote(m_pendingRows);
        m_written += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

    // Includes rows still pending, so the number is the same before and after finish().
    qint64 written() const { return m_written + m_pendingRows; }

private:
    void flushBlock()
    {
        // With one row per block a plain INSERT does the same work, so the block statement is
        // never built.
        if (m_perBlock == 1) {
            finish();
            return;
        }
        // The text has a fixed number of rows, so this statement fits full batches only; a shorter
        // rest has to go through finish().
        if (!m_block)
            m_block = std::make_unique<fb::Statement>(m_session.tr(), blockText());
        // The flat order of m_pending matches the order in which blockText() lists its inputs, so
        // the index serves as the parameter number.
        for (size_t i = 0; i < m_pending.size(); ++i)
            m_block->bind(int(i), m_pending[i]);
        m_block->execute();
        m_session.wrote(m_pendingRows);
        m_written += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

    // EXECUTE BLOCK (P0_0 TYPE OF COLUMN T.C = ?, ...) AS BEGIN INSERT ... VALUES (: P0_0, ...); ... END
    // Inside the block the inputs are written with a blank after the colon, so
    // the client takes only the question marks for parameters.
    QString blockText() const
    {
        QStringList inputs;
        QString body;
        // Two rows of two columns give the inputs P0_0, P0_1, P1_0, P1_1 and two INSERT lines. The
        // type comes from the target column, so no types need to be passed in.
        for (int r = 0; r < m_perBlock; ++r) {
            QStringList names;
            for (qsizetype c = 0; c < m_columns.size(); ++c) {
                const QString name = QStringLiteral("P%1_%2").arg(r).arg(c);
                inputs << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(name, m_table, m_columns[c]);
                names << QStringLiteral(": ") + name;
            }
            body += QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n").arg(m_table, m_columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
        }
        return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END").arg(inputs.join(QStringLiteral(",\n")), body);
    }

    Session &m_session;
    QString m_table;
    QStringList m_columns;
    int m_perBlock;
    // Holds m_pendingRows times the number of columns values; both are reset together after each
    // write.
    std::vector<fb::Value> m_pending;
    int m_pendingRows = 0;
    qint64 m_written = 0;
    std::unique_ptr<fb::Statement> m_block;
    std::unique_ptr<fb::Statement> m_single;
};

inline fb::Value money(qint64 units)
{
    return Money::fromUnits(units);
}

// An invalid date becomes a default-constructed fb::Value.
inline fb::Value dateOrNull(const QDate &d)
{
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// A null string and an empty one are treated alike.
inline fb::Value textOrNull(const QString &s)
{
    return s.isEmpty() ? fb::Value() : fb::Value(s);
}

} // namespace generate
