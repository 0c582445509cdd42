/*
 * Keeps the favourite addresses by handing the table work to CodeTable, which is told the table,
 * key and generator through one shared definition. Adding and updating both check the text widths
 * first and then go through the same store call, where the number passed tells a new row from an
 * existing one.
 */
#include "office/Favourites.h"

#include "store/CodeTable.h"
#include "store/TextWidths.h"

using namespace Qt::StringLiterals;

namespace {

const CodeTableDef kFavourites{u"TB_ZIPCODE"_s, u"NUM"_s, u"GEN_TB_ZIPCODE_ID"_s, {}};

// A text too long for its column is refused with the field's caption.
void checkWidths(const fb::Attachment &db, const QString &zipcode, const QString &juso1, const QString &juso2)
{
    // An empty answer means that all three texts fit; otherwise the answer is itself the message
    // to show.
    const QString tooLong = textWidthProblem(textColumnWidths(db, u"TB_ZIPCODE"_s),
                                             {{u"ZIPCODE"_s, u"우편번호"_s, zipcode},
                                              {u"JUSO1"_s, u"주소1"_s, juso1},
                                              {u"JUSO2"_s, u"주소2"_s, juso2}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
}

} // namespace

Favourites::Favourites(const fb::Attachment &db) : m_db(db) {}

QList<FavouriteAddress> Favourites::list() const
{
    // The fields are read by position, so the order of the SELECT columns must stay in step with
    // the members of FavouriteAddress.
    return CodeTable(m_db, kFavourites)
        .list<FavouriteAddress>(u"SELECT NUM, ZIPCODE, JUSO1, JUSO2 FROM TB_ZIPCODE"_s, [](const fb::ResultSet &rs) {
            return FavouriteAddress{rs.value(0).toInt(), rs.value(1).toText(), rs.value(2).toText(),
                                    rs.value(3).toText()};
        });
}

int Favourites::add(const QString &zipcode, const QString &juso1, const QString &juso2) const
{
    checkWidths(m_db, zipcode, juso1, juso2);
    // Key 0 asks for a new row, which is why update must be given the number of a stored one.
    return CodeTable(m_db, kFavourites)
        .store(0, {{u"ZIPCODE"_s, zipcode}, {u"JUSO1"_s, juso1}, {u"JUSO2"_s, juso2}});
}

void Favourites::update(int num, const QString &zipcode, const QString &juso1, const QString &juso2) const
{
    checkWidths(m_db, zipcode, juso1, juso2);
    CodeTable(m_db, kFavourites).store(num, {{u"ZIPCODE"_s, zipcode}, {u"JUSO1"_s, juso1}, {u"JUSO2"_s, juso2}});
}

void Favourites::remove(int num) const
{
    CodeTable(m_db, kFavourites).remove(num);
}
