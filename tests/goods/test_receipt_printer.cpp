// The receipt printer: a receipt drawn into a PDF and read back as text, the
// page size, and the answer when no printer sits at the configured position.

#include "goods/ui/uMiniPrn.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

TUserInfo centre()
{
    TUserInfo u;
    u.FSangho = u"한빛스포츠센터"_s;
    u.FSaNo = u"123-45-67890"_s;
    u.FceoName = u"홍길동"_s;
    u.FJuso1 = u"서울시 마포구"_s;
    u.FJuso2 = u"월드컵로 10"_s;
    u.FTel = u"02-123-4567"_s;
    u.FNotice = u"감사합니다"_s;
    return u;
}

TPrnInfo sale()
{
    TPrnInfo info;
    info.FCustCardNo = u"00012345"_s;
    info.FCustName = u"김철수"_s;
    info.FDamdang = u"관리자"_s;
    info.FDateTime = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 33));
    info.FSCODE = u"20240309000012"_s;
    info.FSaleSumPay = Money::fromUnits(37000);
    info.FCashPay = Money::fromUnits(37000);
    info.FBonusPoint = Money::fromUnits(370);
    return info;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blanks squeezed, so that the check does not depend on how the text tool spaces columns.
// The fallback font maps control codes to its blank glyph, so a blank drawn with
// it reads back from the PDF as U+0001: every control code counts as a blank.
QString squeezed(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text.simplified();
}

// "Page size: 226.772 x 283.465 pts" -> the size in millimetres.
QSizeF pageSizeMm(const QString &pdfinfo)
{
    const QRegularExpressionMatch m =
        QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s).match(pdfinfo);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

} // namespace

class ReceiptPrinter : public QObject
{
    Q_OBJECT

private slots:
    void goodsReceiptReadsBackInOrder_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("no logo") << false;
        QTest::newRow("logo") << true;
    }

    void goodsReceiptReadsBackInOrder()
    {
        QFETCH(bool, withLogo);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (withLogo) {
            QVERIFY(QDir(folder.path()).mkpath(u"image"_s));
            QImage logo(160, 30, QImage::Format_RGB32);
            logo.fill(QColor(0, 0, 128));
            QVERIFY(logo.save(folder.filePath(u"image/logo.bmp"_s), "BMP"));
        }
        const QString pdf = folder.filePath(u"receipt.pdf"_s);

        TMiniPrnter printer(AppPaths(folder.path()), centre());
        printer.setPdfOutput(pdf);
        const QList<ReceiptBasketLine> basket = {
            {u"생수 500ml"_s, Money::fromUnits(1000), 2, Money::fromUnits(2000)},
            {u"프로틴 쉐이크 초코맛 대용량 묶음 상품"_s, Money::fromUnits(35000), 1, Money::fromUnits(35000)},
        };
        QVERIFY2(printer.DoMiniPrnter(sale(), basket), qPrintable(printer.errorText()));
        QVERIFY(printer.errorText().isEmpty());

        const QString text = squeezed(run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}));
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        const QStringList expected = {
            u"한빛스포츠센터"_s,
            u"사업자번호: 123-45-67890 대표자:홍길동"_s,
            u"사업장주소: 서울시 마포구 월드컵로 10"_s,
            u"전화 번호 : ☎ 02-123-4567"_s,
            u"감사합니다"_s,
            u"상품명 단가 수량 금액"_s,
            u"생수 500ml 1,000 2 2,000"_s,
            u"프로틴 쉐이크 초코맛 대용량 묶음 상 35,000 1 35,000"_s,
            u"합계 금액 : 37,000"_s,
            u"현금 지불 : 37,000"_s,
            u"고객 성명 : 김철수"_s,
            u"적립 금액 : 370"_s,
            u"판매일 : 2024.03.09 14:05 (토) 담당자:관리자"_s,
            u"거래No.: 20240309000012 카드No. : 00012345"_s,
        };
        qsizetype from = 0;
        for (const QString &piece : expected) {
            const qsizetype at = text.indexOf(piece, from);
            QVERIFY2(at >= 0, qPrintable(u"missing or out of order: "_s + piece + u"\n"_s + text));
            from = at + piece.size();
        }
        QVERIFY(!text.contains(u"묶음 상품"_s));

        // 80 mm wide and as long as the receipt: the end mark 10 mm below the last line.
        const ReceiptLayout layout = goodsReceipt(sale(), basket, centre(), withLogo);
        const QSizeF size = pageSizeMm(run(u"pdfinfo"_s, {pdf}));
        QVERIFY2(size.isValid(), "pdfinfo gave no page size");
        QVERIFY(qAbs(size.width() - 80.0) < 0.2);
        QVERIFY(qAbs(size.height() - receiptLength(layout) / 10.0) < 0.2);

        // The logo is drawn as the one picture of the page.
        const QStringList images = run(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size() - 2, withLogo ? 1 : 0); // two heading lines
    }

    void missingPrinterIsReported()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile conf(AppPaths(folder.path()).confFile());
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[Printer]\r\nindx=999\r\n");
        conf.close();

        TMiniPrnter printer(AppPaths(folder.path()), centre());
        QVERIFY(!printer.DoMiniPrnter(sale()));
        QCOMPARE(printer.errorText(), u"영수증 프린터를 찾을 수 없습니다."_s);
        QVERIFY(!printer.DoMiniPrnter(sale(), TPrnProgramInfo{u"요가"_s, QDate(2024, 3, 1), QDate(2024, 3, 31)}));
        QCOMPARE(printer.errorText(), u"영수증 프린터를 찾을 수 없습니다."_s);
    }
};

QTEST_MAIN(ReceiptPrinter)
#include "test_receipt_printer.moc"
