/*
 * Loads, stores and deletes member rows of TB_CUSTOMER, and lists the groups a member can be put
 * in. One column list drives the SELECT, the INSERT and the UPDATE, while two helpers carry the
 * values between a record and those columns by name. Saving checks the typed texts first, then
 * inserts or updates depending on whether the record has an id, and commits. The static insert and
 * delete run in the caller's transaction and leave the commit to it, so they can be part of a
 * larger unit of work.
 */
#include "members/Members.h"

#include "store/DocumentCodes.h"
#include "store/TextWidths.h"

#include <QStringList>

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// save() and insertRow() split this text at comma plus blank to build their statements, so every
// separator, also at the breaks between the literals, must be exactly that. A column added here
// also needs its line in bindMember() and readMember().
const QString kColumns = u"CUSTOMERIDNO, GROUPIDNO, CARDNO, CUSTNAME, HP, HOMETEL, HOMEZIPCODE, HOMEJUSO1, "
                         "HOMEJUSO2, OFFICENAME, OFFPOSITION, OFFICETEL, OFFICEEX, OFFICEZIPCODE, OFFICEJUSO1, "
                         "OFFICEJUSO2, CARNUMBER, BIRTHDAY, BSL, YBIRTHDAY, MARRYDAY, MSL, YMARRYDAY, NAI, FM, "
                         "EMAIL, DMSMS, DMEMAIL, DMPOST, DMTO, MEMO1, TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT, "
                         "ORDCNT, REGDATE, LASTORDER, PICINDX"_s;

// A date column: NULL for an empty date.
fb::Value dateValue(const QDate &d)
{
    // A null QDate and an impossible date are both invalid, so either one is written as NULL.
    return d.isValid() ? fb::Value(d) : fb::Value();
}

// Binds by name, so the order here is free, but each name must match a placeholder made from
// kColumns. The same binding serves both statements: CUSTOMERIDNO is an inserted value in one and
// the WHERE key in the other.
void bindMember(fb::Statement &st, const MemberRecord &m)
{
    st.set(u"CUSTOMERIDNO"_s, m.id)
        .set(u"GROUPIDNO"_s, m.groupId)
        .set(u"CARDNO"_s, m.cardNo)
        .set(u"CUSTNAME"_s, m.custName)
        .set(u"HP"_s, m.hp)
        .set(u"HOMETEL"_s, m.homeTel)
        .set(u"HOMEZIPCODE"_s, m.homeZipCode)
        .set(u"HOMEJUSO1"_s, m.homeJuso1)
        .set(u"HOMEJUSO2"_s, m.homeJuso2)
        .set(u"OFFICENAME"_s, m.officeName)
        .set(u"OFFPOSITION"_s, m.offPosition)
        .set(u"OFFICETEL"_s, m.officeTel)
        .set(u"OFFICEEX"_s, m.officeEx)
        .set(u"OFFICEZIPCODE"_s, m.officeZipCode)
        .set(u"OFFICEJUSO1"_s, m.officeJuso1)
        .set(u"OFFICEJUSO2"_s, m.officeJuso2)
        .set(u"CARNUMBER"_s, m.carNumber)
        .set(u"BIRTHDAY"_s, dateValue(m.birthday))
        .set(u"BSL"_s, m.bsl)
        .set(u"YBIRTHDAY"_s, dateValue(m.yBirthday))
        .set(u"MARRYDAY"_s, dateValue(m.marryDay))
        .set(u"MSL"_s, m.msl)
        .set(u"YMARRYDAY"_s, dateValue(m.yMarryDay))
        .set(u"NAI"_s, m.nai)
        .set(u"FM"_s, m.fm)
        .set(u"EMAIL"_s, m.email)
        .set(u"DMSMS"_s, m.dmSms)
        .set(u"DMEMAIL"_s, m.dmEmail)
        .set(u"DMPOST"_s, m.dmPost)
        .set(u"DMTO"_s, m.dmTo)
        .set(u"MEMO1"_s, m.memo1)
        .set(u"TOTAMOUNT"_s, m.totAmount)
        .set(u"MISUPAY"_s, m.misuPay)
        .set(u"BONUSPOINT"_s, m.bonusPoint)
        .set(u"ISSUEDCNT"_s, m.issuedCnt)
        .set(u"ORDCNT"_s, m.ordCnt)
        .set(u"REGDATE"_s, dateValue(m.regDate))
        .set(u"LASTORDER"_s, dateValue(m.lastOrder))
        .set(u"PICINDX"_s, m.picIndx);
}

// Expects the result set to stand on a row already, and a SELECT that names every column read
// here; load() provides both through kColumns.
MemberRecord readMember(const fb::ResultSet &rs)
{
    MemberRecord m;
    // Looks a column up by name, so the reads below don't depend on the order of kColumns.
    const auto v = [&rs](const QString &column) -> const fb::Value & { return rs.value(column); };
    m.id = v(u"CUSTOMERIDNO"_s).toInt();
    m.groupId = v(u"GROUPIDNO"_s).toInt();
    m.cardNo = v(u"CARDNO"_s).toText();
    m.custName = v(u"CUSTNAME"_s).toText();
    m.hp = v(u"HP"_s).toText();
    m.homeTel = v(u"HOMETEL"_s).toText();
    m.homeZipCode = v(u"HOMEZIPCODE"_s).toText();
    m.homeJuso1 = v(u"HOMEJUSO1"_s).toText();
    m.homeJuso2 = v(u"HOMEJUSO2"_s).toText();
    m.officeName = v(u"OFFICENAME"_s).toText();
    m.offPosition = v(u"OFFPOSITION"_s).toText();
    m.officeTel = v(u"OFFICETEL"_s).toText();
    m.officeEx = v(u"OFFICEEX"_s).toText();
    m.officeZipCode = v(u"OFFICEZIPCODE"_s).toText();
    m.officeJuso1 = v(u"OFFICEJUSO1"_s).toText();
    m.officeJuso2 = v(u"OFFICEJUSO2"_s).toText();
    m.carNumber = v(u"CARNUMBER"_s).toText();
    m.birthday = v(u"BIRTHDAY"_s).toDate();
    m.bsl = v(u"BSL"_s).toText();
    m.yBirthday = v(u"YBIRTHDAY"_s).toDate();
    m.marryDay = v(u"MARRYDAY"_s).toDate();
    m.msl = v(u"MSL"_s).toText();
    m.yMarryDay = v(u"YMARRYDAY"_s).toDate();
    m.nai = v(u"NAI"_s).toInt();
    m.fm = v(u"FM"_s).toText();
    m.email = v(u"EMAIL"_s).toText();
    m.dmSms = v(u"DMSMS"_s).toBool();
    m.dmEmail = v(u"DMEMAIL"_s).toBool();
    m.dmPost = v(u"DMPOST"_s).toBool();
    m.dmTo = v(u"DMTO"_s).toInt();
    m.memo1 = v(u"MEMO1"_s).toText();
    m.totAmount = v(u"TOTAMOUNT"_s).toMoney();
    m.misuPay = v(u"MISUPAY"_s).toMoney();
    m.bonusPoint = v(u"BONUSPOINT"_s).toMoney();
    m.issuedCnt = v(u"ISSUEDCNT"_s).toInt();
    m.ordCnt = v(u"ORDCNT"_s).toInt();
    m.regDate = v(u"REGDATE"_s).toDate();
    m.lastOrder = v(u"LASTORDER"_s).toDate();
    m.picIndx = v(u"PICINDX"_s).toInt();
    return m;
}

// The member's typed texts with the captions of the member record.
QList<TextField> typedTexts(const MemberRecord &m)
{
    // Only the texts listed here are measured against their columns; BSL, MSL and FM are left out.
    // Both lines of an address share one caption, so a message about either reads the same.
    return {
        {u"CUSTNAME"_s, u"고객성명"_s, m.custName},      {u"CARDNO"_s, u"카드번호"_s, m.cardNo},
        {u"HP"_s, u"이동전화"_s, m.hp},                  {u"HOMETEL"_s, u"자택전화"_s, m.homeTel},
        {u"HOMEZIPCODE"_s, u"자택 우편번호"_s, m.homeZipCode}, {u"HOMEJUSO1"_s, u"자택주소"_s, m.homeJuso1},
        {u"HOMEJUSO2"_s, u"자택주소"_s, m.homeJuso2},     {u"CARNUMBER"_s, u"차번"_s, m.carNumber},
        {u"EMAIL"_s, u"전자우편"_s, m.email},            {u"OFFICENAME"_s, u"직장명"_s, m.officeName},
        {u"OFFPOSITION"_s, u"직위"_s, m.offPosition},     {u"OFFICETEL"_s, u"직장전화"_s, m.officeTel},
        {u"OFFICEEX"_s, u"내선"_s, m.officeEx},          {u"OFFICEZIPCODE"_s, u"직장 우편번호"_s, m.officeZipCode},
        {u"OFFICEJUSO1"_s, u"직장주소"_s, m.officeJuso1}, {u"OFFICEJUSO2"_s, u"직장주소"_s, m.officeJuso2},
        {u"MEMO1"_s, u"메모"_s, m.memo1, true},
    };
}

} // namespace

// Only a reference is kept, so the attachment must outlive this object.
Members::Members(const fb::Attachment &db) : m_db(db) {}

std::optional<MemberRecord> Members::load(int id) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT "_s + kColumns + u" FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :CUSTOMERIDNO"_s);
    st.set(u"CUSTOMERIDNO"_s, id);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    MemberRecord member = readMember(rs);
    // A second row means the id is not unique. The caller gets nothing rather than an arbitrary
    // one of the two, which a later save() would write over both.
    if (rs.next())
        return std::nullopt;
    return member;
}

void Members::save(MemberRecord &member) const
{
    // The text-message hand-off separates a recipient's name from the number with ';' (reports/uSendSms.h).
    if (member.custName.contains(u';'))
        throw fb::Error(u"고객성명에는 ';' 문자를 입력할 수 없습니다."_s);
    // Both refusals come before any write. The column widths are read from the database in the
    // same transaction that then stores the row.
    fb::Transaction tr(m_db);
    const QString tooLong = memberTextProblem(textColumnWidths(tr, u"TB_CUSTOMER"_s), member);
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    if (member.id == 0) {
        // insertRow() sets the id before it executes, so it works on a copy. If the insert or the
        // commit throws, the caller's record still has id 0 and the next save() inserts again
        // instead of updating a row that doesn't exist.
        MemberRecord stored = member;
        insertRow(tr, stored);
        tr.commit();
        // Handed back only after the commit has succeeded.
        member.id = stored.id;
        return;
    }
    QStringList assignments;
    for (const QString &column : kColumns.split(u", "_s)) {
        // The key stays out of the SET list and appears only in the WHERE clause. The result reads
        // "GROUPIDNO = :GROUPIDNO, CARDNO = :CARDNO, ...".
        if (column != u"CUSTOMERIDNO"_s)
            assignments << column + u" = :"_s + column;
    }
    fb::Statement st(tr, u"UPDATE TB_CUSTOMER SET "_s + assignments.join(u", "_s)
                             + u" WHERE CUSTOMERIDNO = :CUSTOMERIDNO"_s);
    bindMember(st, member);
    st.execute();
    tr.commit();
}

void Members::insertRow(fb::Transaction &tr, MemberRecord &member)
{
    // Firebird generators stand outside transaction control: two desks never draw the same value,
    // and a rollback doesn't give it back, so gaps in the ids are normal.
    const int id = int(fb::generatorValue(tr, u"GEN_TB_CUSTOMER_IDNO"_s));
    QStringList params;
    for (const QString &column : kColumns.split(u", "_s))
        params << u':' + column;
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER ("_s + kColumns + u") VALUES ("_s + params.join(u", "_s) + u')');
    // Must come before bindMember(), which takes CUSTOMERIDNO from the record. The id remains in
    // the record even when execute() throws.
    member.id = id;
    bindMember(st, member);
    st.execute();
}

QString memberTextProblem(const QHash<QString, int> &widths, const MemberRecord &member)
{
    // Takes the widths as an argument, so a caller of insertRow() can read them in its own
    // transaction and run the same check as save().
    return textWidthProblem(widths, typedTexts(member));
}

bool Members::isCardHeldByAnother(const QString &cardNo) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT COUNT(*) AS CNT FROM TB_CUSTOMER WHERE  CARDNO=:CARDNO"_s);
    st.set(u"CARDNO"_s, cardNo);
    auto rs = st.query();
    const qint64 count = rs.next() ? rs.value(0).toInt64() : 0;
    rs.close();
    tr.commit();
    // The member's own stored row accounts for one, so only a second row means a clash. Before
    // that row is stored, a single other holder would give 1 and go unnoticed.
    return count > 1;
}

bool Members::removeRow(fb::Transaction &tr, int id)
{
    fb::Statement st(tr, u"DELETE FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :ID"_s);
    st.set(u"ID"_s, id);
    // The number of deleted rows tells a real delete from an id that matched nothing. Nothing is
    // final until the caller commits.
    return st.execute() > 0;
}

QList<MemberGroupChoice> Members::groupChoices() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // The loop below reads by position, so the id must stay first and the name second in this
    // list.
    fb::Statement st(tr, u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPYN = 0 "
                         "ORDER BY CUSTGROUPIDNO"_s);
    auto rs = st.query();
    QList<MemberGroupChoice> groups;
    while (rs.next())
        groups.append({rs.value(0).toInt(), rs.value(1).toText()});
    rs.close();
    tr.commit();
    return groups;
}

QString padCardNo(const QString &text, int cardNoLength)
{
    const QString card = text.trimmed();
    // Empty text has to leave here, or the padding would turn a missing card number into a row of
    // zeros. With a length of 8, " 123 " is trimmed to "123" and becomes "00000123".
    if (card.isEmpty() || card.size() >= cardNoLength)
        return card;
    return card.rightJustified(cardNoLength, u'0');
}
