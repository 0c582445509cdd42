// The locker report driven through its widgets against a fresh embedded
// database: the selections and captions, the deposits' total under the
// rented lockers, and the bulk SMS through the stand-in sender with the
// locker's end date, the renter who refuses text messages left out.

#include "controls/ui/DataGrid.h"
#include "lockers/ui/uLockerReport.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A missing file and an empty one both give an empty string, so a caller may poll for text before
// the file exists.
QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Hidden columns are skipped and the grid's column order is kept, so one comparison with a caption
// list checks visibility, wording and order together.
QStringList visibleCaptions(const DataGrid *grid)
{
    QStringList captions;
    for (const GridColumn &c : grid->columns()) {
        if (c.visible)
            captions << c.caption;
    }
    return captions;
}

// The renter's captions after the locker's, the renter's id hidden.
const QStringList kMemberCaptions{u"고객성명"_s,   u"자택전화"_s,  u"이동전화"_s,     u"자택우편"_s,
                                  u"자택주소1"_s,  u"자택주소2"_s, u"직장전화"_s,     u"내선"_s,
                                  u"직장우편"_s,   u"직장주소1"_s, u"직장주소2"_s,    u"전자우편"_s,
                                  u"문자거부"_s,   u"전자우편거부"_s, u"우편거부"_s,  u"우편발송처"_s};

} // namespace

// Qt Test calls init() before and cleanup() after each test slot, so each test starts from the
// same rows. The screens are locals of the tests and are gone before cleanup() destroys the desk
// whose TDm they were given.
class LockerReportScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rentedLockersWithCaptionsAndDepositTotal();
    void bulkSmsCarriesTheLockersEndDate();

private:
    TDm &dm() { return *m_desk->dm; }
    // The stand-in sender in the desk's program folder, with its socket and
    // output file; the hooks start it as the desk program would.
    TSendSms::Hooks installSender();
    // The path must stay the one installSender() passes in SMS_RECEIVER_OUT. The file is read anew
    // on each call, which lets a test wait for the sender's output.
    QString received() const { return readText(m_desk->folder.root.filePath(u"received.txt"_s)); }

    std::unique_ptr<TestDesk> m_desk;
    // Stays empty in a test that installs no sender; cleanup() then has no socket to remove.
    QString m_socketName;
};

void LockerReportScreen::init()
{
    m_desk = std::make_unique<TestDesk>();
    // The script below dereferences dm, so a desk without a database ends the test here.
    QVERIFY(m_desk->dm);
    // Today is 2026-12-16. Member 2 refuses text messages. Locker 4 is free;
    // locker 5 was given back this month.
    fb::runScript(
        dm().Database(),
        u"INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME, LCDEPOSIT, LCRENTPAY, LCQTY, LCUYN) "
        "VALUES (1, '남자 사물함', 10000, 10000, 3, 0);"
        "INSERT INTO TB_LOCKERCODE (LKCODEIDNO, LOCKERNAME, LCDEPOSIT, LCRENTPAY, LCQTY, LCUYN) "
        "VALUES (2, '골프 사물함', 1234000, 30000, 1, 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (1, '김철수', '010-1111-2222', 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (2, '이영희', '010-3333-4444', 1);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, HP, DMSMS) VALUES (3, '박민수', '010-5555-6666', 0);"
        "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKDATETIME, LKYOIL, LKSTARTDATE, "
        "LKENDDATE, LKDEPOSIT, LKRENTPAY, LKUSED) VALUES (1, 1, 1, 1, '2026-12-01 10:00:00', '화', '2026-12-01', "
        "'2026-12-31', 10000, 10000, 1);"
        "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKDATETIME, LKYOIL, LKSTARTDATE, "
        "LKENDDATE, LKDEPOSIT, LKRENTPAY, LKUSED) VALUES (2, 2, 1, 2, '2026-11-16 10:00:00', '월', '2026-11-16', "
        "'2027-01-15', 10000, 20000, 1);"
        "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKDATETIME, LKYOIL, LKSTARTDATE, "
        "LKENDDATE, LKDEPOSIT, LKRENTPAY, LKUSED) VALUES (3, 3, 2, 1, '2026-11-21 10:00:00', '토', '2026-11-21', "
        "'2026-12-20', 1234000, 30000, 1);"
        "INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKUSED) VALUES (4, 0, 1, 3, 0);"
        "INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSYOIL, LSCODE, LSNUMBER, LSSTARTDATE, "
        "LSENDDATE, LSREDATETIME, LSDEPOSIT, LSPAY) VALUES (5, 1, '2026-11-01 10:00:00', '일', 1, 3, "
        "'2026-11-01', '2026-11-30', '2026-12-01 09:00:00', 10000, 10000);"_s);
}

// The desk goes first. removeServer() then clears a socket file that a sender may have left behind
// on Unix, where it would block a later listen() on the same name.
void LockerReportScreen::cleanup()
{
    m_desk.reset();
    if (!m_socketName.isEmpty())
        QLocalServer::removeServer(m_socketName);
    m_socketName.clear();
}

// Call it after init(), since it needs the desk's folder, and hand the result to the screen before
// the SMS button is clicked.
TSendSms::Hooks LockerReportScreen::installSender()
{
    // The process id keeps two test runs on one machine from sharing a socket.
    m_socketName = u"pomisend-lockers-%1"_s.arg(QCoreApplication::applicationPid());
    // A child process inherits the environment as it is when it starts, so both variables must be
    // set before the sender is launched.
    qputenv("SMS_RECEIVER_SOCKET", m_socketName.toUtf8());
    qputenv("SMS_RECEIVER_OUT", m_desk->folder.root.filePath(u"received.txt"_s).toUtf8());
    const QString program = QDir(m_desk->folder.bin()).filePath(u"PomiSend"_s);
    // QFile::link() does not replace an existing name, so a second call on the same folder would
    // end the run. qFatal() is used because QVERIFY returns without a value, which a function
    // returning hooks cannot do.
    if (!QFile::link(QStringLiteral(SMS_RECEIVER), program))
        qFatal("cannot install the stand-in sender at %s", qPrintable(program));
    TSendSms::Hooks hooks;
    hooks.serverName = m_socketName;
    // Room for a slow start of the stand-in on a busy machine.
    hooks.startWaitMs = 10000;
    return hooks;
}

void LockerReportScreen::rentedLockersWithCaptionsAndDepositTotal()
{
    TFrmLockerReport screen(dm());
    QCOMPARE(screen.windowTitle(), u"사물함 보고서"_s);
    QCOMPARE(screen.cbReport->count(), 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{screen.cbReport->itemText(0), screen.cbReport->itemText(1), screen.cbReport->itemText(2)}),
             (QStringList{u"사물함 대여 현황"_s, u"기간 만료 사물함 현황"_s, u"기간 반환 사물함 현황"_s}));

    // Setting the index from code would not emit activated(), which Qt reserves for a choice by
    // the user, so the test emits it itself.
    emit screen.cbReport->activated(0);
    // Three of the four TB_LOCKERUSED rows count; the fourth has LKUSED 0.
    QCOMPARE(screen.windowTitle(), u"사물함 보고서  [자료 : 3 건]"_s);
    QCOMPARE(visibleCaptions(screen.grid()),
             (QStringList{u"일련번호"_s, u"고객번호"_s, u"대여일시"_s, u"요일"_s, u"코드"_s, u"사물함명"_s,
                          u"번호"_s, u"시작일"_s, u"만료일"_s, u"보증금"_s, u"대여료"_s}
              + kMemberCaptions));
    QCOMPARE(screen.grid()->footerText(u"LKUSEDIDNO"_s), u"합계"_s);
    // 10,000 + 10,000 + 1,234,000 = 1,254,000.
    QCOMPARE(screen.grid()->footerText(u"LKDEPOSIT"_s), u"1,254,000"_s);
    // Row 2 is the golf locker: kind 2 comes after both lockers of kind 1.
    QCOMPARE(screen.grid()->displayText(2, u"LKDATETIME"_s), u"2026-11-21 10:00:00"_s);
    QCOMPARE(screen.grid()->displayText(2, u"LKENDDATE"_s), u"2026-12-20"_s);
    QVERIFY(screen.btnSms->isEnabled());
    QVERIFY(screen.btnLabel->isEnabled());

    // The returns: the return time after the end date, no total row.
    screen.choose(2);
    QCOMPARE(visibleCaptions(screen.grid()),
             (QStringList{u"일련번호"_s, u"고객번호"_s, u"대여일시"_s, u"요일"_s, u"코드"_s, u"사물함명"_s,
                          u"번호"_s, u"시작일"_s, u"만료일"_s, u"반환일시"_s, u"보증금"_s, u"대여료"_s}
              + kMemberCaptions));
    QCOMPARE(screen.windowTitle(), u"사물함 보고서  [자료 : 1 건]"_s);
    QCOMPARE(screen.grid()->footerText(u"LSDEPOSIT"_s), QString());
    QVERIFY(screen.btnSms->isEnabled());
    QVERIFY(screen.btnLabel->isEnabled());
    QVERIFY(m_desk->asker.messages.empty());
}

void LockerReportScreen::bulkSmsCarriesTheLockersEndDate()
{
    ListActionHooks hooks;
    hooks.sms = installSender();
    {
        // The screen is destroyed at the end of this block, before the wait, so the output has to
        // arrive without it.
        TFrmLockerReport screen(dm());
        screen.setHooks(hooks);
        screen.choose(0);
        click(&screen, u"btnSms"_s);
        // The renter who refuses messages stays in the grid; the refusal shortens just the list
        // that is sent.
        QCOMPARE(screen.grid()->rowCount(), 3);
        QVERIFY(!screen.progress->isVisible());
    }
    // "end" closes the expected output, so waiting for it avoids comparing a half-written file.
    QTRY_VERIFY_WITH_TIMEOUT(received().contains(u"end\n"_s), 10000);
    QCOMPARE(received(), u"started 2 in "_s + m_desk->folder.bin() + u"\nline {\"kind\":0}\nlist\n"
                             "Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY\r\n"
                             "1,김철수,010-1111-2222,,,,2026-12-31\r\n"
                             "2,박민수,010-5555-6666,,,,2026-12-20\r\n"
                             "end\n"_s);
    // The operator is told that the list reached the sender and what it holds.
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    // Three rows less one refusal leave two recipients; all three members have a mobile number,
    // hence the last 0.
    QCOMPARE(m_desk->asker.messages[0].text, u"문자 전송 프로그램에 발송 목록을 넘겼습니다.\r\n\r\n"
                                             "발송 대상 : 2 명\r\n제외 : 1 명 (수신 거부 1 명, 이동전화 없음 0 명)"_s);
}

// The Q_OBJECT class is defined in a .cpp, so moc's output has to be included after it.
QTEST_MAIN(LockerReportScreen)
#include "test_locker_report_screen.moc"
