// A server that goes away while a document is being stored: the lost-connection
// message names the document (its commit may have reached the server before
// the answer was lost), and says nothing more when no document was being
// stored. The server is one of the test's own, started on the test server's
// port + 8 and killed while two desks are connected to it.

#include "controls/ui/DataGrid.h"
#include "programs/ui/uProgramSales.h"
#include "store/SavingDocument.h"
#include "store/Schema.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kLostMessage = u"서버와의 연결이 종료되었습니다.\r프로그램을 종료합니다."_s;

// A desk program in shared mode on the given server, its messages recorded.
struct SharedDesk
{
    SharedDesk(const QString &ip, int port, const QString &password)
    {
        folder.writeInstall(DeskFolder::defaultInstall());
        folder.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=SYSDBA\nPW=%3\n"_s.arg(
            ip, QString::number(port), EncryptSetting(password, u"0123456789ABCDEF0123456789ABCDEF"_s)));
        TDm::Hooks hooks;
        hooks.showServerSettings = [](TDm &) {};
        hooks.terminate = [this] { ++terminated; };
        hooks.sleep = [](int) {};
        dm = std::make_unique<TDm>(AppPaths(folder.bin()), asker, clock, hooks);
        started = dm->DataModuleCreate();
    }

    DeskFolder folder;
    RecordingAsker asker;
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> dm;
    bool started = false;
    int terminated = 0;
};

// True once the process has ended: gone, or a zombie not yet reaped.
bool processEnded(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

QString messagesOf(const RecordingAsker &asker)
{
    QStringList all;
    for (const auto &m : asker.messages)
        all << m.title + u" | "_s + m.text;
    return all.join(u"\n"_s);
}

} // namespace

class LostSave : public QObject
{
    Q_OBJECT

private slots:
    void guardsNestAndBelongToTheirThread();
    void serverGoneDuringASaleNamesTheSale();
};

void LostSave::guardsNestAndBelongToTheirThread()
{
    QVERIFY(!SavingDocument::current());
    {
        const SavingDocument outer(u"홍길동"_s, u"상품 판매"_s, Money::fromUnits(15'000));
        QCOMPARE(SavingDocument::current()->kind, u"상품 판매"_s);
        {
            const SavingDocument inner(u"김회원"_s, u"프로그램 보류"_s);
            const auto doc = SavingDocument::current();
            QCOMPARE(doc->name, u"김회원"_s);
            QCOMPARE(doc->kind, u"프로그램 보류"_s);
            QVERIFY(!doc->amount);
            bool seenElsewhere = true;
            std::thread([&] { seenElsewhere = SavingDocument::current().has_value(); }).join();
            QVERIFY(!seenElsewhere);
        }
        const auto doc = SavingDocument::current();
        QCOMPARE(doc->name, u"홍길동"_s);
        QCOMPARE(doc->amount, std::optional<Money>(Money::fromUnits(15'000)));
    }
    QVERIFY(!SavingDocument::current());
}

void LostSave::serverGoneDuringASaleNamesTheSale()
{
    const auto server = serverParams();
    if (!server)
        QSKIP("no test server (run through scripts/test.sh)");
    if (::geteuid() != 0)
        QSKIP("starting a server of its own needs root");
    const OwnServer own(u"lostsave"_s, 8);
    QVERIFY(own.started);
    const QString &dir = own.dir;
    const int port = own.port;
    const QString &password = own.password;
    fb::ConnectParams params;
    params.database = u"127.0.0.1/%1:pomispt"_s.arg(port);
    params.user = u"SYSDBA"_s;
    params.password = password;
    {
        fb::Attachment db = createDatabase(params);
        fb::runScript(db, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CARDNO, CUSTNAME, TOTAMOUNT, MISUPAY, BONUSPOINT, "
                          "ISSUEDCNT) VALUES (1, '0001234', '홍길동', 0, 0, 0, 0);"
                          "INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, "
                          "PROGUYN) VALUES (1, '헬스 3개월', 150000, 3, 2, 0)"_s);
    }

    // Two desks: one selling, one that only looks something up.
    SharedDesk seller(u"127.0.0.1"_s, port, password);
    SharedDesk looker(u"127.0.0.1"_s, port, password);
    QVERIFY2(seller.started, qPrintable(messagesOf(seller.asker)));
    QVERIFY2(looker.started, qPrintable(messagesOf(looker.asker)));
    seller.dm->LogInInfo().FUserName = u"데스크1"_s;
    seller.dm->LogInInfo().FLevel = 1;

    TFrmProgramSales screen(*seller.dm);
    TCustInfo cust;
    cust.CustNo = 1;
    cust.CardNo = u"0001234"_s;
    cust.CustName = u"홍길동"_s;
    screen.setCustInfo(cust);
    screen.show();
    enter(&screen, u"edtSearch"_s, u"헬스"_s);
    QCOMPARE(screen.grid()->rowCount(), 1);
    screen.grid()->setCurrentRow(0);
    QTest::keyClick(screen.grid()->view(), Qt::Key_Return);
    QCOMPARE(screen.payInfo().programcode, 1);
    seller.asker.messages.clear();
    looker.asker.messages.clear();

    QFile pidFile(dir + u"/server.pid"_s);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t serverPid = pid_t(QString::fromUtf8(pidFile.readLine()).trimmed().toInt());
    QVERIFY(serverPid > 0);
    QCOMPARE(::kill(serverPid, SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(serverPid), 10000);

    // A look-up meets the lost connection: the message as it always was.
    Money bonus, misu;
    QVERIFY(!looker.dm->GetCustPointAndMisupay(1, bonus, misu));
    QCOMPARE(looker.terminated, 1);
    QCOMPARE(looker.asker.messages.size(), size_t(1));
    QCOMPARE(looker.asker.messages[0].text, kLostMessage);

    // The sale meets it while being stored: the message names the sale.
    click(&screen, u"btnCash"_s);
    QCOMPARE(seller.terminated, 1);
    QVERIFY2(seller.asker.messages.size() == 1, qPrintable(messagesOf(seller.asker)));
    const RecordingAsker::Message &told = seller.asker.messages[0];
    QCOMPARE(told.title, u"알림"_s);
    QVERIFY2(told.text.startsWith(kLostMessage + u"\r\r"_s), qPrintable(told.text));
    const QString paragraph = told.text.mid(kLostMessage.size());
    QVERIFY2(paragraph.contains(u"홍길동 · 프로그램 판매 · 150,000원"_s), qPrintable(paragraph));
    QVERIFY2(paragraph.contains(u"확인하십시오"_s), qPrintable(paragraph));
    QVERIFY(!SavingDocument::current());
}

QTEST_MAIN(LostSave)
#include "test_lost_save.moc"
