// The creation script, the schema check and the structure upgrade run at connect.

#include "store/Schema.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Schema, ScriptMakesEveryTableAndGenerator)
{
    // The shape is read from the script text alone, without a database. The second half of the
    // test then runs the check on a real one.
    const SchemaShape shape = shapeOfScript(creationScript());
    // The totals are fixed on purpose: a table or generator added to the script has to be entered
    // here as well.
    EXPECT_EQ(shape.tables.size(), 26);
    EXPECT_EQ(shape.generators.size(), 25);
    EXPECT_EQ(shape.tables.value(u"TB_CUSTOMER"_s).size(), 42);
    EXPECT_TRUE(shape.tables.value(u"TB_PROGSALES"_s).contains(u"PGPAUESEEND"_s));
    EXPECT_TRUE(shape.generators.contains(u"GEN_TB_GEAJUNGD_IDNO"_s));

    // The folder is declared before the attachment, so the attachment closes first and the
    // database file can then be removed.
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    EXPECT_TRUE(checkSchema(db).isComplete()) << checkSchema(db).describe().toStdString();
    EXPECT_EQ(readStructureVersion(db), kNewestStructureVersion);
}

TEST(Schema, CheckListsWhatIsMissing)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    // One object of each kind is dropped, so each of the three lists in the report must hold
    // exactly one name. Columns are reported with their table in front.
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
    // Going from 1 to 0 shows that both values are accepted. The update to 2 below then meets an
    // existing row, without which it would change nothing and could not fail.
    fb::runScript(db, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, DORMANCY) VALUES (1, 1);"
                      "UPDATE TB_CUSTOMER SET DORMANCY = 0 WHERE DORMANCY = 1"_s);
    EXPECT_THROW(fb::runScript(db, u"UPDATE TB_CUSTOMER SET DORMANCY = 2"_s), fb::Error);
}

namespace {

// A standalone desk whose database is at structure version 0 with members.
class Upgrade : public ::testing::Test
{
protected:
    // The members are stored without a DORMANCY value, since a version 0 table has no such column
    // yet. The attachment is a temporary that ends with the statement, so the desk later opens the
    // database on its own.
    void makeDatabase(int version)
    {
        desk.makeStandalone(version);
        fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                      u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (1, '가');"
                      "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME) VALUES (2, '나')"_s);
    }

    // Each call builds a new data module and drops it again, so calling twice stands for two
    // starts of the program. Messages of all calls collect in the same asker.
    bool connect()
    {
        TDm dm(AppPaths(desk.bin()), asker, clock);
        return dm.DataModuleCreate();
    }

    // Uses an attachment and transaction of its own, so it sees only what was committed. A query
    // without rows gives a default value.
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
    // The upgrade runs inside connect(); a desk that is merely behind must come up without a
    // question or a message.
    ASSERT_TRUE(connect());
    EXPECT_TRUE(asker.messages.empty());
    // GEN_ID with a step of 0 reads the generator without moving it, and RDB$DATABASE has exactly
    // one row, so the version comes back once.
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s).toInt(), kNewestStructureVersion);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE DORMANCY = 0"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE LOGIN IS NULL AND DORMTIME IS NULL"_s).toInt(), 2);
    fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
    EXPECT_TRUE(checkSchema(db).isComplete());
}

TEST_F(Upgrade, VersionOneIsLeftAlone)
{
    makeDatabase(1);
    // The dormant member is a marker: the first step sets members to active, so if it ran again on
    // this database the 1 would turn into 0.
    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"UPDATE TB_CUSTOMER SET DORMANCY = 1 WHERE CUSTOMERIDNO = 2"_s);
    ASSERT_TRUE(connect());
    // The first connect still runs the steps after version 1; the second finds nothing left to do.
    // The marker has to outlive both.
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
    // The marker is still 1, so the update that belongs to the step was not run after its ALTER
    // had failed.
    EXPECT_EQ(scalar(u"SELECT DORMANCY FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 2"_s).toInt(), 1);
}

TEST_F(Upgrade, AdminToolCreatesChecksAndUpgrades)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"admin.fdb"_s);
    // Runs the real tool as a process of its own and waits up to a minute. The text is standard
    // output followed by standard error, so a test finds a message on whichever stream it was
    // written to.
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
    // The exit code tells the cases apart: 0 for a complete structure, 3 for a database that opens
    // but lacks something, and 1 below for a file that can't be created or opened.
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 3);
    EXPECT_TRUE(out.contains(u"TB_CUSTOMER.DORMANCY"_s)) << out.toStdString();
    EXPECT_EQ(run({u"upgrade"_s, u"--file"_s, file}), 0);
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 0);
    EXPECT_EQ(run({u"create"_s, u"--file"_s, file}), 1); // never over an existing database
    EXPECT_EQ(run({u"check"_s, u"--file"_s, dir.filePath(u"none.fdb"_s)}, &out), 1);
    // The message has to name the file, so that a mistyped path can be seen from the output.
    EXPECT_TRUE(out.contains(dir.filePath(u"none.fdb"_s)));
}

TEST(SchemaOnServer, AdminToolRegistersAnAliasAndCreatesThroughIt)
{
    SKIP_WITHOUT_SERVER();
    // The test writes into the server's own alias file, so it needs both the folder in this
    // variable and write access; without them it is skipped, not failed.
    const QString serverDir = qEnvironmentVariable("POMI_TEST_SERVER_DIR");
    const QString aliases = serverDir + u"/databases.conf"_s;
    if (serverDir.isEmpty() || !QFileInfo(aliases).isWritable())
        GTEST_SKIP() << "the server's databases.conf is not writable here";
    const auto server = *serverParams();
    // The database of the server parameters has the form host:name; only the part before the first
    // colon is used, and the test puts its own alias behind it.
    const QString host = server.database.section(u':', 0, 0);
    // The process id keeps the alias and its file apart from those of another test process running
    // at the same time.
    const QString alias = u"admintest%1"_s.arg(QCoreApplication::applicationPid());
    const QString path = serverDir + u"/data/"_s + alias + u".fdb"_s;

    QTemporaryDir dir;
    const QString pwfile = dir.filePath(u"pw"_s);
    QFile f(pwfile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(server.password.toUtf8());
    // Closed before the tool starts, because the buffered password would otherwise not be in the
    // file yet when the other process reads it.
    f.close();
    // Adds the password file to each call, so the password itself does not appear among the
    // arguments.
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
    // From here on only the alias is given. That the check succeeds shows that the server has
    // taken up the new line and finds the database through it.
    EXPECT_EQ(run({u"check"_s, u"--server"_s, target}, &out), 0) << out.toStdString();
    EXPECT_EQ(run({u"version"_s, u"--server"_s, target}, &out), 0);
    EXPECT_EQ(out.trimmed(), QString::number(kNewestStructureVersion));

    QFile conf(aliases);
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(conf.readAll());
    // The line must be there exactly once, in the form the server reads, next to whatever the file
    // held before.
    EXPECT_EQ(text.count(alias + u" = "_s + path), 1);
    // The file stays the server's to read: the other aliases still answer.
    EXPECT_NO_THROW(fb::Attachment::open(server)) << "the server lost its aliases";

    // An alias line cannot be smuggled in through the path.
    EXPECT_EQ(run({u"create"_s, u"--server"_s, host + u":other"_s, u"--alias-file"_s, aliases, u"--alias-path"_s,
                   path + u"\nevil = /etc/passwd"_s}, &out), 1);
    // Opened anew, so that the text is what the refused call left behind and not what was read
    // above.
    QFile again(aliases);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_FALSE(again.readAll().contains("evil"));
}

namespace {

// A database from before operator names were unique: the plain index, no constraint.
fb::Attachment withoutUniqueNames(const fb::ConnectParams &params)
{
    // Only the constraint is exchanged for the old index. The structure version stays at the
    // newest, so the upgrade has to notice the difference from the database itself. The attachment
    // is handed back open for the caller to fill in the names.
    fb::Attachment db = fb::Attachment::open(params);
    fb::runScript(db, u"ALTER TABLE TB_USERLIST DROP CONSTRAINT UQ_USERLIST_USERNAME;"
                      "CREATE INDEX IX_USERLIST_USERNAME ON TB_USERLIST (USERNAME)"_s);
    return db;
}

// A query without rows gives -1, which can't be taken for a count of 0.
int scalarOf(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db);
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt() : -1;
}

// Firebird stores unquoted names in capitals, so the name is searched in that form. The count is 1
// or 0, and together with the next query it tells which of the two states the table is in.
const QString kHasConstraint =
    u"SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_USERLIST_USERNAME'"_s;
const QString kHasOldIndex = u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_USERLIST_USERNAME'"_s;

} // namespace

TEST(Schema, OperatorNamesAreUniqueTrailingBlanksAside)
{
    QTemporaryDir dir;
    fb::Attachment db = fb::Attachment::open(makeEmbeddedDatabase(dir));
    fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (1, '마스터', 1)"_s);
    // SQL compares texts as if the shorter were filled up with blanks, so the second name equals
    // the stored one although its bytes differ.
    for (const QString &name : {u"마스터"_s, u"마스터 "_s}) {
        try {
            fb::runScript(db,
                          u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '%1', 2)"_s.arg(name));
            ADD_FAILURE() << "stored " << name.toStdString();
        } catch (const fb::Error &e) {
            // Another error, such as a mistake in the statement, would also throw; this makes sure
            // it was the uniqueness that refused the row.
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
        // The inner block ends this attachment before the database is opened again, so the upgrade
        // below starts on a connection of its own with the rows committed.
        fb::Attachment db = withoutUniqueNames(params);
        // Two groups clash: rows 1 and 2 outright, rows 3 and 4 apart from a trailing blank. Row 5
        // is the name that must not be reported. Rows 6 and 7 have no name, and a unique
        // constraint accepts several NULLs, so they must not stand in the way.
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
    // Both shared names are expected in a single message, not in one message each.
    ASSERT_EQ(shared.problems.size(), 1);
    EXPECT_TRUE(shared.problems[0].contains(u"\"마스터\""_s)) << shared.problems[0].toStdString();
    // There is no closing quote in the searched text, so it matches whether the name is shown with
    // its trailing blank or without.
    EXPECT_TRUE(shared.problems[0].contains(u"\"김"_s)) << shared.problems[0].toStdString();
    EXPECT_FALSE(shared.problems[0].contains(u"홍길동"_s));
    EXPECT_EQ(scalarOf(db, kHasConstraint), 0);
    // The plain index must still be there after a failure; it may only go when the constraint
    // takes its place.
    EXPECT_EQ(scalarOf(db, kHasOldIndex), 1);
    EXPECT_EQ(scalarOf(db, u"SELECT COUNT(*) FROM TB_USERLIST"_s), 7);
    fb::runScript(db, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (8, '이순신', 2)"_s);
    EXPECT_EQ(readStructureVersion(db), kNewestStructureVersion);

    // Once the names differ, the next run adds the constraint in place of the
    // plain index, and only once.
    fb::runScript(db, u"UPDATE TB_USERLIST SET USERNAME = '직원' WHERE USERIDNO = 2;"
                      "UPDATE TB_USERLIST SET USERNAME = '김철수' WHERE USERIDNO = 3"_s);
    // Row 3 has been renamed, so "김" is now held by row 4 alone, and the two unnamed rows were
    // left as they are. Nothing clashes any more.
    const UpgradeReport done = upgradeOperatorNames(db);
    EXPECT_EQ(done.result, UpgradeResult::Upgraded);
    EXPECT_TRUE(done.problems.isEmpty());
    EXPECT_EQ(scalarOf(db, kHasConstraint), 1);
    EXPECT_EQ(scalarOf(db, kHasOldIndex), 0);
    // Tries the name that two rows could share before, to prove that the constraint is in force
    // and not merely listed.
    EXPECT_THROW(fb::runScript(db, u"UPDATE TB_USERLIST SET USERNAME = '마스터' WHERE USERIDNO = 2"_s), fb::Error);
    EXPECT_EQ(upgradeOperatorNames(db).result, UpgradeResult::NotNeeded);
    EXPECT_EQ(readStructureVersion(db), kNewestStructureVersion);
}

// ------------------------------------------------------------ numbered steps

namespace {

// The structure of a database as its system tables hold it, one line an
// object: tables, columns in their order with type, width, character set,
// collation, NOT NULL, domain and default, indexes with their columns,
// triggers, procedures and generators. Names the engine numbers itself
// (RDB$...) are left out, so that two databases that came different ways
// compare equal when their structure is.
QStringList catalogue(const fb::Attachment &db)
{
    QStringList lines;
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // Runs a query and hands each row to the given function. The statement and its result end with
    // the call, before the next query and the commit.
    const auto rows = [&](const QString &sql, const auto &each) {
        fb::Statement st(tr, sql);
        auto rs = st.query();
        while (rs.next())
            each(rs);
    };
    // Sources of triggers and procedures can be long, so a line carries twelve hex digits of their
    // SHA-1. That is enough to show that a source changed, though not what changed in it.
    const auto digest = [](const QString &text) {
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    };
    rows(u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s,
         [&](auto &rs) { lines << u"TABLE "_s + rs.value(0).toText(); });
    QString table;
    int position = 0;
    // The column's own setting comes first and that of its domain second, so a column declared
    // directly and one with an engine-made domain compare alike. The name of such a domain is
    // blanked, since the engine picks the number. The rows must come sorted by table and position,
    // because the numbering below counts them as they arrive.
    rows(u"SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE"
         u" || '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || '/' || COALESCE(F.RDB$FIELD_LENGTH, 0)"
         u" || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || '/' || COALESCE(F.RDB$CHARACTER_LENGTH, 0)"
         u" || '/' || COALESCE(F.RDB$CHARACTER_SET_ID, 0) || '/' || COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0)"
         u" || ' notnull=' || COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0)"
         u" || ' domain=' || IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '', TRIM(RF.RDB$FIELD_SOURCE))"
         u" || ' ' || COALESCE(CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)), CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(200)), '')"
         u" FROM RDB$RELATION_FIELDS RF"
         u" JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
         u" JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
         u" WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
         u" ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"_s,
         [&](auto &rs) {
             // Positions are counted afresh from 1 within each table instead of taken from the
             // system table, so a gap in the stored numbers makes no difference while a changed
             // order does. The table name is compared with that of the previous row and must
             // therefore be updated only afterwards.
             position = rs.value(0).toText() == table ? position + 1 : 1;
             table = rs.value(0).toText();
             lines << u"COLUMN %1 #%2 %3"_s.arg(table).arg(position).arg(rs.value(1).toText());
         });
    // The columns of each index are collected first, in key order, so that the next query can
    // write an index with its columns as one line.
    QMap<QString, QStringList> segments;
    rows(u"SELECT TRIM(S.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS S"
         u" JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"
         u" ORDER BY S.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"_s,
         [&](auto &rs) { segments[rs.value(0).toText()] << rs.value(1).toText(); });
    rows(u"SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME) || ' unique=' || COALESCE(RDB$UNIQUE_FLAG, 0)"
         u" || ' descending=' || COALESCE(RDB$INDEX_TYPE, 0) || ' inactive=' || COALESCE(RDB$INDEX_INACTIVE, 0)"
         u" FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s,
         [&](auto &rs) {
             // Indexes the engine names itself are all written as RDB$*. They are still told apart
             // by table, flags and columns, which is what has to agree. The columns are looked up
             // by the real name, before it is replaced.
             const QString name = rs.value(0).toText();
             lines << u"INDEX %1 ON %2 (%3)"_s.arg(name.startsWith(u"RDB$"_s) ? u"RDB$*"_s : name,
                                                   rs.value(1).toText(), segments.value(name).join(u", "_s));
         });
    rows(u"SELECT TRIM(RDB$TRIGGER_NAME) || ' ON ' || TRIM(COALESCE(RDB$RELATION_NAME, '')) || ' type='"
         u" || RDB$TRIGGER_TYPE || ' position=' || RDB$TRIGGER_SEQUENCE || ' inactive=' || COALESCE(RDB$TRIGGER_INACTIVE, 0),"
         u" CAST(RDB$TRIGGER_SOURCE AS VARCHAR(8000)) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s,
         [&](auto &rs) { lines << u"TRIGGER %1 %2"_s.arg(rs.value(0).toText(), digest(rs.value(1).toText())); });
    rows(u"SELECT TRIM(RDB$PROCEDURE_NAME), CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000)) FROM RDB$PROCEDURES"
         u" WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s,
         [&](auto &rs) { lines << u"PROCEDURE %1 %2"_s.arg(rs.value(0).toText(), digest(rs.value(1).toText())); });
    rows(u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s,
         [&](auto &rs) { lines << u"GENERATOR "_s + rs.value(0).toText(); });
    tr.commit();
    // Most of the queries have no order of their own, so the lines are sorted as text. Column #10
    // then comes before #2, which does no harm, as each catalogue is sorted the same way.
    lines.sort();
    return lines;
}

QString fingerprint(const QStringList &lines)
{
    // The lines are joined and hashed as one text, so a single changed, added or missing line
    // gives another value. It depends on the sorted order and on the exact wording of the lines: a
    // change to how catalogue() writes them changes all the fingerprints below.
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// What one side holds and the other lacks, for a failure message.
std::string difference(const QStringList &have, const QStringList &want)
{
    // Goes through both lists in turn, so a changed object shows up twice: once as missing in its
    // wanted form and once as extra in its present one.
    QStringList lines;
    for (const QString &line : want) {
        if (!have.contains(line))
            lines << u"  missing: "_s + line;
    }
    for (const QString &line : have) {
        if (!want.contains(line))
            lines << u"  extra:   "_s + line;
    }
    return lines.join(u'\n').toStdString();
}

} // namespace

TEST(SchemaSteps, AreNumberedOneByOneUpToTheNewestVersion)
{
    const QList<SchemaStep> &steps = schemaSteps();
    // Version n means that the first n steps have been applied. So the numbers must start at 1,
    // follow each other without a gap and end at the newest version.
    ASSERT_EQ(steps.size(), kNewestStructureVersion);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].version, i + 1);
        EXPECT_FALSE(steps[i].description.isEmpty());
        EXPECT_FALSE(steps[i].takeBack.isEmpty());
    }
}

// A database made at every older version upgrades to the structure of a new
// one, and every version keeps the structure it had when it was the newest:
// a change of the creation script without a step of its own, a step left out
// of the chain, or a step that writes something else than the script, fails
// here. A new step adds the fingerprint of its version (the test prints it).
TEST(SchemaSteps, EveryOlderDatabaseUpgradesToTheStructureOfANewOne)
{
    // The index in this list is the version, so entries are added at the end and not reordered. An
    // entry for an older version changes only if that structure was altered after the fact, which
    // is what the test is there to catch.
    const QStringList fingerprints{
        u"4f91e20130124efa"_s, // version 0: before the dormancy columns
        u"99722da2bcaa21ed"_s, // 1: the dormancy columns
        u"2a066b1b9c2fabe9"_s, // 2: unique operator names
        u"3856ad7b74cb099b"_s, // 3: the report indexes
        u"5a0b3522672dd018"_s, // 4: the member search pieces
        u"4d50f138c8c15c65"_s, // 5: the member search rows, the dormancy index and the newest visits index
    };
    // One more than the number of steps, because version 0 has an entry too. It must stop the test
    // here, as the loop below uses the version as an index.
    ASSERT_EQ(fingerprints.size(), kNewestStructureVersion + 1) << "a new schema step adds its fingerprint here";

    QTemporaryDir dir;
    // The yardstick is a database straight from the creation script, with no upgrade run on it.
    const QStringList newest = catalogue(createDatabase(embeddedParams(dir.filePath(u"new.fdb"_s))));
    for (int version = 0; version <= kNewestStructureVersion; ++version) {
        SCOPED_TRACE(version);
        fb::Attachment db = createDatabase(embeddedParams(dir.filePath(u"v%1.fdb"_s.arg(version))), version);
        EXPECT_EQ(readStructureVersion(db), version);
        // Taken before the upgrade, because it is needed twice: for the fingerprint of this
        // version and, at the end, to show that the upgrade changed something.
        const QStringList before = catalogue(db);
        EXPECT_EQ(fingerprint(before), fingerprints[version])
            << "the structure of version " << version << " changed; a change of the structure is a new schema step"
            << " (docs/CODING.md, \"Adding a schema step\")";

        const SchemaUpgrade upgrade = upgradeSchema(db);
        QList<int> expected;
        // The upgrade has to report exactly the steps after the starting version, in order: from
        // version 2 these are 3, 4 and 5. For the newest version the loop adds nothing and the
        // list stays empty.
        for (int step = version + 1; step <= kNewestStructureVersion; ++step)
            expected << step;
        EXPECT_EQ(upgrade.before, version);
        EXPECT_EQ(upgrade.applied, expected);
        // Steps are numbered from 1, so 0 can stand for no failure.
        EXPECT_EQ(upgrade.failedStep, 0);
        EXPECT_TRUE(upgrade.problems.isEmpty()) << upgrade.problems.join(u'\n').toStdString();
        EXPECT_EQ(readStructureVersion(db), kNewestStructureVersion);
        const QStringList after = catalogue(db);
        EXPECT_EQ(after, newest) << difference(after, newest);
        EXPECT_TRUE(checkSchema(db).isComplete());
        // At the newest version there is nothing left to change and both catalogues are equal, so
        // only the older ones are compared.
        if (version < kNewestStructureVersion) {
            EXPECT_NE(before, newest) << "step " << version + 1 << " changes nothing";
        }
    }
}

// An older program on the database of a newer one: told in Korean at
// connect, the program ends, and nothing of the database is changed (the
// steps this program knows are not run over it).
TEST_F(Upgrade, DatabaseOfANewerProgramIsLeftAloneAndTheDeskEnds)
{
    // The structure is really that of version 1 and only the number is raised. Steps 2 and later
    // would thus have something to do, and running them by mistake would show in the catalogue.
    makeDatabase(1);
    const int newer = kNewestStructureVersion + 1;
    QStringList before;
    {
        fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
        fb::runScript(db, u"ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH %1"_s.arg(newer));
        // The catalogue lists generators by name and not by value, so the version number is
        // checked on its own further down.
        before = catalogue(db);
    }
    EXPECT_FALSE(connect());
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Warning);
    EXPECT_EQ(asker.messages[0].title, u"DB 접속 오류"_s);
    // The desk's text is the shared explanation followed by the notice that the program ends, so
    // the wording of the first part is kept in one place.
    EXPECT_EQ(asker.messages[0].text, newerStructureText(newer) + u"\r\n\r\n프로그램을 종료합니다."_s);
    EXPECT_TRUE(asker.messages[0].text.contains(u"구조 버전(%1)"_s.arg(newer)));
    fb::Attachment db = fb::Attachment::open(embeddedParams(desk.database()));
    EXPECT_EQ(readStructureVersion(db), newer);
    EXPECT_EQ(catalogue(db), before);
}

// A step that cannot be applied stops the chain there: the desk is told and
// works on, the version stays before the step, and the next connect runs it
// and the steps after it.
TEST_F(Upgrade, StepThatCannotBeAppliedIsTriedAgainAtTheNextConnect)
{
    // At version 1 the next step is the one for unique operator names, and the two equal names
    // stored below are what makes it fail.
    makeDatabase(1);
    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (1, '마스터', 1);"
                  "INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERGRADE) VALUES (2, '마스터', 2)"_s);
    ASSERT_TRUE(connect());
    ASSERT_EQ(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].icon, Asker::Icon::Information);
    EXPECT_TRUE(asker.messages[0].text.startsWith(u"같은 이름의 관리자가 여럿 있습니다: \"마스터\""_s))
        << asker.messages[0].text.toStdString();
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s).toInt(), 1);
    // This trigger comes from a step after the failing one. Its absence shows that the chain
    // stopped, instead of skipping one step and going on.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR_CUSTOMER_SEARCH'"_s).toInt(), 0);

    fb::runScript(fb::Attachment::open(embeddedParams(desk.database())),
                  u"UPDATE TB_USERLIST SET USERNAME = '직원' WHERE USERIDNO = 2"_s);
    // Emptied so that the check after the second connect speaks of that connect alone.
    asker.messages.clear();
    ASSERT_TRUE(connect());
    EXPECT_TRUE(asker.messages.empty());
    EXPECT_EQ(scalar(u"SELECT GEN_ID(GEN_DATA_VERSION, 0) FROM RDB$DATABASE"_s).toInt(), kNewestStructureVersion);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR_CUSTOMER_SEARCH'"_s).toInt(), 1);
}

TEST_F(Upgrade, AdminToolListsTheStepsAndWhichItApplied)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"steps.fdb"_s);
    auto run = [](const QStringList &args, QString *out) {
        QProcess p;
        p.start(QStringLiteral(POMIADMIN), args);
        p.waitForFinished(60000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    // Starting at version 2 leaves some steps done and some open, so the listing has to show both
    // kinds.
    ASSERT_EQ(run({u"create"_s, u"--file"_s, file, u"--structure-version"_s, u"2"_s}, &out), 0) << out.toStdString();
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 3);
    EXPECT_EQ(run({u"upgrade"_s, u"--file"_s, file}, &out), 0);
    QStringList lines;
    // Each step is listed with its number, its description and whether it was already there or
    // applied just now. The two texts are filled in by one call, so a percent sign in a
    // description is not taken for a placeholder.
    for (const SchemaStep &step : schemaSteps())
        lines << u"%1. %2 [%3]"_s.arg(step.version)
                     .arg(step.description, step.version <= 2 ? u"이미 적용됨"_s : u"적용함"_s);
    lines << u"구조 버전 2 -> %1"_s.arg(kNewestStructureVersion);
    EXPECT_EQ(out.trimmed(), lines.join(u'\n'));
    // A second run has nothing to do, says so and still ends with 0, so the command can be
    // repeated without harm.
    EXPECT_EQ(run({u"upgrade"_s, u"--file"_s, file}, &out), 0);
    EXPECT_TRUE(out.contains(u"업그레이드할 것이 없습니다"_s)) << out.toStdString();
    EXPECT_EQ(run({u"check"_s, u"--file"_s, file}, &out), 0) << out.toStdString();

    fb::runScript(fb::Attachment::open(embeddedParams(file)),
                  u"ALTER SEQUENCE GEN_DATA_VERSION RESTART WITH %1"_s.arg(kNewestStructureVersion + 1));
    // For a database newer than the tool, the upgrade ends with 1 and names the version found, as
    // the desk does at connect.
    EXPECT_EQ(run({u"upgrade"_s, u"--file"_s, file}, &out), 1);
    EXPECT_TRUE(out.contains(u"구조 버전(%1)"_s.arg(kNewestStructureVersion + 1))) << out.toStdString();
    // A version that the tool does not know is refused with 2, a code apart from the 1 of a failed
    // operation and the 3 of an incomplete structure.
    EXPECT_EQ(run({u"create"_s, u"--file"_s, dir.filePath(u"x.fdb"_s), u"--structure-version"_s,
                   QString::number(kNewestStructureVersion + 1)},
                  &out),
              2);
}
