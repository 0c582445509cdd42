// "자료 복원" on a real standalone desk, driven offscreen: the question before
// the swap (Enter answers No), the database closed for the swap and open
// again after it, and a refused restore that leaves the desk as it was.

#include "backup/LocalBackup.h"
#include "backup/RowCounts.h"
#include "backup/UnattendedBackup.h"
#include "backup/ui/LastBackupRow.h"
#include "backup/ui/uRestore.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Counts through the desk's own connection, so it also depends on the database having been
// reopened after a restore or a refusal.
qint64 scheduleRows(TDm &dm)
{
    return RowCounts(dm.Database()).count().at(u"TB_SCHEDULE"_s);
}

// Two schedule rows in the archive, three in the live database.
QString archiveOfTwoRows(TestDesk &desk, const QString &password)
{
    TDm &dm = *desk.dm;
    fb::runScript(dm.Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (1, '20261216', '백업');"
                                 "INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (2, '20261217', '점검')"_s);
    const QString archive = desk.folder.root.filePath(u"261216_090000.zip"_s);
    // The connection is closed while the file is archived and opened again for the third row. If
    // it cannot be reopened an empty path is returned, which ready() reports as not ready.
    dm.Database().close();
    LocalBackup(dm.paths().standaloneDatabase()).write(archive, password);
    if (!dm.ConnectDatabase())
        return {};
    fb::runScript(dm.Database(), u"INSERT INTO TB_SCHEDULE (SDIDNO, SDDATE, SDMEMO) VALUES (3, '20261218', '이후')"_s);
    return archive;
}

// A desk whose live database holds one row more than the archive it made.
struct DeskWithArchive
{
    TestDesk desk;
    // The desk must be declared before the archive, because this initializer works on the desk
    // that was just built.
    QString archive = archiveOfTwoRows(desk, u"desk-pw"_s);
    bool ready() const { return desk.dm && !archive.isEmpty(); }
};

QStringList keptFiles(TDm &dm)
{
    // The pattern takes in whatever has the live file's name plus a further suffix, so both a kept
    // database and a temporary copy that stayed behind are counted.
    const QFileInfo live(dm.paths().standaloneDatabase());
    return live.dir().entryList({live.fileName() + u".*"_s});
}

} // namespace

class RestoreScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void swapOnlyAfterYes_data();
    void swapOnlyAfterYes();
    void refusalLeavesTheDeskAsItWas_data();
    void refusalLeavesTheDeskAsItWas();
    void lastBackupRowShowsTheLogAndSwitchesTheTimer_data();
    void lastBackupRowShowsTheLogAndSwitchesTheTimer();
};

void RestoreScreenTest::swapOnlyAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("status");
    // Two rows come from the archive after a Yes; after a No the live database keeps its three.
    QTest::newRow("yes") << true << qint64(2) << u"복원 완료"_s;
    QTest::newRow("no") << false << qint64(3) << u"복원을 취소했습니다."_s;
}

// Both rows go through the same steps up to the question, so the expected differences come from
// the answer alone.
void RestoreScreenTest::swapOnlyAfterYes()
{
    QFETCH(bool, yes);
    QFETCH(qint64, rows);
    QFETCH(QString, status);
    DeskWithArchive d;
    QVERIFY(d.ready());
    TestDesk &desk = d.desk;
    TDm &dm = *desk.dm;
    const QString &archive = d.archive;

    TFrmRestore dlg(dm);
    setText(&dlg, u"edtFile"_s, QDir::toNativeSeparators(archive));
    QVERIFY(child<QLineEdit>(&dlg, u"edtZipPassword"_s)->isEnabled());
    setText(&dlg, u"edtZipPassword"_s, u"desk-pw"_s);
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is handled.
    desk.asker.answer(yes);
    click(&dlg, u"btnRestore"_s);

    QVERIFY(!desk.asker.messages.empty());
    // The question is the first message. After a Yes another one follows with the success, which
    // is why the end of the list is looked at further down.
    const RecordingAsker::Message &question = desk.asker.messages.front();
    QCOMPARE(question.title, u"자료 복원"_s);
    QVERIFY2(question.enterSaysNo, "the question must be one whose Enter answers No");
    // The text must tell what the archive holds, here no members, and under what kind of name the
    // present database will be kept, so the operator can judge before answering.
    QVERIFY2(question.text.contains(u"회원 0명"_s) && question.text.contains(u".before-restore"_s),
             qPrintable(question.text));
    QVERIFY(dm.Database().isOpen());
    QCOMPARE(scheduleRows(dm), rows);
    QCOMPARE(child<QLabel>(&dlg, u"lblStatus"_s)->text(), status);
    // Beside the live database: the one before after a restore, nothing after a No.
    const QStringList kept = keptFiles(dm);
    QCOMPARE(kept.size(), yes ? 1 : 0);
    if (yes) {
        // The time in the name comes from the desk's clock, 2026-12-16 09:00, and not from the
        // archive.
        QVERIFY(kept.first().endsWith(u".2026-12-16-0900.before-restore"_s));
        QCOMPARE(desk.asker.messages.back().icon, Asker::Icon::Information);
    }
}

void RestoreScreenTest::refusalLeavesTheDeskAsItWas_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("says");
    QTest::newRow("wrong password") << u"wrong"_s << u"자료를 복원할 수 없습니다.\r\n압축암호가 맞지 않습니다."_s;
    // This text lacks the heading that the wrong password gets: the empty field is told to the
    // operator as a request to fill it in, not as a failed restore.
    QTest::newRow("no password") << QString() << u"압축암호를 입력하세요."_s;
}

void RestoreScreenTest::refusalLeavesTheDeskAsItWas()
{
    QFETCH(QString, password);
    QFETCH(QString, says);
    DeskWithArchive d;
    QVERIFY(d.ready());
    TestDesk &desk = d.desk;
    TDm &dm = *desk.dm;
    const QString &archive = d.archive;

    TFrmRestore dlg(dm);
    setText(&dlg, u"edtFile"_s, archive);
    setText(&dlg, u"edtZipPassword"_s, password);
    click(&dlg, u"btnRestore"_s);

    // One message, and an error at that, means that the question about the swap was never asked: a
    // refused source is found out before the operator has to decide.
    QCOMPARE(desk.asker.messages.size(), size_t(1));
    QCOMPARE(desk.asker.messages.front().icon, Asker::Icon::Error);
    QCOMPARE(desk.asker.messages.front().title, u"자료 복원"_s);
    QCOMPARE(desk.asker.messages.front().text, says);
    QVERIFY(dm.Database().isOpen());
    QCOMPARE(scheduleRows(dm), qint64(3));
    // Empty means that neither a kept database nor a half-made copy lies beside the live one.
    QVERIFY(keptFiles(dm).isEmpty());
}

void RestoreScreenTest::lastBackupRowShowsTheLogAndSwitchesTheTimer_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("ticked");
    // With exit code 0 the box stays ticked; with 1 the switch did not take place and the box has
    // to show that.
    QTest::newRow("switched on") << 0 << true;
    QTest::newRow("refused") << 1 << false;
}

// systemctl stands in as a script that notes its arguments and answers with
// the exit code; "is-enabled" always says the timer is off.
void RestoreScreenTest::lastBackupRowShowsTheLogAndSwitchesTheTimer()
{
    QFETCH(int, exitCode);
    QFETCH(bool, ticked);
    TestDesk desk;
    QVERIFY(desk.dm);
    TDm &dm = *desk.dm;
    const QString calls = desk.folder.root.filePath(u"systemctl.calls"_s);
    const QString script = desk.folder.root.filePath(u"systemctl"_s);
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script appends its arguments to the calls file first and only then decides on the
    // answer, so refused calls are noted too. The first placeholder takes that file, the second
    // the exit code for commands other than is-enabled.
    f.write(u"#!/bin/sh\necho \"$*\" >> '%1'\n[ \"$1\" = is-enabled ] && { echo disabled; exit 1; }\nexit %2\n"_s
                .arg(calls)
                .arg(exitCode)
                .toUtf8());
    // Closing writes the script out and releases it; Linux refuses to run a file that is still
    // open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The variable is set only while the row is built. The later tick still reaches the script, so
    // the row keeps the command it found at construction.
    qputenv("POMI_SYSTEMCTL", QFile::encodeName(script));
    BackupLogEntry entry;
    entry.when = QDateTime(QDate(2026, 12, 15), QTime(23, 30, 5));
    entry.file = u"/backup/261215_233005.zip"_s;
    entry.ok = false;
    entry.reason = u"디스크 공간이 부족합니다."_s;
    QVERIFY(appendBackupLog(backupLogFile(dm.paths()), entry));

    QWidget screen;
    screen.setWindowTitle(u"데이터 백업"_s);
    QWidget *row = lastBackupRow(dm, &screen);
    qunsetenv("POMI_SYSTEMCTL");
    // The entry's 23:30:05 is shown without seconds and the file without its folder, followed by
    // the reason of the failure.
    QCOMPARE(child<QLabel>(row, u"lblLastBackup"_s)->text(),
             u"마지막 백업: 2026-12-15 23:30 실패 (261215_233005.zip) - 디스크 공간이 부족합니다."_s);
    auto *daily = child<QCheckBox>(row, u"chkDailyBackup"_s);
    QVERIFY(!daily->isChecked());
    daily->setChecked(true);

    QCOMPARE(daily->isChecked(), ticked);
    QFile noted(calls);
    QVERIFY(noted.open(QIODevice::ReadOnly));
    // The exact text fixes the number and order of the calls: one query while the row is built,
    // one switch on the tick. Taking the tick back after a refusal must not start a disable call
    // of its own.
    QCOMPARE(QString::fromUtf8(noted.readAll()),
             u"is-enabled pomispt-backup.timer\nenable --now pomispt-backup.timer\n"_s);
    // Success is silent, since the box already shows it. A refusal gives one message, with the
    // same title as the surrounding window.
    QCOMPARE(desk.asker.messages.size(), size_t(ticked ? 0 : 1));
    if (!ticked) {
        QCOMPARE(desk.asker.messages.front().title, u"데이터 백업"_s);
        QVERIFY(desk.asker.messages.front().text.startsWith(u"자동 백업을 켤 수 없습니다."_s));
    }
}

QTEST_MAIN(RestoreScreenTest)
#include "test_restore_screen.moc"
