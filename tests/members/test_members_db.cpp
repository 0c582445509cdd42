// The member service against a real embedded database: storing every column,
// the duplicate card check, the delete with everything that hangs on a
// member, photos, and the card number and telephone rules.

#include "members/MemberContext.h"
#include "members/MemberPhotos.h"
#include "members/MemberRemoval.h"
#include "members/Members.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Each TEST_F gets a fresh fixture object, so each test starts on its own new database and rows
// never carry over from one test to the next. Tests may therefore count whole tables and pick
// fixed row ids.
class MemberDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here leaves SetUp at once, and gtest then skips the test body, so no
        // test runs against a database that was never opened.
        ASSERT_TRUE(dir.isValid());
        db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    }

    // Reads the first column of the first row in a transaction of its own, so it sees what other
    // code has committed. A query without any row gives -1, which no COUNT(*) can return, so it
    // can't pass for a real count.
    qint64 count(const QString &sql)
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, sql);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt64() : -1;
    }

    // save takes the record by reference and writes the new id into it; that id is what the caller
    // gets. An empty card is allowed, also for several members at once.
    int addMember(const QString &name, const QString &card)
    {
        MemberRecord m;
        m.custName = name;
        m.cardNo = card;
        Members(db).save(m);
        return m.id;
    }

    // Rows in every table that hangs on a member, and one rented locker.
    void seedDependents(int id, int lockerRow)
    {
        const QString n = QString::number(id);
        const QString row = QString::number(lockerRow);
        // %1 is the member and %2 the row number, which serves as the row id in each table and
        // also as the locker number. Two members in one test therefore need different row numbers.
        // The locker amounts are all above 0 and add up to 30,021, so any amount left after a
        // delete shows in their sum.
        fb::runScript(db, u"INSERT INTO TB_SALES (SALESIDNO, SCUSTIDNO) VALUES (%2, %1);"
                          "INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCUSTIDNO) VALUES (%2, %1);"
                          "INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID) VALUES (%2, %1);"
                          "INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUCUSTIDNO) VALUES (%2, %1);"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO) VALUES (%2, %1);"
                          "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO) VALUES (%2, %1);"
                          "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKYOIL, LKDEPOSIT, "
                          "LKRENTPAY, LKCASHPAY, LKCARDPAY, LKETCPAY, LKUSEPOINT, LKBONUSPOINT, LKMIPAY, LKUSED) "
                          "VALUES (%2, %1, 1, %2, '월', 10000, 20000, 1, 2, 3, 4, 5, 6, 1);"_s.arg(n, row));
    }

    // How many rows of each dependent table, and rented lockers, the member has.
    std::vector<qint64> dependents(int id)
    {
        const QString n = QString::number(id);
        // The first entry is the member's own row, the other six hang on it. TB_LOCKERUSED is
        // counted only where LKUSED = 1, so a freed locker counts as 0 although its row stays.
        // TB_LOCKERSALES is not among them: tests count it separately, and the failing delete can
        // still call this after that table has lost its member column.
        return {count(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE CUSTOMERIDNO = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_SALES WHERE SCUSTIDNO = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_SALES_DETAIL WHERE SDCUSTIDNO = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_IMAGES WHERE IMGCUSTID = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_PROGUSED WHERE PUCUSTIDNO = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSCUSTIDNO = "_s + n),
                count(u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1 AND LKCUSTIDNO = "_s + n)};
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the attachment
    // goes away before the directory holding its database file is removed.
    QTemporaryDir dir;
    fb::Attachment db;
};

// A record whose id is left unset, so that saving it inserts. The texts carry single quotes, which
// would end an SQL literal early if a value were pasted into a statement unescaped, and
// neighbouring texts differ, so two swapped columns fail the comparison of whole records.
MemberRecord fullMember()
{
    MemberRecord m;
    m.groupId = 3;
    m.cardNo = u"0'0012"_s;
    m.custName = u"O'Brien 홍길동"_s;
    m.hp = u"010-'1234"_s;
    m.homeTel = u"02-'1234"_s;
    m.homeZipCode = u"06'236"_s;
    m.homeJuso1 = u"서울 '강남구"_s;
    m.homeJuso2 = u"(역삼동) 'A동"_s;
    m.officeName = u"'주식회사"_s;
    m.offPosition = u"과장'"_s;
    m.officeTel = u"031-'555"_s;
    m.officeEx = u"1'2"_s;
    m.officeZipCode = u"1'3"_s;
    m.officeJuso1 = u"성남'시"_s;
    // Here the quote is followed by a semicolon and a comment mark; the text must come back letter
    // by letter.
    m.officeJuso2 = u"판교';--"_s;
    m.carNumber = u"12가'3456"_s;
    // A leap day, which exists only in years such as 1980.
    m.birthday = QDate(1980, 2, 29);
    m.bsl = u"음"_s;
    m.yBirthday = QDate(2026, 4, 16);
    m.marryDay = QDate(2005, 5, 5);
    m.msl = u"양"_s;
    m.yMarryDay = QDate(2026, 5, 5);
    m.nai = 47;
    m.fm = u"여"_s;
    m.email = u"o'brien@example.com"_s;
    m.dmSms = true;
    m.dmPost = true;
    m.dmTo = 1;
    m.memo1 = u"메모 'quoted' \r\n둘째 줄"_s;
    m.totAmount = Money::fromUnits(1234567);
    // The receivable may be below 0, so the sign has to survive storing as well.
    m.misuPay = Money::fromUnits(-3000);
    m.bonusPoint = Money::fromUnits(250);
    m.issuedCnt = 4;
    m.ordCnt = 9;
    m.regDate = QDate(2026, 1, 2);
    m.lastOrder = QDate(2026, 12, 15);
    m.picIndx = 7;
    return m;
}

} // namespace

TEST_F(MemberDb, EveryColumnSurvivesInsertAndUpdate)
{
    MemberRecord m = fullMember();
    // With no id yet, save inserts and puts the new id into m. The comparison below covers the id
    // too, so it relies on m being changed here.
    Members(db).save(m);
    ASSERT_GT(m.id, 0);
    auto loaded = Members(db).load(m.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, m);

    // The changes go in both directions: a flag off, another on, a date to null and a text to
    // empty. An update that skipped empty values would leave the old birthday in the row and fail
    // the second comparison.
    m.custName = u"김'철수"_s;
    m.dmSms = false;
    m.dmEmail = true;
    m.birthday = QDate();
    m.bsl.clear();
    m.totAmount = Money::fromUnits(1);
    const int id = m.id;
    // The id is now set, so the same call updates. An unchanged id and a table count of 1 show
    // that no second row was made.
    Members(db).save(m);
    EXPECT_EQ(m.id, id);
    loaded = Members(db).load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, m);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 1);

    // An unknown id gives an empty optional, not a blank record and not an exception.
    EXPECT_FALSE(Members(db).load(id + 1));
}

TEST_F(MemberDb, DuplicateCardIsFoundOnlyWhenAnotherMemberHoldsIt)
{
    addMember(u"하나"_s, u"00000123"_s);
    MemberRecord second;
    second.custName = u"둘"_s;
    second.cardNo = u"00000124"_s;
    Members(db).save(second);
    // The check receives only the number, not the member asking. It is made after the save, when
    // the member itself is one holder: a single holder gives false, two give true.
    EXPECT_FALSE(Members(db).isCardHeldByAnother(second.cardNo));

    // Stored first, found afterwards; changing the number clears it.
    second.cardNo = u"00000123"_s;
    // Saving does not refuse a card that is already taken; the load below shows the duplicate
    // really is in the row. Telling the operator is left to whoever calls the check.
    Members(db).save(second);
    EXPECT_TRUE(Members(db).isCardHeldByAnother(second.cardNo));
    EXPECT_EQ(Members(db).load(second.id)->cardNo, u"00000123"_s);
    second.cardNo = u"00000125"_s;
    Members(db).save(second);
    EXPECT_FALSE(Members(db).isCardHeldByAnother(second.cardNo));
}

TEST_F(MemberDb, DeletingAMemberTakesEverythingOfItAndFreesItsLockers)
{
    const int gone = addMember(u"삭제"_s, {});
    const int kept = addMember(u"유지"_s, {});
    // Different row numbers for the two members, since both get rows in the same tables.
    seedDependents(gone, 1);
    seedDependents(kept, 2);
    // A second locker sale for the same member, with id 3 because 1 and 2 are taken by the seeded
    // rows. The delete has to clear both.
    fb::runScript(db, u"INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO) VALUES (3, %1)"_s.arg(gone));

    MemberRemoval(db).remove(gone, kManager);

    EXPECT_EQ(dependents(gone), std::vector<qint64>(7, 0));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_LOCKERSALES WHERE LSCUSTIDNO = "_s + QString::number(gone)), 0);
    // The other member keeps exactly one row everywhere, which fails if any statement of the
    // delete misses its member condition.
    EXPECT_EQ(dependents(kept), std::vector<qint64>(7, 1));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_LOCKERSALES WHERE LSCUSTIDNO = "_s + QString::number(kept)), 1);

    // The freed locker stays on the board, every amount back to 0.
    fb::Transaction tr(db);
    // Row 1 is the locker seeded for the deleted member. Its eight amounts are read as one sum,
    // 30,021 before the delete; as all were positive, a single one not reset keeps the sum above
    // 0.
    fb::Statement st(tr, u"SELECT LKNUMBER, LKCODE, LKCUSTIDNO, LKYOIL, LKDEPOSIT + LKRENTPAY + LKCASHPAY + "
                         "LKCARDPAY + LKETCPAY + LKUSEPOINT + LKBONUSPOINT + LKMIPAY, LKUSED "
                         "FROM TB_LOCKERUSED WHERE LKUSEDIDNO = 1"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), 1);
    EXPECT_EQ(rs.value(1).toInt(), 1);
    // A free locker belongs to member 0, has no weekday text and has LKUSED at 0, while its number
    // and code are kept.
    EXPECT_EQ(rs.value(2).toInt(), 0);
    EXPECT_EQ(rs.value(3).toText(), QString());
    EXPECT_EQ(rs.value(4).toMoney(), Money());
    EXPECT_EQ(rs.value(5).toInt(), 0);
}

TEST_F(MemberDb, AFailingStepOfTheDeleteLeavesEverythingInPlace)
{
    const int id = addMember(u"삭제"_s, {});
    seedDependents(id, 1);
    // The last step can no longer run.
    fb::runScript(db, u"DROP INDEX IX_LOCKERSALES_LSCUSTIDNO; ALTER TABLE TB_LOCKERSALES DROP LSCUSTIDNO"_s);

    // The statement on TB_LOCKERSALES fails because its member column is gone. The index had to be
    // dropped first, as Firebird won't drop a column that an index still uses.
    EXPECT_THROW(MemberRemoval(db).remove(id, kManager), fb::Error);
    // All seven counts are still 1, so the deletes that ran before the failing step were rolled
    // back with it: the removal is one transaction.
    EXPECT_EQ(dependents(id), std::vector<qint64>(7, 1));
}

TEST_F(MemberDb, GroupChoicesAreTheGroupsInUseById)
{
    // Inserted as 5, 2, 1, so the expected order 1, 5 can only come from sorting by id. Group 2
    // has CUSTGROUPYN = 1 and is left out: 0 is the value that marks a group in use.
    fb::runScript(db, u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPYN) VALUES (5, '나중', 0);"
                      "INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPYN) VALUES (2, '숨김', 1);"
                      "INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME, CUSTGROUPYN) VALUES (1, '일반', 0);"_s);
    const auto groups = Members(db).groupChoices();
    // Must be fatal, since the lines below index into the list.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].id, 1);
    EXPECT_EQ(groups[0].name, u"일반"_s);
    EXPECT_EQ(groups[1].id, 5);
}

TEST_F(MemberDb, PhotoIsTheMembersFirstImageRow)
{
    const int id = addMember(u"사진"_s, {});
    const int other = addMember(u"다른"_s, {});
    EXPECT_TRUE(MemberPhotos(db).load(id).isEmpty());

    // The other member's picture is stored first, so a lookup that ignored the member would return
    // the wrong one.
    MemberPhotos(db).save(other, "other");
    // The length is given because the data holds a zero byte: 5 + 1 + 4 = 10. Built from the bare
    // literal, the array would end after "first", and a cut at the zero byte would go unnoticed.
    MemberPhotos(db).save(id, QByteArray("first\0jpeg", 10));
    EXPECT_EQ(MemberPhotos(db).load(id), QByteArray("first\0jpeg", 10));
    // Saving again replaces the picture; the count of 1 shows that no second row is added.
    MemberPhotos(db).save(id, "second");
    EXPECT_EQ(MemberPhotos(db).load(id), "second");
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_IMAGES WHERE IMGCUSTID = "_s + QString::number(id)), 1);

    MemberPhotos(db).remove(id);
    EXPECT_TRUE(MemberPhotos(db).load(id).isEmpty());
    EXPECT_EQ(MemberPhotos(db).load(other), "other");
    MemberPhotos(db).remove(id); // nothing left: no error

    // A row without a picture counts as no photo.
    fb::runScript(db, u"INSERT INTO TB_IMAGES (IMAGEID, IMGCUSTID) VALUES (100, %1)"_s.arg(id));
    EXPECT_TRUE(MemberPhotos(db).load(id).isEmpty());
}

TEST(MemberRules, CardNumberIsPaddedToTheReaderLength)
{
    // Blanks around the number are trimmed first, then zeros are put in front up to the length:
    // "A1" at 7 becomes five zeros and A1. An empty or blank entry stays empty and does not turn
    // into a card of zeros. A number longer than the length, or a length of 0, leaves the digits
    // whole.
    const struct
    {
        QString typed;
        int length;
        QString stored;
    } cases[] = {
        {u"123"_s, 8, u"00000123"_s},         {u"  123 "_s, 8, u"00000123"_s},
        {QString(), 8, QString()},            {u"   "_s, 8, QString()},
        {u"12345678"_s, 8, u"12345678"_s},    {u"123456789"_s, 8, u"123456789"_s},
        {u"A1"_s, 7, u"00000A1"_s},           {u"1"_s, 0, u"1"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(padCardNo(c.typed, c.length), c.stored) << c.typed.toStdString() << " / " << c.length;
}

TEST(MemberRules, TelephoneIsGroupedByItsDigits)
{
    // Hyphens already typed are dropped and the digits grouped anew. Numbers starting with 02 have
    // a two-digit first group, other numbers starting with 0 a three-digit one. The 4-4 grouping
    // of eight digits applies only without a leading 0: 12345678 gives 1234-5678, but 02123456
    // gives 02-123-456. Nine digits without a leading 0, or more digits than the longest grouping
    // takes, come back unchanged.
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {u"0212345678"_s, u"02-1234-5678"_s}, {u"01012345678"_s, u"010-1234-5678"_s},
        {u"12345678"_s, u"1234-5678"_s},      {u"1234-5678-"_s, u"1234-5678"_s},
        {u"1234"_s, u"123-4"_s},              {u"12345"_s, u"123-45"_s},
        {u"123456"_s, u"123-456"_s},          {u"1234567"_s, u"123-4567"_s},
        {u"123456789"_s, u"123456789"_s},     {u"123"_s, u"123"_s},
        {u"021"_s, u"02-1"_s},                {u"0212"_s, u"02-12"_s},
        {u"02123"_s, u"02-123"_s},            {u"021234"_s, u"02-123-4"_s},
        {u"0212345"_s, u"02-123-45"_s},       {u"02123456"_s, u"02-123-456"_s},
        {u"021234567"_s, u"02-123-4567"_s},   {u"02123456789"_s, u"02123456789"_s},
        {u"02"_s, u"02"_s},                   {u"0"_s, u"0"_s},
        {u"0311"_s, u"031-1"_s},              {u"03112"_s, u"031-12"_s},
        {u"031123"_s, u"031-123"_s},          {u"0311234"_s, u"031-123-4"_s},
        {u"03112345"_s, u"031-123-45"_s},     {u"031123456"_s, u"031-123-456"_s},
        {u"0311234567"_s, u"031-123-4567"_s}, {u"031-1234-5678"_s, u"031-1234-5678"_s},
        {u"010123456789"_s, u"010123456789"_s}, {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatTelNo(c.typed), c.stored) << c.typed.toStdString();
}

TEST(MemberRules, GeneratedCardNumbersFollowTheCardSerial)
{
    DeskFolder desk;
    // The folder has to be set up as standalone before TDm is built on its paths, and
    // DataModuleCreate must succeed before Database() is used.
    desk.makeStandalone();
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    TDm dm(AppPaths(desk.bin()), asker, clock);
    ASSERT_TRUE(dm.DataModuleCreate());
    fb::runScript(dm.Database(), u"ALTER SEQUENCE GEN_CARDNO_IDNO RESTART WITH 122"_s);

    // The number is a 9 followed by the serial padded to one digit less than the length: serial
    // 123 at 8 gives 9 and 0000123. Each call uses up a serial, so the three calls get 123, 124
    // and 125 and their order matters.
    EXPECT_EQ(newCardNumber(dm, 8), u"90000123"_s);
    EXPECT_EQ(newCardNumber(dm, 10), u"9000000124"_s);
    EXPECT_EQ(newCardNumber(dm, 3), u"9125"_s); // the serial no longer fits: written in full
    EXPECT_TRUE(asker.messages.empty());

    // Without a serial the operator is told and the number is all zeros after the 9.
    fb::runScript(dm.Database(), u"DROP SEQUENCE GEN_CARDNO_IDNO"_s);
    EXPECT_EQ(newCardNumber(dm, 8), u"90000000"_s);
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"카드 번호 생성 오류"_s);
}

TEST_F(MemberDb, ANameWithAnUnpairedSurrogateIsRefusedAndNothingIsStored)
{
    // One good member is there beforehand, so the later count of 1 means that the refused save
    // added nothing and removed nothing.
    addMember(u"홍길동"_s, u"9000001"_s);
    MemberRecord m;
    // U+D800 is the first half of a surrogate pair. Without its second half it is no character and
    // has no valid UTF-8 form.
    m.custName = u"김"_s + QChar(0xD800);
    m.cardNo = u"9000002"_s;
    // Written as try and catch because the text of the error is checked too; without the
    // ADD_FAILURE a save that went through would pass this part unnoticed.
    try {
        Members(db).save(m);
        ADD_FAILURE() << "the name was stored";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), u"입력한 글자 중 저장할 수 없는 문자가 있습니다."_s);
    }
    // The id stays 0 after the refusal, so a corrected record saved again is still an insert.
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 1);
    // Looks by card as well as by the start of the name, to catch a row stored with the bad
    // character cut off or replaced. The first member matches neither condition.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE CARDNO = '9000002' OR CUSTNAME STARTING WITH '김'"_s), 0);
}

TEST_F(MemberDb, TextLongerThanItsColumnIsRefusedNamingTheField)
{
    struct Case
    {
        // A pointer to member lets one loop fill a different field for each row of the table.
        QString MemberRecord::*field;
        int length;
        QString message; // empty: stored
    };
    const Case cases[] = {
        {&MemberRecord::carNumber, 20, QString()},
        {&MemberRecord::carNumber, 21, u"차번은(는) 20자까지 입력할 수 있습니다."_s},
        {&MemberRecord::custName, 51, u"고객성명은(는) 50자까지 입력할 수 있습니다."_s},
        {&MemberRecord::hp, 31, u"이동전화은(는) 30자까지 입력할 수 있습니다."_s},
    };
    for (const Case &c : cases) {
        MemberRecord m;
        // The name is filled first so that it can't be the cause of a refusal in the other cases;
        // when the case is about custName, the next line overwrites it.
        m.custName = u"홍길동"_s;
        // The limit counts characters, not bytes: this syllable takes 3 bytes in UTF-8, so the 20
        // that fit are 60 bytes.
        m.*c.field = QString(c.length, u'가');
        // Taken anew on each pass, because a case that is stored leaves its row behind for the
        // next one.
        const qint64 before = count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s);
        QString message;
        try {
            Members(db).save(m);
        } catch (const fb::Error &e) {
            message = e.text();
        }
        // With no exception the message stays empty, which is also how the table marks a text that
        // is stored, so one comparison covers both outcomes.
        EXPECT_EQ(message, c.message) << c.length;
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), before + (c.message.isEmpty() ? 1 : 0)) << c.length;
    }
}

TEST_F(MemberDb, TextsThatWouldCommandAPrinterOrAddARecipientAreRefusedNamingTheField)
{
    struct Case
    {
        QString MemberRecord::*field;
        QString text;
        QString message; // empty: stored
    };
    // Control characters are refused in names and addresses, including tab, line feed and 0x7f; a
    // memo may hold tabs and line ends but not escape. The semicolon is refused only in the name.
    // A \x escape takes in every hex digit that follows it, so the character after it must not be
    // 0-9 or a-f, as with @ and V here.
    const Case cases[] = {
        {&MemberRecord::custName, u"김\x1b@철수"_s, u"고객성명에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::custName, u"김철수\x1dV"_s, u"고객성명에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::custName, u"김철수\x7f"_s, u"고객성명에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::custName, u"김철수\n"_s, u"고객성명에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::custName, u"김철수;010-6666-6666"_s, u"고객성명에는 ';' 문자를 입력할 수 없습니다."_s},
        {&MemberRecord::homeJuso1, u"서울\t마포구"_s, u"자택주소에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::memo1, u"첫 줄\r\n둘째 줄\t끝"_s, QString()}, // a memo keeps its lines
        {&MemberRecord::memo1, u"메모\x1b"_s, u"메모에 입력할 수 없는 문자(제어 문자)가 있습니다."_s},
        {&MemberRecord::homeJuso1, u"서울; 마포구"_s, QString()}, // only the name goes to the sender
    };
    for (const Case &c : cases) {
        MemberRecord m;
        m.custName = u"홍길동"_s;
        m.*c.field = c.text;
        const qint64 before = count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s);
        QString message;
        try {
            Members(db).save(m);
        } catch (const fb::Error &e) {
            message = e.text();
        }
        EXPECT_EQ(message, c.message) << c.text.toStdString();
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), before + (c.message.isEmpty() ? 1 : 0))
            << c.text.toStdString();
        if (c.message.isEmpty()) {
            // An accepted text must come back unchanged, not with characters silently dropped.
            // save has set m.id by now, and value() throws if the row can't be loaded.
            EXPECT_EQ(Members(db).load(m.id).value().*c.field, c.text);
        }
    }
}
