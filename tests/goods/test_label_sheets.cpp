// The label sheets: which labels the lists hold (tables of cases), and the
// sheets as printed, read back from a PDF: the barcodes decoded by zbarimg at
// the place the sheet geometry gives, the address texts by pdftotext.

#include "goods/ui/uPrnBarcode.h"
#include "reports/LabelSheets.h"
#include "reports/ui/uLabelPrint.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks the label lists first and the printed sheets second. For the lists, barcodeLabels and
// addressLabels run over tables of cases, and describe() turns their result into strings that
// compare in one step. For the sheets, a screen paints into a PDF, either through a replaced
// preview after a click on btnPrint or directly through printTo. Barcodes are then read by way of
// rasterise() and decodeAt(), texts by way of pdftotext and squeezed(). The printing tests need
// pdftoppm, zbarimg, pdftotext and pdfinfo as installed programs, and work in a temporary folder
// of their own.
Q_DECLARE_METATYPE(BarcodeBasketLine)
Q_DECLARE_METATYPE(LabelMember)

namespace {

// Serves both as the resolution asked of pdftoppm and as the factor from millimetres to pixels in
// decodeAt, so the two cannot drift apart.
constexpr int kDpi = 300;

// "Num|GoodsName|Barcode|price" per label.
QStringList describe(const QList<BarcodeLabel> &labels)
{
    // The texts go in through one arg() call with several arguments, which fills the places in a
    // single pass: a "%1" inside a goods name would stay text.
    QStringList out;
    for (const BarcodeLabel &l : labels)
        out << u"%1|%2|%3|%4"_s.arg(l.Num).arg(l.GoodsName, l.Barcode, l.price);
    return out;
}

// "num|cardno|gname|juso1|juso2|zipcode" per label.
QStringList describe(const QList<AddressLabel> &labels)
{
    // The number is filled in first, and the five texts in one pass after it, so percent signs in
    // a name or address are not taken for places.
    QStringList out;
    for (const AddressLabel &l : labels)
        out << u"%1|%2|%3|%4|%5|%6"_s.arg(l.num).arg(l.cardno, l.gname, l.juso1, l.juso2, l.zipcode);
    return out;
}

// The last flag decides whether the line gives labels at all: in the cases below a line with
// generated false yields none, whatever its quantity.
BarcodeBasketLine line(const QString &name, const QString &barcode, qint64 price, int qty, bool generated)
{
    return {name, barcode, Money::fromUnits(price), qty, generated};
}

// Fills the home and the workplace address with different streets, so a label built from the wrong
// one shows in the compared string. DMTO keeps its default, which the cases expect to mean the
// home address.
LabelMember homeMember(int id, const QString &name, const QString &zip)
{
    LabelMember m;
    m.CUSTOMERIDNO = id;
    m.CUSTNAME = name;
    m.HOMEZIPCODE = zip;
    m.HOMEJUSO1 = u"서울시 마포구 월드컵로 10"_s;
    m.HOMEJUSO2 = u"101동 202호"_s;
    m.OFFICENAME = u"한빛상사"_s;
    m.OFFPOSITION = u"과장"_s;
    m.OFFICEZIPCODE = u"04520"_s;
    m.OFFICEJUSO1 = u"서울시 중구 을지로 1"_s;
    m.OFFICEJUSO2 = u"3층"_s;
    return m;
}

// DMTO 1 selects the workplace. The home postal code stays filled, so a case with an empty
// officeZip still has a usable home address that must not be taken instead.
LabelMember workMember(int id, const QString &name, const QString &officeZip)
{
    LabelMember m = homeMember(id, name, u"03900"_s);
    m.DMTO = 1;
    m.OFFICEZIPCODE = officeZip;
    return m;
}

// Takes the member by value, so it can wrap either homeMember or workMember inside a table row.
LabelMember refusing(LabelMember m)
{
    m.DMPOST = true;
    return m;
}

// Returns standard output as text. If the program does not finish within 60 seconds the result is
// empty and exitCode is left untouched, so a caller must preset it to a failing value, as
// rasterise does with -1.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Must run before painting starts, because a QPrinter refuses a change of format or file name
// while it is active.
void toPdf(QPrinter &printer, const QString &file)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// The page rasterised at 300 dpi.
QImage rasterise(const QString &pdf, int page, const QString &folder)
{
    // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly
    // page.png. The page argument counts from 1, unlike LabelPosition::page, which counts from 0.
    const QString stem = QDir(folder).filePath(u"page"_s);
    int rc = -1;
    run(u"pdftoppm"_s, {u"-r"_s, QString::number(kDpi), u"-png"_s, u"-f"_s, QString::number(page), u"-l"_s,
                        QString::number(page), u"-singlefile"_s, pdf, stem},
        &rc);
    // The exit code is checked before the file is loaded, so a picture left by an earlier call is
    // not mistaken for this page. Callers test the result with isNull().
    return rc == 0 ? QImage(stem + u".png"_s) : QImage();
}

// What zbarimg reads in the rectangle (millimetres) of the page: "EAN-13:..." lines, empty when nothing.
QString decodeAt(const QImage &page, const QRectF &mm, const QString &folder)
{
    // At 300 dpi this is about 11.81 pixels per millimetre, so a label 40.6 mm wide becomes 480
    // pixels.
    const double px = kDpi / 25.4;
    const QRect r(qRound(mm.x() * px), qRound(mm.y() * px), qRound(mm.width() * px), qRound(mm.height() * px));
    // Quiet white around the crop, as on the paper.
    QImage crop(r.width() + 80, r.height() + 80, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the margin has to be filled. Its 40 pixels on each
    // side are about 3.4 mm.
    crop.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved below.
        QPainter p(&crop);
        p.drawImage(40, 40, page.copy(r));
    }
    const QString file = QDir(folder).filePath(u"crop.png"_s);
    crop.save(file);
    // With --raw zbarimg prints the bare digits without a symbology prefix, so callers compare
    // with the barcode itself. trimmed() takes off the closing line break, and an empty result
    // means that nothing was decoded.
    return run(u"zbarimg"_s, {u"--quiet"_s, u"--raw"_s, u"-Sean13.enable"_s, file}).trimmed();
}

// Blanks squeezed; control codes count as blanks.
QString squeezed(QString text)
{
    // pdftotext pads columns with blanks and ends pages with a form feed. Turning control codes
    // into blanks and then collapsing runs lets a phrase be searched as it was written.
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text.simplified();
}

} // namespace

class LabelSheets : public QObject
{
    Q_OBJECT

private slots:
    void barcodeList_data()
    {
        // Column names and types must match the QFETCH lines of barcodeList exactly, or the fetch
        // fails at run time.
        QTest::addColumn<QList<BarcodeBasketLine>>("basket");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<QStringList>("expected");

        // One label per unit, with the number counting on: quantity 3 gives 1, 2 and 3. The price
        // appears with thousands separators.
        QTest::newRow("3 units, generated barcode: 3 labels")
            << QList{line(u"생수"_s, u"8801234567893"_s, 1234567, 3, true)} << 0
            << QStringList{u"1|생수|8801234567893|1,234,567"_s, u"2|생수|8801234567893|1,234,567"_s,
                           u"3|생수|8801234567893|1,234,567"_s};
        QTest::newRow("scanned barcode: none")
            << QList{line(u"수건"_s, u"8801234567893"_s, 500, 3, false)} << 0 << QStringList{};
        // Both zero and a negative quantity are tried, as a negative one could otherwise upset a
        // loop or a size calculation.
        QTest::newRow("quantity below 1: none")
            << QList{line(u"수건"_s, u"8801234567893"_s, 500, 0, true),
                     line(u"장갑"_s, u"2000000000015"_s, 500, -2, true)}
            << 0 << QStringList{};
        QTest::newRow("generated but empty barcode: none")
            << QList{line(u"수건"_s, QString(), 500, 2, true)} << 0 << QStringList{};
        // Blanks take numbers 1 and 2 and carry "0" as their barcode. The scanned line uses up no
        // number although its quantity is 2, so the last label is 4.
        QTest::newRow("blanks first, then the lines in basket order")
            << QList{line(u"장갑"_s, u"2000000000015"_s, 9000, 1, true),
                     line(u"수건"_s, u"8801234567893"_s, 500, 2, false),
                     line(u"생수"_s, u"8801234567893"_s, 800, 1, true)}
            << 2
            << QStringList{u"1||0|"_s, u"2||0|"_s, u"3|장갑|2000000000015|9,000"_s, u"4|생수|8801234567893|800"_s};
        // The escape and delete characters vanish, while the pair \r\n becomes a single blank. A
        // hex escape takes in as many hex digits as follow it, so the character after \x1b must
        // not be one; '@' ends it.
        QTest::newRow("control characters of a stored name left out, a line break a blank")
            << QList{line(u"생\x1b@수\r\n500ml\x7f"_s, u"8801234567893"_s, 800, 1, true)} << 0
            << QStringList{u"1|생@수 500ml|8801234567893|800"_s};
    }

    void barcodeList()
    {
        QFETCH(QList<BarcodeBasketLine>, basket);
        QFETCH(int, blanks);
        QFETCH(QStringList, expected);
        const QList<BarcodeLabel> labels = barcodeLabels(basket, blanks);
        QCOMPARE(describe(labels), expected);
        // Beyond the texts, isBlank() must hold for exactly the leading entries. With an empty
        // list the loop does not run.
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(labels.at(i).isBlank(), i < blanks);
    }

    void addressList_data()
    {
        QTest::addColumn<QList<LabelMember>>("members");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<bool>("printNumber");
        QTest::addColumn<QStringList>("expected");

        // The member number is padded to five digits, so 42 prints as 00042.
        QTest::newRow("home address, number printed")
            << QList{homeMember(42, u"김철수"_s, u"03900"_s)} << 0 << true
            << QStringList{u"1|00042|김철수|서울시 마포구 월드컵로 10|101동 202호|03900"_s};
        QTest::newRow("number not printed: empty")
            << QList{homeMember(42, u"김철수"_s, u"03900"_s)} << 0 << false
            << QStringList{u"1||김철수|서울시 마포구 월드컵로 10|101동 202호|03900"_s};
        // With DMTO 1 the second address line becomes "3층" plus the company, and the name is
        // followed by the position, each joined by one blank.
        QTest::newRow("workplace: company after the address, position after the name")
            << QList{workMember(7, u"이영희"_s, u"04520"_s)} << 0 << true
            << QStringList{u"1|00007|이영희 과장|서울시 중구 을지로 1|3층 한빛상사|04520"_s};
        // One member of each address kind, so the refusal is shown to hold whichever address is
        // chosen.
        QTest::newRow("refuses post: none")
            << QList{refusing(homeMember(1, u"가"_s, u"03900"_s)), refusing(workMember(2, u"나"_s, u"04520"_s))}
            << 0 << true << QStringList{};
        // Only the chosen address counts: the other one's postal code does not stand in.
        QTest::newRow("chosen address without postal code: none")
            << QList{homeMember(1, u"가"_s, QString()), workMember(2, u"나"_s, QString())} << 0 << true
            << QStringList{};
        // Blank address labels carry "N" as their name. The refusing member 4 leaves no gap in the
        // numbers, and member 3 stays ahead of member 1 because nothing is sorted by id.
        QTest::newRow("blanks first, members in list order")
            << QList{homeMember(3, u"다"_s, u"11111"_s), refusing(homeMember(4, u"라"_s, u"22222"_s)),
                     homeMember(1, u"가"_s, u"33333"_s)}
            << 2 << true
            << QStringList{u"1|N||||"_s, u"2|N||||"_s,
                           u"3|00003|다|서울시 마포구 월드컵로 10|101동 202호|11111"_s,
                           u"4|00001|가|서울시 마포구 월드컵로 10|101동 202호|33333"_s};
        // The NUL is joined on as a QChar because in a literal \0 followed by 00 would be read as
        // one octal escape. Once it is dropped, the postal code is 03900 again.
        QTest::newRow("control characters of stored texts left out")
            << QList{homeMember(5, u"김\x1b@철\x1dV수"_s, u"039"_s + QChar(0) + u"00"_s)} << 0 << true
            << QStringList{u"1|00005|김@철V수|서울시 마포구 월드컵로 10|101동 202호|03900"_s};
    }

    void addressList()
    {
        QFETCH(QList<LabelMember>, members);
        QFETCH(int, blanks);
        QFETCH(bool, printNumber);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(addressLabels(members, blanks, printNumber)), expected);
    }

    // The member columns of a report's rows, whatever their order; a flag read from its number.
    void memberFromReportRow()
    {
        // Values pair with these names by position. LKNUMBER stands among them as a column whose
        // value none of the checks below expects in the member.
        const QStringList columns = {u"DMTO"_s, u"CUSTNAME"_s, u"LKNUMBER"_s, u"OFFICEZIPCODE"_s, u"CUSTOMERIDNO"_s,
                                     u"DMPOST"_s, u"OFFPOSITION"_s};
        const LabelMember m = labelMemberFromRow(
            columns, {1, u"이영희"_s, 12, u"04520"_s, qlonglong(7), 0, u"과장"_s});
        QCOMPARE(m.CUSTOMERIDNO, 7);
        QCOMPARE(m.CUSTNAME, u"이영희"_s);
        QCOMPARE(m.OFFICEZIPCODE, u"04520"_s);
        QCOMPARE(m.OFFPOSITION, u"과장"_s);
        QCOMPARE(m.DMTO, 1);
        QVERIFY(!m.DMPOST);
        // HOMEZIPCODE is not among the columns, so the field must stay empty and raise no error.
        QVERIFY(m.HOMEZIPCODE.isEmpty());
        QVERIFY(labelMemberFromRow(columns, {0, u"가"_s, 1, QString(), 1, 1, QString()}).DMPOST);
    }

    // 7 blank positions: the first label prints in the third column of the
    // second row, nothing is printed before it, and the next unit follows.
    void barcodeSheetDecodesAtItsPlace()
    {
        TestDesk desk;
        QVERIFY(desk.dm);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        // Two units of a generated barcode, and a scanned line of four that must add nothing.
        TFrmPrnBarcode screen(*desk.dm, {line(u"프로틴 쉐이크"_s, u"8801234567893"_s, 35000, 2, true),
                                         line(u"수건"_s, u"2000000000015"_s, 500, 4, false)});
        QCOMPARE(screen.edtBlank->value(), 0);
        screen.edtBlank->setValue(7);
        QString title;
        // Stands in for the preview window: it notes the title and lets the screen's own paint
        // function draw into the PDF. The checks after the click rely on it having run by then.
        screen.setPreview([&](QWidget *, const QString &t, const std::function<void(QPrinter &)> &paint) {
            title = t;
            QPrinter printer(QPrinter::HighResolution);
            toPdf(printer, pdf);
            paint(printer);
        });
        click(&screen, u"btnPrint"_s);
        QCOMPARE(title, u"바코드 출력"_s);
        QCOMPARE(screen.ProgressBar1->value(), screen.ProgressBar1->maximum());
        // 7 blanks plus 2 units make 9 positions.
        QCOMPARE(screen.ProgressBar2->value(), 9);

        const QImage page = rasterise(pdf, 1, folder.path());
        QVERIFY2(!page.isNull(), "pdftoppm gave no page");
        // Confirms the scale before millimetres are trusted: an A4 page is about 2480 pixels wide
        // at 300 dpi, and 2480 * 25.4 / 300 rounds to 210.
        QCOMPARE(qRound(page.width() * 25.4 / kDpi), 210);
        // The rectangle carries no page, so the index has to lie on the first sheet, which is the
        // one rasterised above.
        const auto cell = [](int index) {
            const LabelPosition at = labelPosition(kBarcodeSheet, index);
            return QRectF(at.xMm, at.yMm, 40.6, kBarcodeSheet.labelHeight);
        };
        // Indexes, rows and columns count from 0 and run along the row: with five columns, 7 = 1 *
        // 5 + 2.
        const LabelPosition first = labelPosition(kBarcodeSheet, 7);
        QCOMPARE(first.row, 1);
        QCOMPARE(first.column, 2);
        // These two successful reads also prove that zbarimg works here, which gives the empty
        // results below their meaning.
        QCOMPARE(decodeAt(page, cell(7), folder.path()), u"8801234567893"_s);
        QCOMPARE(decodeAt(page, cell(8), folder.path()), u"8801234567893"_s);
        for (int i = 0; i < 7; ++i)
            QVERIFY2(decodeAt(page, cell(i), folder.path()).isEmpty(), qPrintable(QString::number(i)));
        QVERIFY(decodeAt(page, cell(9), folder.path()).isEmpty());

        // Names and prices of the two labels only: a blank label hides the "가격 : " caption.
        const QString text = squeezed(run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
        QCOMPARE(text.count(u"가격 :"_s), 2);
        QCOMPARE(text.count(u"프로틴 쉐이크"_s), 2);
        QCOMPARE(text.count(u"35,000"_s), 2);
        // The scanned line must not appear as text either.
        QVERIFY(!text.contains(u"수건"_s));
    }

    // A full sheet holds 65 labels: the 66th starts the second sheet at its top-left corner.
    void barcodeSheetContinuesOnTheNextSheet()
    {
        TestDesk desk;
        QVERIFY(desk.dm);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        TFrmPrnBarcode screen(*desk.dm, {line(u"장갑"_s, u"2000000000015"_s, 9000, 1, true)});
        // The blanks fill the first sheet completely, which puts the one real label at index 65.
        screen.edtBlank->setValue(65);
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        screen.printTo(printer);
        // The closing \b keeps a count such as 20 from matching.
        QVERIFY(run(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+2\\b"_s)));
        // Page 2 for pdftoppm is the sheet that labelPosition calls page 1.
        const QImage page = rasterise(pdf, 2, folder.path());
        QVERIFY(!page.isNull());
        const LabelPosition at = labelPosition(kBarcodeSheet, 65);
        QCOMPARE(at.page, 1);
        QCOMPARE(decodeAt(page, QRectF(at.xMm, at.yMm, 40.6, kBarcodeSheet.labelHeight), folder.path()),
                 u"2000000000015"_s);
    }

    void addressScreenDefaults()
    {
        TestDesk desk;
        QVERIFY(desk.dm);
        QWidget owner;
        owner.setGeometry(100, 100, 900, 700);
        TFrmLabelPrint screen(*desk.dm, {}, &owner);
        QCOMPARE(screen.windowTitle(), u"DM 라벨 출력"_s);
        QVERIFY(screen.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(screen.isModal());
        QCOMPARE(screen.edtBlank->value(), 0);
        // A QSpinBox stops at 99 by default, so the screen has to raise the limit itself.
        QVERIFY(screen.edtBlank->maximum() >= 1000000);
        QVERIFY(screen.chkNumber->isChecked());
        owner.show();
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Read after the window is exposed, when its place is settled. Two pixels are allowed for
        // rounding of the centres.
        QVERIFY((screen.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
    }

    // The texts of the address sheet read back with Hangul intact, each at the
    // place the sheet gives: one blank, so the first label is the right one of the first row.
    void addressSheetText()
    {
        TestDesk desk;
        QVERIFY(desk.dm);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        TFrmLabelPrint screen(*desk.dm, {homeMember(42, u"김철수"_s, u"03900"_s),
                                         refusing(homeMember(43, u"박거부"_s, u"03900"_s)),
                                         workMember(7, u"이영희"_s, u"04520"_s)});
        screen.edtBlank->setValue(1);
        QString title;
        screen.setPreview([&](QWidget *, const QString &t, const std::function<void(QPrinter &)> &paint) {
            title = t;
            QPrinter printer(QPrinter::HighResolution);
            toPdf(printer, pdf);
            paint(printer);
        });
        click(&screen, u"btnPrint"_s);
        QCOMPARE(title, u"라벨인쇄"_s);
        // One blank and two labels: the refusing member is not counted.
        QCOMPARE(screen.ProgressBar1->value(), 3);

        const QString text = squeezed(run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
        for (const QString &piece : {u"서울시 마포구 월드컵로 10"_s, u"101동 202호"_s, u"서울시 중구 을지로 1"_s,
                                     u"3층 한빛상사"_s, u"00042"_s, u"00007"_s, u"김철수"_s, u"이영희 과장"_s,
                                     u"03900"_s, u"04520"_s})
            QVERIFY2(text.contains(piece), qPrintable(piece + u"\n"_s + text));
        // There are three positions but two captions, so the blank label prints none.
        QCOMPARE(text.count(u"님 귀하"_s), 2);
        QVERIFY(!text.contains(u"박거부"_s));

        // Word boxes in points: the name of the first label sits 39.52 mm into the
        // second column, 17.02 mm below the top of the first row.
        const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        // The pattern closes right after the name, so it matches only if the name stands as a word
        // of its own.
        const QRegularExpressionMatch m =
            QRegularExpression(u"<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>김철수</word>"_s).match(boxes);
        QVERIFY2(m.hasMatch(), qPrintable(boxes));
        const LabelPosition at = labelPosition(kAddressSheet, 1);
        QCOMPARE(at.column, 1);
        // A point is 1/72 inch, about 0.353 mm.
        const double mm = 25.4 / 72;
        QVERIFY(qAbs(m.captured(1).toDouble() * mm - (at.xMm + addresslabel::kName.x)) < 1.0);
        QVERIFY(qAbs(m.captured(2).toDouble() * mm - (at.yMm + addresslabel::kName.y)) < 1.5);
    }

    // Without "번호 출력" the labels carry no member number.
    void addressSheetWithoutNumbers()
    {
        TestDesk desk;
        QVERIFY(desk.dm);
        QTemporaryDir folder;
        const QString pdf = folder.filePath(u"labels.pdf"_s);
        TFrmLabelPrint screen(*desk.dm, {homeMember(42, u"김철수"_s, u"03900"_s)});
        screen.chkNumber->setChecked(false);
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        screen.printTo(printer);
        const QString text = squeezed(run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
        // Checked first, because the missing number below would also hold for an empty text.
        QVERIFY2(text.contains(u"김철수"_s), qPrintable(text));
        QVERIFY(!text.contains(u"00042"_s));
    }
};

// Supplies main() with an application object. The moc output is included after the class because
// Q_OBJECT is used in a .cpp file.
QTEST_MAIN(LabelSheets)
#include "test_label_sheets.moc"
