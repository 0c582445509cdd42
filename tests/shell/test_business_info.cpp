// The business information row: created once on an empty table, written and
// read back, and left alone when a save fails.

#include "shell/BusinessInfoStore.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks BusinessInfoStore against a real embedded database. Nearly every step builds a new store,
// so what open returns comes from the table and not from an object that remembers the last save.
// storedKeys looks at the table past the store, which shows extra or missing rows that open alone
// would hide. The manager login below is handed to each save.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

class BusinessInfoTest : public EmbeddedDbTest
{
protected:
    // NUM of every row, seen by a transaction of its own (so only committed rows).
    std::vector<int> storedKeys()
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT NUM FROM TB_USERINFO ORDER BY NUM"_s);
        fb::ResultSet rs = st.query();
        std::vector<int> keys;
        while (rs.next())
            keys.push_back(rs.value(0).toInt());
        return keys;
    }
};

// The apostrophe, double quotes, semicolon and CR LF are there on purpose: they would break or
// change if texts were pasted into SQL or line ends were converted. num keeps its default, so a
// test that opened a row must copy the key itself.
BusinessInfo sample()
{
    BusinessInfo info;
    info.sangho = u"포미 휘트니스 O'Neil 점"_s;
    info.sano = u"123-45-67891"_s;
    info.ceoName = u"홍길동"_s;
    info.uptae = u"서비스"_s;
    info.jongmok = u"체력단련장"_s;
    info.zipCode = u"04524"_s;
    info.juso1 = u"서울특별시 중구 세종대로 110"_s;
    info.juso2 = u"지하 1층 \"B\"동"_s;
    info.tel = u"02-123-4567"_s;
    info.ddd = u"02"_s;
    info.notice = u"감사합니다.\r\n환불은 7일 이내; 영수증 지참"_s;
    return info;
}

// A field added to BusinessInfo must be added here too, or its loss goes unseen. EXPECT_EQ carries
// on after a mismatch, so one run names all differing fields.
void expectSame(const BusinessInfo &a, const BusinessInfo &b)
{
    EXPECT_EQ(a.num, b.num);
    EXPECT_EQ(a.sangho, b.sangho);
    EXPECT_EQ(a.sano, b.sano);
    EXPECT_EQ(a.ceoName, b.ceoName);
    EXPECT_EQ(a.uptae, b.uptae);
    EXPECT_EQ(a.jongmok, b.jongmok);
    EXPECT_EQ(a.zipCode, b.zipCode);
    EXPECT_EQ(a.juso1, b.juso1);
    EXPECT_EQ(a.juso2, b.juso2);
    EXPECT_EQ(a.tel, b.tel);
    EXPECT_EQ(a.ddd, b.ddd);
    EXPECT_EQ(a.notice, b.notice);
}

} // namespace

TEST_F(BusinessInfoTest, EmptyTableGetsRowOneCommittedOnce)
{
    const BusinessInfo first = BusinessInfoStore(db).open();
    EXPECT_EQ(first.num, 1);
    EXPECT_TRUE(first.sangho.isEmpty());
    EXPECT_EQ(storedKeys(), std::vector<int>{1});

    // The second open finds the row committed by the first and must not add another.
    BusinessInfoStore(db).open();
    EXPECT_EQ(storedKeys(), std::vector<int>{1});
}

TEST_F(BusinessInfoTest, SavedTextsReadBackUnchanged)
{
    BusinessInfo info = sample();
    info.num = BusinessInfoStore(db).open().num;
    BusinessInfoStore(db).save(kManager, info);
    expectSame(BusinessInfoStore(db).open(), info);

    // Cleared fields stay cleared.
    BusinessInfo cleared;
    // expectSame compares num as well, so this holds only while a default BusinessInfo carries the
    // key of the stored row, 1.
    BusinessInfoStore(db).save(kManager, cleared);
    expectSame(BusinessInfoStore(db).open(), cleared);
    EXPECT_EQ(storedKeys(), std::vector<int>{1});
}

// Key 7 shows that the store neither adds a row 1 beside an existing one nor renumbers it when
// saving.
TEST_F(BusinessInfoTest, AnExistingRowIsKeptUnderItsOwnKey)
{
    fb::runScript(db, u"INSERT INTO TB_USERINFO (NUM, SANGHO) VALUES (7, 'old name')"_s);
    BusinessInfo info = BusinessInfoStore(db).open();
    EXPECT_EQ(info.num, 7);
    EXPECT_EQ(info.sangho, u"old name"_s);

    info.sangho = u"새 상호"_s;
    BusinessInfoStore(db).save(kManager, info);
    EXPECT_EQ(storedKeys(), std::vector<int>{7});
    EXPECT_EQ(BusinessInfoStore(db).open().sangho, u"새 상호"_s);
}

TEST_F(BusinessInfoTest, AFailedSaveWritesNothing)
{
    BusinessInfo info = sample();
    BusinessInfoStore(db).save(kManager, info);

    BusinessInfo tooLong = info;
    // This phone number differs from the stored one and is acceptable by itself, so expectSame
    // would reveal a save that wrote some fields before failing on the name.
    tooLong.tel = u"010-1234-5678"_s;
    // One character over the limit, 61 against 60, so an off-by-one in the length check would be
    // noticed.
    tooLong.sangho = QString(61, u'가'); // the column holds 60 characters
    EXPECT_THROW(BusinessInfoStore(db).save(kManager, tooLong), fb::Error);
    expectSame(BusinessInfoStore(db).open(), info);
}

// Catches the error by hand because the wording matters: it has to name the field and its limit of
// 20. ADD_FAILURE covers the case where 21 characters are stored without an error.
TEST_F(BusinessInfoTest, ATextLongerThanItsColumnNamesTheField)
{
    BusinessInfo info = sample();
    info.sano = QString(21, u'1'); // the column holds 20 characters
    try {
        BusinessInfoStore(db).save(kManager, info);
        ADD_FAILURE() << "stored";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), u"사업자번호은(는) 20자까지 입력할 수 있습니다."_s);
    }
}
