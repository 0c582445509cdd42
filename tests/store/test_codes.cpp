// Sales and buy codes: one counter row per day, taken without waiting.

#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "store/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Runs a TDm on a standalone database with a fixed clock. Pauses are recorded instead of waited
// for, so the tests can check their number and length without losing time.
class Codes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desk.makeStandalone();
        TDm::Hooks hooks;
        // The pause is recorded before onPause runs, so a callback that looks at pauses.size()
        // already counts the current one.
        hooks.sleep = [this](int ms) {
            slept += ms;
            pauses.push_back(ms);
            if (onPause)
                onPause();
        };
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock, hooks);
        ASSERT_TRUE(dm->DataModuleCreate());
    }

    // dm comes after the desk, asker and clock, so it is destroyed before them.
    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    int slept = 0;
    std::vector<int> pauses;
    std::function<void()> onPause;
};

} // namespace

// A code is the day as eight digits and a six-digit serial. Sales and buy codes count apart, and
// going back to an earlier day continues that day's serial.
TEST_F(Codes, EachDayAndKindCountsOnItsOwn)
{
    const QDate today(2026, 12, 16), yesterday(2026, 12, 15);
    EXPECT_EQ(dm->CreateSalesCode(today), u"20261216000001"_s);
    EXPECT_EQ(dm->CreateSalesCode(today), u"20261216000002"_s);
    EXPECT_EQ(dm->CreateBuyCode(today), u"20261216000001"_s);
    EXPECT_EQ(dm->CreateSalesCode(yesterday), u"20261215000001"_s);
    EXPECT_EQ(dm->CreateSalesCode(today), u"20261216000003"_s);
    EXPECT_EQ(dm->CreateSalesCode(yesterday), u"20261215000002"_s);
    EXPECT_EQ(dm->CreateBuyCode(today), u"20261216000002"_s);
    // Draws that meet no lock must not pause at all.
    EXPECT_EQ(slept, 0);
}

TEST_F(Codes, LockedCounterIsDrawnAgainAfterShortPausesAndThenGivesAnEmptyCode)
{
    const QDate today(2026, 12, 16);
    // This first draw makes sure the day's row exists; without a row there would be nothing for
    // the other desk to lock.
    ASSERT_EQ(dm->CreateSalesCode(today), u"20261216000001"_s);

    // Another desk is making a code of the same day right now.
    fb::Attachment other = fb::Attachment::open(embeddedParams(desk.database()));
    auto holder = std::make_unique<fb::Transaction>(other);
    fb::Statement lock(*holder, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :d WITH LOCK"_s);
    lock.set(u"d"_s, today);
    auto rs = lock.query();
    // Firebird locks a row under WITH LOCK when it is fetched, so this step takes the lock. It
    // lasts until the holder's transaction ends.
    ASSERT_TRUE(rs.next());

    // It keeps the row through every attempt: a bounded number of draws with
    // short pauses of varying length, then an empty code.
    EXPECT_EQ(dm->CreateSalesCode(today), QString());
    // One pause lies between two attempts and none follows the last, hence one fewer than the
    // attempts.
    EXPECT_EQ(pauses.size(), size_t(TDm::kCodeAttempts - 1));
    for (const int ms : pauses) {
        EXPECT_GE(ms, TDm::kCodePauseMinMs);
        EXPECT_LE(ms, TDm::kCodePauseMaxMs);
    }
    EXPECT_LT(slept, 1000);
    EXPECT_GT(std::set<int>(pauses.begin(), pauses.end()).size(), 1u);

    pauses.clear();
    EXPECT_EQ(dm->CreateBuyCode(today), u"20261216000001"_s); // the other counter is free
    // Another day is another row, so the lock on today does not touch it.
    EXPECT_EQ(dm->CreateSalesCode(today.addDays(1)), u"20261217000001"_s);
    EXPECT_TRUE(pauses.empty());

    // It lets go while this desk waits for its third attempt.
    onPause = [&] {
        // The second pause follows the second failed attempt, so the row is free for the third.
        // The cursor is closed before its transaction goes.
        if (pauses.size() == 2) {
            rs.close();
            holder.reset();
        }
    };
    // The serial after 1 is 2: the attempts that failed on the lock used up no number.
    EXPECT_EQ(dm->CreateSalesCode(today), u"20261216000002"_s);
    EXPECT_EQ(pauses.size(), 2u);
    EXPECT_EQ(dm->CreateSalesCode(today), u"20261216000003"_s);
    EXPECT_TRUE(asker.messages.empty());
}

TEST_F(Codes, OtherDatabaseErrorsGiveAnEmptyCodeWithoutDrawingAgain)
{
    fb::runScript(dm->Database(), u"DROP TABLE TB_BUYCODE"_s);
    EXPECT_EQ(dm->CreateBuyCode(QDate(2026, 12, 16)), QString());
    // One pause of 10 ms is expected here, not the kCodeAttempts - 1 pauses of a counter that
    // stays locked.
    EXPECT_EQ(pauses, std::vector<int>({10}));
    EXPECT_TRUE(asker.messages.empty());
}

// Several processes draw codes for the same day on a real server. Uniqueness is checked across
// their combined output, and the counter row must agree with the number of codes given.
TEST(CodesOnServer, DesksRacingNeverShareACode)
{
    SKIP_WITHOUT_SERVER();
    const auto server = *serverParams();
    {
        fb::Attachment db = openServerDatabase();
        // Clears what an earlier run left for this day; otherwise the counter could not equal the
        // codes given in this run.
        fb::runScript(db, u"DELETE FROM TB_SALESCODE WHERE SYMDCODE = '2030-01-02'"_s);
    }

    DeskFolder desk;
    desk.writeInstall(DeskFolder::defaultInstall());
    const QString host = server.database.section(u'/', 0, 0);
    const QString port = server.database.section(u'/', 1).section(u':', 0, 0);
    desk.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
        host, port, server.user, EncryptSetting(server.password, u"0123456789ABCDEF0123456789ABCDEF"_s)));

    constexpr int kDesks = 4;
    constexpr int kDraws = 800;
    std::vector<std::unique_ptr<QProcess>> desks;
    // The processes are started in one loop and awaited in another, so that they run side by side.
    for (int i = 0; i < kDesks; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(CODE_RACE_DESK), {desk.bin(), u"2030-01-02"_s, QString::number(kDraws)});
        desks.push_back(std::move(p));
    }
    QSet<QString> seen;
    int given = 0, empty = 0;
    for (auto &p : desks) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Refused draws print "-", so each desk owes exactly kDraws lines, and a missing line
        // cannot pass for a refusal.
        ASSERT_EQ(lines.size(), kDraws);
        for (const QString &code : lines) {
            if (code == u"-") {
                ++empty;
                continue;
            }
            ++given;
            EXPECT_TRUE(code.startsWith(u"20300102"_s)) << code.toStdString();
            EXPECT_FALSE(seen.contains(code)) << "code given twice: " << code.toStdString();
            seen.insert(code);
        }
    }
    // The counter holds exactly as many serials as were handed out.
    fb::Attachment db = openServerDatabase();
    // Read after the desks have exited, so the counter no longer moves.
    fb::Transaction tr(db);
    fb::Statement st(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = '2030-01-02'"_s);
    auto rs = st.query();
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toInt(), given);
    EXPECT_EQ(given + empty, kDesks * kDraws);
    EXPECT_GT(given, 0);
    // A desk that meets the counter locked draws again: fewer than one
    // document in a thousand is refused.
    EXPECT_LT(empty * 1000, kDesks * kDraws) << empty << " of " << kDesks * kDraws << " refused";
    std::cout << "codes given " << given << ", empty " << empty << '\n';
}
