// The pause and refund statements against a fresh embedded database: the
// paused end date counted from the start, the state by the pause box, and the
// member's sales total through a refund, its change and its cancelling.

#include "programs/ProgramPauseRefund.h"
#include "store/FbClient.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The operator of the level that may do everything.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// This id and the member id below are repeated as plain numbers in the SQL of the fixture and of
// several tests, so they must be changed together.
constexpr int kSale = 11;
constexpr int kMember = 7;

// The sale columns these screens write.
struct StoredSale
{
    // sale() fills this struct by position, so the order of the fields must match the order of the
    // values it returns.
    QString state;
    QDate end;
    bool paused = false;
    QDate pauseStart;
    QDate pauseEnd;
    // Invalid while the column is null, which is how a sale never refunded is recognised.
    QDate refundDate;
    Money refundPay;
    QString memo;
};

// Gives every test the same member and sale in its own SetUp. The helpers read the rows back with
// plain SQL instead of through the service, so what the service stored is checked independently of
// its own load().
class PauseRefundDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // A member with 100,000 of sales, 5,000 owed and 700 points, who bought
        // a 1-month program from 2015-03-01 to 2015-03-31.
        fb::runScript(db, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS) VALUES (1, '헬스 1개월', 1);"
                          "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS) VALUES (3, '요가 3개월', 3);"
                          "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, CARDNO, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                          "ISSUEDCNT) VALUES (7, '홍길동', '00007', 100000, 5000, 700, 1);"
                          "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSPROGCODE, PGSSALEPAY, "
                          "PGSMIPAY, PGSBONUSPOINT, PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE, "
                          "PGREFUNDPAY, PGSBIGO) VALUES (11, 7, '정상', 1, 100000, 5000, 700, '2015-03-01', "
                          "'2015-03-31', '06:00:00', '22:30:00', 0, 0, '첫 등록');"_s);
    }

    // Opens its own transaction for each call and so sees what the service has committed, not work
    // still pending.
    StoredSale sale(int id = kSale)
    {
        fb::Transaction tr(db);
        fb::Statement st(tr, u"SELECT PGSGJONG, PGENDDATE, PGPAUSESTATE, PGPAUSESTART, PGPAUESEEND, PGREFUNDDATE, "
                             "PGREFUNDPAY, PGSBIGO FROM TB_PROGSALES WHERE PROGSALESIDNO = :id"_s);
        st.set(u"id"_s, id);
        auto rs = st.query();
        EXPECT_TRUE(rs.next());
        return {rs.value(0).toText(), rs.value(1).toDate(), rs.value(2).toBool(), rs.value(3).toDate(),
                rs.value(4).toDate(), rs.value(5).toDate(), rs.value(6).toMoney(), rs.value(7).toText()};
    }

    // The member's running totals that a pause or a refund may move.
    MemberTotalsProbe totals()
    {
        const std::optional<MemberTotalsProbe> t = findTotals(db, 7);
        EXPECT_TRUE(t);
        // Narrowed to the amounts and the issued count, so comparing two results ignores the other
        // totals. A missing member is reported above and gives an empty probe instead of reading
        // an empty optional.
        return t.value_or(MemberTotalsProbe()).only(MemberTotalsProbe::kAmounts | MemberTotalsProbe::IssuedCnt);
    }

    // The refund record as the refund screen fills it from the stored row.
    RefundRecord refundOf(Money pay)
    {
        const auto row = ProgramPauseRefund(db).load(kSale);
        EXPECT_TRUE(row.has_value());
        RefundRecord r;
        r.SALESCODE = kSale;
        r.isEdit = true;
        // The amount already stored goes along with the new one, so the service can book the
        // difference. Changing 30,000 to 40,000 carries 30,000 here and lowers the member's total
        // by 10,000. It is read afresh on each call, so build the record just before using it.
        r.orgrefundPay = row ? row->refundPay : Money();
        r.refundPay = pay;
        return r;
    }
};

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST_F(PauseRefundDb, LoadsTheSaleWithItsProgram)
{
    ProgramPauseRefund service(db);
    const auto row = service.load(kSale);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->custId, kMember);
    EXPECT_EQ(row->state, u"정상"_s);
    EXPECT_EQ(row->programName, u"헬스 1개월"_s);
    EXPECT_EQ(row->months, 1);
    EXPECT_EQ(row->salePay, won(100000));
    EXPECT_EQ(row->startDate, d(2015, 3, 1));
    EXPECT_EQ(row->endDate, d(2015, 3, 31));
    EXPECT_EQ(row->startTime, QTime(6, 0));
    EXPECT_EQ(row->endTime, QTime(22, 30));
    // Null dates in the row come back as invalid QDate values.
    EXPECT_FALSE(row->pauseStart.isValid());
    EXPECT_FALSE(row->refundDate.isValid());
    EXPECT_EQ(row->memo, u"첫 등록"_s);

    // An unknown sale id gives an empty optional, not an error.
    EXPECT_FALSE(service.load(999).has_value());

    // A sale whose program code is gone still loads, without name and months.
    fb::runScript(db, u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSPROGCODE) VALUES (12, 7, 99)"_s);
    const auto orphan = service.load(12);
    ASSERT_TRUE(orphan.has_value());
    EXPECT_TRUE(orphan->programName.isEmpty());
    EXPECT_EQ(orphan->months, 0);
}

// One pause after another on the same sale, as an operator would change it.
TEST_F(PauseRefundDb, PauseExtendsFromTheStartOnceAndTheBoxDecidesTheState)
{
    // The steps run in order on one sale, each starting from what the step before it stored.
    struct Step
    {
        const char *what;
        bool paused;
        QDate pauseEnd;
        int days;
        QDate wantEnd;
        const char16_t *wantState;
    };
    // One month from 03-01 ends on 03-31, and 7 days more give 04-07. Applying the same pause
    // again must not reach 04-14. Clearing the box changes only the state, as the days still
    // count; only 0 days bring back 03-31.
    const Step steps[] = {
        {"paused from 03-10 for 7 days", true, d(2015, 3, 17), 7, d(2015, 4, 7), u"보류"},
        {"the same pause applied again", true, d(2015, 3, 17), 7, d(2015, 4, 7), u"보류"},
        {"box cleared, days left at 7", false, d(2015, 3, 17), 7, d(2015, 4, 7), u"정상"},
        {"days set to 0", false, d(2015, 3, 10), 0, d(2015, 3, 31), u"정상"},
    };
    const MemberTotalsProbe before = totals();
    ProgramPauseRefund service(db);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        PauseEntry entry;
        entry.paused = s.paused;
        entry.pauseStart = d(2015, 3, 10);
        entry.pauseEnd = s.pauseEnd;
        entry.pauseDays = s.days;
        // The quotes, semicolon and double hyphen have to come back unchanged, which shows that
        // the memo is stored as text and not read as SQL.
        entry.memo = u"여행 'O''Neil'; --"_s;
        EXPECT_EQ(service.applyPause(kSale, entry), s.wantEnd);

        const StoredSale stored = sale();
        EXPECT_EQ(stored.end, s.wantEnd);
        EXPECT_EQ(stored.state, QString::fromUtf16(s.wantState));
        EXPECT_EQ(stored.paused, s.paused);
        EXPECT_EQ(stored.pauseStart, d(2015, 3, 10));
        EXPECT_EQ(stored.pauseEnd, s.pauseEnd);
        EXPECT_EQ(stored.memo, entry.memo);
        // A pause moves dates and state only; the member's money, points and issued count stay
        // put.
        EXPECT_EQ(totals(), before);
    }
}

TEST_F(PauseRefundDb, PausedEndIgnoresTheStoredEnd)
{
    // Here the cases do not build on each other: the program, start and end are rewritten before
    // each one.
    struct Case
    {
        const char *what;
        int program;
        QDate start;
        QDate storedEnd;
        int days;
        QDate wantEnd;
    };
    // The expected end is start plus months, less one day, plus the pause days. For 01-31, one
    // month clamps to 02-28, less a day is 02-27, plus 3 is 03-02. The stored end never enters:
    // 06-30 with 0 days still gives 03-31. Negative days shorten: 03-31 less 2 is 03-29.
    const Case cases[] = {
        {"end edited by hand, no pause days", 1, d(2015, 3, 1), d(2015, 6, 30), 0, d(2015, 3, 31)},
        {"end edited by hand, 7 days", 1, d(2015, 3, 1), d(2015, 3, 20), 7, d(2015, 4, 7)},
        {"month end clamps, then days", 1, d(2015, 1, 31), d(2015, 2, 27), 3, d(2015, 3, 2)},
        {"three months", 3, d(2015, 3, 1), d(2015, 5, 31), 7, d(2015, 6, 7)},
        {"pause end before its start", 1, d(2015, 3, 1), d(2015, 3, 31), -2, d(2015, 3, 29)},
    };
    ProgramPauseRefund service(db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fb::Transaction tr(db);
        fb::Statement st(tr, u"UPDATE TB_PROGSALES SET PGSPROGCODE = :program, PGSTARTDATE = :start, "
                             "PGENDDATE = :end WHERE PROGSALESIDNO = 11"_s);
        st.set(u"program"_s, c.program).set(u"start"_s, c.start).set(u"end"_s, c.storedEnd);
        st.execute();
        // Must be committed before applyPause, or the service would not see the new dates.
        tr.commit();

        PauseEntry entry;
        entry.paused = true;
        entry.pauseStart = d(2015, 3, 10);
        // Follows from the days, so for -2 the pause ends on 03-08, before it starts.
        entry.pauseEnd = entry.pauseStart.addDays(c.days);
        entry.pauseDays = c.days;
        service.applyPause(kSale, entry);
        EXPECT_EQ(sale().end, c.wantEnd);
    }
}

TEST_F(PauseRefundDb, RefundChangeAndCancelMoveOnlyTheSalesTotal)
{
    // The sale was paused before it is refunded.
    fb::runScript(db, u"UPDATE TB_PROGSALES SET PGSGJONG = '보류', PGPAUSESTATE = 1 WHERE PROGSALESIDNO = 11"_s);
    // The steps build on each other, and in each of them the wanted total is 100,000 less the
    // wanted refund.
    struct Step
    {
        const char *what;
        bool cancel;
        qint64 pay;
        QDate date; // the refund date entered, or today when cancelling
        qint64 wantTotal;
        qint64 wantPay;
        const char16_t *wantState;
    };
    // 100,000 - 30,000 = 70,000; raising the refund to 40,000 takes off another 10,000; storing it
    // again takes off nothing; cancelling gives the 40,000 back. The state then becomes 정상, not
    // the 보류 it had before the refund.
    const Step steps[] = {
        {"refund 30,000", false, 30000, d(2015, 3, 20), 70000, 30000, u"환불"},
        {"changed to 40,000", false, 40000, d(2015, 3, 21), 60000, 40000, u"환불"},
        {"the same refund stored again", false, 40000, d(2015, 3, 21), 60000, 40000, u"환불"},
        {"cancelled", true, 40000, d(2015, 4, 2), 100000, 0, u"정상"},
    };
    const MemberTotalsProbe before = totals();
    ProgramPauseRefund service(db);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Carries the step's name, so every step must write its own memo; an old one left in place
        // would fail.
        const QString memo = u"환불 메모 '%1'"_s.arg(QString::fromLatin1(s.what));
        if (s.cancel)
            service.cancelRefund(refundOf(won(s.pay)), s.date, memo, kManager);
        else
            service.applyRefund(refundOf(won(s.pay)), s.date, memo, kManager);

        const StoredSale stored = sale();
        EXPECT_EQ(stored.state, QString::fromUtf16(s.wantState));
        EXPECT_EQ(stored.refundPay, won(s.wantPay));
        // Holds for the cancel too: the date is not emptied but becomes the day of cancelling,
        // 04-02.
        EXPECT_EQ(stored.refundDate, s.date);
        EXPECT_EQ(stored.memo, memo);
        EXPECT_FALSE(stored.paused); // cleared by the refund, not restored by the cancel
        // Neither refund nor cancel touches the end date of the program.
        EXPECT_EQ(stored.end, d(2015, 3, 31));

        const MemberTotalsProbe now = totals();
        EXPECT_EQ(now.totAmount, won(s.wantTotal));
        EXPECT_EQ(now.misuPay, before.misuPay);
        EXPECT_EQ(now.bonusPoint, before.bonusPoint);
        EXPECT_EQ(now.issuedCnt, before.issuedCnt);
    }
}

TEST_F(PauseRefundDb, RefundAmountsGoInAsWholeUnits)
{
    ProgramPauseRefund service(db);
    // The last four digits of the raw value are decimals, so this is 30,000.5. It is rounded up to
    // 30,001 before use, and the member's total falls by that same amount: 100,000 - 30,001 =
    // 69,999.
    service.applyRefund(refundOf(Money::fromRaw(30000'5000)), d(2015, 3, 20), {}, kManager);
    EXPECT_EQ(sale().refundPay, won(30001));
    EXPECT_EQ(totals().totAmount, won(69999));
}

TEST_F(PauseRefundDb, RefundBeyondTheColumnsIsRefused)
{
    const MemberTotalsProbe before = totals();
    // Written as try and catch instead of EXPECT_THROW because the message text is checked as
    // well; reaching ADD_FAILURE means the amount was accepted.
    try {
        ProgramPauseRefund(db).applyRefund(refundOf(won(100'000'000'000'000)), d(2015, 3, 20), {}, kManager);
        ADD_FAILURE() << "stored";
    } catch (const fb::Error &e) {
        EXPECT_EQ(e.text(), u"환불금액이(가) 너무 큽니다."_s);
    }
    EXPECT_EQ(sale().state, u"정상"_s);
    EXPECT_EQ(sale().refundPay, Money());
    // The refusal must leave no trace: neither the sale nor the member's totals may have changed.
    EXPECT_EQ(totals(), before);
}

TEST_F(PauseRefundDb, FailedRefundLeavesSaleAndMemberAsTheyWere)
{
    // The member update, the second statement, is refused by the database.
    fb::runScript(db, u"ALTER TABLE TB_CUSTOMER ADD CONSTRAINT CK_TEST_TOTAMOUNT CHECK (TOTAMOUNT >= 0)"_s);
    const MemberTotalsProbe before = totals();
    ProgramPauseRefund service(db);
    // 100,000 - 150,000 would make the total negative, so the constraint stops the member update
    // after the sale has already been updated. The checks below pass only if both statements share
    // one transaction that is rolled back as a whole.
    EXPECT_THROW(service.applyRefund(refundOf(won(150000)), d(2015, 3, 20), u"실패"_s, kManager), fb::Error);

    const StoredSale stored = sale();
    EXPECT_EQ(stored.state, u"정상"_s);
    EXPECT_EQ(stored.refundPay, Money());
    EXPECT_FALSE(stored.refundDate.isValid());
    EXPECT_EQ(stored.memo, u"첫 등록"_s);
    EXPECT_EQ(totals(), before);
}

} // namespace
