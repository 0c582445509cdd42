/*
 * Reads the declared widths of a table's text columns from the database's system tables and checks
 * typed texts against them. A caller fetches the widths first and passes them to the check, which
 * itself needs no database.
 */
#include "store/TextWidths.h"

#include "store/FbClient.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QHash<QString, int> textColumnWidths(fb::Transaction &tr, const QString &table)
{
    // System names are padded with blanks, hence the TRIM: the widths are looked up by exact
    // column name. Columns without a character length are left out.
    fb::Statement st(tr, u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                         "JOIN RDB$FIELDS F ON RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME "
                         "WHERE RF.RDB$RELATION_NAME = :tableName AND F.RDB$CHARACTER_LENGTH IS NOT NULL"_s);
    st.set(u"tableName"_s, table);
    auto rs = st.query();
    QHash<QString, int> widths;
    while (rs.next())
        widths.insert(rs.value(0).toText(), rs.value(1).toInt());
    rs.close();
    return widths;
}

QHash<QString, int> textColumnWidths(const fb::Attachment &db, const QString &table)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    QHash<QString, int> widths = textColumnWidths(tr, table);
    tr.commit();
    return widths;
}

namespace {

bool holdsControlCharacter(const TextField &f)
{
    return std::any_of(f.text.cbegin(), f.text.cend(), [&f](QChar c) {
        if (f.multiLine && (c == u'\r' || c == u'\n' || c == u'\t'))
            return false;
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

} // namespace

QString textWidthProblem(const QHash<QString, int> &widths, const QList<TextField> &fields)
{
    // Control characters are looked for in all fields first, so one in the last field is reported
    // before an overlong first field.
    for (const TextField &f : fields) {
        if (holdsControlCharacter(f))
            return u"%1에 입력할 수 없는 문자(제어 문자)가 있습니다."_s.arg(f.caption);
    }
    for (const TextField &f : fields) {
        const auto width = widths.constFind(f.column);
        // A text exactly as long as the column passes. size() counts UTF-16 units, so a character
        // beyond U+FFFF counts as two.
        if (width != widths.constEnd() && f.text.size() > *width)
            return u"%1은(는) %2자까지 입력할 수 있습니다."_s.arg(f.caption).arg(*width);
    }
    return {};
}
