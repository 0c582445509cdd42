// The member search against a real embedded database: each kind, literal
// matching of typed text, dormant members, and the telephone union.

#include "members/MemberSearch.h"
#include "store/Schema.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Runs member searches on real embedded databases and compares the rows with expected ids and with
// scan(), which reads the members without the search tables. MemberSearchTest shares one small
// database between its tests, which only read it. The later tests each make their own database,
// because they write members or upgrade an older structure, and check that the tables
// TB_CUSTSEARCH and TB_CUSTSEARCHROW stay in step with TB_CUSTOMER. The last two tests look at the
// LIKE pattern and the SQL text without a database.
struct Member
{
    int id;
    QString name;
    QString homeTel;
    QString hp;
    QString officeTel;
    QString officeName;
    QString carNumber;
    int dormancy = 0;
};

class MemberSearchTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, and googletest makes a new fixture object for each test, so
    // the database hangs on static pointers. The directory is made first and deleted last, because
    // the attachment has its file open there.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_db = new fb::Attachment(fb::Attachment::open(makeEmbeddedDatabase(*s_dir)));
        // Member 3 shares the office, the start of the car number and the digits 1234 with member
        // 1 but is dormant, so a search that forgets dormancy lists it. Members 4 and 5 hold the
        // characters that mean something to SQL or LIKE, and member 6 has nothing but a name.
        const Member members[] = {
            {1, u"김철수"_s, u"02-555-1234"_s, u"010-1234-5678"_s, {}, u"포미상사"_s, u"12가3456"_s},
            {2, u"이영희"_s, u"031-777-9999"_s, u"010-2222-3333"_s, u"02-888-1234"_s, u"한빛은행"_s, u"34나7890"_s},
            {3, u"박휴면"_s, u"02-111-1234"_s, u"010-1234-0000"_s, u"02-999-1234"_s, u"포미상사"_s, u"12가9999"_s,
             1},
            {4, u"O'Brien"_s, {}, u"010-4444-5555"_s, {}, u"100% 체육"_s, {}},
            {5, u"최민수"_s, {}, u"010-6666-7777"_s, {}, u"100원 상회"_s, u"56다_123"_s},
            {6, u"정없음"_s, {}, {}, {}, {}, {}},
        };
        fb::Transaction tr(*s_db);
        for (const Member &m : members) {
            fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, OFFICETEL,"
                                 u" OFFICENAME, CARNUMBER, BIRTHDAY, HOMEJUSO1, HOMEJUSO2, OFFICEJUSO2, DORMANCY)"
                                 u" VALUES (:id, :name, :home, :hp, :office, :officeName, :car, :birthday,"
                                 u" :juso1, :juso2, :officeJuso2, :dormancy)"_s);
            // A field left as {} above is a null QString and is stored as NULL. An empty but
            // non-null text would be stored as empty text, which a search for "" does match.
            auto text = [](const QString &s) { return s.isNull() ? fb::Value() : fb::Value(s); };
            // Birthday and addresses are filled for the telephone test below. The space that ends
            // the first address line matters: the two lines are joined as they are, so it alone
            // separates 중구 from 1-2.
            st.set(u"id"_s, m.id)
                .set(u"name"_s, m.name)
                .set(u"home"_s, text(m.homeTel))
                .set(u"hp"_s, text(m.hp))
                .set(u"office"_s, text(m.officeTel))
                .set(u"officeName"_s, text(m.officeName))
                .set(u"car"_s, text(m.carNumber))
                .set(u"birthday"_s, m.id == 1 ? fb::Value(QDate(1980, 3, 9)) : fb::Value())
                .set(u"juso1"_s, m.id == 1 ? fb::Value(u"서울시 중구 "_s) : fb::Value())
                .set(u"juso2"_s, m.id == 1 || m.id == 2 ? fb::Value(u"1-2"_s) : fb::Value())
                .set(u"officeJuso2"_s, m.id == 1 ? fb::Value(u"3층"_s) : fb::Value())
                .set(u"dormancy"_s, m.dormancy);
            st.execute();
        }
        tr.commit();
    }

    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_dir;
    }

    // The members found; the search through the pieces must list exactly
    // the rows, in the order, of the selection that reads every member.
    static QList<int> ids(MemberSearchKind kind, const QString &text)
    {
        fb::Transaction tr(*s_db, fb::TxOptions::readOnlyCommitted());
        const QList<MemberSearchRow> rows = MemberSearch(*s_db).search(tr, kind, text);
        // Compared before the sort below, so a difference in order fails as well as a missing,
        // extra or altered row.
        EXPECT_EQ(rows, MemberSearch(*s_db).scan(tr, kind, text)) << int(kind) << " " << text.toStdString();
        QList<int> found;
        for (const MemberSearchRow &r : rows)
            found << r.id;
        // The search has an order of its own, while the expected lists are written by ascending
        // id.
        std::sort(found.begin(), found.end());
        return found;
    }

    static QTemporaryDir *s_dir;
    static fb::Attachment *s_db;
};

QTemporaryDir *MemberSearchTest::s_dir = nullptr;
fb::Attachment *MemberSearchTest::s_db = nullptr;

TEST_F(MemberSearchTest, EachKindFindsActiveMembersWhoseFieldContainsTheText)
{
    struct Case
    {
        MemberSearchKind kind;
        QString text;
        QList<int> expected;
    };
    // The lists are compared whole, so a member too many fails like one too few. 수 is in both 김철수
    // and 최민수, hence 1 and 5. One-character names and short numbers such as 888 are among the
    // texts because they are shorter than the pieces the search table holds.
    const Case cases[] = {
        {MemberSearchKind::Name, u"철"_s, {1}},
        {MemberSearchKind::Name, u"수"_s, {1, 5}},
        {MemberSearchKind::Name, u"휴면"_s, {}},             // only a dormant member has it
        {MemberSearchKind::Name, u""_s, {1, 2, 4, 5, 6}},   // everyone active
        {MemberSearchKind::OfficeName, u"포미"_s, {1}},      // member 3 is dormant
        {MemberSearchKind::OfficeName, u"100"_s, {4, 5}},
        {MemberSearchKind::OfficeName, u""_s, {1, 2, 4, 5}}, // NULL never contains anything
        {MemberSearchKind::CarNumber, u"12가"_s, {1}},
        {MemberSearchKind::CarNumber, u"7890"_s, {2}},
        {MemberSearchKind::Phone, u"5678"_s, {1}},
        {MemberSearchKind::Phone, u"9999"_s, {2}},           // home number only
        {MemberSearchKind::Phone, u"888"_s, {2}},            // work number only
        {MemberSearchKind::Phone, u"1234"_s, {1, 2}},        // home+mobile (1), work (2); 3 is dormant
        {MemberSearchKind::Phone, u"010-"_s, {1, 2, 4, 5}},
        {MemberSearchKind::Phone, u"없는번호"_s, {}},
        {MemberSearchKind::Phone, u"1234-5678"_s, {1}},      // several pieces: the rarest is read
        {MemberSearchKind::Phone, u"-1234"_s, {1, 2}},
        {MemberSearchKind::Phone, u"010-1234-0000"_s, {}},  // whole number of the dormant member
        {MemberSearchKind::Name, u"김철수"_s, {1}},
        {MemberSearchKind::Name, u"철수김"_s, {}},           // every piece held, not in this order
        {MemberSearchKind::OfficeName, u"상사"_s, {1}},
        {MemberSearchKind::CarNumber, u"가3"_s, {1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(c.kind, c.text), c.expected) << int(c.kind) << " " << c.text.toStdString();
}

TEST_F(MemberSearchTest, TypedTextIsMatchedLiterally)
{
    struct Case
    {
        MemberSearchKind kind;
        QString text;
        QList<int> expected;
    };
    // An unescaped % would match any text and an unescaped _ any character, so finding just one
    // member shows that both were taken as typed. Escaping also lengthens the pattern: 10000
    // percent signs become 20000 characters, plus the two outer wildcards.
    const Case cases[] = {
        {MemberSearchKind::Name, u"O'B"_s, {4}},
        {MemberSearchKind::Name, u"'"_s, {4}},
        {MemberSearchKind::Name, u"' OR ''='"_s, {}},
        {MemberSearchKind::OfficeName, u"100%"_s, {4}},   // not "100 followed by anything"
        {MemberSearchKind::OfficeName, u"%"_s, {4}},
        {MemberSearchKind::CarNumber, u"_"_s, {5}},        // not "any one character"
        {MemberSearchKind::CarNumber, u"\\"_s, {}},
        {MemberSearchKind::Phone, u"%'_"_s, {}},
        // Longer than any telephone column.
        {MemberSearchKind::Phone, QString(80, u'1'), {}},
        // Longer than the pattern's own type: nothing found, no error.
        {MemberSearchKind::Name, QString(10000, u'a'), {}},
        {MemberSearchKind::Name, QString(10000, u'가'), {}},
        {MemberSearchKind::OfficeName, QString(10000, u'%'), {}},
        {MemberSearchKind::CarNumber, QString(31, u'1'), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(c.kind, c.text), c.expected) << int(c.kind) << " " << c.text.toStdString();
}

TEST_F(MemberSearchTest, TelephoneListsAMemberOnceWithEveryColumn)
{
    // Member 1 has 1234 in both the home and the mobile number.
    const QList<MemberSearchRow> rows = MemberSearch(*s_db).search(MemberSearchKind::Phone, u"1234"_s);
    ASSERT_EQ(rows.size(), 2);
    const auto first = std::find_if(rows.begin(), rows.end(), [](const MemberSearchRow &r) { return r.id == 1; });
    ASSERT_NE(first, rows.end());
    // officeTel is left unset because the column is NULL for member 1. The comparison covers the
    // whole row, so a field filled by mistake would fail too.
    MemberSearchRow expected;
    expected.id = 1;
    expected.name = u"김철수"_s;
    expected.homeTel = u"02-555-1234"_s;
    expected.hp = u"010-1234-5678"_s;
    expected.birthday = QDate(1980, 3, 9);
    expected.carNumber = u"12가3456"_s;
    expected.officeName = u"포미상사"_s;
    expected.homeJuso = u"서울시 중구 1-2"_s;
    expected.officeJuso = u"3층"_s; // a missing first line counts as empty text
    EXPECT_EQ(*first, expected);

    // Member 2 has just the second line of the home address and no office address. A missing line
    // must not turn the joined text into NULL, so 1-2 stays and the office address is empty.
    const auto second = std::find_if(rows.begin(), rows.end(), [](const MemberSearchRow &r) { return r.id == 2; });
    ASSERT_NE(second, rows.end());
    EXPECT_EQ(second->homeJuso, u"1-2"_s);
    EXPECT_EQ(second->officeJuso, u""_s);
    EXPECT_FALSE(second->birthday.isValid());
}

// Both indexes of the pieces in use: without the one by member, every member
// written would read all the pieces.
int activePieceIndexes(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // Firebird marks an inactive index with a nonzero value and may leave the column NULL for an
    // active one, so NULL is read as 0 here.
    fb::Statement st(tr, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TB_CUSTSEARCH'"
                         u" AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 AND RDB$INDEX_ID IS NOT NULL"_s);
    return (*st.executeReturning())[0].toInt();
}

// The pieces follow every writer of the member row, in its transaction.
TEST(MemberSearchPieces, FollowTheMemberRow)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    auto run = [&](const QString &sql) {
        fb::Transaction tr(db);
        tr.execute(sql);
        tr.commit();
    };
    auto found = [&](MemberSearchKind kind, const QString &text) {
        QList<int> ids;
        for (const MemberSearchRow &r : MemberSearch(db).search(kind, text))
            ids << r.id;
        return ids;
    };
    auto pieces = [&]() {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_CUSTSEARCH"_s);
        return (*st.executeReturning())[0].toInt64();
    };
    EXPECT_EQ(activePieceIndexes(db), 2);
    // Plain SQL, not the code that saves members, so the database itself has to keep the pieces.
    // The count of 12 below fits pieces of two characters for names, 홍길 and 길동, and of four for
    // numbers: the 13 characters of 010-1111-2222 give 13 - 4 + 1 = 10, from 010- to 2222.
    run(u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DORMANCY) VALUES (7, '홍길동', '010-1111-2222', 0)"_s);
    EXPECT_EQ(found(MemberSearchKind::Phone, u"1111"_s), QList<int>{7});
    // 2 name pieces; 10 pieces of the number, "1111" once.
    EXPECT_EQ(pieces(), 12);

    // A rolled-back change leaves the pieces as they were.
    {
        fb::Transaction tr(db);
        // The block ends without commit(), so the transaction is rolled back.
        tr.execute(u"UPDATE TB_CUSTOMER SET HP = '010-3333-4444' WHERE CUSTOMERIDNO = 7"_s);
    }
    EXPECT_EQ(found(MemberSearchKind::Phone, u"1111"_s), QList<int>{7});

    // One statement takes 1111 out of the mobile number and brings it in with the home number. The
    // piece has to be there afterwards, whichever of the two is handled first.
    run(u"UPDATE TB_CUSTOMER SET HP = '010-3333-4444', HOMETEL = '02-123-1111' WHERE CUSTOMERIDNO = 7"_s);
    EXPECT_EQ(found(MemberSearchKind::Phone, u"2222"_s), QList<int>{});
    EXPECT_EQ(found(MemberSearchKind::Phone, u"3333"_s), QList<int>{7});
    EXPECT_EQ(found(MemberSearchKind::Phone, u"1111"_s), QList<int>{7}); // now from the home number

    // Totals and other columns leave the pieces alone.
    const qint64 before = pieces();
    run(u"UPDATE TB_CUSTOMER SET TOTAMOUNT = 50000, MEMO1 = '메모' WHERE CUSTOMERIDNO = 7"_s);
    EXPECT_EQ(pieces(), before);

    // The names share 홍길 and differ in the second piece, so the old one has to go and the new one
    // has to come.
    run(u"UPDATE TB_CUSTOMER SET CUSTNAME = '홍길순' WHERE CUSTOMERIDNO = 7"_s);
    EXPECT_EQ(found(MemberSearchKind::Name, u"길동"_s), QList<int>{});
    EXPECT_EQ(found(MemberSearchKind::Name, u"길순"_s), QList<int>{7});

    run(u"DELETE FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 7"_s);
    EXPECT_EQ(pieces(), 0);
    EXPECT_EQ(found(MemberSearchKind::Phone, u"3333"_s), QList<int>{});
}

// A database from before the pieces: the search reads every member until
// the step at connect has made them, and finds the same members after.
TEST(MemberSearchPieces, ExistingDatabaseGetsThemAtConnect)
{
    QTemporaryDir dir;
    // Made at 0, so upgradeStructure() has work to do. It does not make the pieces, as
    // hasMemberSearchPieces() shows below; that is left to upgradeMemberSearch().
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir, u"old.fdb"_s, 0));
    ASSERT_EQ(upgradeStructure(db), UpgradeResult::Upgraded);
    {
        fb::Transaction tr(db);
        for (int id = 1; id <= 300; ++id) {
            fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, CARNUMBER, DORMANCY)"
                                 u" VALUES (:id, :name, :hp, :car, 0)"_s);
            // The numbers follow from the id: member 10 gets 010-0070-0130 and member 100 gets
            // 010-0700-1300, so the searches below have known matches. Every third member has no
            // car number, which puts NULLs among the rows.
            st.set(u"id"_s, id)
                .set(u"name"_s, u"회원%1"_s.arg(id))
                .set(u"hp"_s, u"010-%1-%2"_s.arg(id * 7 % 10000, 4, 10, QChar(u'0')).arg(id * 13 % 10000, 4, 10, QChar(u'0')))
                .set(u"car"_s, id % 3 == 0 ? fb::Value() : fb::Value(u"%1가%2"_s.arg(id % 90).arg(id)));
            st.execute();
        }
        tr.commit();
    }
    // The texts range from a whole group of digits down to a single character, so both long and
    // very short texts are compared before and after the upgrade.
    const QStringList phones{u"0070"_s, u"010-0"_s, u"1300"_s, u"-0"_s, u"0"_s};
    const QStringList names{u"회원1"_s, u"원2"_s, u"99"_s, u"회"_s};
    auto all = [&]() {
        QList<QList<MemberSearchRow>> results;
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        for (const QString &t : phones) {
            results << MemberSearch(db).search(tr, MemberSearchKind::Phone, t);
            EXPECT_EQ(results.back(), MemberSearch(db).scan(tr, MemberSearchKind::Phone, t)) << t.toStdString();
        }
        for (const QString &t : names) {
            results << MemberSearch(db).search(tr, MemberSearchKind::Name, t);
            results << MemberSearch(db).search(tr, MemberSearchKind::CarNumber, t);
        }
        return results;
    };
    const auto before = all();
    {
        // The block ends this reading transaction before the upgrade changes the structure.
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        EXPECT_FALSE(hasMemberSearchPieces(tr));
    }
    const UpgradeReport report = upgradeMemberSearch(db);
    EXPECT_EQ(report.result, UpgradeResult::Upgraded) << report.problems.join(u'\n').toStdString();
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        EXPECT_TRUE(hasMemberSearchPieces(tr));
    }
    EXPECT_EQ(all(), before);
    // Guards against two equal but empty results. The first list is for 0070, which member 10 has
    // in its number.
    EXPECT_FALSE(before[0].isEmpty());
    EXPECT_EQ(activePieceIndexes(db), 2);
    EXPECT_EQ(upgradeMemberSearch(db).result, UpgradeResult::NotNeeded);
}

// The narrow copy of every member, as the member rows give it: the same
// rows read both ways, as text.
QStringList searchRows(const fb::Attachment &db, bool copy)
{
    // Both statements give the same 11 columns in the same order, sorted by id, so the lists can
    // be compared line by line. The COALESCE calls make a missing address line empty text, so a
    // member without an address yields '' and not NULL; as NULL is written out as <null>, the copy
    // has to hold empty text there as well.
    const QString sql = copy ? u"SELECT CUSTOMERIDNO, DORMANCY, CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME,"
                               u" CARNUMBER, BIRTHDAY, HOMEJUSO, OFFICEJUSO FROM TB_CUSTSEARCHROW ORDER BY 1"_s
                             : u"SELECT CUSTOMERIDNO, DORMANCY, CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME,"
                               u" CARNUMBER, BIRTHDAY, COALESCE(HOMEJUSO1, '') || COALESCE(HOMEJUSO2, ''),"
                               u" COALESCE(OFFICEJUSO1, '') || COALESCE(OFFICEJUSO2, '') FROM TB_CUSTOMER ORDER BY 1"_s;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    QStringList rows;
    while (rs.next()) {
        QStringList cells;
        for (int c = 0; c < 11; ++c)
            cells << (rs.value(c).isNull() ? u"<null>"_s : rs.value(c).toText());
        rows << cells.join(u'|');
    }
    return rows;
}

// The copy follows every writer of the member row, in its transaction:
// each change below, committed, leaves the copy as the member rows are.
TEST(MemberSearchRows, FollowTheMemberRow)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    // The order matters, since later changes build on earlier ones: member 8 is inserted, made
    // dormant, emptied, renumbered to 9 and finally deleted under that number. The renumbering has
    // to move the row in the copy, not leave one under 8.
    const QString changes[] = {
        u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, HOMEJUSO1, DORMANCY) VALUES (7, '홍길동', '010-1111-2222', '서울', 0)"_s,
        u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARNUMBER, BIRTHDAY, DORMANCY) VALUES (8, '김민수', '12가3456', DATE '1990-01-02', 0)"_s,
        u"UPDATE TB_CUSTOMER SET HP = '010-3333-4444', OFFICENAME = '포미상사', OFFICEJUSO2 = '3층' WHERE CUSTOMERIDNO = 7"_s,
        u"UPDATE TB_CUSTOMER SET HOMEJUSO2 = ' 1-2', HOMETEL = '02-555-1234', OFFICETEL = '02-777-8888' WHERE CUSTOMERIDNO = 7"_s,
        u"UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = 8"_s,
        u"UPDATE TB_CUSTOMER SET CUSTNAME = NULL, CARNUMBER = NULL, BIRTHDAY = NULL WHERE CUSTOMERIDNO = 8"_s,
        u"UPDATE TB_CUSTOMER SET CUSTOMERIDNO = 9 WHERE CUSTOMERIDNO = 8"_s,
        u"UPDATE TB_CUSTOMER SET TOTAMOUNT = 5000, MEMO1 = '메모' WHERE CUSTOMERIDNO = 7"_s,
        u"DELETE FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 9"_s,
    };
    for (const QString &change : changes) {
        SCOPED_TRACE(change.toStdString());
        {
            fb::Transaction tr(db);
            tr.execute(change);
            tr.commit();
        }
        EXPECT_EQ(searchRows(db, true), searchRows(db, false));
    }
    // Two inserts and one delete leave one member. Without this check, two empty lists would have
    // passed the comparison above.
    EXPECT_EQ(searchRows(db, true).size(), 1);

    // A rolled-back change leaves the copy as it was.
    {
        fb::Transaction tr(db);
        tr.execute(u"UPDATE TB_CUSTOMER SET CUSTNAME = '바뀜' WHERE CUSTOMERIDNO = 7"_s);
    }
    EXPECT_EQ(searchRows(db, true), searchRows(db, false));
}

// A database from before the copy gets it at connect, filled with the
// members there are, and the search lists the same rows before and after.
TEST(MemberSearchRows, ExistingDatabaseGetsThemAtConnect)
{
    QTemporaryDir dir;
    // Made at 4, so that step 5 is the one still open; upgradeSchema() below has to report exactly
    // that step.
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir, u"old.fdb"_s, 4));
    {
        fb::Transaction tr(db);
        for (int id = 1; id <= 120; ++id) {
            fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, HOMEJUSO1, OFFICENAME, DORMANCY)"
                                 u" VALUES (:id, :name, :hp, :juso, :office, :dormant)"_s);
            // The remainders mix the cases: even ids have no address, every third has no office
            // and every tenth is dormant. Member 10, for example, is dormant, has no address and
            // gets the office 센터3.
            st.set(u"id"_s, id)
                .set(u"name"_s, u"회원%1"_s.arg(id))
                .set(u"hp"_s, u"010-%1-%2"_s.arg(id * 7 % 10000, 4, 10, QChar(u'0')).arg(id * 13 % 10000, 4, 10, QChar(u'0')))
                .set(u"juso"_s, id % 2 ? fb::Value(u"주소%1"_s.arg(id)) : fb::Value())
                .set(u"office"_s, id % 3 ? fb::Value(u"센터%1"_s.arg(id % 7)) : fb::Value())
                .set(u"dormant"_s, id % 10 == 0 ? 1 : 0);
            st.execute();
        }
        tr.commit();
    }
    // The insert above gives no car number, so the last search has to come out empty both before
    // and after the upgrade.
    const struct
    {
        MemberSearchKind kind;
        QString text;
    } texts[] = {{MemberSearchKind::Phone, u"7"_s}, {MemberSearchKind::Phone, u"010-0"_s},
                 {MemberSearchKind::Name, u"회"_s}, {MemberSearchKind::Name, u"원1"_s},
                 {MemberSearchKind::OfficeName, u"센"_s}, {MemberSearchKind::CarNumber, u"1"_s}};
    const auto all = [&]() {
        QList<QList<MemberSearchRow>> results;
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        for (const auto &t : texts) {
            results << MemberSearch(db).search(tr, t.kind, t.text);
            EXPECT_EQ(results.back(), MemberSearch(db).scan(tr, t.kind, t.text)) << t.text.toStdString();
            // The first rows of a search are the first of the whole list.
            EXPECT_EQ(MemberSearch(db).search(tr, t.kind, t.text, 7), results.back().mid(0, 7)) << t.text.toStdString();
        }
        return results;
    };
    const auto before = all();
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        EXPECT_FALSE(hasMemberSearchRows(tr));
    }
    // upgradeSchema() runs the open steps itself, which is why the direct call to
    // upgradeMemberSearchRows() at the end finds nothing left to do.
    const SchemaUpgrade upgrade = upgradeSchema(db);
    EXPECT_EQ(upgrade.applied, QList<int>{5}) << upgrade.problems.join(u'\n').toStdString();
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        EXPECT_TRUE(hasMemberSearchRows(tr));
    }
    EXPECT_EQ(searchRows(db, true), searchRows(db, false));
    // All 120 members, the 12 dormant ones included: the copy keeps their rows with the DORMANCY
    // column, and leaving them out is up to the search.
    EXPECT_EQ(searchRows(db, true).size(), 120);
    EXPECT_EQ(all(), before);
    // The third list is the name search for 회, which every member's name contains, so an empty
    // result would mean the comparison proved nothing.
    EXPECT_FALSE(before[2].isEmpty());
    EXPECT_EQ(upgradeMemberSearchRows(db).result, UpgradeResult::NotNeeded);
}

TEST(MemberSearchPattern, EscapesTheWildcardsAndTheEscapeCharacter)
{
    // Empty text gives two wildcards, which match any value but NULL.
    EXPECT_EQ(memberSearchPattern(u""_s), u"%%"_s);
    EXPECT_EQ(memberSearchPattern(u"12가"_s), u"%12가%"_s);
    // C++ doubles each backslash here: the text a%b_c\d' becomes %a\%b\_c\\d'%. The apostrophe
    // stays as it is, because the pattern reaches the statement as a parameter and needs no
    // quoting.
    EXPECT_EQ(memberSearchPattern(u"a%b_c\\d'"_s), u"%a\\%b\\_c\\\\d'%"_s);
}

TEST(MemberSearchSql, TheTypedTextNeverEntersTheStatement)
{
    for (MemberSearchKind kind : {MemberSearchKind::Name, MemberSearchKind::Phone, MemberSearchKind::OfficeName,
                                  MemberSearchKind::CarNumber}) {
        // The function is given the kind alone, so typed text can reach the statement only through
        // the :pattern parameter. Each kind also has to mention DORMANCY, or dormant members would
        // be listed.
        const QString sql = memberSearchSql(kind);
        EXPECT_TRUE(sql.contains(u":pattern"_s));
        EXPECT_TRUE(sql.contains(u"DORMANCY"_s));
    }
    // The three telephone columns are looked at in one reading of the members.
    EXPECT_EQ(memberSearchSql(MemberSearchKind::Phone).count(u"FROM TB_CUSTOMER"_s), 1);
}

} // namespace
