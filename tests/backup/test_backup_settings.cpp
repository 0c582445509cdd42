// The backup settings in pomispt.ini, the file names of the backups, and the
// row counts and index statistics that every backup check uses.

#include "backup/BackupSettings.h"
#include "backup/RowCounts.h"
#include "store/FbClient.h"
#include "store/IniFile.h"
#include "store/SettingsCipher.h"

#include "support/EmbeddedDbTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The account is stored under this key phrase, and read() has to be given the same one to get the
// password back.
const QString kKey = u"00112233445566778899AABBCCDDEEFF"_s;

// One ini file is read at four stages: before it exists, after four store calls, under another key
// phrase, and with a damaged password. The store calls share the file, so the second read also
// shows that none of them drops what an earlier one wrote.
TEST(BackupSettings, DefaultsRoundTripAndAPasswordOfAnotherKey)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"pomispt.ini"_s);
    // Nothing has been written yet, so this read shows the defaults. The backup folder is derived
    // from the program folder: "/opt/desk/bin" gives "/opt/desk/bin/backup".
    const BackupSettings fresh = BackupSettings::read(ini, u"/opt/desk/bin"_s, kKey);
    EXPECT_EQ(fresh.path, u"/opt/desk/bin/backup"_s);
    EXPECT_FALSE(fresh.ftp);
    EXPECT_EQ(fresh.port, 21);
    EXPECT_TRUE(fresh.password.isEmpty());

    BackupSettings account;
    account.host = u"ftp.example.kr"_s;
    account.user = u"centre"_s;
    // The apostrophe, the equals sign and the double quotes are characters an ini line could trip
    // over; the password has to come back with each of them.
    account.password = u"p'w=\"x\""_s;
    account.port = 2121;
    account.makerServer = true;
    ASSERT_TRUE(BackupSettings::storeFtpAccount(ini, kKey, account));
    // The flag passed here is what comes back as ftp below.
    ASSERT_TRUE(BackupSettings::storeLocal(ini, u"/srv/backups"_s, true));
    ASSERT_TRUE(BackupSettings::storeServerFolder(ini, u"/var/backups/pomi"_s));
    ASSERT_TRUE(BackupSettings::storeDeskFolder(ini, u"/home/desk/fbk"_s));

    const BackupSettings back = BackupSettings::read(ini, u"/opt/desk/bin"_s, kKey);
    EXPECT_EQ(back.path, u"/srv/backups"_s);
    EXPECT_TRUE(back.ftp);
    EXPECT_EQ(back.host, account.host);
    EXPECT_EQ(back.user, account.user);
    EXPECT_EQ(back.password, account.password);
    EXPECT_EQ(back.port, 2121);
    EXPECT_TRUE(back.makerServer);
    EXPECT_EQ(back.serverFolder, u"/var/backups/pomi"_s);
    EXPECT_EQ(back.deskFolder, u"/home/desk/fbk"_s);

    // The password is never in the file in clear.
    const IniFile file = IniFile::fromFile(ini);
    // The round trip above has already shown that the password is stored, so it is enough here
    // that the stored form differs from it.
    EXPECT_NE(file.readString(u"BACKUP"_s, u"UPW"_s), account.password);

    // A file written with another key phrase, or a damaged value, gives an
    // empty password and keeps the rest.
    const BackupSettings otherKey = BackupSettings::read(ini, u"/opt/desk/bin"_s, u"FFEEDDCCBBAA99887766554433221100"_s);
    EXPECT_NE(otherKey.password, account.password);
    // The host does not depend on the key phrase, so it is still readable where the password is
    // not.
    EXPECT_EQ(otherKey.host, account.host);
    IniFile broken = IniFile::fromFile(ini);
    broken.writeString(u"BACKUP"_s, u"UPW"_s, u"***"_s);
    // The damaged value exists only in memory until it is saved, and read() takes a path, so the
    // save has to come first.
    ASSERT_TRUE(broken.save(ini));
    EXPECT_TRUE(BackupSettings::read(ini, u"/opt/desk/bin"_s, kKey).password.isEmpty());
}

TEST(BackupSettings, NamesOfTheBackups)
{
    // Month, day, hour, minute and second all have one digit, so a name that forgot to pad with
    // zeros would show at once.
    const QDateTime moment(QDate(2026, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(localArchiveName(u"/b"_s, moment), u"/b/260305_070809.zip"_s);
    EXPECT_EQ(serverBackupName(u"/s"_s, moment), u"/s/PomiSports_260305_070809.fbk"_s);
    // The desk's name stops at the minute: 07:08:09 becomes 0708, where the other names carry
    // 070809. Two desk backups within one minute therefore get the same name.
    EXPECT_EQ(deskBackupName(u"/d"_s, moment), u"/d/PomiSports_260305_0708.fbk"_s);
    // The remote name has no folder: identifier, underscore, time stamp, then the extension
    // exactly as passed, dot included.
    EXPECT_EQ(ftpRemoteName(u"CENTRE01"_s, moment, u".zip"_s), u"CENTRE01_260305_070809.zip"_s);

    const struct
    {
        QString id;
        QString cleaned;
    } cases[] = {
        {u"CENTRE01"_s, u"CENTRE01"_s},
        {u" 강남 센터 "_s, u"강남센터"_s},
        {u"a:b\\c/d|e<f>g*h\"i?j"_s, u"abcdefghij"_s},
        {u"../x"_s, u"..x"_s},
        {u":\\/|<>*\"? "_s, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cleanInstallId(c.id), c.cleaned) << c.id.toStdString();
}

// The rows a backup wrote, as its verbose lines say them, and what a restored
// copy is compared with: the backup's own counts, not the live database's.
TEST(BackupContents, WrittenRowsAndTheProblemsOfACopy)
{
    // The lines are fed one at a time, and a count belongs to the table named last before it.
    // "10000 records written" is a running total, so the later 12345 replaces it and is not added
    // to it. Lines are understood with and without the "gbak:" prefix, and the closing line
    // supplies the byte count.
    WrittenRows written;
    for (const char *line : {"gbak:writing tables ", "gbak:    writing table TB_A ", "gbak:    writing data for table TB_A ",
                             "gbak:10000 records written ", "gbak:12345 records written ",
                             "gbak:    writing data for table TB_B ", "gbak:0 records written ",
                             "    writing data for table TB_C", "7 records written", "gbak:writing triggers ",
                             "gbak:closing file, committing, and finishing. 227328 bytes written "})
        written.read(QString::fromLatin1(line));
    // TB_B keeps an entry with 0 rows: a table written empty is not the same as a table never
    // written.
    const TableCounts rows{{u"TB_A"_s, 12345}, {u"TB_B"_s, 0}, {u"TB_C"_s, 7}};
    EXPECT_EQ(written.counts(), rows);
    EXPECT_EQ(written.bytes(), 227328);

    // The live counts differ from the written ones on purpose (12000 against 12345, 3 against 0),
    // as when desks go on working during a backup.
    const TableCounts before{{u"TB_A"_s, 12000}, {u"TB_B"_s, 3}, {u"TB_C"_s, 7}};
    // The counts are taken by value, so rows and before stay as they are for the next case. A
    // negative number removes the table; zero or more sets its count.
    auto with = [](TableCounts counts, const QString &table, qint64 n) {
        if (n < 0)
            counts.erase(table);
        else
            counts[table] = n;
        return counts;
    };
    // The live side matters only for which tables it has; the numbers compared are the written
    // ones and the copy's, as in 12345 → 12344. TB_D is reported although the copy has it, because
    // the backup's lines never mentioned it.
    const struct
    {
        const char *name;
        TableCounts live, copy;
        QStringList problems;
    } cases[] = {
        {"rows saved and removed by other desks meanwhile", before, rows, {}},
        {"a row lost in the copy", before, with(rows, u"TB_A"_s, 12344), {u"TB_A: 12345 → 12344"_s}},
        {"a table missing from the copy", before, with(rows, u"TB_C"_s, -1), {u"TB_C: 사본에 없음"_s}},
        {"a table the backup never wrote", with(before, u"TB_D"_s, 1), with(rows, u"TB_D"_s, 0),
         {u"TB_D: 백업이 쓰지 않음"_s}},
        {"a table only in the copy", with(before, u"TB_C"_s, -1), rows, {u"TB_C: 원본에 없음"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backupContentProblems(c.live, written.counts(), c.copy), c.problems) << c.name;
}

TEST(BackupNames, AFailedBackupIsNamedSo)
{
    // The mark goes between the base name and the extension, so the file keeps its type.
    EXPECT_EQ(failedBackupName(u"/srv/b/261216_090000.zip"_s), u"/srv/b/261216_090000_FAILED.zip"_s);
    EXPECT_EQ(failedBackupName(u"/srv/b/PomiSports_261216_0900.fbk"_s), u"/srv/b/PomiSports_261216_0900_FAILED.fbk"_s);
    // The dot in the folder "b.d" must not be taken for the start of an extension; a file name
    // without one gets the mark at its end.
    EXPECT_EQ(failedBackupName(u"/srv/b.d/backup"_s), u"/srv/b.d/backup_FAILED"_s);
}

class BackupCounts : public EmbeddedDbTest
{
};

TEST_F(BackupCounts, EveryUserTableAndTheDifferences)
{
    RowCounts counts(db);
    TableCounts before = counts.count();
    // On the map, count() asks whether a table is present; on RowCounts, count() reads the rows of
    // the database.
    ASSERT_TRUE(before.count(u"TB_CUSTOMER"_s));
    EXPECT_FALSE(before.count(u"RDB$RELATIONS"_s));
    for (const auto &[table, rows] : before)
        EXPECT_FALSE(table.startsWith(u"RDB$"_s) || table.startsWith(u"MON$"_s)) << table.toStdString();

    {
        // The insert has its own scope and is committed before the tables are counted again. The
        // same RowCounts object is used for both counts, so it must read afresh each time.
        fb::Transaction tr(db);
        fb::Statement st(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
                             "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO, 1), :name, 'x', 2)"_s);
        st.set(u"name"_s, u"김 '직원'"_s);
        st.execute();
        tr.commit();
    }
    const TableCounts after = counts.count();
    EXPECT_EQ(after.at(u"TB_USERLIST"_s), before.at(u"TB_USERLIST"_s) + 1);
    EXPECT_TRUE(countDifferences(after, after).isEmpty());
    const QStringList diff = countDifferences(after, before);
    // One inserted row may change one table only; a second line here would mean the count itself
    // had touched something.
    ASSERT_EQ(diff.size(), 1);
    EXPECT_TRUE(diff.first().startsWith(u"TB_USERLIST: "_s));

    TableCounts missing = after;
    // The first argument stands for the source and the second for the copy. The same absent table
    // is therefore reported as missing from the copy one way round and from the source the other
    // way.
    missing.erase(u"TB_CUSTOMER"_s);
    EXPECT_EQ(countDifferences(after, missing), QStringList{u"TB_CUSTOMER: 사본에 없음"_s});
    EXPECT_EQ(countDifferences(missing, after), QStringList{u"TB_CUSTOMER: 원본에 없음"_s});
}

TEST_F(BackupCounts, IndexStatisticsAreRefreshed)
{
    {
        fb::Transaction tr(db);
        // The generator gives each row a new key, so the primary key gets 50 distinct values. Rows
        // already in the table would only lower 1/50 a little, which the tolerance below allows
        // for.
        for (int i = 0; i < 50; ++i) {
            fb::Statement st(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
                                 "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO, 1), :name, 'x', 2)"_s);
            st.set(u"name"_s, u"직원%1"_s.arg(i));
            st.execute();
        }
        tr.commit();
    }
    // A new transaction for each call makes it see statistics committed just before. MIN picks the
    // most selective active index of the table, and IS DISTINCT FROM counts a null flag as active.
    // The fallback of -1 lies far outside the tolerance and would fail the test.
    const auto selectivity = [&] {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT MIN(RDB$STATISTICS) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TB_USERLIST' "
                             "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$INDEX_INACTIVE IS DISTINCT FROM 1"_s);
        fb::ResultSet rs = st.query();
        return rs.next() ? rs.value(0).toDouble() : -1.0;
    };
    const int refreshed = RowCounts(db).refreshIndexStatistics();
    EXPECT_GT(refreshed, 10);
    // 50 distinct keys: selectivity 1/50 on the primary key once refreshed.
    EXPECT_NEAR(selectivity(), 1.0 / 50, 0.01);
}

} // namespace
