// The report screens driven through their widgets against a fresh embedded
// database: the member list (owing selection, period, count, export, print,
// bulk SMS through the stand-in sender, labels, kept column layouts), the
// dormant members (search, reactivation, deletion for good) and the program
// report (separator, asked number of days, hand-offs per selection, counts),
// and the navigator opening each of them once.

#include "controls/ui/DataGrid.h"
#include "controls/ui/GridPrint.h"
#include "members/ui/uCustReport.h"
#include "members/ui/uDorMancyReport.h"
#include "programs/MemberAccount.h"
#include "programs/ui/uProgReport.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/uMyMenu.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The number 1 is the level that may delete a dormant member for good. The name is also what a
// member's LOGIN column holds after this user made the member dormant, so the dormant search test
// expects "마스터" there.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
// Level 2 may reactivate a dormant member but is refused the permanent deletion.
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};

// The captions of the member list, in the list's order.
const QStringList kMemberCaptions{
    u"고객번호"_s, u"그룹명"_s,    u"고객성명"_s,  u"차량번호"_s,  u"자택전화"_s,   u"이동전화"_s,   u"자택우편"_s,
    u"자택주소1"_s, u"자택주소2"_s, u"직장명"_s,    u"직위"_s,      u"직장전화"_s,   u"내선"_s,       u"직장우편"_s,
    u"직장주소1"_s, u"직장주소2"_s, u"생년월일"_s,  u"기념일"_s,    u"생일"_s,       u"기념"_s,       u"금년생일"_s,
    u"금년기념"_s,  u"나이"_s,      u"성별"_s,      u"전자우편"_s,  u"문자거부"_s,   u"전자우편거부"_s, u"우편거부"_s,
    u"우편발송처"_s, u"카드번호"_s, u"매출금액"_s,  u"미수금액"_s,  u"적립잔액"_s,   u"구매횟수"_s,   u"발급횟수"_s,
    u"등록일"_s,    u"최종구매일"_s};

// Reads one whole-number column top to bottom in the grid's row order, so a comparison with a
// literal list checks the order as well as the rows. The default suits member lists; the program
// report tests pass PROGSALESIDNO instead.
QList<int> idsOf(const DataGrid *grid, const QString &field = u"CUSTOMERIDNO"_s)
{
    QList<int> ids;
    for (int r = 0; r < grid->rowCount(); ++r)
        ids << grid->value(r, field).toInt();
    return ids;
}

// For checks where the row order does not matter. Duplicates survive the sort, so a member listed
// twice still fails the comparison.
QList<int> sortedIds(const DataGrid *grid)
{
    QList<int> ids = idsOf(grid);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The cells of one CSV line: commas between cells, a quoted cell with its
// quotes doubled.
QStringList csvCells(const QString &line)
{
    // Starting with one empty cell keeps cells.last() valid from the first character on. An empty
    // line therefore gives one empty cell, and "a,,b" gives three cells.
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        // This test must come before the plain quote below, or a doubled quote would close and
        // reopen the cell and be lost. The cell "a""b" in quotes becomes a"b: the first quote of
        // the pair is written and the extra step of i skips the second.
        if (quoted && ch == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            cells.last() += u'"';
            ++i;
        } else if (ch == u'"') {
            // An opening or closing quote only switches the state and is not part of the text.
            // While it is on, commas are ordinary characters, so a quoted "1,234,567" stays one
            // cell.
            quoted = !quoted;
        } else if (ch == u',' && !quoted) {
            cells << QString();
        } else {
            cells.last() += ch;
        }
    }
    return cells;
}

// A file that cannot be opened reads as empty text. That lets the bulk SMS test start polling for
// the sender's output before the sender has created the file.
QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Qt Test runs init() before and cleanup() after every test slot, so each test has its own desk
// and database and may change members, clock and login freely. The screens are locals of the tests
// and are gone before cleanup() destroys the desk they refer to.
class ReportScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void owingSelectionListsActiveDebtorsWithTotal();
    void periodDefaultsToTheClocksMonth();
    void countInCaptionHasThousandsSeparators();
    void exportWritesTheListAsShown();
    void exportIntoMissingFolderWarnsAndWritesNothing();
    void printCarriesTheSelectionsCaptionAndDate();
    void bulkSmsHandsTheListToTheSender();
    void labelsGetTheMembersInListOrder();
    void keptLayoutIsRestoredPerSelection();
    void dormantSearchFindsAllOrByName();
    void reactivationRemovesTheMemberAndGoesToTheRowAbove();
    void permanentDeleteNeedsLevelOne();
    void failedDormantActionsChangeNothing();
    void programReportSeparatorAndAskedDays();
    void programReportHandOffsAndCounts();
    void printedProgramReportCarriesThePeriodRead();
    void navigatorOpensEachReportOnce();

private:
    // Valid between init() and cleanup() only, as it reaches through m_desk.
    TDm &dm() { return *m_desk->dm; }
    RecordingAsker &asker() { return m_desk->asker; }
    void seedPrograms();
    QString memberName(int id);
    // The stand-in sender in the desk's program folder, with its socket and
    // output file; the hooks start it as the desk program would.
    TSendSms::Hooks installSender();
    // Reads the whole file anew at each call, which is what makes it usable in a polling check.
    // The path must stay the same as the one installSender() puts into SMS_RECEIVER_OUT.
    QString received() const { return readText(m_desk->folder.root.filePath(u"received.txt"_s)); }

    std::unique_ptr<TestDesk> m_desk;
    // Empty unless the running test called installSender(); cleanup() uses that to tell whether
    // there is a socket to remove.
    QString m_socketName;
};

// Builds the data that the expected values in the tests are worked out from. A change to an
// amount, name or date here shifts totals, sort orders and exported text further down. A failed
// check in here makes Qt Test skip the test itself.
void ReportScreens::init()
{
    m_desk = std::make_unique<TestDesk>();
    QVERIFY(m_desk->dm);
    // The manager is the default user; a test that needs the lower level assigns kClerk
    // afterwards.
    dm().LogInInfo() = kManager;
    // Active: 1, 2 (refuses text messages, owes with thousands), 4 (owes
    // nothing). Dormant: 3 (owes), 5, 6.
    fb::runScript(
        dm().Database(),
        u"INSERT INTO TB_CUSTOMERGROUP (CUSTGROUPIDNO, CUSTGROUPNAME) VALUES (1, 'VIP');"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, HP, CARNUMBER, YBIRTHDAY, MISUPAY, DMSMS, "
        "HOMEZIPCODE, HOMEJUSO1, HOMEJUSO2, DMTO, DMPOST) VALUES (1, 1, '김철수', '010-1111-2222', '12가3456', "
        "'2026-03-05', 30000, 0, '06236', '서울 강남구 테헤란로 1', '101호', 0, 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, HP, MISUPAY, DMSMS, OFFICENAME, OFFPOSITION, "
        "OFFICEZIPCODE, OFFICEJUSO1, OFFICEJUSO2, DMTO, DMPOST) VALUES (2, 0, '이영희', '010-3333-4444', 1234567, 1, "
        "'포미상사', '과장', '04524', '서울 중구 세종대로 2', '5층', 1, 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, HP, MISUPAY, DMSMS) "
        "VALUES (3, 0, 'O''Neil', '010-7777-8888', 500, 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, HP, YMARRYDAY, MISUPAY, DMSMS, HOMEZIPCODE, "
        "HOMEJUSO1, DMPOST) VALUES (4, 0, '박민수', '010-5555-6666', '2026-10-09', 0, 0, '48058', "
        "'부산 해운대구 센텀로 3', 1);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, MISUPAY) VALUES (5, 0, '마바', 0);"
        "INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, MISUPAY) VALUES (6, 0, '가나다', 0);"_s);
    // Goes through the program's own account code instead of setting a flag by SQL, so LOGIN and
    // DORMTIME are filled too: "마스터" and 2026-11-02 10:00, which the dormant search test reads
    // back.
    for (int id : {3, 5, 6})
        MemberAccount(dm().Database()).makeDormant(id, kManager, QDateTime(QDate(2026, 11, 2), QTime(10, 0)));
}

// Also runs after a failed check, which leaves the test early, so the socket is removed here and
// not at the end of the test that used it.
void ReportScreens::cleanup()
{
    m_desk.reset();
    if (!m_socketName.isEmpty())
        QLocalServer::removeServer(m_socketName);
    m_socketName.clear();
}

// Sales of December 2026 (newest first: 3, 2, 1) and their visits; today is
// 2026-12-16. Member 1 came on the 15th, member 2 on the 14th and 15th (a
// second program at one entry counts nobody), member 4 never.
void ReportScreens::seedPrograms()
{
    // One script is put together in the order program, sales, visits, because sales name the
    // program code 7 and visits name both a sale and the program.
    QString script = u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGMONTHS, PROGWEEKS) "
                     "VALUES (7, '헬스', 1, '월화수목금토일');"_s;
    const struct
    {
        int id, cust;
        const char *soldAt, *start, *end;
    } sales[] = {
        {1, 1, "2026-12-01 10:00:00", "2026-12-01", "2027-02-28"},
        {2, 2, "2026-12-02 10:00:00", "2026-12-02", "2027-03-01"},
        {3, 4, "2026-12-03 10:00:00", "2026-12-03", "2027-01-02"},
    };
    // The first two arg() calls fill %1 and %2 one after the other, and the last fills %3 to %5 in
    // one pass. Since arg() replaces the lowest marker left, the order of the calls has to follow
    // the numbering.
    for (const auto &s : sales)
        script += u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSPROGCODE, "
                  "PGSTARTDATE, PGENDDATE, PGSTARTTIME, PGENDTIME, PGPAUSESTATE) "
                  "VALUES (%1, %2, '정상', '%3', 7, '%4', '%5', '06:00:00', '22:00:00', 0);"_s.arg(s.id)
                      .arg(s.cust)
                      .arg(QLatin1StringView(s.soldAt), QLatin1StringView(s.start), QLatin1StringView(s.end));
    // VISITCNT is what the visit counts add up. The 14th gives 1 + 0 = 1 and the 15th gives 1 + 1
    // = 2, so December comes to 3 although there are four rows.
    const struct
    {
        int id, sale, cust;
        const char *at;
        int visitCnt;
    } visits[] = {
        {1, 2, 2, "2026-12-14 10:00:00", 1},
        {2, 2, 2, "2026-12-14 10:00:00", 0},
        {3, 1, 1, "2026-12-15 09:00:00", 1},
        {4, 2, 2, "2026-12-15 18:00:00", 1},
    };
    for (const auto &v : visits)
        script += u"INSERT INTO TB_PROGUSED (PROGUSEDIDNO, PUPSIDNO, PUCUSTIDNO, PUDATETIME, PUPROGCODE, PUCOUNT, "
                  "VISITCNT) VALUES (%1, %2, %3, '%4', 7, 1, %5);"_s.arg(v.id)
                      .arg(v.sale)
                      .arg(v.cust)
                      .arg(QLatin1StringView(v.at))
                      .arg(v.visitCnt);
    fb::runScript(dm().Database(), script);
}

// Returns an empty string when the member's row does not exist, which the deletion test takes as
// proof that the member is gone. The transaction is new at each call and so sees what a screen has
// committed before it.
QString ReportScreens::memberName(int id)
{
    fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTNAME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
    st.set(u"id"_s, id);
    auto row = st.executeReturning();
    return row ? row->at(0).toText() : QString();
}

TSendSms::Hooks ReportScreens::installSender()
{
    // The process number and this counter keep the socket name apart from other test runs on the
    // machine and from earlier calls in this one.
    static int run = 0;
    m_socketName = u"pomisend-reports-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++run);
    qputenv("SMS_RECEIVER_SOCKET", m_socketName.toUtf8());
    qputenv("SMS_RECEIVER_OUT", m_desk->folder.root.filePath(u"received.txt"_s).toUtf8());
    const QString program = QDir(m_desk->folder.bin()).filePath(u"PomiSend"_s);
    // The QVERIFY macros return without a value and cannot be used in a method that returns hooks,
    // so a failed link stops the whole run here.
    if (!QFile::link(QStringLiteral(SMS_RECEIVER), program))
        qFatal("cannot install the stand-in sender at %s", qPrintable(program));
    TSendSms::Hooks hooks;
    hooks.serverName = m_socketName;
    // Room for a slow start of the stand-in on a busy machine.
    hooks.startWaitMs = 10000;
    return hooks;
}

void ReportScreens::owingSelectionListsActiveDebtorsWithTotal()
{
    TFrmCustReport screen(dm());
    QCOMPARE(screen.windowTitle(), u"회원 목록"_s);
    // Index -1 means that nothing is chosen yet, and a combo box shows its placeholder only in
    // that state.
    QCOMPARE(screen.cbReport->currentIndex(), -1);
    QCOMPARE(screen.cbReport->placeholderText(), u"원하는 보고서를 선택하세요.."_s);
    QCOMPARE(screen.cbReport->count(), 4);

    // Choosing in the list reads at once; the dormant debtor 3 is left out.
    emit screen.cbReport->activated(1);
    // Emitting activated() does not move the combo box by itself, so the text shows that the
    // screen's own handler took over the choice.
    QCOMPARE(screen.cbReport->currentText(), u"미수 고객 현황"_s);
    // Member 4 owes 0 and is left out as well.
    QCOMPARE(sortedIds(screen.grid()), (QList<int>{1, 2}));
    QCOMPARE(screen.windowTitle(), u"회원목록  [인원 : 2 명]"_s);
    QCOMPARE(screen.grid()->footerText(u"CUSTOMERIDNO"_s), u"합계"_s);
    // 30,000 of member 1 plus 1,234,567 of member 2. Had the dormant debtor's 500 slipped in, the
    // total would read 1,265,067.
    QCOMPARE(screen.grid()->footerText(u"MISUPAY"_s), u"1,264,567"_s);
    // Both possible first rows, 30,000 and 1,234,567, carry a separator, so this check does not
    // depend on the list's order.
    QCOMPARE(screen.grid()->displayText(0, u"MISUPAY"_s).contains(u','), true);
    QVERIFY(asker().messages.empty());

    // The other selections do without a total row; a filter typed in one is
    // dropped with the next choice.
    screen.grid()->setFilterText(u"CUSTNAME"_s, u"김"_s);
    QCOMPARE(screen.grid()->rowCount(), 1);
    screen.choose(0);
    // With the filter still in force only member 1 would be left here; all three active members
    // prove it was dropped.
    QCOMPARE(sortedIds(screen.grid()), (QList<int>{1, 2, 4}));
    QCOMPARE(screen.grid()->footerText(u"MISUPAY"_s), QString());
    QCOMPARE(screen.windowTitle(), u"회원목록  [인원 : 3 명]"_s);
}

void ReportScreens::periodDefaultsToTheClocksMonth()
{
    const struct
    {
        QDate today, first, last;
    } cases[] = {
        {QDate(2026, 12, 16), QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {QDate(2028, 2, 29), QDate(2028, 2, 1), QDate(2028, 2, 29)},
        {QDate(2027, 2, 1), QDate(2027, 2, 1), QDate(2027, 2, 28)},
        {QDate(2027, 4, 30), QDate(2027, 4, 1), QDate(2027, 4, 30)},
    };
    for (const auto &c : cases) {
        // The clock has to be set before the screen is built, because the dates are checked
        // straight after construction. 23:59 shows that the last minute of a month's last day
        // still belongs to that month, as for 2028-02-29 and 2027-04-30.
        m_desk->clock.set(QDateTime(c.today, QTime(23, 59)));
        TFrmCustReport screen(dm());
        QCOMPARE(screen.edtStart->date(), c.first);
        QCOMPARE(screen.edtEnd->date(), c.last);
    }

    // The birthday selection reads the period shown, both ends included.
    m_desk->clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
    // Member 4 now sits on the last day of the period and member 2 one day past it, while member 1
    // keeps 2026-03-05. The clock in March makes the period 1 to 31 March, so 1 and 4 are listed.
    fb::runScript(dm().Database(), u"UPDATE TB_CUSTOMER SET YBIRTHDAY = '2026-03-31' WHERE CUSTOMERIDNO = 4;"
                                   "UPDATE TB_CUSTOMER SET YBIRTHDAY = '2026-04-01' WHERE CUSTOMERIDNO = 2;"_s);
    TFrmCustReport screen(dm());
    screen.choose(2);
    QCOMPARE(sortedIds(screen.grid()), (QList<int>{1, 4}));
}

void ReportScreens::countInCaptionHasThousandsSeparators()
{
    // The recursion yields the numbers 100 to 1099, which is 1,000 members, and with the three
    // active ones from init() the list has 1,003. Firebird stops a recursive query at a depth of
    // 1024, so a much larger count cannot be made this way.
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME, MISUPAY) "
                  "WITH RECURSIVE N AS (SELECT 100 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 1099) "
                  "SELECT I, 0, '회원' || I, 0 FROM N;"_s);
    TFrmCustReport screen(dm());
    screen.choose(0);
    // The list streams: the caption counts the whole list once it is read.
    QTRY_VERIFY(!screen.isLoading());
    QCOMPARE(screen.grid()->rowCount(), 1003);
    QCOMPARE(screen.windowTitle(), u"회원목록  [인원 : 1,003 명]"_s);
}

void ReportScreens::exportWritesTheListAsShown()
{
    QTemporaryDir out;
    QStringList asked;
    ListActionHooks hooks;
    // Takes the place of the file dialog. The name comes back without a suffix and the test later
    // opens "회원목록.csv", so the export has to add the suffix that belongs to the chosen filter.
    hooks.chooseExportFile = [&](QWidget *) {
        asked << u"asked"_s;
        return std::pair{out.filePath(u"회원목록"_s), u"쉼표 구분자 텍스트 파일 (*.csv)"_s};
    };
    TFrmCustReport screen(dm());
    screen.setHooks(hooks);
    screen.choose(0);
    // Hiding a column and sorting before the export shows that the file follows the grid as the
    // operator left it, not the query's own columns and order.
    screen.grid()->setColumnVisible(u"HP"_s, false);
    screen.grid()->sortBy({{u"CUSTNAME"_s, Qt::DescendingOrder}});
    click(&screen, u"btnSave"_s);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asker().messages.empty());

    QFile file(out.filePath(u"회원목록.csv"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The three bytes are the UTF-8 byte order mark. They are cut off with mid(3) before decoding,
    // or the first caption would not compare equal.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    // The last line ends in a line break too, so the split leaves one empty piece at the end. Once
    // it is taken off, the header and three members remain.
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 4);

    // The expected header is derived from the full caption list: 37 captions less the hidden one
    // leave 36. Cells are then looked up by their place in this shortened list, so the gap left by
    // the hidden column does not shift them.
    QStringList header = kMemberCaptions;
    header.removeAll(u"이동전화"_s);
    QCOMPARE(csvCells(lines.at(0)), header);
    // Rows in the order shown: names descending, Hangul intact; the hidden
    // mobile numbers are nowhere in the file.
    const QList<QPair<QString, QString>> rows{{u"2"_s, u"이영희"_s}, {u"4"_s, u"박민수"_s}, {u"1"_s, u"김철수"_s}};
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = csvCells(lines.at(r + 1));
        QCOMPARE(cells.size(), header.size());
        QCOMPARE(cells.at(0), rows.at(r).first);
        QCOMPARE(cells.at(header.indexOf(u"고객성명"_s)), rows.at(r).second);
        // Amounts are written as displayed, with separators, which works in a CSV file only
        // because such cells are quoted. Unquoted, 1,234,567 would fall into three cells and the
        // size check above would fail.
        QCOMPARE(cells.at(header.indexOf(u"미수금액"_s)), r == 0 ? u"1,234,567"_s : r == 1 ? u"0"_s : u"30,000"_s);
    }
    QCOMPARE(csvCells(lines.at(3)).at(header.indexOf(u"그룹명"_s)), u"VIP"_s);
    QCOMPARE(csvCells(lines.at(3)).at(header.indexOf(u"자택주소1"_s)), u"서울 강남구 테헤란로 1"_s);
    QVERIFY(!lines.join(u'\n').contains(u"010-"_s));
}

void ReportScreens::exportIntoMissingFolderWarnsAndWritesNothing()
{
    QTemporaryDir out;
    // The folder part of this name does not exist, so opening the file for writing has to fail.
    const QString name = out.filePath(u"없는폴더/목록"_s);
    ListActionHooks hooks;
    hooks.chooseExportFile = [&](QWidget *) { return std::pair{name, u"쉼표 구분자 텍스트 파일 (*.csv)"_s}; };
    TFrmCustReport screen(dm());
    screen.setHooks(hooks);
    screen.choose(1);
    click(&screen, u"btnSave"_s);

    QCOMPARE(asker().messages.size(), size_t(1));
    QCOMPARE(asker().messages[0].icon, Asker::Icon::Warning);
    // The warning names the full path with the suffix already added, so the operator sees which
    // file could not be written.
    QVERIFY(asker().messages[0].text.contains(name + u".csv"_s));
    QVERIFY(!QFileInfo::exists(out.filePath(u"없는폴더"_s)));
    QVERIFY(!screen.progress->isVisible());
}

void ReportScreens::printCarriesTheSelectionsCaptionAndDate()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QList<GridPrintJob> jobs;
    ListActionHooks hooks;
    // Keeps the print job instead of showing a preview window; the same job is then printed to a
    // PDF file below.
    hooks.preview = [&](QWidget *, const GridPrintJob &job) { jobs << job; };
    TFrmCustReport screen(dm());
    screen.setHooks(hooks);
    screen.choose(1);
    // The operator keeps the columns that fit on paper.
    for (const GridColumn &c : screen.grid()->columns()) {
        if (c.field != u"CUSTOMERIDNO"_s && c.field != u"CUSTNAME"_s && c.field != u"MISUPAY"_s)
            screen.grid()->setColumnVisible(c.field, false);
    }
    click(&screen, u"btnPrint"_s);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().columns.size(), 3);

    QTemporaryDir out;
    const QString pdf = out.filePath(u"list.pdf"_s);
    {
        // The printer lives in its own block so that it is destroyed, and has let go of the PDF
        // file, before pdftotext opens it.
        QPrinter printer(QPrinter::HighResolution);
        setUpGridPage(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printGrid(printer, jobs.first());
    }
    QProcess text;
    // "-layout" keeps text in its place on the page, and the final "-" sends the result to
    // standard output, where it is read without a second file.
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(text.waitForFinished(30000));
    // The embedded Hangul font maps its blank to U+0001 in the text layer.
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(1), u' ');
    // QVERIFY2 puts the whole extracted page into the failure message, as a bare "false" would not
    // tell what was printed.
    QVERIFY2(page.contains(u"미수 고객 현황"_s), qPrintable(page));
    QVERIFY2(page.contains(u"출력일 : 2026-12-16"_s), qPrintable(page));
    QVERIFY2(page.contains(u"김철수"_s) && page.contains(u"30,000"_s), qPrintable(page));
    QVERIFY2(page.contains(u"합계"_s) && page.contains(u"1,264,567"_s), qPrintable(page));
    QVERIFY2(page.contains(u"Page. 1"_s), qPrintable(page));
}

void ReportScreens::bulkSmsHandsTheListToTheSender()
{
    ListActionHooks hooks;
    // Must come before the first click on the SMS button, since the link, the environment and the
    // socket name all have to be there when the screen starts the sender.
    hooks.sms = installSender();
    seedPrograms();

    // Member list: this year's birthday and anniversary, no end date; the
    // member who refuses text messages stays in the list but gets none.
    {
        TFrmCustReport screen(dm());
        screen.setHooks(hooks);
        screen.choose(0);
        // Fixes the row order, and with it the running number that each member gets in the list
        // sent.
        screen.grid()->sortBy({{u"CUSTOMERIDNO"_s, Qt::AscendingOrder}});
        click(&screen, u"btnSms"_s);
        QCOMPARE(screen.grid()->rowCount(), 3);
        QVERIFY(!screen.progress->isVisible());
    }
    // The sender is a separate process that writes in its own time. Its "end" line marks a
    // complete list; comparing before it appears could meet a half-written file.
    QTRY_VERIFY_WITH_TIMEOUT(received().contains(u"end\n"_s), 10000);
    // Member 2 is skipped without leaving a gap: members 1 and 4 are numbered 1 and 2. Dates that
    // a member does not have become empty fields, so the number of commas stays the same.
    QCOMPARE(received(), u"started 2 in "_s + m_desk->folder.bin() + u"\nline {\"kind\":0}\nlist\n"
                             "Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY\r\n"
                             "1,김철수,010-1111-2222,,2026-03-05,,\r\n"
                             "2,박민수,010-5555-6666,,,2026-10-09,\r\n"
                             "end\n"_s);

    // Program report, sales sold in the period: the sale's end date, no
    // anniversaries; newest sale first.
    QFile::remove(m_desk->folder.root.filePath(u"received.txt"_s));
    {
        TFrmProgReport screen(dm());
        screen.setHooks(hooks);
        screen.choose(0);
        QCOMPARE(idsOf(screen.grid(), u"PROGSALESIDNO"_s), (QList<int>{3, 2, 1}));
        click(&screen, u"btnSms"_s);
    }
    // This wait works only because the output file was removed before the second screen was used;
    // otherwise the "end" of the first list would satisfy it at once.
    QTRY_VERIFY_WITH_TIMEOUT(received().contains(u"end\n"_s), 10000);
    // Of the sales 3, 2 and 1, sale 2 belongs to the member who refuses messages. Sales 3 and 1
    // remain, with their own end dates 2027-01-02 and 2027-02-28 in the last field.
    QCOMPARE(received(), u"started 2 in "_s + m_desk->folder.bin() + u"\nline {\"kind\":0}\nlist\n"
                             "Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY\r\n"
                             "1,박민수,010-5555-6666,,,,2027-01-02\r\n"
                             "2,김철수,010-1111-2222,,,,2027-02-28\r\n"
                             "end\n"_s);
    // Each hand-off tells the operator that the list reached the sender.
    QCOMPARE(asker().messages.size(), size_t(2));
    // One expected text serves both hand-offs, because both lists hold three rows of which one is
    // refused and none lacks a mobile number.
    for (const auto &message : asker().messages)
        QCOMPARE(message.text, u"문자 전송 프로그램에 발송 목록을 넘겼습니다.\r\n\r\n"
                               "발송 대상 : 2 명\r\n제외 : 1 명 (수신 거부 1 명, 이동전화 없음 0 명)"_s);
}

void ReportScreens::labelsGetTheMembersInListOrder()
{
    // One inner list per click, so the size check also catches labels being opened twice.
    QList<QList<LabelMember>> opened;
    ListActionHooks hooks;
    hooks.labels = [&](QWidget *, const QList<LabelMember> &members) { opened << members; };
    TFrmCustReport screen(dm());
    screen.setHooks(hooks);
    screen.choose(0);
    screen.grid()->sortBy({{u"CUSTNAME"_s, Qt::AscendingOrder}});
    click(&screen, u"btnLabel"_s);
    QCOMPARE(opened.size(), 1);
    const QList<LabelMember> &m = opened.first();
    QCOMPARE(m.size(), 3);
    // By name ascending 김철수, 박민수 and 이영희 come out as 1, 4, 2, which differs from the order of the
    // numbers and so shows that the sort is followed.
    QCOMPARE((QList<int>{m[0].CUSTOMERIDNO, m[1].CUSTOMERIDNO, m[2].CUSTOMERIDNO}), (QList<int>{1, 4, 2}));
    QCOMPARE(m[0].CUSTNAME, u"김철수"_s);
    QCOMPARE((QStringList{m[0].HOMEZIPCODE, m[0].HOMEJUSO1, m[0].HOMEJUSO2}),
             (QStringList{u"06236"_s, u"서울 강남구 테헤란로 1"_s, u"101호"_s}));
    QCOMPARE(m[0].DMTO, 0);
    // A member with this flag set is still handed over; the flag travels with the member and does
    // not shorten the list.
    QCOMPARE(m[1].DMPOST, true);
    QCOMPARE((QStringList{m[2].OFFICENAME, m[2].OFFPOSITION, m[2].OFFICEZIPCODE, m[2].OFFICEJUSO1, m[2].OFFICEJUSO2}),
             (QStringList{u"포미상사"_s, u"과장"_s, u"04524"_s, u"서울 중구 세종대로 2"_s, u"5층"_s}));
    QCOMPARE(m[2].DMTO, 1);
}

void ReportScreens::keptLayoutIsRestoredPerSelection()
{
    const QString ini = dm().paths().iniFile();
    {
        TFrmCustReport screen(dm());
        screen.show();
        screen.choose(1);
        screen.grid()->setColumnVisible(u"CARNUMBER"_s, false);
        click(&screen, u"btnKeep"_s);
        // Not kept: hidden in another selection without "고정".
        screen.choose(0);
        // The column was hidden and kept under selection 1 only, so selection 0 still shows it.
        QVERIFY(screen.grid()->isColumnVisible(u"CARNUMBER"_s));
        screen.grid()->setColumnVisible(u"EMAIL"_s, false);
        screen.close();
    }
    // Each selection has its own section in the ini file, here 001 for index 1, with one entry per
    // column. The entry of a hidden column ends in ",0".
    QVERIFY(IniFile::fromFile(ini).readString(u"CUSTREPORT001"_s, u"CARNUMBER"_s).endsWith(u",0"_s));

    // A new screen is needed here: what it shows must come from the ini file and cannot be left
    // over in the first screen's memory.
    TFrmCustReport screen(dm());
    screen.choose(1);
    QVERIFY(!screen.grid()->isColumnVisible(u"CARNUMBER"_s));
    QVERIFY(screen.grid()->isColumnVisible(u"EMAIL"_s));
    screen.choose(0);
    QVERIFY(screen.grid()->isColumnVisible(u"CARNUMBER"_s));
    // Selection 0 was closed without pressing the keep button, so hiding EMAIL there has left no
    // trace.
    QVERIFY(screen.grid()->isColumnVisible(u"EMAIL"_s));
}

void ReportScreens::dormantSearchFindsAllOrByName()
{
    TFrmDorMancyReport screen(dm());
    QCOMPARE(screen.windowTitle(), u"휴면고객목록"_s);
    // Opening the screen reads nothing; the list stays empty until a search is made.
    QCOMPARE(screen.grid()->rowCount(), 0);

    // An empty name finds all dormant members. The quote cases make sure that a quote is searched
    // for as text and does not break the query, and "나" shows that a match in the middle of a name
    // such as 가나다 counts.
    const struct
    {
        QString name;
        QList<int> ids;
    } cases[] = {
        {QString(), {3, 5, 6}},
        {u"O'N"_s, {3}},
        {u"'"_s, {3}},
        {u"나"_s, {6}},
        {u"김철수"_s, {}}, // active members are not dormant
    };
    for (const auto &c : cases) {
        enter(&screen, u"edtName"_s, c.name);
        QCOMPARE(sortedIds(screen.grid()), c.ids);
        QCOMPARE(screen.windowTitle(), u"휴면고객목록  [인원 : %1 명]"_s.arg(c.ids.size()));
    }
    setText(&screen, u"edtName"_s, QString());
    click(&screen, u"btnSearch"_s);
    QCOMPARE(screen.grid()->rowCount(), 3);
    QVERIFY(selectRow(screen.grid(), u"CUSTOMERIDNO"_s, u"5"_s));
    QCOMPARE(screen.grid()->value(screen.grid()->currentRow(), u"LOGIN"_s).toString(), u"마스터"_s);
    QCOMPARE(screen.grid()->value(screen.grid()->currentRow(), u"DORMTIME"_s).toDateTime(),
             QDateTime(QDate(2026, 11, 2), QTime(10, 0)));
    QStringList captions;
    for (const GridColumn &c : screen.grid()->columns())
        captions << c.caption;
    QStringList expected = kMemberCaptions;
    // The dormant list differs from the member list in this one caption and in two more columns at
    // the end, so the shared captions are reused and changed only there.
    expected[expected.indexOf(u"전자우편거부"_s)] = u"메일거부"_s;
    expected << u"휴면처리자"_s << u"휴면처리일시"_s;
    QCOMPARE(captions, expected);
    QVERIFY(asker().messages.empty());
}

void ReportScreens::reactivationRemovesTheMemberAndGoesToTheRowAbove()
{
    TFrmDorMancyReport screen(dm());
    click(&screen, u"btnSearch"_s);
    QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));

    // "No" changes nothing.
    dm().LogInInfo() = kClerk;
    screen.grid()->setCurrentRow(1);
    // The refusal applies to the next question only. The second click below sets no answer and the
    // reactivation goes through.
    asker().answer(false);
    click(&screen, u"btnActive"_s);
    QCOMPARE(asker().messages.size(), size_t(1));
    QCOMPARE(asker().messages[0].text, u"선택한 고객을 정말로 활성화 하시겠습니까?"_s);
    QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));

    m_desk->clock.set(QDateTime(QDate(2026, 12, 16), QTime(15, 20, 45)));
    click(&screen, u"btnActive"_s);
    QCOMPARE(asker().messages.size(), size_t(2));
    QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 6}));
    // Member 5 was in row 1; after its removal the cursor stands on row 0, member 3, not on member
    // 6 that moved up into row 1.
    QCOMPARE(screen.grid()->currentRow(), 0);
    QCOMPARE(screen.windowTitle(), u"휴면고객목록  [인원 : 2 명]"_s);

    fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT DORMANCY, LOGIN, DORMTIME FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 5"_s);
    const auto row = st.executeReturning();
    QVERIFY(row);
    QCOMPARE(row->at(0).toInt(), 0);
    // Reactivation writes who did it and when over the old entries: LOGIN changes from "마스터" to
    // the clerk, and DORMTIME takes the clock's time down to the second.
    QCOMPARE(row->at(1).toText(), u"직원"_s);
    QCOMPARE(row->at(2).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(15, 20, 45)));
}

void ReportScreens::permanentDeleteNeedsLevelOne()
{
    // The refused attempt has to come first, since both cases aim at member 6 in the same database
    // and the second one really deletes the member.
    const struct
    {
        TLogInInfo by;
        bool deleted;
    } cases[] = {
        {kClerk, false},
        {kManager, true},
    };
    for (const auto &c : cases) {
        // Both cases share one asker, so the messages of the first must go before those of the
        // second are counted.
        asker().messages.clear();
        dm().LogInInfo() = c.by;
        TFrmDorMancyReport screen(dm());
        click(&screen, u"btnSearch"_s);
        QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));
        screen.grid()->setCurrentRow(2);
        click(&screen, u"btnDelete"_s);

        QVERIFY(asker().messages.size() >= 1);
        QCOMPARE(asker().messages[0].icon, Asker::Icon::Question);
        QCOMPARE(asker().messages[0].text, u"[가나다] 고객을 정말로 삭제 하시겠습니까?"_s);
        QVERIFY(asker().messages[0].enterSaysNo); // Enter deletes nobody
        QCOMPARE(memberName(6).isEmpty(), c.deleted);
        if (c.deleted) {
            QCOMPARE(asker().messages.size(), size_t(1));
            QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5}));
            // The deleted member was in the last row, 2, so the cursor moves up to row 1.
            QCOMPARE(screen.grid()->currentRow(), 1);
        } else {
            // The question comes before the level is judged: the clerk first confirms and is then
            // told that the right is lacking.
            QCOMPARE(asker().messages.size(), size_t(2));
            QCOMPARE(asker().messages[1].icon, Asker::Icon::Error);
            QCOMPARE(asker().messages[1].title, u"알림"_s);
            QCOMPARE(asker().messages[1].text, u"권한이 없습니다."_s);
            QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));
        }
    }
}

void ReportScreens::failedDormantActionsChangeNothing()
{
    // Member 5 cannot be made active again; member 6 holds a locker that
    // cannot be freed, the seventh of the delete's steps, after its program
    // sale and the member row are gone.
    fb::runScript(dm().Database(),
                  u"ALTER TABLE TB_CUSTOMER ADD CONSTRAINT CK_TEST_STAYS_DORMANT CHECK (DORMANCY = 1 OR CUSTOMERIDNO <> 5);"
                  "ALTER TABLE TB_LOCKERUSED ADD CONSTRAINT CK_TEST_LOCKER_HELD CHECK (LKCUSTIDNO <> 0);"_s);
    fb::runScript(dm().Database(),
                  u"INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKUSED) VALUES (1, 6, 1, 10, 1);"
                  "INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSCUSTIDNO, PGSGJONG, PGSDATETIME, PGSTARTDATE, PGENDDATE) "
                  "VALUES (1, 6, '정상', '2026-10-01 10:00:00', '2026-10-01', '2026-12-31');"_s);
    // Uses the returned row without testing it, so the SQL must yield a row. COUNT(*) does so in
    // any case; the other two queries name rows that have to survive the failed action.
    const auto count = [this](const QString &sql) {
        fb::Transaction tr(dm().Database(), fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        return st.executeReturning()->at(0).toInt();
    };

    TFrmDorMancyReport screen(dm());
    click(&screen, u"btnSearch"_s);
    screen.grid()->setCurrentRow(1);
    click(&screen, u"btnActive"_s);
    QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));
    QCOMPARE(count(u"SELECT DORMANCY FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 5"_s), 1);

    asker().messages.clear();
    screen.grid()->setCurrentRow(2);
    click(&screen, u"btnDelete"_s);
    QCOMPARE(asker().messages.size(), size_t(2));
    QCOMPARE(asker().messages[1].icon, Asker::Icon::Warning);
    QCOMPARE(asker().messages[1].title, u"고객 삭제 오류"_s);
    QVERIFY(!asker().messages[1].text.isEmpty());
    // The member and the sale had already been deleted when the locker step failed. That both are
    // still found shows that the steps form one transaction, undone as a whole.
    QCOMPARE(memberName(6), u"가나다"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSCUSTIDNO = 6"_s), 1);
    QCOMPARE(count(u"SELECT LKCUSTIDNO FROM TB_LOCKERUSED WHERE LKUSEDIDNO = 1"_s), 6);
    QCOMPARE(idsOf(screen.grid()), (QList<int>{3, 5, 6}));
}

void ReportScreens::programReportSeparatorAndAskedDays()
{
    seedPrograms();
    TFrmProgReport screen(dm());
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서"_s);
    screen.choose(0);
    QCOMPARE(screen.grid()->rowCount(), 3);
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서   [자료 : 3 건]"_s);

    // The separator reads nothing, and neither does "열기" on it.
    screen.choose(6);
    click(&screen, u"btnOpen"_s);
    QCOMPARE(screen.grid()->rowCount(), 3);
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서   [자료 : 3 건]"_s);
    QVERIFY(asker().messages.empty());

    // Not a whole number: told, nothing read, the list as it was.
    asker().answerText(u"abc"_s);
    screen.choose(9);
    QCOMPARE(asker().messages.size(), size_t(2));
    QCOMPARE(asker().messages[0].title, u"날짜일력"_s);
    QCOMPARE(asker().messages[0].text, u"미방문 날짜를 입력하세요"_s);
    QCOMPARE(asker().messages[1].icon, Asker::Icon::Information);
    QCOMPARE(asker().messages[1].title, u"알림"_s);
    QCOMPARE(asker().messages[1].text, u"숫자만 입력하세요."_s);
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서   [자료 : 3 건]"_s);
    // The question comes before the rows of the last selection are let go.
    QCOMPARE(idsOf(screen.grid(), u"PROGSALESIDNO"_s), (QList<int>{3, 2, 1}));

    // 5 days: only member 4 (never came, started on the 3rd) is listed, with
    // the start date as the last visit.
    asker().answerText(u"5"_s);
    // The open button runs the current selection, 9, again and so asks for the days once more; the
    // answer has to be waiting before the click.
    click(&screen, u"btnOpen"_s);
    // Five days before 2026-12-16 is 2026-12-11. Members 1 and 2 last came on the 15th, after that
    // day, while member 4's start on the 3rd lies before it.
    QCOMPARE(idsOf(screen.grid(), u"PROGSALESIDNO"_s), QList<int>{3});
    QCOMPARE(screen.grid()->value(0, u"VISIT"_s).toDate(), QDate(2026, 12, 3));
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서   [자료 : 1 건]"_s);

    // "열기" with "abc" on that list leaves it as it is.
    asker().answerText(u"abc"_s);
    click(&screen, u"btnOpen"_s);
    QCOMPARE(asker().messages.back().text, u"숫자만 입력하세요."_s);
    QCOMPARE(idsOf(screen.grid(), u"PROGSALESIDNO"_s), QList<int>{3});
    QCOMPARE(screen.windowTitle(), u"프로그램 보고서   [자료 : 1 건]"_s);
}

void ReportScreens::programReportHandOffsAndCounts()
{
    seedPrograms();
    TFrmProgReport screen(dm());
    // Before a selection is made there are no members to hand over.
    QVERIFY(!screen.btnSms->isEnabled());
    QVERIFY(!screen.btnLabel->isEnabled());
    const struct
    {
        int selection;
        bool handOffs;
    } cases[] = {{0, true}, {10, false}, {7, true}, {11, false}, {3, true}};
    for (const auto &c : cases) {
        screen.choose(c.selection);
        QCOMPARE(screen.btnSms->isEnabled(), c.handOffs);
        QCOMPARE(screen.btnLabel->isEnabled(), c.handOffs);
    }

    // Visits per day and per month, with their total row.
    const struct
    {
        int selection;
        QString dayCaption;
        QStringList days;
        QStringList counts;
    } counts[] = {
        {10, u"연월일"_s, {u"2026-12-14"_s, u"2026-12-15"_s}, {u"1"_s, u"2"_s}},
        {11, u"연월"_s, {u"2026-12"_s}, {u"3"_s}},
    };
    for (const auto &c : counts) {
        screen.choose(c.selection);
        QStringList captions;
        for (const GridColumn &column : screen.grid()->columns())
            captions << column.caption;
        QCOMPARE(captions, (QStringList{c.dayCaption, u"인원수"_s}));
        QStringList days, cnts;
        for (int r = 0; r < screen.grid()->rowCount(); ++r) {
            days << screen.grid()->displayText(r, u"DAYS"_s);
            cnts << screen.grid()->displayText(r, u"CNT"_s);
        }
        QCOMPARE(days, c.days);
        QCOMPARE(cnts, c.counts);
        QCOMPARE(screen.grid()->footerText(u"DAYS"_s), u"합계"_s);
        // Both selections end in the same total, since the month's single row, 3, is the sum of
        // the two days, 1 + 2.
        QCOMPARE(screen.grid()->footerText(u"CNT"_s), u"3"_s);
    }
    QVERIFY(asker().messages.empty());
}

// The program report prints the period its list was read for under the
// title; the member list, whose selections are no period's, prints none.
void ReportScreens::printedProgramReportCarriesThePeriodRead()
{
    seedPrograms();
    QList<GridPrintJob> jobs;
    ListActionHooks hooks;
    hooks.preview = [&](QWidget *, const GridPrintJob &job) { jobs << job; };
    TFrmProgReport programs(dm());
    programs.setHooks(hooks);
    programs.setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
    programs.choose(0);
    // The period fields now differ from the rows on show. The printed subtitle must keep December,
    // or the sheet would give a period that its rows do not belong to.
    programs.setPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30)); // not read yet
    click(&programs, u"btnPrint"_s);
    TFrmCustReport members(dm());
    members.setHooks(hooks);
    members.choose(1);
    click(&members, u"btnPrint"_s);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).subtitle, u"기간: 2026-12-01 ~ 2026-12-31"_s);
    QCOMPARE(jobs.at(1).subtitle, QString());
}

void ReportScreens::navigatorOpensEachReportOnce()
{
    QWidget owner;
    auto *mdi = new QMdiArea(&owner);
    owner.resize(1200, 800);
    owner.show();
    // Declared after the owner, so the navigator is destroyed first and the owner then takes the
    // MDI area, its child, with it.
    TMyMenu nav(dm(), mdi, &owner);
    // Wiring tells the navigator how to make the screens and has to precede open(); isWired()
    // below checks it for each report.
    wireMemberScreens(nav, dm(), &owner);
    wireProgramScreens(nav, dm(), &owner);

    const struct
    {
        MenuOp op;
        QString title;
    } cases[] = {
        {MenuOp::CustReport, u"회원 목록"_s},
        {MenuOp::DormancyReport, u"휴면고객목록"_s},
        {MenuOp::ProgReport, u"프로그램 보고서"_s},
    };
    for (const auto &c : cases) {
        QVERIFY(nav.isWired(c.op));
        nav.open(c.op);
        QMdiSubWindow *sub = nav.findChild(c.op);
        QVERIFY(sub);
        QCOMPARE(sub->widget()->windowTitle(), c.title);
    }
    QCOMPARE(mdi->subWindowList().size(), 3);

    // A second request brings the open one to the front.
    for (const auto &c : cases) {
        nav.open(c.op);
        QCOMPARE(mdi->subWindowList().size(), 3);
        // The program report was opened last and is in front when this loop starts, so the first
        // request has to bring the member list forward rather than leave things as they are.
        QCOMPARE(mdi->activeSubWindow(), nav.findChild(c.op));
    }
}

QTEST_MAIN(ReportScreens)
#include "test_report_screens.moc"
