/*
 * Builds the INSERT, UPDATE and DELETE of a code table from the names in its CodeTableDef; names
 * become part of the SQL text, values are bound as parameters. The store() without a transaction
 * opens its own, calls the other one and commits.
 */
#include "store/CodeTable.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Keeps a reference to db, so the attachment must outlive this object.
CodeTable::CodeTable(const fb::Attachment &db, CodeTableDef def) : m_db(db), m_def(std::move(def)) {}

int CodeTable::store(int id, const CodeColumns &columns) const
{
    fb::Transaction tr(m_db);
    id = store(tr, id, columns);
    tr.commit();
    return id;
}

int CodeTable::newId(fb::Transaction &tr) const
{
    return int(fb::generatorValue(tr, m_def.generator));
}

// Needs at least one column, or the SQL is malformed, and the id column must not be among them
// because it is added here. With isNew a nonzero id is inserted instead of updated.
int CodeTable::store(fb::Transaction &tr, int id, const CodeColumns &columns, bool isNew) const
{
    QStringList names;
    for (const auto &column : columns)
        names << column.first;
    QString sql;
    if (id == 0 || isNew) {
        if (id == 0)
            id = newId(tr);
        QStringList params;
        for (const QString &name : std::as_const(names))
            params << u':' + name;
        sql = u"INSERT INTO "_s + m_def.table + u" ("_s + m_def.idColumn + u", "_s + names.join(u", "_s)
            + u") VALUES (:"_s + m_def.idColumn + u", "_s + params.join(u", "_s) + u')';
    } else {
        QStringList assignments;
        for (const QString &name : std::as_const(names))
            assignments << name + u" = :"_s + name;
        sql = u"UPDATE "_s + m_def.table + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s + m_def.idColumn
            + u" = :"_s + m_def.idColumn;
    }
    fb::Statement st(tr, sql);
    // Parameters are named after their columns, so the same binding serves both statements.
    st.set(m_def.idColumn, id);
    for (const auto &column : columns)
        st.set(column.first, column.second);
    st.execute();
    return id;
}

bool CodeTable::inUse(int id) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, m_def.inUseSql);
    st.set(u"id"_s, id);
    auto rs = st.query();
    const bool used = rs.next();
    rs.close();
    tr.commit();
    return used;
}

// Does not ask inUse() itself; that is up to the caller.
void CodeTable::remove(int id) const
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"DELETE FROM "_s + m_def.table + u" WHERE "_s + m_def.idColumn + u" = :id"_s);
    st.set(u"id"_s, id);
    st.execute();
    tr.commit();
}
