// A printed list drawn into a PDF and read back with poppler's text tools:
// title, print date, captions on every page, every row once, the total row,
// page numbers, numbers right-aligned and long texts cut to their column.

#include "controls/ui/GridPrint.h"
#include "store/Money.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the program's standard output as UTF-8 text. A program that cannot be started, takes
// longer than 60 seconds or ends with a nonzero exit code yields an empty string, so a missing
// tool shows up as a failed text check in the caller.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Passing the same number to -f and -l limits the output to one page, and "-" sends it to standard
// output. Control characters, such as the form feed that ends a page, become blanks. Newlines
// stay, because "." in the row patterns must not match across two printed lines.
QString pageText(const QString &pdf, int page)
{
    QString text = run(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page),
                                        pdf, u"-"_s});
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    return text;
}

// The widths 120, 60, 100 and 100 add up to 380. alignmentAndLongTexts() computes its column edges
// from these numbers, so a change here has to be repeated there.
QList<GridColumn> columns()
{
    GridColumn name{u"CUSTNAME"_s, u"고객성명"_s, GridColumn::Kind::Text, 120};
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
    j.printDate = QDate(2026, 12, 16);
    j.columns = columns();
    j.rows.rowCount = rowCount;
    // Row numbers start at 0 here but at 1 in the names: row 0 gives 회원001, 1,000 and 2026-12-01.
    // The three-digit padding keeps one name from being part of another, which the count per name
    // relies on. Dates repeat after 28 rows.
    j.rows.value = [](int row, int column) -> QVariant {
        switch (column) {
        case 0: return u"회원%1"_s.arg(row + 1, 3, 10, QChar(u'0'));
        case 1: return row == 0 ? u"아주아주아주긴메모가들어있는칸입니다"_s : u"-"_s;
        case 2: return QVariant::fromValue(Money::fromUnits(1000 * (row + 1)));
        default: return QDate(2026, 12, 1).addDays(row % 28);
        }
    };
    return j;
}

// The PDF lies inside the caller's temporary folder and is deleted with it, so the folder must
// outlive the use of the returned path. Format, file name and paper size are set before
// setUpGridPage(), and that runs before printGrid().
QString printToPdf(const QTemporaryDir &folder, const GridPrintJob &j)
{
    const QString pdf = folder.filePath(u"list.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    setUpGridPage(printer);
    printGrid(printer, j);
    return pdf;
}

// Gives -1 when pdfinfo fails or prints no page count, which no expected count equals.
int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(run(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class GridPrint : public QObject
{
    Q_OBJECT

private slots:
    void listOverTwoPages()
    {
        QTemporaryDir folder;
        GridPrintJob j = job(70);
        // One ready-made text per column, with empty ones for memo and date. The sum is 1,000 x (1
        // + 2 + ... + 70) = 1,000 x 2,485.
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
        // The print date belongs to the first page only, whereas the captions checked next must be
        // repeated on both.
        QVERIFY(!second.contains(u"출력일"_s));
        for (const QString &page : {first, second})
            for (const QString &caption : {u"고객성명"_s, u"메모"_s, u"보증금"_s, u"만료일"_s})
                QVERIFY2(page.contains(caption), qPrintable(caption + u"\n"_s + page));
        // Cells in the display form of their kind.
        QVERIFY(first.contains(QRegularExpression(u"회원001 .* 1,000 +2026-12-01"_s)));

        // Every row exactly once, in order, over the two pages; the total row last.
        const QString all = first + second;
        // Position of the last name found. Each search starts there, so a name printed ahead of
        // its predecessor is not found and at becomes -1.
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
        // job() sets no footer, so no total row may appear.
        QVERIFY(!text.contains(u"합계"_s));
    }

    // Numbers end at the right edge of their column, texts start at its left
    // edge; a text wider than its column is cut short and does not run into the next.
    void alignmentAndLongTexts()
    {
        QTemporaryDir folder;
        const QString pdf = printToPdf(folder, job(3));
        // With -bbox pdftotext writes each word as an element with its edges in points, measured
        // from the left of the page.
        const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
        // Gives the left and right edge of the first word that equals the text exactly, or -1 for
        // both if there is none. The word is escaped so that its characters are taken literally.
        const auto box = [&](const QString &word) {
            const QRegularExpressionMatch m = QRegularExpression(
                u"<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>"_s
                + QRegularExpression::escape(word) + u"</word>"_s).match(boxes);
            return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()}
                                : std::pair{-1.0, -1.0};
        };
        // A4 is 595.3 pt wide; half-inch margins leave 523.3 pt for widths 120, 60, 100, 100.
        const double left = 36.0;
        // Points per width unit: 523.28 / 380 is about 1.377. The money column ends after 120 + 60
        // + 100 = 280 units, so payRight is about 36 + 385.6 = 421.6.
        const double unit = (595.28 - 72.0) / 380.0;
        const double payRight = left + unit * 280;
        const auto [oneThousandMin, oneThousandMax] = box(u"1,000"_s);
        const auto [threeThousandMin, threeThousandMax] = box(u"3,000"_s);
        // Has to come before the comparison: two missing words would both give -1 and count as
        // aligned.
        QVERIFY2(oneThousandMax > 0, qPrintable(boxes));
        QVERIFY(qAbs(oneThousandMax - threeThousandMax) < 0.5);
        // Up to 6 points of space are accepted before the column edge, but the next check accepts
        // no overshoot.
        QVERIFY(payRight - oneThousandMax < 6);
        QVERIFY(oneThousandMax <= payRight);
        const auto [nameMin, nameMax] = box(u"회원002"_s);
        QVERIFY(qAbs(nameMin - left) < 6);

        QVERIFY(!boxes.contains(u"아주아주아주긴메모가들어있는칸입니다"_s));
        QVERIFY(boxes.contains(u"…"_s));
        // The shortened memo still begins with 아주. Its right edge may not pass the memo column's,
        // 120 + 60 = 180 units or about 283.9 points, by more than half a point.
        const QRegularExpressionMatch memo =
            QRegularExpression(u"xMax=\"([0-9.]+)\"[^>]*>아주[^<]*</word>"_s).match(boxes);
        QVERIFY2(memo.hasMatch(), qPrintable(boxes));
        QVERIFY(memo.captured(1).toDouble() <= left + unit * 180 + 0.5);
    }
};

QTEST_MAIN(GridPrint)
#include "test_grid_print.moc"
