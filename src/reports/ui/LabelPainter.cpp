/*
 * Lays label lists out on A4 pages and draws them with QPainter, computing in millimetres that
 * Sheet turns into device units from the printer's resolution. The two label functions each hand
 * paintSheets a sheet geometry and a lambda that draws one label, while paintSheets holds the
 * painter, the page breaks and the progress calls. Painting does not set the page layout, so the
 * matching setUp function has to run on the same printer before it. previewLabels does no setup
 * either and leaves that to its callback.
 */
#include "reports/ui/LabelPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRectF>

#include <zint.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// "굴림" where it is installed; otherwise a Nanum font of the same kind.
QFont labelFont(double points, double pixelsPerMm)
{
    QFont font;
    font.setFamilies({u"굴림"_s, u"Gulim"_s, u"NanumGothic"_s, u"NanumBarunGothic"_s});
    font.setStyleHint(QFont::SansSerif);
    // The size is set in pixels so that text grows by the same factor as the boxes. At 1200 dpi a
    // millimetre is about 47.24 units, so 9 points give 9 * 25.4 / 72 * 47.24 = 150 pixels. The
    // lower bound of 1 is there because Qt rejects a pixel size of zero.
    font.setPixelSize(qMax(1, qRound(points * kMmPerInch / kPointsPerInch * pixelsPerMm)));
    return font;
}

// Millimetres on the page as device units of the painter.
class Sheet
{
public:
    // The resolution is in dots per inch, so 300 dpi gives about 11.81 units per millimetre. It is
    // read once; a later change of the printer's resolution would not reach this object.
    explicit Sheet(const QPrinter &printer) : m_scale(printer.resolution() / kMmPerInch) {}

    double scale() const { return m_scale; }
    QRectF rect(double x, double y, double width, double height) const
    {
        return {x * m_scale, y * m_scale, width * m_scale, height * m_scale};
    }

    // One line of text at the box's top-left corner, cut short with "…" when
    // it is wider than the box.
    void text(QPainter &painter, double labelX, double labelY, const LabelBox &box, double points,
              const QString &text) const
    {
        if (text.isEmpty())
            return;
        const QFont font = labelFont(points, m_scale);
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        // Only the corner of the box and its width count: the height comes from the font. The
        // metrics are taken for the painter's own device, so the width used for shortening is in
        // the same units as the box.
        const QRectF r(rect(labelX + box.x, labelY + box.y, box.width, 0).topLeft(),
                       QSizeF(box.width * m_scale, metrics.height()));
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, r.width()));
    }

private:
    double m_scale;
};

template<std::size_t Columns>
void setUpSheet(QPrinter &printer, const LabelSheetGeometry<Columns> &sheet)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(sheet.marginLeft, sheet.marginTop, sheet.marginRight,
                                                sheet.marginBottom),
                                      QPageLayout::Millimeter));
    // Moves the painter's origin from the margin corner to the corner of the paper. Without it,
    // everything drawn would be shifted by the left and top margins.
    printer.setFullPage(true);
}

// Paints each label at its place, a new page whenever the sheet is full.
template<std::size_t Columns, typename Label, typename PaintLabel>
void paintSheets(QPrinter &printer, const LabelSheetGeometry<Columns> &sheet, const QList<Label> &labels,
                 const LabelProgress &progress, PaintLabel paintLabel)
{
    // Leaves before a painter is opened, because opening one on a printer already begins a print
    // job.
    if (labels.isEmpty())
        return;
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const Sheet page(printer);
    int currentPage = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const LabelPosition at = labelPosition(sheet, i);
        // Page 0 is open as soon as the painter is, so the first label adds none. One page is
        // added per change of number, which relies on labelPosition raising the page by one at a
        // time.
        if (at.page != currentPage) {
            printer.newPage();
            currentPage = at.page;
        }
        // A blank label still uses up its place, since the position comes from the index, and it
        // still counts as progress, so the last call reports the full total.
        if (!labels.at(i).isBlank())
            paintLabel(painter, page, at, labels.at(i));
        if (progress)
            progress(i + 1, int(labels.size()));
    }
}

bool isEan13Text(const QString &text)
{
    // The encoder picks the symbol by length and would turn shorter numbers into other EAN kinds,
    // so the length is fixed here. A 13th digit is checked by the encoder, not here.
    if (text.size() != 12 && text.size() != 13)
        return false;
    // Compares with '0' to '9' instead of using QChar::isDigit, which also accepts digits of other
    // scripts that toLatin1 cannot carry over.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

void setUpBarcodeSheet(QPrinter &printer)
{
    setUpSheet(printer, kBarcodeSheet);
}

void setUpAddressSheet(QPrinter &printer)
{
    setUpSheet(printer, kAddressSheet);
}

bool paintEan13(QPainter &painter, const QRectF &target, const QString &barcode)
{
    if (!isEan13Text(barcode))
        return false;
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return false;
    symbol->symbology = BARCODE_EANX;
    symbol->show_hrt = 1;
    const QByteArray data = barcode.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                                     int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings that still yield a symbol; a wrong check digit is an
    // error. The size test also protects the divisions below. The painter has not been touched
    // yet, so every refusal leaves it unchanged.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0)
        return false;

    // The symbol in Zint's units, stretched to the rectangle.
    const zint_vector &v = *symbol->vector;
    // Width and height scale separately. A symbol 200 units wide in a target of 300 gives sx =
    // 1.5, so a bar at 20 that is 4 wide lands at 30 and is 6 wide.
    const double sx = target.width() / v.width;
    const double sy = target.height() / v.height;
    painter.save();
    // An outline would widen the bars and narrow the gaps between them. The pen is set again
    // before the digits because text is drawn with it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next)
        painter.drawRect(QRectF(target.left() + r->x * sx, target.top() + r->y * sy, r->width * sx, r->height * sy));
    painter.setPen(Qt::black);
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        QFont font(u"DejaVu Sans"_s);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(qMax(1, qRound(s->fsize * sy)));
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const double width = metrics.horizontalAdvance(text);
        double x = target.left() + s->x * sx;
        // Zint gives x as the text's centre for 0, its left edge for 1 and its right edge for 2,
        // whereas drawText starts at the left.
        if (s->halign == 0)
            x -= width / 2;
        else if (s->halign == 2)
            x -= width;
        painter.drawText(QPointF(x, target.top() + s->y * sy), text);
    }
    painter.restore();
    return true;
}

void paintBarcodeLabels(QPrinter &printer, const QList<BarcodeLabel> &labels, const LabelProgress &progress)
{
    using namespace barcodelabel;
    paintSheets(printer, kBarcodeSheet, labels, progress,
                [](QPainter &painter, const Sheet &page, const LabelPosition &at, const BarcodeLabel &label) {
                    // The result is not used: a label whose barcode is refused still gets its name
                    // and price.
                    paintEan13(painter,
                               page.rect(at.xMm + kBarcodeX, at.yMm + kBarcodeY, kBarcodeWidth, kBarcodeHeight),
                               label.Barcode);
                    page.text(painter, at.xMm, at.yMm, kName, kFontPoints, label.GoodsName);
                    page.text(painter, at.xMm, at.yMm, kPriceCaption, kFontPoints, u"가격 : "_s);
                    page.text(painter, at.xMm, at.yMm, kPrice, kFontPoints, label.price);
                });
}

void paintAddressLabels(QPrinter &printer, const QList<AddressLabel> &labels, const LabelProgress &progress)
{
    using namespace addresslabel;
    paintSheets(printer, kAddressSheet, labels, progress,
                [](QPainter &painter, const Sheet &page, const LabelPosition &at, const AddressLabel &label) {
                    page.text(painter, at.xMm, at.yMm, kJuso1, kAddressPoints, label.juso1);
                    page.text(painter, at.xMm, at.yMm, kJuso2, kAddressPoints, label.juso2);
                    page.text(painter, at.xMm, at.yMm, kNumber, kNumberPoints, label.cardno);
                    page.text(painter, at.xMm, at.yMm, kName, kAddressPoints, label.gname);
                    page.text(painter, at.xMm, at.yMm, kHonorific, kAddressPoints, u"님 귀하 "_s);
                    page.text(painter, at.xMm, at.yMm, kZipCode, kZipCodePoints, label.zipcode);
                });
}

void previewLabels(QWidget *parent, const QString &title, const std::function<void(QPrinter &)> &paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The preview asks for the pages whenever it has to build them, so paint must draw the whole
    // list each time. Capturing it by reference holds because exec() returns only after the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *p) { paint(*p); });
    dialog.exec();
}
