// The member import: the rules of a row, the files it reads (a workbook made
// by openpyxl, CSV in UTF-8 and CP949), the checks before anything is stored,
// the store through the documents' owners, and pomiadmin import-members.

#include "members/CustGroups.h"
#include "shell/ImportSheet.h"
#include "shell/MemberImport.h"
#include "support/Cp949.h"
#include "support/EmbeddedDbTest.h"
#include "support/MemberTotalsProbe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <array>

#include <gtest/gtest.h>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

// Today and the time are fixed, so results that depend on the date stay the same whenever the
// tests run: the century of a two-digit year, the registration date and the date of a member's
// last document.
const QDate kToday(2027, 1, 4);
const QDateTime kNow(kToday, QTime(10, 0));
// The login that may import. The desk login in ACancelStoresNothing differs from it in name and
// number, and store refuses that one with NoRightError.
const TLogInInfo kManager{u"마스터"_s, 1, true};

// The file is closed by QFile's destructor on return, so its bytes are written out before the
// caller hands the path on. EXPECT is used because ASSERT can't stand in a function that returns a
// value.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A workbook with the rows, written by openpyxl (texts as text cells).
QString writeWorkbook(const QTemporaryDir &dir, const QList<QStringList> &rows)
{
    const QString path = dir.filePath(u"members.xlsx"_s);
    // The rows travel as one JSON argument, so Korean text, commas and empty cells reach Python
    // unchanged and every value stays a string: "1234" is written as text, not as a number.
    QJsonArray json;
    for (const QStringList &row : rows)
        json.append(QJsonArray::fromStringList(row));
    const QString script = u"import json, sys, openpyxl\n"
                           "wb = openpyxl.Workbook()\n"
                           "for row in json.loads(sys.argv[2]):\n"
                           "    wb.active.append(row)\n"
                           "wb.save(sys.argv[1])\n"_s;
    // The system's Python is tried first, then the one on the PATH. An interpreter without
    // openpyxl ends with a non-zero exit code, and one that isn't there fails waitForFinished, so
    // in both cases the loop goes on to the next.
    for (const QString &python : {u"/usr/bin/python3"_s, u"python3"_s}) {
        QProcess p;
        p.start(python, {u"-c"_s, script, path, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact))});
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return path;
    }
    // The path is still returned after the failure is recorded. The caller's ASSERT on the rows it
    // reads is what ends the test.
    ADD_FAILURE() << "no python3 with openpyxl to write the workbook (python3-openpyxl)";
    return path;
}

// Adds a program straight into the table and returns its number. The tests use a flag of 0 for a
// program without a count and 3 for one counted over its whole period, such as 20 visits.
int addProgram(const fb::Attachment &db, const QString &name, int cntFlag, int cnt)
{
    fb::Transaction tr(db);
    // The number is drawn from the generator before the insert, so it can be returned without
    // reading the row back.
    const int id = int(fb::generatorValue(tr, u"GEN_TB_PROGRAMCODE_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, "
                         "PROGMONTHS, PROGCNTFLAG, PROGCNT, PROGWEEKS, PROGUYN) "
                         "VALUES (:ID, :NAME, '', 50000, 3, :FLAG, :CNT, '월화수목금토일', 0)"_s);
    st.set(u"ID"_s, id).set(u"NAME"_s, name).set(u"FLAG"_s, cntFlag).set(u"CNT"_s, cnt);
    st.execute();
    // Without the commit the import, which works in transactions of its own, would not find the
    // program.
    tr.commit();
    return id;
}

// Runs a query that gives one number, in a fresh read-only transaction, so it sees what the code
// under test has committed. -1 means no row came back, which can't be mistaken for a count of 0.
qint64 count(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// The totals a member's documents add up to: program sales, payments on account, visits' uses apart.
MemberTotalsProbe documentSums(const fb::Attachment &db, int custNo)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    MemberTotalsProbe sums;
    fb::Statement prog(tr, u"SELECT COALESCE(SUM(PGSSALEPAY), 0), COALESCE(SUM(PGSMIPAY), 0), "
                           "COALESCE(SUM(PGSBONUSPOINT - PGSUSEPOINT), 0), COUNT(*), MAX(CAST(PGSDATETIME AS DATE)) "
                           "FROM TB_PROGSALES WHERE PGSCUSTIDNO = :ID"_s);
    prog.set(u"ID"_s, custNo);
    auto p = prog.query();
    // An aggregate without GROUP BY gives exactly one row even when the member has no documents,
    // so the result of next() needs no check. COALESCE turns the empty sums into 0, while MAX
    // stays null and leaves lastOrder invalid.
    p.next();
    sums.totAmount = p.value(0).toMoney();
    sums.misuPay = p.value(1).toMoney();
    sums.bonusPoint = p.value(2).toMoney();
    sums.issuedCnt = p.value(3).toInt();
    if (!p.value(4).isNull())
        sums.lastOrder = p.value(4).toDate();
    p.close();
    fb::Statement sales(tr, u"SELECT COALESCE(SUM(SSALEPAY), 0), COALESCE(SUM(SMIPAY), 0), "
                            "COALESCE(SUM(SBONUSPOINT - SUSEPOINT), 0), MAX(CAST(SDATETIME AS DATE)) "
                            "FROM TB_SALES WHERE SCUSTIDNO = :ID"_s);
    sales.set(u"ID"_s, custNo);
    auto s = sales.query();
    s.next();
    sums.totAmount += s.value(0).toMoney();
    sums.misuPay += s.value(1).toMoney();
    sums.bonusPoint += s.value(2).toMoney();
    // The later of the two dates wins. The isValid test covers a member with payments but no
    // program sale, where there is no earlier date to compare with.
    if (!s.value(3).isNull() && (!sums.lastOrder.isValid() || s.value(3).toDate() > sums.lastOrder))
        sums.lastOrder = s.value(3).toDate();
    return sums;
}

// The ascending order matters: the workbook test drops the first number, the member made in SetUp,
// and takes the rest to be in the order of the file's rows.
QList<int> memberIds(const fb::Attachment &db)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT CUSTOMERIDNO FROM TB_CUSTOMER ORDER BY CUSTOMERIDNO"_s);
    auto rs = st.query();
    QList<int> ids;
    while (rs.next())
        ids << rs.value(0).toInt();
    return ids;
}

} // namespace

TEST(MemberImportRules, DatesAsPeopleTypeThem)
{
    // Two-digit years are read against kToday in 2027: 90 becomes 1990 and 05 becomes 2005. 32875
    // is a spreadsheet's day number, counted from 1899-12-30, and gives 1990-01-02. An empty text
    // is a good answer with no date in it, whereas a month 13, a 30 February or a missing day
    // gives no answer at all.
    const struct
    {
        QString text;
        QDate date; // invalid with ok: an empty date
        bool ok;
    } cases[] = {
        {u"1990-01-02"_s, QDate(1990, 1, 2), true},  {u"1990.1.2"_s, QDate(1990, 1, 2), true},
        {u"1990/1/2"_s, QDate(1990, 1, 2), true},    {u"19900102"_s, QDate(1990, 1, 2), true},
        {u"90-01-02"_s, QDate(1990, 1, 2), true},    {u"05-03-04"_s, QDate(2005, 3, 4), true},
        {u"900102"_s, QDate(1990, 1, 2), true},      {u"32875"_s, QDate(1990, 1, 2), true},
        {u" 1990.01.02. "_s, QDate(1990, 1, 2), true}, {u""_s, QDate(), true},
        {u"1990-13-01"_s, QDate(), false},           {u"1990-02-30"_s, QDate(), false},
        {u"어제"_s, QDate(), false},                 {u"1990-1"_s, QDate(), false},
    };
    for (const auto &c : cases) {
        const auto date = readTypedDate(c.text, kToday);
        EXPECT_EQ(date.has_value(), c.ok) << c.text.toStdString();
        // The date is looked into only when there is one. A date wrongly refused has already been
        // reported by the line above.
        if (date && c.ok) {
            EXPECT_EQ(*date, c.date) << c.text.toStdString();
        }
    }
}

TEST(MemberImportRules, CaptionsSexAndTelephones)
{
    // Spaces inside a caption don't hinder the match, as "카드 번호" shows. Of the two columns for a
    // mobile number only the first gets the field; the second stays None, as does a caption nobody
    // knows.
    EXPECT_EQ(guessMapping({u"성명"_s, u"핸드폰"_s, u"휴대 전화"_s, u"생년월일"_s, u"카드 번호"_s, u"그룹"_s, u"비고"_s,
                            u"모르는 열"_s}),
              (QList<ImportField>{ImportField::Name, ImportField::Mobile, ImportField::None, ImportField::Birthday,
                                  ImportField::CardNo, ImportField::Group, ImportField::Memo, ImportField::None}));
    // Empty and unreadable are kept apart: an empty cell gives an empty sex, which is allowed,
    // while "?" gives nullopt, which the preview turns into a problem of the row.
    const std::pair<QString, std::optional<QString>> sexes[] = {
        {u"남"_s, u"남"_s}, {u"여자"_s, u"여"_s}, {u"F"_s, u"여"_s}, {u"1"_s, u"남"_s}, {u""_s, u""_s}, {u"?"_s, std::nullopt}};
    for (const auto &[text, sex] : sexes)
        EXPECT_EQ(readSex(text), sex) << text.toStdString();
    // 1012345678 is a mobile number that lost its leading zero, as happens when a spreadsheet
    // takes it for a number; the zero is put back. A number already written with its hyphens, such
    // as 02-123-4567, stays as it is.
    const std::pair<QString, QString> phones[] = {
        {u"01012345678"_s, u"010-1234-5678"_s}, {u"010 1234 5678"_s, u"010-1234-5678"_s},
        {u"1012345678"_s, u"010-1234-5678"_s},  {u"02-123-4567"_s, u"02-123-4567"_s}};
    for (const auto &[text, tel] : phones)
        EXPECT_EQ(readTelNo(text), tel) << text.toStdString();
}

TEST(ImportSheetCsv, EncodingsAndQuotedFields)
{
    // The quoted field holds a comma, doubled quotes and a line break, and the lines end once in
    // CRLF and once in LF. A reader that split at every line break would find three rows instead
    // of two.
    const QString text = u"이름,메모\r\n홍길동,\"서울, \"\"강남\"\"\n2층\"\n"_s;
    const QList<QStringList> rows{{u"이름"_s, u"메모"_s}, {u"홍길동"_s, u"서울, \"강남\"\n2층"_s}};
    // One text in three encodings must give the same rows. For the file with a BOM this also shows
    // that the mark is not left on the first caption, where it would keep "이름" from being
    // recognised.
    const std::pair<QByteArray, QString> files[] = {
        {text.toUtf8(), u"UTF-8"_s}, {"\xEF\xBB\xBF" + text.toUtf8(), u"UTF-8 (BOM)"_s}, {toCp949(text), u"CP949"_s}};
    for (const auto &[bytes, encoding] : files) {
        const ImportSheet sheet = parseCsvBytes(bytes);
        EXPECT_EQ(sheet.encoding, encoding);
        EXPECT_EQ(sheet.rows, rows) << encoding.toStdString();
    }
}

// Starts each test with one group, VIP, and one member whose name, mobile and card number are
// there for the rows to collide with. Counts in the tests below therefore include this one member
// and this one group.
class MemberImportDb : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        CustGroup vip;
        vip.name = u"VIP"_s;
        vipGroup = CustGroups(db).save(kManager, vip);
        MemberRecord known;
        known.custName = u"기존회원"_s;
        known.hp = u"010-9999-0000"_s;
        known.cardNo = u"0000777"_s;
        Members(db).save(known);
    }

    ImportPreview preview(const ImportSheet &sheet) const
    {
        // The first row is taken as the captions. value(0) gives an empty list for a sheet without
        // rows, where an index would assert.
        return MemberImport(db, 7).preview(sheet, guessMapping(sheet.rows.value(0)), kToday);
    }

    int vipGroup = 0;
};

TEST_F(MemberImportDb, EveryRowOfACp949FileIsCheckedAsTheMemberRecordChecksIt)
{
    const struct
    {
        QString row;
        QString problem; // empty for a good row
    } cases[] = {
        {u"홍길동,010-1234-5678,1990-01-02,남,101,VIP"_s, {}},
        {u"김영희,01022223333,1990.1.2,여,102,"_s, {}},
        {u"이철수,,19900102,M,,"_s, {}},
        {u"박민수,,90-01-02,,,"_s, {}},
        {u"윤서연,,,,,새그룹"_s, {}},
        {u",010-3333-4444,,,,"_s, u"이름이 없습니다."_s},
        {QString(51, u'가') + u",,,,,"_s, u"고객성명은(는) 50자까지 입력할 수 있습니다."_s},
        {u"최,,1990-13-01,,,"_s, u"생년월일을 날짜로 읽을 수 없습니다: 1990-13-01"_s},
        {u"정,,,x,,"_s, u"성별을 읽을 수 없습니다: x"_s},
        {u"강,,,,777,"_s, u"카드번호 0000777은(는) 이미 다른 회원이 쓰고 있습니다."_s},
        {u"조,,,,101,"_s, u"카드번호 0000101이(가) 파일의 2행에도 있습니다."_s},
        {u"기존회원,01099990000,,,,"_s, u"같은 이름과 휴대폰의 회원이 이미 있습니다."_s},
        {u"홍길동,010.1234.5678,,,,"_s, u"같은 이름과 휴대폰의 회원이 파일의 2행에도 있습니다."_s},
    };
    QString csv = u"이름,휴대폰,생년월일,성별,카드번호,회원그룹\r\n"_s;
    for (const auto &c : cases)
        csv += c.row + u"\r\n"_s;
    const ImportSheet sheet = parseCsvBytes(toCp949(csv));
    // Stops here if the encoding was misjudged, since every caption and message after it would
    // then be wrong too.
    ASSERT_EQ(sheet.encoding, u"CP949"_s);
    const ImportPreview p = preview(sheet);
    ASSERT_EQ(p.rows.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < p.rows.size(); ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(p.rows[i].line, int(i + 2));
        EXPECT_EQ(p.rows[i].problems, c.problem.isEmpty() ? QStringList() : QStringList{c.problem})
            << c.row.toStdString();
    }
    EXPECT_EQ(p.rows[1].member.hp, u"010-2222-3333"_s);
    EXPECT_EQ(p.rows[3].member.birthday, QDate(1990, 1, 2));
    EXPECT_EQ(p.missingGroups, QStringList{u"새그룹"_s});

    // Only the good rows are stored; the missing group mapped to an existing one, and a row
    // without a group in the first group in use, as a new member record has it.
    const ImportResult r = MemberImport(db, 7).store(p, {{u"새그룹"_s, vipGroup}}, kManager, kNow);
    // The five good rows make five members. With the known member the table holds six.
    EXPECT_EQ(r.members, 5);
    EXPECT_EQ(r.groupsMade, 0);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 6);
    // All five are in VIP: one names it, one is mapped to it from 새그룹, and three have no group and
    // fall to the first one in use. The known member was saved without a group and isn't counted
    // here.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMER WHERE GROUPIDNO = %1"_s.arg(vipGroup)), 5);
}

TEST_F(MemberImportDb, AWorkbookIsStoredMemberByMemberWithItsDocumentsAndTotals)
{
    const int gym = addProgram(db, u"헬스 3개월"_s, 0, 0);
    const int pt = addProgram(db, u"PT 20회"_s, 3, 20);
    // The first row names its program by name and the second by number. The third has no program,
    // only a negative amount owing, so it tests a balance that stands alone.
    const QList<QStringList> rows{
        {u"성명"_s, u"핸드폰"_s, u"생년월일"_s, u"성별"_s, u"카드번호"_s, u"회원그룹"_s, u"주소"_s, u"메모"_s,
         u"프로그램"_s, u"시작일"_s, u"종료일"_s, u"잔여횟수"_s, u"미수금"_s, u"적립금"_s},
        {u"홍길동"_s, u"01012345678"_s, u"1990.1.2"_s, u"남"_s, u"1234"_s, u"VIP"_s, u"서울시 강남구"_s, u"첫 메모"_s,
         u"헬스 3개월"_s, u"2026-12-01"_s, u"2027-02-28"_s, u""_s, u"30,000"_s, u"1500"_s},
        {u"김영희"_s, u"010-2222-3333"_s, u"85-05-06"_s, u"여"_s, u""_s, u"주부반"_s, u""_s, u""_s,
         QString::number(pt), u"2026.12.15"_s, u"2027.6.14"_s, u"12"_s, u""_s, u""_s},
        {u"이철수"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"-5000"_s, u""_s},
    };
    const ImportSheet sheet = readImportSheet(writeWorkbook(dir, rows));
    // Blank cells must come back as empty strings, also at the end of a row; otherwise the columns
    // would shift or the rows differ in length.
    ASSERT_EQ(sheet.rows, rows);
    const ImportPreview p = preview(sheet);
    ASSERT_EQ(p.goodRows(), 3) << importReport(p).toStdString();
    const ImportResult r = MemberImport(db, 7).store(p, {}, kManager, kNow);
    EXPECT_EQ(r.members, 3);
    EXPECT_EQ(r.programSales, 2);
    // A row counts once however many amounts it has: the first row's 30,000 owing and 1500 points
    // are one balance, and the third row's -5000 is the other.
    EXPECT_EQ(r.balances, 2);
    EXPECT_EQ(r.groupsMade, 1);

    // Leaves out the member made in SetUp, which has the lowest number.
    const QList<int> ids = memberIds(db).mid(1);
    ASSERT_EQ(ids.size(), 3);
    const auto first = Members(db).load(ids[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->custName, u"홍길동"_s);
    EXPECT_EQ(first->hp, u"010-1234-5678"_s);
    EXPECT_EQ(first->birthday, QDate(1990, 1, 2));
    EXPECT_EQ(first->bsl, u"양"_s);
    // The birthday falls in the year of kToday even though 2 January is already past on the 4th.
    EXPECT_EQ(first->yBirthday, QDate(2027, 1, 2));
    EXPECT_EQ(first->fm, u"남"_s);
    EXPECT_EQ(first->cardNo, u"0001234"_s);
    EXPECT_EQ(first->groupId, vipGroup);
    EXPECT_EQ(first->homeJuso1, u"서울시 강남구"_s);
    EXPECT_EQ(first->memo1, u"첫 메모"_s);
    EXPECT_EQ(first->regDate, kToday);
    const auto second = Members(db).load(ids[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->birthday, QDate(1985, 5, 6));
    EXPECT_EQ(second->fm, u"여"_s);
    EXPECT_NE(second->groupId, vipGroup);
    // 주부반 was not there and had no mapping, so store made it. The query checks that the member
    // points at that very group and that it exists once.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMERGROUP WHERE CUSTGROUPNAME = '주부반' AND CUSTGROUPIDNO = %1"_s
                            .arg(second->groupId)),
              1);

    // The program sales marked as carried over, with their periods; the uses made before of the counted one.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSCUSTIDNO = %1 AND PGSPROGCODE = %2 AND PGSBIGO = "
                        "'이월' AND PGSTARTDATE = '2026-12-01' AND PGENDDATE = '2027-02-28' AND PGSSALEPAY = 0"_s
                            .arg(ids[0])
                            .arg(gym)),
              1);
    // The program has 20 visits and the file says 12 remain, so 20 - 12 = 8 are stored as used.
    EXPECT_EQ(count(db, u"SELECT SUM(PUCOUNT) FROM TB_PROGUSED WHERE PUCUSTIDNO = %1 AND PUPROGCODE = %2"_s.arg(ids[1])
                            .arg(pt)),
              8);

    // Every member's totals are the sums of the documents stored for it.
    const MemberTotalsProbe expected[] = {
        {won(0), won(30000), won(1500), 1, 0, kToday},
        {won(0), won(0), won(0), 1, 0, kToday},
        {won(0), won(-5000), won(0), 0, 0, kToday},
    };
    for (qsizetype i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(totalsOf(db, ids[i]), expected[i]) << i;
        // The fixed figures show the totals are right; this shows they agree with the documents,
        // so a total set without a document behind it would fail.
        EXPECT_EQ(totalsOf(db, ids[i]), documentSums(db, ids[i])) << i;
    }
}

TEST_F(MemberImportDb, ProgramColumnsAreChecked)
{
    addProgram(db, u"헬스 3개월"_s, 0, 0);
    addProgram(db, u"PT 20회"_s, 3, 20);
    // Each case breaks one rule. The remaining count is refused for the program with flag 0, and
    // for the one with 20 visits when it is 21. An amount may hold thousands separators, as in the
    // workbook test, but not words like 3만원.
    const struct
    {
        QStringList cells; // program, start, end, remaining, owing
        QString problem;
    } cases[] = {
        {{u"없는 프로그램"_s, u"2027-01-01"_s, u"2027-03-31"_s, u""_s, u""_s}, u"프로그램 없는 프로그램을(를) 찾을 수 없습니다."_s},
        {{u"헬스 3개월"_s, u"2027-01-01"_s, u""_s, u""_s, u""_s}, u"프로그램의 시작일과 종료일이 필요합니다."_s},
        {{u"헬스 3개월"_s, u"2027-03-01"_s, u"2027-01-31"_s, u""_s, u""_s}, u"종료일이 시작일보다 앞섭니다."_s},
        {{u"헬스 3개월"_s, u"2027-01-01"_s, u"2027-03-31"_s, u"3"_s, u""_s},
         u"잔여횟수는 기간 전체 횟수제 프로그램에만 넣을 수 있습니다."_s},
        {{u"PT 20회"_s, u"2027-01-01"_s, u"2027-03-31"_s, u"21"_s, u""_s}, u"잔여횟수가 프로그램의 횟수(20)보다 많습니다."_s},
        {{u""_s, u"2027-01-01"_s, u""_s, u""_s, u""_s}, u"프로그램 없이 기간이나 잔여횟수가 있습니다."_s},
        {{u""_s, u""_s, u""_s, u""_s, u"3만원"_s}, u"미수금을(를) 금액으로 읽을 수 없습니다: 3만원"_s},
    };
    // The sheet is built in memory, so only the checks are tested here, not the reading of a file.
    // The names differ from row to row, which keeps the duplicate check from adding a second
    // problem.
    ImportSheet sheet;
    sheet.rows << QStringList{u"이름"_s, u"프로그램"_s, u"시작일"_s, u"종료일"_s, u"잔여횟수"_s, u"미수금"_s};
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        sheet.rows << (QStringList{u"회원%1"_s.arg(i)} + cases[i].cells);
    const ImportPreview p = preview(sheet);
    ASSERT_EQ(p.rows.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < p.rows.size(); ++i)
        EXPECT_EQ(p.rows[i].problems, QStringList{cases[i].problem}) << i;
}

TEST_F(MemberImportDb, ACancelStoresNothing)
{
    addProgram(db, u"헬스 3개월"_s, 0, 0);
    ImportSheet sheet;
    // Each row brings a program, an amount owing and a group that doesn't exist, so the cancelled
    // import has something to undo in every table counted below.
    sheet.rows << QStringList{u"이름"_s, u"프로그램"_s, u"시작일"_s, u"종료일"_s, u"미수금"_s, u"회원그룹"_s};
    for (int i = 0; i < 5; ++i)
        sheet.rows << QStringList{u"회원%1"_s.arg(i), u"헬스 3개월"_s, u"2027-01-01"_s, u"2027-03-31"_s, u"1000"_s,
                                  u"새그룹"_s};
    const ImportPreview p = preview(sheet);
    ASSERT_EQ(p.goodRows(), 5);
    // The callback answers false once done reaches 3 of the 5 rows, and store leaves by
    // ImportCancelled. The counts then show only what SetUp made: one member and one group.
    EXPECT_THROW(MemberImport(db, 7).store(p, {}, kManager, kNow, [](int done, int) { return done < 3; }),
                 ImportCancelled);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 1);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMERGROUP"_s), 1);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_PROGSALES"_s), 0);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_SALES"_s), 0);
    const TLogInInfo desk{u"데스크"_s, 2, true};
    // The same preview is used again, so the login is the only thing that can stop this store.
    EXPECT_THROW(MemberImport(db, 7).store(p, {}, desk, kNow), NoRightError);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s), 1);
}

// pomiadmin import-members against an embedded database file.
TEST(ImportCommandLine, ADryRunStoresNothingAndAKillLeavesAllOrNothing)
{
    // No fixture here: the database is made by pomiadmin itself, as its own process, and starts
    // with no members and no groups.
    QTemporaryDir dir;
    const QString dbFile = dir.filePath(u"import.fdb"_s);
    QProcess create;
    create.start(QStringLiteral(POMIADMIN), {u"create"_s, u"--file"_s, dbFile});
    ASSERT_TRUE(create.waitForFinished(60000));
    ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();

    // Enough rows for the kill further down to land while storing is still under way. Names,
    // telephones and card numbers are all distinct, so none of these rows is refused as a
    // duplicate.
    constexpr int kRows = 4000;
    QString csv = u"이름,휴대폰,카드번호,미수금,회원그룹\n"_s;
    for (int i = 0; i < kRows; ++i)
        csv += u"회원%1,010-%2,%3,%4,그룹%5\n"_s.arg(i).arg(10000000 + i).arg(100000 + i).arg(i % 7 * 1000).arg(i % 3);
    csv += u",010-1,,,\n"_s;
    const QString file = writeFile(dir, u"members.csv"_s, csv.toUtf8());
    // The attachment is opened and closed again within each call, so the test doesn't hold the
    // database file while pomiadmin works on it.
    const auto members = [&] {
        fb::ConnectParams params;
        params.database = dbFile;
        params.embedded = true;
        fb::Attachment db = fb::Attachment::open(params);
        return std::array<qint64, 3>{count(db, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s),
                                     count(db, u"SELECT COUNT(*) FROM TB_SALES"_s),
                                     count(db, u"SELECT COUNT(*) FROM TB_CUSTOMERGROUP"_s)};
    };

    QProcess dry;
    dry.start(QStringLiteral(POMIADMIN), {u"import-members"_s, u"--file"_s, file, u"--file-db"_s, dbFile, u"--dry-run"_s});
    ASSERT_TRUE(dry.waitForFinished(120000));
    const QString report = QString::fromUtf8(dry.readAllStandardOutput());
    // A bad row doesn't make a dry run fail; it is only reported.
    EXPECT_EQ(dry.exitCode(), 0);
    EXPECT_TRUE(report.contains(u"전체 4001행, 가져올 수 있는 행 4000, 문제가 있는 행 1"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"4002행 : 이름이 없습니다."_s)) << report.toStdString();
    EXPECT_EQ(members(), (std::array<qint64, 3>{0, 0, 0}));

    // Killed while it stores: the members, their balances and the groups are there all or not at all.
    QProcess run;
    // The file still has its bad row, so --skip-bad is needed for the good ones to be stored.
    run.start(QStringLiteral(POMIADMIN), {u"import-members"_s, u"--file"_s, file, u"--file-db"_s, dbFile,
                                          u"--skip-bad"_s});
    QByteArray out;
    // The output is collected, because a read may end in the middle of the progress text. The loop
    // also ends when nothing comes for two minutes or the process stops, and the ASSERT below
    // tells these cases from success.
    while (!out.contains("저장 중 1000/") && run.waitForReadyRead(120000))
        out += run.readAllStandardOutput();
    ASSERT_TRUE(out.contains("저장 중 1000/")) << out.toStdString();
    ::kill(pid_t(run.processId()), SIGKILL);
    // Waits until the process is really gone before the database is opened again.
    run.waitForFinished(60000);
    const auto afterKill = members();
    // Rows whose i divides by 7 owe 0 and get no payment row. Of 4000 rows that is 572, which
    // leaves 3428 balances.
    qint64 balances = 0;
    for (int i = 0; i < kRows; ++i)
        balances += i % 7 != 0 ? 1 : 0;
    // The kill may come just before or just after the commit, so both ends are accepted. Anything
    // between them, such as groups without members, fails.
    EXPECT_TRUE(afterKill == (std::array<qint64, 3>{0, 0, 0})
                || afterKill == (std::array<qint64, 3>{kRows, balances, 3}))
        << afterKill[0] << " " << afterKill[1] << " " << afterKill[2];
}
