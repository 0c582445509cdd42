/*
 * Runs the account titles' statements through a CodeTable that is built anew for each call. The
 * object keeps just a reference to the attachment, which must outlive it. Both writing methods
 * call requireLevel1 first, so an operator refused there reaches neither the width check nor the
 * table.
 */
#include "office/AccountTitles.h"

#include "store/CodeTable.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

AccountTitles::AccountTitles(const fb::Attachment &db) : m_db(db) {}

QList<AccountTitle> AccountTitles::list(Order order) const
{
    // GJIDNO comes last in the second order so that titles of one kind with the same name keep a
    // fixed sequence.
    const QString by = order == Order::ById ? u"GJIDNO"_s : u"GJGUBUN, GJNAME, GJIDNO"_s;
    return table().list<AccountTitle>(u"SELECT GJIDNO, GJNAME, GJGUBUN FROM TB_GAEJUNG ORDER BY "_s + by,
                                      [](const fb::ResultSet &rs) {
                                          AccountTitle t;
                                          t.id = rs.value(0).toInt();
                                          t.name = rs.value(1).toText();
                                          t.kind = rs.value(2).toText();
                                          return t;
                                      });
}

int AccountTitles::save(const TLogInInfo &op, const AccountTitle &title) const
{
    requireLevel1(op);
    const QString tooLong = textWidthProblem(textColumnWidths(m_db, u"TB_GAEJUNG"_s),
                                             {{u"GJNAME"_s, u"계정명"_s, title.name}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    return table().store(title.id, {{u"GJNAME"_s, title.name}, {u"GJGUBUN"_s, title.kind}});
}

bool AccountTitles::inUse(int id) const
{
    return table().inUse(id);
}

void AccountTitles::remove(const TLogInInfo &op, int id) const
{
    requireLevel1(op);
    table().remove(id);
}

CodeTable AccountTitles::table() const
{
    // For the in-use check one entry is proof enough, so FIRST 1 stops at the first match instead
    // of reading them all.
    return CodeTable(m_db, {u"TB_GAEJUNG"_s, u"GJIDNO"_s, u"GEN_TB_GEAJUNGD_IDNO"_s,
                            u"SELECT FIRST 1 ACTIDNO FROM TB_ACCOUNT WHERE ACTGJIDNO = :id"_s});
}
