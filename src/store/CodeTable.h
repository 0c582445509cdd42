#pragma once

// The data side of a code table (member groups, program codes, locker kinds,
// goods, account titles, ...): list the rows, store one with its id drawn from
// the generator first, ask whether documents refer to a code, delete one.
// Each call runs in a transaction of its own and commits at once; failures
// are thrown as fb::Error.
//
//   const CodeTableDef kGroups{u"TB_CUSTOMERGROUP"_s, u"CUSTGROUPIDNO"_s, u"GEN_TB_CUSTGROUP_IDNO"_s,
//                              u"SELECT FIRST 1 1 FROM TB_CUSTOMER WHERE GROUPIDNO = :id"_s};
//   CodeTable table(db, kGroups);
//   const int id = table.store(0, {{u"CUSTGROUPNAME"_s, name}, {u"CUSTGROUPDC"_s, dc}});

#include "store/FbClient.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

struct CodeTableDef
{
    QString table;     // "TB_CUSTOMERGROUP"
    QString idColumn;  // "CUSTGROUPIDNO"
    QString generator; // "GEN_TB_CUSTGROUP_IDNO"
    // A selection with the one parameter :id that returns a row while anything
    // refers to the code (the code is then retired, not deleted).
    QString inUseSql;
};

// A column of the code row and the value to store; the names are ours, the
// values are bound.
using CodeColumns = QList<std::pair<QString, fb::Value>>;

class CodeTable
{
public:
    CodeTable(const fb::Attachment &db, CodeTableDef def);

    // Runs the selection in a read-only transaction and hands every row to read().
    template <class T>
    QList<T> list(const QString &sql, const std::function<T(const fb::ResultSet &)> &read) const
    {
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        auto rs = st.query();
        QList<T> rows;
        while (rs.next())
            rows.append(read(rs));
        rs.close();
        tr.commit();
        return rows;
    }

    // Stores the columns into the row with the id; a new row (id 0) gets its
    // id from the generator first. Returns the id.
    int store(int id, const CodeColumns &columns) const;
    // The same inside the caller's transaction (not committed). A caller that
    // needs the id of a new row before it stores it draws it with newId()
    // and passes it with `isNew`.
    int store(fb::Transaction &tr, int id, const CodeColumns &columns, bool isNew = false) const;
    int newId(fb::Transaction &tr) const;
    // True when the in-use selection finds a row for the code.
    bool inUse(int id) const;
    void remove(int id) const;

private:
    const fb::Attachment &m_db;
    CodeTableDef m_def;
};
