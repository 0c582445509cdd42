// A printed list drawn into a PDF and read back with poppler's text tools:
// title, print date, captions on every page, every row once, the total row,
// page numbers, numbers right-aligned, and every figure of lists too wide for
// a page whole on paper.

#include "controls/GridFormat.h"
#include "controls/ui/GridPrint.h"
#include "store/Money.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty text when the program cannot be started, runs longer than a minute or exits
// with an error. Callers get no separate signal, so a missing tool shows up as text that is not
// found.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to one page, and "-" sends it to
    // standard output, where run() collects it. With -layout the cells of a row stay on one line,
    // which the patterns over a whole row rely on.
    QString text = run(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                                        pdf, u"-"_s});
    // pdftotext ends a page with a form feed. Control characters like it become blanks, while line
    // feeds stay because they separate the rows.
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    return text;
}

QList<GridColumn> columns()
{
    GridColumn name{u"CUSTNAME"_s, u"고객성명"_s, GridColumn::Kind::Text, 120};
    // At 60 this is the narrowest column, yet job() puts the longest text into it, so the printed
    // column must grow beyond the width asked for.
    GridColumn memo{u"MEMO"_s, u"메모"_s, GridColumn::Kind::Text, 60};
    GridColumn pay{u"LKDEPOSIT"_s, u"보증금"_s, GridColumn::Kind::Money, 100};
    GridColumn day{u"LKENDDATE"_s, u"만료일"_s, GridColumn::Kind::Date, 100};
    return {name, memo, pay, day};
}

// rowCount members "회원001".. with deposits of 1,000 x row number.
GridPrintJob job(int rowCount)
{
    GridPrintJob j;
    j.title = u"사물함 대여 현황"_s;
    // A fixed date keeps the printed page the same on whatever day the test runs.
    j.printDate = QDate(2026, 12, 16);
    j.columns = columns();
    j.rows.rowCount = rowCount;
    // Cells are handed over as a function of row and column, both counted from 0, and not as
    // stored data. The column numbers follow the order in columns().
    j.rows.value = [](int row, int column) -> QVariant {
        switch (column) {
        // Pads the number to three digits, so row 0 gives 회원001. With equal lengths no name is
        // part of another, and the test that counts each name can expect exactly one hit.
        case 0: return u"회원%1"_s.arg(row + 1, 3, 10, QChar(u'0'));
        case 1: return row == 0 ? u"아주아주아주긴메모가들어있는칸입니다"_s : u"-"_s;
        case 2: return QVariant::fromValue(Money::fromUnits(1000 * (row + 1)));
        // The remainder keeps the dates within 1 to 28 December; row 28 starts again at
        // 2026-12-01.
        default: return QDate(2026, 12, 1).addDays(row % 28);
        }
    };
    return j;
}

QString printToPdf(const QTemporaryDir &folder, const GridPrintJob &j)
{
    const QString pdf = folder.filePath(u"list.pdf"_s);
    // The output format, file name and page size are set before printGrid() draws. The printer is
    // destroyed on return, so the PDF is closed by the time the tools read it.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    setUpGridPage(printer);
    printGrid(printer, j);
    return pdf;
}

int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(run(u"pdfinfo"_s, {pdf}));
    // No real page count is -1, so a failed pdfinfo cannot pass for a short document.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A list of the given columns; cell(row, column) gives the values.
GridPrintJob wideJob(const QString &title, const QList<GridColumn> &columns, int rowCount,
                     std::function<QVariant(int row, int column)> cell)
{
    GridPrintJob j;
    j.title = title;
    j.printDate = QDate(2026, 12, 16);
    j.columns = columns;
    j.rows.rowCount = rowCount;
    // The function is called by the printing code and again by the test that works out the
    // expected texts. It must therefore return the same value each time for the same cell, and
    // must not refer to locals of the function that built it.
    j.rows.value = std::move(cell);
    return j;
}

QVariant won(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// A centre's member list with every column shown.
GridPrintJob memberList()
{
    using Kind = GridColumn::Kind;
    // The position in this list is the column number in the switch below: 22 columns, cases 0 to
    // 20 and the default for the last. Inserting a column means renumbering the cases after it.
    // The widths add up to 1,930, and the test expects this list in landscape.
    const QList<GridColumn> columns{
        {u"CUSTOMERIDNO"_s, u"고객번호"_s, Kind::Integer, 60}, {u"CUSTNAME"_s, u"고객성명"_s, Kind::Text, 80},
        {u"SEX"_s, u"성별"_s, Kind::Text, 30},                 {u"BIRTHDAY"_s, u"생년월일"_s, Kind::Date, 80},
        {u"HP"_s, u"휴대폰"_s, Kind::Text, 90},                {u"TEL"_s, u"전화번호"_s, Kind::Text, 90},
        {u"ADDR"_s, u"주소"_s, Kind::Text, 200},               {u"REGDATE"_s, u"등록일"_s, Kind::Date, 80},
        {u"ENDDATE"_s, u"만료일"_s, Kind::Date, 80},           {u"TOTAMOUNT"_s, u"총구매액"_s, Kind::Money, 80},
        {u"MISUPAY"_s, u"미수금"_s, Kind::Money, 80},          {u"BONUSPOINT"_s, u"포인트"_s, Kind::Money, 60},
        {u"LASTVISIT"_s, u"최근방문"_s, Kind::DateTime, 120},  {u"MEMO"_s, u"메모"_s, Kind::Text, 150},
        {u"COMPANY"_s, u"직장"_s, Kind::Text, 100},            {u"EMAIL"_s, u"이메일"_s, Kind::Text, 120},
        {u"CARNO"_s, u"차량번호"_s, Kind::Text, 70},           {u"GROUPNAME"_s, u"회원그룹"_s, Kind::Text, 70},
        {u"ORDCNT"_s, u"방문횟수"_s, Kind::Integer, 50},       {u"MARRYDAY"_s, u"결혼기념일"_s, Kind::Date, 80},
        {u"LASTORDER"_s, u"최종구매일"_s, Kind::Date, 80},     {u"REFUND"_s, u"누적환불"_s, Kind::Money, 80},
    };
    return wideJob(u"회원 목록"_s, columns, 90, [](int row, int column) -> QVariant {
        const QDate day = QDate(2026, 1, 1).addDays(row * 3);
        switch (column) {
        case 0: return 100000 + row;
        case 1: return u"회원%1"_s.arg(row + 1, 3, 10, QChar(u'0'));
        case 2: return row % 2 ? u"여"_s : u"남"_s;
        case 3: return QDate(1970, 1, 1).addDays(row * 97);
        case 4: return u"010-%1-%2"_s.arg(2000 + row).arg(5000 + row);
        case 5: return u"02-%1-%2"_s.arg(300 + row).arg(7000 + row);
        case 6: return u"서울특별시 강남구 테헤란로 %1길 45 (역삼동) 푸른마을아파트 101동 %2호"_s.arg(row + 1).arg(1200 + row);
        case 7: return day;
        case 8: return day.addYears(1);
        // The amounts change from row to row, from 123,456,789 down to 123,367,789 in row 89, so a
        // lost figure is not covered by the same figure in another row.
        case 9: return won(123'456'789 - row * 1'000);
        // Negative amounts check that the minus sign is printed together with its figure.
        case 10: return won(-34'152'500 + row);
        case 11: return won(98'765 + row);
        case 12: return QDateTime(day, QTime(9, row % 60, 15));
        case 13: return u"오전반 수영 강습 희망, 주차 등록 필요 %1"_s.arg(row);
        case 14: return u"주식회사 포미스포츠 %1팀"_s.arg(row % 7);
        case 15: return u"member%1@example.co.kr"_s.arg(row);
        case 16: return u"12가%1"_s.arg(3400 + row);
        case 17: return u"일반회원"_s;
        case 18: return 1000 + row;
        case 19: return QDate(2000, 5, 1).addDays(row);
        case 20: return day.addDays(20);
        default: return won(9'876'543 + row);
        }
    });
}

// The monthly sales report: the month and six groups of amounts.
GridPrintJob monthlySales()
{
    QList<GridColumn> columns{{u"NUMBER"_s, u"월"_s, GridColumn::Kind::Text, 60}};
    // Holds one entry per column, so it starts with the group of the month column and grows in
    // step with the columns in the loop: 1 + 5 x 7 = 36 entries.
    QStringList groups{u"2026"_s};
    const QStringList sources{u"프로그램"_s, u"상품판매"_s, u"사물함"_s, u"환불"_s, u"합계"_s};
    const QStringList amounts{u"매출금액"_s, u"현금"_s, u"카드"_s, u"기타"_s, u"지급"_s, u"미수"_s, u"보증금"_s};
    for (const QString &source : sources)
        for (const QString &amount : amounts) {
            // The seven captions repeat under every source, so the field name joins source and
            // amount to stay unique.
            columns.append({source + amount, amount, GridColumn::Kind::Money, 80});
            groups << source;
        }
    GridPrintJob j = wideJob(u"월별 매출 합계(시작일 해당연)"_s, columns, 13, [](int row, int column) -> QVariant {
        // The total is an ordinary thirteenth row here, not the job's footer.
        if (column == 0)
            return row == 12 ? u"합계"_s : u"%1"_s.arg(row + 1, 2, 10, QChar(u'0'));
        // Gives every amount a value of its own: row 1, column 2 is 34,152,500 + 1,000,003 + 14 =
        // 35,152,517. The columns add at most 35 x 7 = 245, far less than the step between rows,
        // so no two cells coincide.
        return won(34'152'500 + row * 1'000'003 + column * 7);
    });
    j.groups = groups;
    return j;
}

GridPrintJob cashBook()
{
    using Kind = GridColumn::Kind;
    // The date column names its members so that it can set a format of its own; the others give
    // field, caption, kind and width by position.
    const QList<GridColumn> columns{
        {u"ACTIDNO"_s, u"일련번호"_s, Kind::Integer, 70},
        {.field = u"ACTDATETIME"_s, .caption = u"거래일시"_s, .kind = Kind::DateTime, .width = 140,
         .format = u"yyyy.MM.dd hh:mm:ss"_s},
        {u"GJNAME"_s, u"계정명"_s, Kind::Text, 140},     {u"GJGUBUN"_s, u"구분"_s, Kind::Text, 50},
        {u"ACTINPAY"_s, u"수입금액"_s, Kind::Money, 90}, {u"ACTOUTPAY"_s, u"지출금액"_s, Kind::Money, 90},
        {u"JANPAY"_s, u"잔액"_s, Kind::Money, 100},      {u"ACTBIGO"_s, u"비고"_s, Kind::Text, 200},
        {u"ACTDAMDANG"_s, u"담당자"_s, Kind::Text, 80}};
    return wideJob(u"금전출납부 [2026-12-01~2026-12-31]"_s, columns, 40, [](int row, int column) -> QVariant {
        switch (column) {
        case 0: return 5000 + row;
        // The day stays between 1 and 28, and the row serves as the minute. That holds for the 40
        // rows here, but from row 60 on the time would be invalid.
        case 1: return QDateTime(QDate(2026, 12, 1 + row % 28), QTime(9, row, 30));
        case 2: return row % 2 ? u"대관료"_s : u"전기료"_s;
        case 3: return row % 2 ? u"수입"_s : u"지출"_s;
        // Odd rows are income and even rows expense, with 0 in the opposite column. The 40 rows
        // thus print "0" 40 times, and the test counts them all.
        case 4: return won(row % 2 ? 12'345'000 + row : 0);
        case 5: return won(row % 2 ? 0 : 1'234'500 + row);
        case 6: return won(210'000'000 + row * 11'111);
        case 7: return u"12월분 정산"_s;
        default: return u"관리자"_s;
        }
    });
}

GridPrintJob timeSheet()
{
    using Kind = GridColumn::Kind;
    const QList<GridColumn> columns{{u"WTIDNO"_s, u"일련번호"_s, Kind::Integer, 80},
                                    {u"WTYMD"_s, u"연월일"_s, Kind::Date, 90},
                                    {u"WTINDATETIME"_s, u"출근시간"_s, Kind::DateTime, 150},
                                    {u"WTOUTDATETIME"_s, u"퇴근시간"_s, Kind::DateTime, 150},
                                    {u"WTIME"_s, u"근무시간"_s, Kind::Real, 80},
                                    {u"WTBIGO"_s, u"비고"_s, Kind::Text, 200}};
    return wideJob(u"김철수 출퇴근 기록부 [26.12.01~26.12.31]"_s, columns, 31, [](int row, int column) -> QVariant {
        const QDate day = QDate(2026, 12, 1).addDays(row);
        switch (column) {
        case 0: return 700 + row;
        case 1: return day;
        case 2: return QDateTime(day, QTime(8, 55, 10));
        case 3: return QDateTime(day, QTime(18, 15, 30));
        case 4: return 9.25;
        // Only row 3 has a remark. The empty ones contribute no words to look for.
        default: return row == 3 ? u"지각 정정"_s : QString();
        }
    });
}

// Whole when it stands between blanks or line ends.
int wholeCount(const QString &text, const QString &figure)
{
    // The lookarounds demand a blank or the end of the text on both sides, so "1,000" is not
    // counted within "21,000". They consume nothing, so two figures that share one blank both
    // count. Escaping keeps the dot in "9.25" from matching any character.
    return int(text.count(QRegularExpression(u"(?<!\\S)"_s + QRegularExpression::escape(figure) + u"(?!\\S)"_s)));
}

} // namespace

// Lets the test data table hold whole jobs as values. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(GridPrintJob)

class GridPrint : public QObject
{
    Q_OBJECT

private slots:
    void listOverTwoPages()
    {
        QTemporaryDir folder;
        GridPrintJob j = job(70);
        // One text per column, empty where there is nothing to show. The deposits of rows 1 to 70
        // add up to 1,000 x 70 x 71 / 2 = 2,485,000.
        j.footer = {u"합계"_s, QString(), u"2,485,000"_s, QString()};
        const QString pdf = printToPdf(folder, j);
        QCOMPARE(pageCount(pdf), 2);

        const QString first = pageText(pdf, 1);
        const QString second = pageText(pdf, 2);
        QVERIFY2(first.contains(u"사물함 대여 현황"_s), qPrintable(first));
        QVERIFY(first.contains(u"출력일 : 2026-12-16"_s));
        QVERIFY(first.contains(u"Page. 1"_s));
        QVERIFY(!first.contains(u"Page. 2"_s));
        QVERIFY(second.contains(u"Page. 2"_s));
        QVERIFY(!second.contains(u"출력일"_s));
        for (const QString &page : {first, second})
            for (const QString &caption : {u"고객성명"_s, u"메모"_s, u"보증금"_s, u"만료일"_s})
                QVERIFY2(page.contains(caption), qPrintable(caption + u"\n"_s + page));
        // Cells in the display form of their kind.
        QVERIFY(first.contains(QRegularExpression(u"회원001 .* 1,000 +2026-12-01"_s)));

        // Every row exactly once, in order, over the two pages; the total row last.
        const QString all = first + second;
        // Each search starts where the previous name was found. A row printed too early would lie
        // before that point and come back as -1.
        qsizetype from = 0;
        for (int row = 1; row <= 70; ++row) {
            const QString name = u"회원%1"_s.arg(row, 3, 10, QChar(u'0'));
            QCOMPARE(all.count(name), 1);
            const qsizetype at = all.indexOf(name, from);
            QVERIFY2(at >= 0, qPrintable(name));
            from = at;
        }
        QVERIFY(second.contains(QRegularExpression(u"합계 +2,485,000"_s)));
        QVERIFY(second.indexOf(u"합계"_s) > second.indexOf(u"회원070"_s));
    }

    void shortListOnOnePage()
    {
        QTemporaryDir folder;
        const QString pdf = printToPdf(folder, job(3));
        QCOMPARE(pageCount(pdf), 1);
        const QString text = pageText(pdf, 1);
        QVERIFY(text.contains(u"Page. 1"_s));
        // This job has no footer, so the word for the total must not appear.
        QVERIFY(!text.contains(u"합계"_s));
    }

    // Every figure of the list, and every word of its texts, on paper whole,
    // however many columns; the orientation chosen by the width of the columns.
    void everyFigurePrintsWhole_data()
    {
        QTest::addColumn<GridPrintJob>("job");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("member list") << memberList() << true;
        QTest::newRow("monthly sales") << monthlySales() << true;
        QTest::newRow("cash book") << cashBook() << false;
        QTest::newRow("time sheet") << timeSheet() << false;
        // Remarks too long for a portrait page even at 7 pt: they wrap.
        GridPrintJob remarks = timeSheet();
        remarks.orientation = QPageLayout::Portrait;
        // Takes a copy of the time sheet's function before it is replaced. Calling
        // remarks.rows.value from the new function instead would make it call itself without end.
        const auto times = remarks.rows.value;
        remarks.rows.value = [times](int row, int column) -> QVariant {
            if (column != 5)
                return times(row, column);
            return u"%1일 외근 후 복귀, 거래처 방문 일정이 늦어져 퇴근 시간을 정정함 (팀장 확인 완료, 추가 근무 신청서 제출됨)"_s
                .arg(row + 1);
        };
        QTest::newRow("time sheet, long remarks") << remarks << false;
    }

    void everyFigurePrintsWhole()
    {
        QFETCH(GridPrintJob, job);
        QFETCH(bool, landscape);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"list.pdf"_s);
        {
            // The printer lives in a block of its own so that it is gone, and the file closed,
            // before pdfinfo and pdftotext open it.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            // Gets the job as well, unlike the call in printToPdf(), so the orientation can follow
            // from the columns or from the one the job asks for. It is checked before anything is
            // drawn.
            setUpGridPage(printer, job);
            QCOMPARE(printer.pageLayout().orientation() == QPageLayout::Landscape, landscape);
            printGrid(printer, job);
        }
        const int pages = pageCount(pdf);
        QString paper;
        for (int page = 1; page <= pages; ++page)
            paper += pageText(pdf, page);

        // Counts how often each text has to appear. Dates, times and numbers are looked up as one
        // piece, so "2026-12-01 08:55:10" may not break at its blank. Texts may wrap and are
        // therefore split into words.
        QHash<QString, int> expected;
        for (int row = 0; row < job.rows.rowCount; ++row)
            for (int c = 0; c < job.columns.size(); ++c) {
                const QString text = gridDisplayText(job.columns.at(c), job.rows.value(row, c));
                if (job.columns.at(c).kind != GridColumn::Kind::Text) {
                    ++expected[text];
                    continue;
                }
                for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                    ++expected[word];
            }
        // At least as many, not exactly as many, because captions and titles may contain the same
        // words as the cells.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(wholeCount(paper, it.key()) >= it.value(),
                     qPrintable(u"%1: %2 of %3\n"_s.arg(it.key()).arg(wholeCount(paper, it.key())).arg(it.value())
                                + paper.left(3000)));
        QVERIFY2(!paper.contains(u"…"_s), qPrintable(paper.left(3000)));
        for (const QString &group : job.groups)
            QVERIFY2(paper.contains(group), qPrintable(group));

        // No word smaller than the floor of 7 pt, none beyond the margins.
        const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        // The sides of an A4 page in points, the unit of the -bbox output: 297 mm / 25.4 x 72 =
        // 841.89.
        const double pageWidth = landscape ? 841.89 : 595.28;
        const QRegularExpression word(
            u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<"_s);
        double lowest = 100;
        for (const QRegularExpressionMatch &m : word.globalMatch(boxes)) {
            lowest = std::min(lowest, m.captured(4).toDouble() - m.captured(2).toDouble());
            // The margin is 36 pt, half an inch, with half a point allowed for rounding. On a
            // portrait page a word must thus end by 595.28 - 36 + 0.5 = 559.78.
            QVERIFY2(m.captured(1).toDouble() >= 36.0 - 0.5 && m.captured(3).toDouble() <= pageWidth - 36.0 + 0.5,
                     qPrintable(m.captured(5) + u" "_s + m.captured(1) + u".."_s + m.captured(3)));
        }
        QVERIFY2(lowest >= 7.0, qPrintable(QString::number(lowest)));
    }

    // Numbers end at the right edge of their column, texts start at its left
    // edge; a text longer than the others widens its column and does not run
    // into the next.
    void alignmentAndLongTexts()
    {
        QTemporaryDir folder;
        const QString pdf = printToPdf(folder, job(3));
        const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        // Gives the left and right edge of a word in points, or -1 for both when the page does not
        // have it as one whole word.
        const auto box = [&](const QString &word) {
            const QRegularExpressionMatch m = QRegularExpression(
                u"<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>"_s
                + QRegularExpression::escape(word) + u"</word>"_s).match(boxes);
            return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()}
                                : std::pair{-1.0, -1.0};
        };
        const double left = 36.0;
        const auto [oneThousandMin, oneThousandMax] = box(u"1,000"_s);
        const auto [threeThousandMin, threeThousandMax] = box(u"3,000"_s);
        // Makes sure the word was found first: with both words missing, the two edges would be -1
        // and the comparison below would hold.
        QVERIFY2(oneThousandMax > 0, qPrintable(boxes));
        QVERIFY(qAbs(oneThousandMax - threeThousandMax) < 0.5);
        const auto [nameMin, nameMax] = box(u"회원002"_s);
        QVERIFY(qAbs(nameMin - left) < 6);
        const auto [dayMin, dayMax] = box(u"2026-12-02"_s);
        QVERIFY(dayMin > oneThousandMax);

        const auto [memoMin, memoMax] = box(u"아주아주아주긴메모가들어있는칸입니다"_s);
        QVERIFY2(memoMax > 0, qPrintable(boxes));
        QVERIFY(!boxes.contains(u"…"_s));
        // The long memo must fit between its neighbours. Its right edge is compared with the
        // deposit of the same row, 1,000, which is where an overflow would show.
        QVERIFY(memoMin > nameMax);
        QVERIFY(memoMax < oneThousandMin);
    }
};

// Creates the application object that fonts and printing need, then runs the slots. As the class
// with Q_OBJECT is defined in a .cpp file, its moc output has to be included after it, or the
// program would not link.
QTEST_MAIN(GridPrint)
#include "test_grid_print.moc"
