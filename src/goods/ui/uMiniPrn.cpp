/*
 * Turns a receipt layout into a PDF page, ESC/POS bytes or a printed page. The DoMiniPrnter()
 * overloads only build the layout for their kind of receipt and pass it to print(), which chooses
 * the target: a PDF file if one is set, then the direct device from the settings, then the
 * installed printer at the configured position. The PDF and the printer share drawLayout().
 * deskReceiptPrinter() wraps the whole as a function for the sale screens and shows the error text
 * when printing fails.
 */
#include "goods/ui/uMiniPrn.h"

#include "goods/EscPosReceipt.h"
#include "goods/ReceiptSink.h"
#include "store/AppSettings.h"
#include "store/uDm.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One layout unit is 0.1 mm and an inch is 25.4 mm, which makes 254 units.
constexpr double kTenthsPerInch = 254.0;

// The families are tried in order. The style hint and the fixed pitch steer the substitution if
// neither is installed, because the columns of a receipt rely on equal character widths.
QFont receiptFont()
{
    QFont font;
    font.setFamilies({u"굴림체"_s, u"NanumGothicCoding"_s});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    return font;
}

// Draws the layout on a painter whose device has dpi dots per inch and whose
// origin is the top-left corner of the page.
void drawLayout(QPainter &painter, int dpi, const ReceiptLayout &layout, const QImage &logo)
{
    painter.save();
    // From here on coordinates are layout units. At 300 dpi the factor is 300 / 254, about 1.18,
    // so x = 100 (10 mm) lands near dot 118.
    painter.scale(dpi / kTenthsPerInch, dpi / kTenthsPerInch);
    QFont font = receiptFont();
    for (const ReceiptCommand &c : layout) {
        if (c.kind == ReceiptCommand::Kind::Logo) {
            if (!logo.isNull())
                painter.drawImage(QRectF(c.x, c.row, c.width, c.height), logo);
            continue;
        }
        // The size is in layout units like the positions, since the painter scales both. Qt does
        // not accept a pixel size below 1.
        font.setPixelSize(std::max(1, c.size));
        painter.setFont(font);
        // The row is the top of the text; drawText wants the baseline.
        const QFontMetricsF metrics(font, painter.device());
        // With row 200 and an ascent of 25 the baseline lies at 225.
        painter.drawText(QPointF(c.x, c.row + metrics.ascent()), c.text);
    }
    painter.restore();
}

} // namespace

TMiniPrnter::TMiniPrnter(const AppPaths &paths, const TUserInfo &user)
    : m_paths(paths)
    , m_user(user)
{
}

void TMiniPrnter::setPdfOutput(const QString &pdfFile)
{
    m_pdfFile = pdfFile;
}

QString TMiniPrnter::logoFile() const
{
    return m_paths.file(u"image/logo.bmp"_s);
}

bool TMiniPrnter::DoMiniPrnter(const TPrnInfo &info, const QList<ReceiptBasketLine> &basket)
{
    return print(goodsReceipt(info, basket, m_user, QFileInfo::exists(logoFile())));
}

bool TMiniPrnter::DoMiniPrnter(const TPrnInfo &info)
{
    return print(paymentReceipt(info, m_user, QFileInfo::exists(logoFile())));
}

bool TMiniPrnter::DoMiniPrnter(const TPrnInfo &info, const TPrnProgramInfo &program)
{
    return print(programReceipt(info, program, m_user, QFileInfo::exists(logoFile())));
}

bool TMiniPrnter::print(const ReceiptLayout &layout)
{
    m_error.clear();
    // A logo file that cannot be read leaves its rectangle blank.
    const QImage logo(logoFile());
    // The painter is declared before the writer and the printer and so outlives them. Once begun,
    // it has to be ended before its device goes out of scope.
    QPainter painter;

    if (!m_pdfFile.isEmpty()) {
        QPdfWriter writer(m_pdfFile);
        writer.setTitle(u"영수증"_s);
        writer.setCreator(u"pomispt"_s);
        // The length becomes millimetres with a minimum of 1 mm: 1234 units give 123.4 mm, and an
        // empty layout still gets a valid page.
        const double lengthMm = std::max(receiptLength(layout), 10) / 10.0;
        writer.setPageSize(QPageSize(QSizeF(80.0, lengthMm), QPageSize::Millimeter, u"영수증"_s,
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        if (!painter.begin(&writer)) {
            m_error = printFailedText();
            return false;
        }
        drawLayout(painter, writer.resolution(), layout, logo);
        if (!painter.end()) {
            m_error = printFailedText();
            return false;
        }
        return true;
    }

    // The settings are read for each receipt, so a changed printer applies from the next one.
    const ConfSettings conf = ConfSettings::read(m_paths.confFile());
    // A printer that takes ESC/POS text directly gets the receipt as bytes, not as a drawn page.
    if (!conf.printerDirect.isEmpty())
        return sendReceiptBytes(conf.printerDirect, escPosBytes(layout), &m_error);

    const int index = conf.printerIndex;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // The position comes from the settings and may not fit the installed printers: with two of
    // them, 0 and 1 are valid, while -1 or 2 ends here.
    if (index < 0 || index >= printers.size()) {
        m_error = noPrinterText();
        return false;
    }
    QPrinter printer(printers.at(index), QPrinter::HighResolution);
    printer.setDocName(u"영수증"_s);
    // Full page: the origin is the top-left corner of the paper, not of the printable area.
    printer.setFullPage(true);
    if (!painter.begin(&printer)) {
        m_error = printFailedText();
        return false;
    }
    drawLayout(painter, printer.resolution(), layout, logo);
    // The job can still fail when it is closed, so success is reported only after end().
    if (!painter.end()) {
        m_error = printFailedText();
        return false;
    }
    return true;
}

template <class... Extra>
ReceiptPrinterOf<Extra...> deskReceiptPrinter(TDm &dm)
{
    // The function keeps a reference to dm, which therefore has to outlive the screen that holds
    // it.
    return [&dm](const TPrnInfo &info, const Extra &...extra) {
        TMiniPrnter printer(dm.paths(), dm.UserInfo());
        if (!printer.DoMiniPrnter(info, extra...))
            dm.asker().error(u"오류 메세지"_s, printer.errorText());
    };
}

// The template body is visible only in this source, so each kind of receipt needs its
// instantiation here; a new kind without one fails to link.
template ReceiptPrinterOf<> deskReceiptPrinter<>(TDm &dm);
template ReceiptPrinterOf<QList<ReceiptBasketLine>> deskReceiptPrinter<QList<ReceiptBasketLine>>(TDm &dm);
template ReceiptPrinterOf<TPrnProgramInfo> deskReceiptPrinter<TPrnProgramInfo>(TDm &dm);
