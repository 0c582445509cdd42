// The restore of a server backup on the test server: the copy made beside the
// alias's database and checked, the alias pointed at it, the old database
// kept where it was; a truncated backup refused with the alias unchanged.

#include "backup/Restore.h"
#include "backup/ServerBackup.h"
#include "store/FileTimes.h"
#include "store/Schema.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

qint64 scheduleRows(const fb::ConnectParams &params)
{
    fb::Attachment db = fb::Attachment::open(params);
    return RowCounts(db).count().at(u"TB_SCHEDULE"_s);
}

} // namespace

TEST(RestoreOnServer, BackupComesBackUnderTheAliasAndATruncatedOneIsRefused)
{
    SKIP_WITHOUT_SERVER();
    const QString serverDir = qEnvironmentVariable("POMI_TEST_SERVER_DIR");
    const QString aliases = serverDir + u"/databases.conf"_s;
    if (serverDir.isEmpty() || !QFileInfo(aliases).isWritable())
        GTEST_SKIP() << "the server's databases.conf is not writable here";
    const fb::ConnectParams server = *serverParams();
    const BackupEndpoint endpoint{server.database.section(u':', 0, 0), server.user, server.password};
    const QString alias = u"restoretest%1"_s.arg(QCoreApplication::applicationPid());
    const QString path = serverDir + u"/data/"_s + alias + u".fdb"_s;
    {
        const qint64 readSecond = modificationSecond(aliases);
        QFile conf(aliases);
        ASSERT_TRUE(conf.open(QIODevice::Append));
        conf.write((u"\n"_s + alias + u" = "_s + path + u"\n"_s).toUtf8());
        conf.close();
        moveModificationPast(aliases, readSecond);
    }
    fb::ConnectParams params = server;
    params.database = endpoint.databaseOn(alias);
    {
        fb::Attachment db = createDatabase(params);
        fb::runScript(db, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20270101', '새해');"
                          "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20270301', '삼일절')"_s);
    }
    const QString fbk = serverDir + u"/data/"_s + alias + u".fbk"_s;
    ServerBackup(endpoint).backup(alias, fbk);
    {
        fb::Attachment db = fb::Attachment::open(params);
        fb::runScript(db, u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (3, '20270505', '어린이날')"_s);
    }
    const ServerRestore restore(endpoint, alias, aliases);
    const QDateTime now(QDate(2027, 1, 4), QTime(21, 30));

    // A truncated backup: refused, the alias and its database as they were.
    const QString truncated = serverDir + u"/data/"_s + alias + u"-truncated.fbk"_s;
    ASSERT_TRUE(QFile::copy(fbk, truncated));
    QFile::resize(truncated, QFileInfo(fbk).size() / 2);
    const QByteArray confBefore = readAll(aliases);
    EXPECT_THROW(restore.prepare(truncated, now), RestoreError);
    EXPECT_EQ(readAll(aliases), confBefore);
    EXPECT_EQ(restore.livePath(), path);
    EXPECT_EQ(scheduleRows(params), 3);

    // Refused while another attachment uses the alias.
    const RestoredDatabase copy = restore.prepare(fbk, now);
    EXPECT_EQ(copy.counts.at(u"TB_SCHEDULE"_s), 2);
    EXPECT_EQ(QFileInfo(copy.file).path(), QFileInfo(path).path());
    {
        fb::Attachment desk = fb::Attachment::open(params);
        EXPECT_THROW(restore.swapIn(copy), RestoreError);
        EXPECT_EQ(readAll(aliases), confBefore);
    }

    EXPECT_EQ(restore.swapIn(copy), path);
    EXPECT_EQ(restore.livePath(), copy.file);
    EXPECT_EQ(scheduleRows(params), 2);
    fb::ConnectParams old = server;
    old.database = endpoint.databaseOn(path);
    EXPECT_EQ(scheduleRows(old), 3) << "the old database was not kept";
    // Only the alias's own line changed.
    EXPECT_EQ(QString::fromUtf8(readAll(aliases)), QString::fromUtf8(confBefore).replace(path, copy.file));

    // Again in the same minute: a name of its own, the database now under the
    // alias left alone.
    const RestoredDatabase again = restore.prepare(fbk, now);
    EXPECT_NE(again.file, copy.file);
    EXPECT_EQ(scheduleRows(params), 2);
    restore.discard(again);

    restore.discard(copy);
    restore.discard({path, 0, {}});
    QFile::remove(fbk);
    QFile::remove(truncated);
}
