// The creation script, the schema check and the structure upgrade run at connect.

#include "store/Schema.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Schema, ScriptMakesEveryTableAndGenerator)
{
    const SchemaShape shape = shapeOfScript(creationScript());
    EXPECT_EQ(shape.tables.size(), 26);
    EXPECT_EQ(shape.generators.size(), 25);
    EXPECT_EQ(shape.tables.value(u"TB_CUSTOMER"_s).size(), 42);
    EXPECT_TRUE(shape.tables.value(u"TB_PROGSALES"_s).contains(u"PGPAUESEEND"_s));
    EXPECT_TRUE(shape.generators.contains(u"GEN_TB_GEAJUNGD_IDNO"_s));

    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    EXPECT_TRUE(checkSchema(db).isComplete()) << checkSchema(db).describe().toStdString();
    EXPECT_EQ(readStructureVersion(db), 1);
}

TEST(Schema, CheckListsWhatIsMissing)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    fb::runScript(db, u"DROP TABLE TB_SCHEDULE; ALTER TABLE TB_SALES DROP SBIGO; DROP SEQUENCE GEN_CARDNO_IDNO"_s);
    const SchemaReport report = checkSchema(db);
    EXPECT_EQ(report.missingTables, QStringList{u"TB_SCHEDULE"_s});
    EXPECT_EQ(report.missingColumns, QStringList{u"TB_SALES.SBIGO"_s});
    EXPECT_EQ(report.missingGenerators, QStringList{u"GEN_CARDNO_IDNO"_s});
    EXPECT_TRUE(report.describe().contains(u"TB_SALES.SBIGO"_s));
}

TEST(Schema, FlagsTakeZeroAndOneOnly)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    fb::runScript(db, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, DORMANCY) VALUES (1, 1);"
                      "UPDATE TB_CUSTOMER SET DORMANCY = 0 WHERE DORMANCY = 1"_s);
    EXPECT_THROW(fb::runScript(db, u"UPDATE TB_CUSTOMER SET DORMANCY = 2"_s), fb::Error);
}

namespace {

// A standalone desk whose database is at structure version 0 with members.
class Upgrade : public ::testing::Test
{
protected:
    void makeDatabase(int version)
    {
        desk.makeStandalone(version);
        fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                      u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (1, '가');"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (2, '나')"_s);
    }

    bool connect()
    {
        TDm dm(AppPaths(desk.bin()), asker, clock);
        return dm.DataModuleCreate();
    }

    fb::Value scalar(const QString &sql)
    {
        fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
        fb::Transaction tr(db);
        fb::Statement st(tr, sql);
        auto rs = st.query();
        return rs.next() ? rs.value(0) : fb::Value();
    }

    DeskFolder desk;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
};

} // namespace

TEST_F(Upgrade, VersionZeroGainsTheDormancyColumnsAndEveryMemberIsActive)
{
    makeDatabase(0);
    ASSERT_TRUE(connect());
    EXPECT_TRUE(asker.messages.empty());
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE DORMANCY = 0"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE LOGIN IS NULL AND DORMTIME IS NULL"_s).toInt(), 2);
    fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
    EXPECT_TRUE(checkSchema(db).isComplete());
}

TEST_F(Upgrade, VersionOneIsLeftAlone)
{
    makeDatabase(1);
    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = 2"_s);
    ASSERT_TRUE(connect());
    ASSERT_TRUE(connect());
    EXPECT_TRUE(asker.messages.empty());
    EXPECT_EQ(scalar(u"SELECT DORMANCY FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2"_s).toInt(), 1);
}

TEST_F(Upgrade, FailingAlterKeepsVersionZeroAndSkipsTheUpdate)
{
    // The columns exist but the version still reads 0: the ALTER fails.
    makeDatabase(1);
    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = 2;"
                  "ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH 0"_s);
    ASSERT_TRUE(connect()); // the program goes on
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Information);
    EXPECT_EQ(asker.messages[0].text, u"데이터 호완성 자동 업데이트 오류.\r데이터 베이스 버전 [0]."_s);
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT DORMANCY FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2"_s).toInt(), 1);
}

TEST_F(Upgrade, AdminToolCreatesChecksAndUpgrades)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"admin.fdb"_s);
    auto run = [](const QStringList &args, QString *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(POMIADMIN), args);
        p.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    EXPECT_EQ(run({u"create"_s, u"--file"_s, file, u"--structure-version"_s, u"0"_s}), 0);
    EXPECT_EQ(run({u"version"_s, u"--file"_s, file}, &out), 0);
    EXPECT_EQ(out.trimmed(), u"0"_s);
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 3);
    EXPECT_TRUE(out.contains(u"TB_CUSTOMER.DORMANCY"_s)) << out.toStdString();
    EXPECT_EQ(run({u"upgrade"_s, u"--file"_s, file}), 0);
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 0);
    EXPECT_EQ(run({u"create"_s, u"--file"_s, file}), 1); // never over an existing database
    EXPECT_EQ(run({u"check"_s, u"--file"_s, dir.filePath(u"none.fdb"_s)}, &out), 1);
    EXPECT_TRUE(out.contains(dir.filePath(u"none.fdb"_s)));
}

TEST(SchemaOnServer, AdminToolRegistersAnAliasAndCreatesThroughIt)
{
    SKIP_WITHOUT_SERVER();
    const QString serverDir = qEnvironmentVariable("POMI_TEST_SERVER_DIR");
    const QString aliases = serverDir + u"/databases.conf"_s;
    if (serverDir.isEmpty() || !QFileInfo(aliases).isWritable())
        GTEST_SKIP() << "the server's databases.conf is not writable here";
    const auto server = *serverParams();
    const QString host = server.database.section(u':', 0, 0);
    const QString alias = u"admintest%1"_s.arg(QCoreApplication::applicationPid());
    const QString path = serverDir + u"/data/"_s + alias + u".fdb"_s;

    QTemporaryDir dir;
    const QString pwfile = dir.filePath(u"pw"_s);
    QFile f(pwfile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(server.password.toUtf8());
    f.close();
    auto run = [&](const QStringList &args, QString *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(POMIADMIN), args + QStringList{u"--password-file"_s, pwfile});
        p.waitForFinished(60000);
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    const QString target = host + u':' + alias;
    EXPECT_EQ(run({u"create"_s, u"--server"_s, target, u"--alias-file"_s, aliases, u"--alias-path"_s, path}, &out), 0)
        << out.toStdString();
    EXPECT_EQ(run({u"check"_s, u"--server"_s, target}, &out), 0) << out.toStdString();
    EXPECT_EQ(run({u"version"_s, u"--server"_s, target}, &out), 0);
    EXPECT_EQ(out.trimmed(), u"1"_s);

    QFile conf(aliases);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(conf.readAll());
    EXPECT_EQ(text.count(alias + u" = "_s + path), 1);
    // The file stays the server's to read: the other aliases still answer.
    EXPECT_NO_THROW(fb::Attachment::open(server)) << "the server lost its aliases";

    // An alias line cannot be smuggled in through the path.
    EXPECT_EQ(run({u"create"_s, u"--server"_s, host + u":other"_s, u"--alias-file"_s, aliases, u"--alias-path"_s,
                   path + u"\nevil = /etc/passwd"_s}, &out), 1);
    QFile again(aliases);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_FALSE(again.readAll().contains("evil"));
}

namespace {

// A database from before operator names were unique: the plain index, no constraint.
fb::Attachment withoutUniqueNames(const fb::ConnectParams &params)
{
    fb::Attachment db = fb::Attachment::open(params);
    fb::runScript(db, u"ALTER TABLE TB_USERLIST DROP CONSTRAINT UQ_USERLIST_USERNAME;"
                      "CREATE INDEX IX_USERLIST_USERNAME ON TB_USERLIST (USERNAME)"_s);
    return db;
}

int scalarOf(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db);
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt() : -1;
}

const QString kHasConstraint =
    u"SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_USERLIST_USERNAME'"_s;
const QString kHasOldIndex = u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_USERLIST_USERNAME'"_s;

} // namespace

TEST(Schema, OperatorNamesAreUniqueTrailingBlanksAside)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (1, '마스터', 1)"_s);
    for (const QString &name : {u"마스터"_s, u"마스터 "_s}) {
        try {
            fb::runScript(db,
                          u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '%1', 2)"_s.arg(name));
            ADD_FAILURE() << "stored " << name.toStdString();
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
        }
    }
    fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '홍길동', 2)"_s);
    EXPECT_EQ(upgradeOperatorNames(db).result, UpgradeResult::NotNeeded);
}

TEST(Schema, UpgradeMakesOperatorNamesUniqueOnceAndReportsSharedNames)
{
    QTemporaryDir dir;
    const fb::ConnectParams params = makeEmbeddedDatabase(dir);
    {
        fb::Attachment db = withoutUniqueNames(params);
        fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (1, '마스터', 1);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '마스터', 2);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (3, '김 ', 2);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (4, '김', 2);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (5, '홍길동', 2);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (6, NULL, 2);"
                          "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (7, NULL, 2)"_s);
    }

    // Shared names: reported by name, nothing changed, the database works on.
    fb::Attachment db = fb::Attachment::open(params);
    const UpgradeReport shared = upgradeOperatorNames(db);
    EXPECT_EQ(shared.result, UpgradeResult::Failed);
    ASSERT_EQ(shared.problems.size(), 1);
    EXPECT_TRUE(shared.problems[0].contains(u"\"마스터\""_s)) << shared.problems[0].toStdString();
    EXPECT_TRUE(shared.problems[0].contains(u"\"김"_s)) << shared.problems[0].toStdString();
    EXPECT_FALSE(shared.problems[0].contains(u"홍길동"_s));
    EXPECT_EQ(scalarOf(db, kHasConstraint), 0);
    EXPECT_EQ(scalarOf(db, kHasOldIndex), 1);
    EXPECT_EQ(scalarOf(db, u"SELECT COUNT(*) FROM TB_USERLIST"_s), 7);
    fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (8, '이순신', 2)"_s);
    EXPECT_EQ(readStructureVersion(db), 1);

    // Once the names differ, the next run adds the constraint in place of the
    // plain index, and only once.
    fb::runScript(db, u"UPDATE TB_USERLIST SET USERNAME = '직원' WHERE USERIDNO = 2;"
                      "UPDATE TB_USERLIST SET USERNAME = '김철수' WHERE USERIDNO = 3"_s);
    const UpgradeReport done = upgradeOperatorNames(db);
    EXPECT_EQ(done.result, UpgradeResult::Upgraded);
    EXPECT_TRUE(done.problems.isEmpty());
    EXPECT_EQ(scalarOf(db, kHasConstraint), 1);
    EXPECT_EQ(scalarOf(db, kHasOldIndex), 0);
    EXPECT_THROW(fb::runScript(db, u"UPDATE TB_USERLIST SET USERNAME = '마스터' WHERE USERIDNO = 2"_s), fb::Error);
    EXPECT_EQ(upgradeOperatorNames(db).result, UpgradeResult::NotNeeded);
    EXPECT_EQ(readStructureVersion(db), 1);
}
