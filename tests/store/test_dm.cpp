// Start-up of the data module: mode, settings, connection failures, a lost
// connection, and the look-ups it serves.

#include "store/IniFile.h"
#include "store/Schema.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every PW value in these tests is encrypted with this phrase. start() passes no key to the
// module, whereas the direct GetDatabaseInfo calls take it as an argument, and there it has to be
// the same one or the password comes back empty.
const QString kKeyPhrase = u"0123456789ABCDEF0123456789ABCDEF"_s;

// A test first arranges the folder (database, settings file, queued answer), then calls start(),
// and judges the outcome by the started flag, the recorded messages and the two counters. Whatever
// is arranged after start() comes too late for the start-up itself.
class Desk : public ::testing::Test
{
protected:
    void SetUp() override { desk.writeInstall(DeskFolder::defaultInstall()); }

    // The database's folder has to exist before the engine can create a file in it. Tests that
    // leave this call out rely on the database being absent.
    void makeDatabase()
    {
        QDir().mkpath(QFileInfo(desk.database()).path());
        createDatabase(embeddedParams(desk.database()));
    }

    // Runs the real start-up with hooks that only count, so no window opens and the test process
    // survives a terminate. A second call builds the new module before the old one is destroyed; a
    // test that needs the old connection gone must reset dm first.
    TDm &start()
    {
        TDm::Hooks hooks;
        hooks.showServerSettings = [this](TDm &) { ++settingsShown; };
        hooks.terminate = [this] { ++terminated; };
        // Returning at once keeps any wait the module asks for from slowing the tests.
        hooks.sleep = [](int) {};
        dm = std::make_unique<TDm>(AppPaths(desk.bin()), asker, clock, hooks);
        started = dm->DataModuleCreate();
        return *dm;
    }

    // Gives one "title | text" line per recorded message, and an empty string when nothing was
    // said, so it serves both as failure output and as a check for silence.
    QString texts() const
    {
        QStringList all;
        for (const auto &m : asker.messages)
            all << m.title + u" | "_s + m.text;
        return all.join(u"\n"_s);
    }

    // Members are destroyed in reverse order, so dm goes before the clock, the asker and the
    // folder it was built from. Keep it declared after them.
    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    bool started = false;
    // Neither counter is reset by start(), so a test that starts twice would see the sum of both
    // runs.
    int settingsShown = 0;
    int terminated = 0;
};

} // namespace

TEST_F(Desk, FirstStartAsksTheModeAndWritesOnlyTheType)
{
    makeDatabase();
    // The answer has to be queued before start(), because the question is asked during start-up.
    asker.answer(true);
    start();
    EXPECT_TRUE(started) << texts().toStdString();
    ASSERT_GE(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Question);
    EXPECT_EQ(asker.messages[0].text, u"프로그램을 단독(1대)으로 사용하시겠습니까? "_s);
    const IniFile conf = IniFile::fromFile(desk.bin() + u"/pomispt.conf"_s);
    // A single section shows that choosing the standalone mode leaves no empty server settings
    // behind in the file.
    EXPECT_EQ(conf.sections(), QStringList{u"APP"_s});
    // The default of -1 tells a missing key from a stored 0, which is the shared mode.
    EXPECT_EQ(conf.readInteger(u"APP"_s, u"TYPE"_s, -1), 1);
    EXPECT_EQ(dm->appType(), AppType::Standalone);
}

TEST_F(Desk, FirstStartInSharedModeOpensTheServerSettings)
{
    asker.answer(false);
    start();
    EXPECT_EQ(IniFile::fromFile(desk.bin() + u"/pomispt.conf"_s).readInteger(u"APP"_s, u"TYPE"_s, -1), 0);
    EXPECT_EQ(dm->appType(), AppType::Shared);
    // Once because the address is empty, once more after the failed connection.
    EXPECT_EQ(settingsShown, 2);
    EXPECT_FALSE(started);
    EXPECT_EQ(terminated, 1);
}

// The server section is complete and its password is encrypted with the proper phrase, so empty
// values afterwards mean it was not read, not that it could not be read.
TEST_F(Desk, StandaloneNeverReadsTheServerSettings)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n[DBMS]\nIP=10.0.0.9\nID=someone\nPW=%1\nPORT=3051\n"_s.arg(
        EncryptSetting(u"secret"_s, kKeyPhrase)));
    start();
    EXPECT_TRUE(started) << texts().toStdString();
    EXPECT_TRUE(dm->DbInfo().Ip().isEmpty());
    EXPECT_TRUE(dm->DbInfo().UserPassword().isEmpty());
    // Standalone uses the bare absolute path, without the "host/port:" part that a server
    // connection string has.
    EXPECT_EQ(dm->databaseString(), QFileInfo(desk.database()).absoluteFilePath());
}

TEST_F(Desk, ServerSettingsAreReadAndABrokenPasswordIsEmpty)
{
    const QString conf = desk.bin() + u"/pomispt.conf"_s;
    desk.writeConf(u"[DBMS]\nIP=10.0.0.9\nID=SYSDBA\nPW=%1\n"_s.arg(EncryptSetting(u"비밀 pass"_s, kKeyPhrase)));
    TDbInfo info;
    info.GetDatabaseInfo(conf, kKeyPhrase);
    EXPECT_EQ(info.Ip(), u"10.0.0.9"_s);
    EXPECT_EQ(info.Port(), u"3050"_s);
    EXPECT_EQ(info.UserPassword(), u"비밀 pass"_s);
    EXPECT_EQ(info.databaseString(), u"10.0.0.9/3050:pomispt"_s);

    // The first and third values hold characters outside the Base64 alphabet, while the second is
    // well-formed Base64 that EncryptSetting did not make. All of them must end as an empty
    // password, not as an exception or as garbage.
    for (const QString &broken : {u"not*base64!"_s, u"QUJD"_s, u"%%%"_s}) {
        desk.writeConf(u"[DBMS]\nIP=10.0.0.9\nPW=%1\n"_s.arg(broken));
        TDbInfo bad;
        bad.GetDatabaseInfo(conf, kKeyPhrase);
        EXPECT_TRUE(bad.UserPassword().isEmpty()) << broken.toStdString();
        // The address proves the file was read, so only the password was dropped and the other
        // settings survive it.
        EXPECT_EQ(bad.Ip(), u"10.0.0.9"_s);
    }

    TDbInfo none;
    none.GetDatabaseInfo(desk.bin() + u"/missing.conf"_s, kKeyPhrase);
    EXPECT_EQ(none.Port(), u"3050"_s);
    EXPECT_TRUE(none.Ip().isEmpty());
}

TEST_F(Desk, BrokenSettingsFileGivesDefaults)
{
    // TYPE stands once without a value and once under a section header that is never closed, so
    // neither may count as the mode.
    desk.writeConf(u"\x01\x02 garbage [[[\n=no key\nTYPE\n[APP\nTYPE=1"_s);
    TDm dm2(AppPaths(desk.bin()), asker, clock);
    // ReadAppType is called without DataModuleCreate, so the fallback is seen on its own, before
    // any question could settle the mode.
    EXPECT_EQ(dm2.ReadAppType(), AppType::Undecided);
}

TEST_F(Desk, MissingStandaloneDatabaseIsReportedWithItsFullName)
{
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    start();
    EXPECT_FALSE(started);
    EXPECT_EQ(terminated, 1);
    // A standalone desk has no server address to correct, so a failed connection goes straight to
    // the closing notice.
    EXPECT_EQ(settingsShown, 0);
    // An ASSERT, because the lines below index both messages and would read past the end if one
    // were missing.
    ASSERT_EQ(asker.messages.size(), 2u) << texts().toStdString();
    EXPECT_EQ(asker.messages[0].title, u"DB 접속 오류"_s);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Warning);
    EXPECT_EQ(asker.messages[0].text,
              u"\"%1\" 에 연결 할 수가 없습니다."_s.arg(QFileInfo(desk.database()).absoluteFilePath()));
    EXPECT_EQ(asker.messages[1].title, u"프로그램 종료"_s);
    EXPECT_EQ(asker.messages[1].text, u"프로그램을 종료합니다.\r\n\r\n다시 실행하세요."_s);
}

TEST_F(Desk, ServerThatDoesNotAnswerIsNamedThenSettingsThenEnd)
{
    // Nothing listens on port 1 of the loopback address.
    desk.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=127.0.0.1\nID=SYSDBA\nPW=%1\nPORT=1\n"_s.arg(
        EncryptSetting(u"x"_s, kKeyPhrase)));
    start();
    EXPECT_FALSE(started);
    ASSERT_EQ(asker.messages.size(), 2u) << texts().toStdString();
    EXPECT_EQ(asker.messages[0].text, u"\"127.0.0.1/1:pomispt\" 에 연결 할 수가 없습니다."_s);
    // Once only, after the failure: the address is filled in, so the earlier showing that an empty
    // address causes does not happen.
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(asker.messages[1].text, u"프로그램을 종료합니다.\r\n\r\n다시 실행하세요."_s);
    EXPECT_EQ(terminated, 1);
}

TEST_F(Desk, MissingInstallationSettingIsNamed)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    // Replaces the install file from SetUp with one that lacks the Database section. The database
    // itself exists, so the missing setting is the only reason to fail, and the message must give
    // its section and key.
    desk.writeInstall(u"[Cipher]\nKeyPhrase=x\n"_s);
    start();
    EXPECT_FALSE(started);
    ASSERT_FALSE(asker.messages.empty());
    EXPECT_TRUE(asker.messages[0].text.contains(u"[Database] EmbeddedPassword"_s)) << texts().toStdString();
}

TEST_F(Desk, LostConnectionIsToldOnceAndNotAsAStatementError)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    start();
    ASSERT_TRUE(started) << texts().toStdString();

    // Another attachment throws this desk out, as a server shutdown would.
    fb::Attachment admin = fb::Attachment::open(embeddedParams(desk.database()));
    // Firebird ends an attachment when its row is deleted from MON$ATTACHMENTS. The conditions
    // spare the admin's own connection and the engine's system attachments.
    fb::runScript(admin, u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                         "AND MON$SYSTEM_FLAG = 0"_s);

    Money bonus, misu;
    EXPECT_FALSE(dm->GetCustPointAndMisupay(1, bonus, misu));
    // The second call runs on a connection already known to be lost. It must return its empty
    // result without adding another message or another terminate, hence the counts of one below.
    EXPECT_EQ(dm->CreateSalesCode(QDate(2026, 12, 16)), QString());
    EXPECT_EQ(terminated, 1);
    ASSERT_EQ(asker.messages.size(), 1u) << texts().toStdString();
    EXPECT_EQ(asker.messages[0].text, u"서버와의 연결이 종료되었습니다.\r프로그램을 종료합니다."_s);
}

TEST_F(Desk, PointsReceivableAndBusinessInformation)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, MISUPAY, BONUSPOINT) VALUES (7, 15000, 320.5);"
                  "INSERT INTO TB_USERINFO (NUM, SANGHO, SANO, CEONAME, TEL, JUSO1, JUSO2, NOTICE) "
                  "VALUES (1, '포미 휘트니스', '123-45-67891', '홍길동', '02-123-4567', '서울', '1층', '감사합니다')"_s);
    start();
    ASSERT_TRUE(started);

    // Starting from -1 shows that both values were really written, since neither stored amount is
    // negative.
    Money bonus = Money::fromUnits(-1), misu = Money::fromUnits(-1);
    EXPECT_TRUE(dm->GetCustPointAndMisupay(7, bonus, misu));
    EXPECT_EQ(misu, Money::fromUnits(15000));
    // Raw money carries four decimals, so 320.5 points are 320.5 × 10000 = 3205000.
    EXPECT_EQ(bonus, Money::fromRaw(3205000));
    Money keep = Money::fromUnits(5), keep2 = Money::fromUnits(6);
    EXPECT_TRUE(dm->GetCustPointAndMisupay(99, keep, keep2)); // no such member: unchanged
    EXPECT_EQ(keep, Money::fromUnits(5));
    EXPECT_EQ(keep2, Money::fromUnits(6));

    dm->GetUserInfo();
    EXPECT_EQ(dm->UserInfo().FSangho, u"포미 휘트니스"_s);
    EXPECT_EQ(dm->UserInfo().FceoName, u"홍길동"_s);
    EXPECT_EQ(dm->UserInfo().FNotice, u"감사합니다"_s);

    // Two rows: the record keeps what it had.
    fb::runScript(dm->Database(), u"INSERT INTO TB_USERINFO (NUM, SANGHO) VALUES (2, 'other')"_s);
    dm->GetUserInfo();
    EXPECT_EQ(dm->UserInfo().FSangho, u"포미 휘트니스"_s);
}

TEST_F(Desk, CardSerialsFollowTheGenerator)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    start();
    ASSERT_TRUE(started);
    EXPECT_EQ(dm->NewCardNo(), 1);
    EXPECT_EQ(dm->NewCardNo(), 2);
    // With the sequence gone the next serial fails as a statement error while the connection stays
    // good. NewCardNo then reports it and returns 0, a value the serials starting at 1 do not use.
    fb::runScript(dm->Database(), u"DROP SEQUENCE GEN_CARDNO_IDNO"_s);
    EXPECT_EQ(dm->NewCardNo(), 0);
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].title, u"카드 번호 생성 오류"_s);
    EXPECT_EQ(asker.messages[0].text, u"카드 일련 번호를 만들 수 없습니다."_s);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Error);
}

TEST_F(Desk, ServerThatGoesAwayMidWorkIsALostConnection)
{
    // Has to come before serverParams() is dereferenced, as there are no parameters without a
    // server.
    SKIP_WITHOUT_SERVER();
    const auto server = *serverParams();
    openServerDatabase(); // made on first use
    desk.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
        server.database.section(u'/', 0, 0), server.database.section(u'/', 1).section(u':', 0, 0), server.user,
        EncryptSetting(server.password, kKeyPhrase)));
    start();
    ASSERT_TRUE(started) << texts().toStdString();
    Money bonus, misu;
    // Proves the connection works before it is cut, so the failure further down can only come from
    // the cut.
    ASSERT_TRUE(dm->GetCustPointAndMisupay(1, bonus, misu));

    // The server drops this desk's connection, as at a shutdown.
    fb::Attachment admin = openServerDatabase();
    fb::Transaction tr(admin);
    // A server may have other clients, so only attachments of this process are removed, and the
    // admin's own is spared.
    fb::Statement del(tr, u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                          "AND MON$REMOTE_PID = :pid"_s);
    del.set(u"pid"_s, qint64(QCoreApplication::applicationPid()));
    // At least one and not exactly one, because this process may hold further attachments besides
    // the desk's.
    EXPECT_GE(del.execute(), 1);
    tr.commit();

    EXPECT_FALSE(dm->GetCustPointAndMisupay(1, bonus, misu));
    EXPECT_EQ(terminated, 1);
    ASSERT_EQ(asker.messages.size(), 1u) << texts().toStdString();
    EXPECT_EQ(asker.messages[0].text, u"서버와의 연결이 종료되었습니다.\r프로그램을 종료합니다."_s);
}

// A database from before operator names were unique gets the constraint when
// the desk connects; shared names are told and the desk starts all the same.
TEST_F(Desk, OperatorNamesBecomeUniqueAtConnectOrAreTold)
{
    makeDatabase();
    desk.writeConf(u"[APP]\nTYPE=1\n"_s);
    const QString hasConstraint =
        u"SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_USERLIST_USERNAME'"_s;
    // Counts in a transaction of its own and so sees what is committed: 0 or 1 for the constraint,
    // -1 if no row came back.
    const auto constraints = [&](const fb::Attachment &db) {
        fb::Transaction tr(db);
        fb::Statement st(tr, hasConstraint);
        auto rs = st.query();
        return rs.next() ? rs.value(0).toInt() : -1;
    };
    {
        fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
        // A database from before the names were unique, at its version.
        fb::runScript(db, u"ALTER TABLE TB_USERLIST DROP CONSTRAINT UQ_USERLIST_USERNAME;"
                          "ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH 1"_s);
        // Runs after the constraint is dropped; with it in place the second row of the same name
        // would be refused.
        fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (1, '마스터', 1);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '마스터', 2)"_s);
    }
    start();
    ASSERT_TRUE(started);
    EXPECT_TRUE(texts().contains(u"\"마스터\""_s)) << texts().toStdString();
    EXPECT_EQ(constraints(dm->Database()), 0);
    // Closes the first desk before the names are repaired, so the second start connects afresh.
    dm.reset();

    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"UPDATE TB_USERLIST SET USERNAME = '직원' WHERE USERIDNO = 2"_s);
    // Messages of the first start would otherwise still be in texts() and break the check for
    // silence.
    asker.messages.clear();
    start();
    ASSERT_TRUE(started);
    EXPECT_EQ(texts(), QString());
    // The failed attempt must not have been marked as done: once the names differ, the next
    // connect adds the constraint.
    EXPECT_EQ(constraints(dm->Database()), 1);
}
