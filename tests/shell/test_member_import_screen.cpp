// "회원 가져오기" driven through its widgets: the encoding it found, a
// column matched by hand and kept for the next file, the rows' problems, the
// missing group mapped to an existing one, and the good rows stored.

#include "members/CustGroups.h"
#include "shell/ui/uMemberImport.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/Cp949.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>


using namespace Qt::StringLiterals;

namespace {

// Reads one number in a transaction of its own, so it sees what the screen has committed; -1 means
// no row.
qint64 scalar(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

} // namespace

// Each slot is a test of its own with its own TestDesk and temporary directory, so neither depends
// on what the other stored.
class MemberImportScreen : public QObject
{
    Q_OBJECT

private slots:
    void choosesMatchesChecksAndStoresTheGoodRows();
    void cancelWhileStoringStoresNothing();
};

void MemberImportScreen::choosesMatchesChecksAndStoresTheGoodRows()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    // The login is set before the screen is used, because storing depends on the right of whoever
    // is logged in.
    desk.dm->LogInInfo() = TLogInInfo{u"마스터"_s, 1, true};
    CustGroup regular;
    regular.name = u"일반"_s;
    // The only group at the start. 새반 in the file is therefore missing and has to be mapped to it.
    const int regularId = CustGroups(desk.dm->Database()).save(desk.dm->LogInInfo(), regular);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"회원.csv"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toCp949(u"고객 이름,폰,구분\n홍길동,010-1111-2222,새반\n,010-3333-4444,\n김영희,01055556666,\n"_s));
    }
    TFrmMemberImport screen(*desk.dm);
    // Stands in for the file dialog, which would otherwise wait for a user and block the test.
    screen.setFileChooser([&path](QWidget *) { return path; });
    screen.show();
    screen.btnOpenClick();

    QCOMPARE(child<QLabel>(&screen, u"lblEncoding"_s)->text(), u"문자 코드: CP949"_s);
    // "고객 이름" and "구분" are matched by their names; "폰" by hand.
    auto *phone = child<QComboBox>(&screen, u"cbField1"_s);
    QCOMPARE(phone->currentData().toString(), u"none"_s);
    QCOMPARE(child<QComboBox>(&screen, u"cbField0"_s)->currentData().toString(), u"name"_s);
    // Changing the box does the work of a user's choice: the match is kept and the rows are
    // checked again, with no further button to press.
    phone->setCurrentIndex(phone->findData(u"mobile"_s));
    child<QComboBox>(&screen, u"cbField2"_s)->setCurrentIndex(
        child<QComboBox>(&screen, u"cbField2"_s)->findData(u"group"_s));
    // The match is kept under the caption, not the column's place, so it can serve a later file
    // with another order of columns.
    QCOMPARE(IniFile::fromFile(desk.dm->paths().iniFile()).readString(u"MemberImport"_s, u"폰"_s), u"mobile"_s);

    const QString report = child<QPlainTextEdit>(&screen, u"memoReport"_s)->toPlainText();
    QVERIFY2(report.contains(u"전체 3행, 가져올 수 있는 행 2, 문제가 있는 행 1"_s), qPrintable(report));
    QVERIFY2(report.contains(u"3행 : 이름이 없습니다."_s), qPrintable(report));
    QVERIFY2(report.contains(u"없는 회원그룹: 새반"_s), qPrintable(report));
    auto *group = child<QComboBox>(&screen, u"cbGroup0"_s);
    group->setCurrentIndex(group->findData(regularId));

    // The answer must be ready before the click, since the question comes up while the click is
    // being handled.
    desk.asker.answer(true); // leave the bad row out
    QTest::mouseClick(child<QPushButton>(&screen, u"btnImport"_s), Qt::LeftButton);
    QCOMPARE(desk.asker.messages.back().text,
             u"회원 %1명을 가져왔습니다.\r\n(프로그램 0건, 미수금/적립금 0건, 새 회원그룹 0개)"_s.arg(2));
    const fb::Attachment &db = desk.dm->Database();
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 2);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE HP = '010-5555-6666'"_s), 1);
    // 홍길동 gets here through the mapping of 새반, and 김영희, who has no group in the file, through the
    // first group in use. No new group is made for either.
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE GROUPIDNO = %1"_s.arg(regularId)), 2);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMERGROUP"_s), 1);

    // The file fixed and read again: the row that had no name is good now.
    {
        // The same path is written anew, so the reload button has to read the file again without
        // asking for it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(toCp949(u"고객 이름,폰,구분\n박민수,010-3333-4444,새반\n"_s));
    }
    QTest::mouseClick(child<QPushButton>(&screen, u"btnReload"_s), Qt::LeftButton);
    QVERIFY2(child<QPlainTextEdit>(&screen, u"memoReport"_s)->toPlainText().startsWith(
                 u"전체 1행, 가져올 수 있는 행 1, 문제가 있는 행 0"_s),
             qPrintable(child<QPlainTextEdit>(&screen, u"memoReport"_s)->toPlainText()));

    // The next file with the same captions takes the kept match; its rows are now members already.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(toCp949(u"고객 이름,폰,구분\n김영희,01055556666,\n"_s));
    }
    // A new screen holds nothing from the first one, so the match for 폰 can only come from the ini
    // file.
    TFrmMemberImport again(*desk.dm);
    again.loadFile(path);
    QCOMPARE(child<QComboBox>(&again, u"cbField1"_s)->currentData().toString(), u"mobile"_s);
    QVERIFY(child<QPlainTextEdit>(&again, u"memoReport"_s)->toPlainText().contains(
        u"같은 이름과 휴대폰의 회원이 이미 있습니다."_s));
}

void MemberImportScreen::cancelWhileStoringStoresNothing()
{
    TestDesk desk;
    QVERIFY(desk.dm);
    desk.dm->LogInInfo() = TLogInInfo{u"마스터"_s, 1, true};
    QTemporaryDir dir;
    const QString path = dir.filePath(u"members.csv"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Three rows with an amount owing and a missing group, so a cancel has members, payments
        // and a group to leave out.
        f.write("\xEF\xBB\xBF" + u"이름,미수금,회원그룹\n가,1000,새반\n나,2000,새반\n다,3000,새반\n"_s.toUtf8());
    }
    TFrmMemberImport screen(*desk.dm);
    screen.show();
    screen.loadFile(path);
    QCOMPARE(child<QLabel>(&screen, u"lblEncoding"_s)->text(), u"문자 코드: UTF-8 (BOM)"_s);
    // "취소" pressed when the first row is stored.
    auto *cancel = child<QPushButton>(&screen, u"btnCancel"_s);
    // The click is sent from inside the progress signal, while the import button's own click is
    // still being handled. That is how the cancel arrives in the middle of the store.
    connect(child<QProgressBar>(&screen, u"ProgressBar1"_s), &QProgressBar::valueChanged, this, [cancel](int value) {
        if (value == 1)
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&screen, u"btnImport"_s), Qt::LeftButton);
    QCOMPARE(desk.asker.messages.back().text, u"가져오기를 취소했습니다. 아무것도 저장하지 않았습니다."_s);
    const fb::Attachment &db = desk.dm->Database();
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 0);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_CUSTOMERGROUP"_s), 0);
    QCOMPARE(scalar(db, u"SELECT COUNT(*) FROM TB_SALES"_s), 0);
    // The button must come back after a cancel, or the user couldn't start the import again.
    QVERIFY(child<QPushButton>(&screen, u"btnImport"_s)->isEnabled());
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here for its slots to be found and run.
QTEST_MAIN(MemberImportScreen)
#include "test_member_import_screen.moc"
