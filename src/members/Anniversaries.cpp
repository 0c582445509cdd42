/*
 * Works out each member's birthday, wedding anniversary and age for the current year and stores
 * them. The refresh first reads all members into memory, then goes through them one by one,
 * writing only the dates that could be worked out. Each member is updated in a transaction of its
 * own, so those already done stay stored if a later one fails.
 */
#include "members/Anniversaries.h"

#include "store/DateText.h"
#include "store/uSolarLunar.h"

#include <QStringList>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kLunar = u"음"_s;

struct MemberDates
{
    qint64 id = 0;
    QDate birthday;
    QDate marryday;
    QString bsl;
    QString msl;
};

// The whole list is copied out and the read transaction ended before the first update starts.
std::vector<MemberDates> readMembers(const fb::Attachment &db)
{
    std::vector<MemberDates> members;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO, BIRTHDAY, MARRYDAY, BSL, MSL, YBIRTHDAY, YMARRYDAY, NAI "
                         "FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"_s);
    auto rs = st.query();
    while (rs.next()) {
        members.push_back({rs.value(u"CUSTOMERIDNO"_s).toInt64(), rs.value(u"BIRTHDAY"_s).toDate(),
                           rs.value(u"MARRYDAY"_s).toDate(), rs.value(u"BSL"_s).toText(),
                           rs.value(u"MSL"_s).toText()});
    }
    rs.close();
    tr.commit();
    return members;
}

// An invalid stored date gives an invalid result, which refresh takes as "nothing to write". Only
// the exact mark "음" selects the lunar calendar; any other text, also an empty one, does not.
QDate thisYear(const QDate &stored, const QString &calendar, const QDate &today)
{
    if (!stored.isValid())
        return {};
    return ThisYearDate(stored.toString(kDateFormat), calendar == kLunar, today);
}

} // namespace

Anniversaries::Anniversaries(const fb::Attachment &db) : m_db(db) {}

int Anniversaries::refresh(const QDate &today, const AnniversaryProgress &progress) const
{
    const std::vector<MemberDates> members = readMembers(m_db);
    const int total = int(members.size());
    if (progress)
        progress(0, total);

    int stored = 0;
    for (int row = 0; row < total; ++row) {
        const MemberDates &m = members[std::size_t(row)];
        const QDate birthday = thisYear(m.birthday, m.bsl, today);
        const QDate marryday = thisYear(m.marryday, m.msl, today);
        if (birthday.isValid() || marryday.isValid()) {
            // The SET list names just the columns that get a value, so the conditions here and at
            // the st.set calls below must stay the same.
            QStringList assignments;
            if (birthday.isValid())
                assignments << u"YBIRTHDAY = :YBIRTHDAY"_s << u"NAI = :NAI"_s;
            if (marryday.isValid())
                assignments << u"YMARRYDAY = :YMARRYDAY"_s;
            fb::Transaction tr(m_db);
            fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET "_s + assignments.join(u", "_s)
                                     + u" WHERE CUSTOMERIDNO = :CUSTOMERIDNO"_s);
            if (birthday.isValid()) {
                st.set(u"YBIRTHDAY"_s, birthday);
                st.set(u"NAI"_s, AgeOf(m.birthday, today));
            }
            if (marryday.isValid())
                st.set(u"YMARRYDAY"_s, marryday);
            st.set(u"CUSTOMERIDNO"_s, m.id);
            st.execute();
            tr.commit();
            // Counted after the commit, so the result covers stored members only.
            ++stored;
        }
        // Also reported for members that were skipped, so the progress reaches the total.
        if (progress)
            progress(row + 1, total);
    }
    return stored;
}
