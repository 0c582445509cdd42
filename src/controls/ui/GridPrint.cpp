/*
 * Paints a print job on a QPrinter, page by page. The preview calls printGrid() whenever it needs
 * the pages, and printGrid() builds a GridPages that measures the page once and then walks down
 * the rows. m_y is the shared cursor: the heading and the rows are drawn at it and move it down,
 * and a page break sets it back to the top. Lengths are in printer pixels, so the layout follows
 * the printer's resolution.
 */
#include "controls/ui/GridPrint.h"

#include "controls/GridFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMarginInches = 0.5;
constexpr double kBodyPoints = 9.0;
constexpr double kTitlePoints = 14.0;
constexpr double kRowSpacing = 1.5;   // row height in lines of the body font
constexpr double kPaddingPoints = 2.0; // between a cell's border and its text

QFont printFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({u"굴림"_s, u"Gulim"_s, u"NanumGothic"_s, u"NanumBarunGothic"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Draws the list page by page on an active painter; the page's printable
// area starts at the painter's origin.
class GridPages
{
public:
    // The printer, the painter and the job are held by reference and must outlive this object.
    GridPages(QPrinter &printer, QPainter &painter, const GridPrintJob &job)
        : m_printer(printer)
        , m_painter(painter)
        , m_job(job)
        , m_body(printFont(kBodyPoints, false))
        , m_bold(printFont(kBodyPoints, true))
        , m_title(printFont(kTitlePoints, true))
    {
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        m_width = area.width();
        m_height = area.height();
        // Measured against the painter's device, so that the height comes out in printer pixels
        // and not in those of the screen.
        const QFontMetricsF body(m_body, painter.device());
        m_rowHeight = body.height() * kRowSpacing;
        // A point is 1/72 inch: at 600 dpi the 2 points become about 16.7 pixels.
        m_padding = kPaddingPoints * printer.resolution() / 72.0;
        // Room for "Page. n" under the last row.
        m_bottom = m_height - m_rowHeight * 1.5;

        double total = 0;
        // Widths are shares of the page: columns of 100 and 300 on a page 800 pixels wide become
        // 200 and 600. A width of zero or less counts as 1, so the total is above zero as soon as
        // there is a column.
        for (const GridColumn &c : job.columns)
            total += std::max(c.width, 1);
        double x = 0;
        for (const GridColumn &c : job.columns) {
            const double w = total > 0 ? m_width * std::max(c.width, 1) / total : 0;
            m_columnX << x;
            m_columnWidth << w;
            x += w;
        }
    }

    void paint()
    {
        // Done before the loop, so a job without rows still gives a page with its captions and
        // number.
        startPage();
        for (int row = 0; row < m_job.rows.rowCount; ++row) {
            // With a page height of 1000 and rows of 100, m_bottom is 850: a row starting at 750
            // still fits, one starting at 751 goes to the next page.
            if (m_y + m_rowHeight > m_bottom)
                nextPage();
            QStringList cells;
            // Calling an empty std::function would throw, so a job without a value function prints
            // its cells from empty values.
            for (int c = 0; c < m_job.columns.size(); ++c)
                cells << gridDisplayText(m_job.columns.at(c), m_job.rows.value ? m_job.rows.value(row, c) : QVariant());
            paintRow(cells, m_body, false);
        }
        if (!m_job.footer.isEmpty()) {
            // The total row needs room like any other and may stand alone under the captions of a
            // new page.
            if (m_y + m_rowHeight > m_bottom)
                nextPage();
            paintRow(m_job.footer, m_bold, true);
        }
        // nextPage() numbers the pages it leaves; the last page is left by no one and gets its
        // number here.
        paintPageNumber();
    }

private:
    void startPage()
    {
        m_y = 0;
        // The title and the date push the captions down on the first page only, so later pages
        // hold more rows.
        if (m_page == 1) {
            m_painter.setFont(m_title);
            const QFontMetricsF title(m_title, m_painter.device());
            const QRectF titleRect(0, 0, m_width, title.height());
            m_painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                               title.elidedText(m_job.title, Qt::ElideRight, m_width));
            m_y += title.height() * 1.5;
            m_painter.setFont(m_bold);
            m_painter.drawText(QRectF(0, m_y, m_width, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                               u"출력일 : "_s + m_job.printDate.toString(u"yyyy-MM-dd"_s));
            m_y += m_rowHeight;
        }
        QStringList captions;
        for (const GridColumn &c : m_job.columns)
            captions << c.caption;
        m_painter.fillRect(QRectF(0, m_y, m_width, m_rowHeight), QColor(230, 230, 230));
        paintRow(captions, m_bold, true, true);
    }

    void nextPage()
    {
        // The number must be drawn before newPage(), after which the painter works on the new
        // sheet. The count must go up before startPage(), which would otherwise print the title
        // again.
        paintPageNumber();
        m_printer.newPage();
        ++m_page;
        startPage();
    }

    void paintPageNumber()
    {
        m_painter.setFont(m_body);
        m_painter.drawText(QRectF(0, m_height - m_rowHeight, m_width, m_rowHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                           u"Page. "_s + QString::number(m_page));
    }

    // One row of cells at m_y; a line under it, and over it for the caption and total rows.
    void paintRow(const QStringList &cells, const QFont &font, bool lineAbove, bool captions = false)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        for (int c = 0; c < m_job.columns.size(); ++c) {
            const QRectF cell(m_columnX.at(c) + m_padding, m_y, m_columnWidth.at(c) - 2 * m_padding, m_rowHeight);
            // A column no wider than its two paddings shows no text, while the lines still run
            // across the full page width.
            if (cell.width() <= 0)
                continue;
            // A footer may have fewer texts than there are columns; the rest stay blank.
            const QString text = c < cells.size() ? cells.at(c) : QString();
            const Qt::Alignment align = !captions && gridIsNumeric(m_job.columns.at(c).kind)
                ? Qt::AlignRight
                : (captions ? Qt::AlignHCenter : Qt::AlignLeft);
            m_painter.drawText(cell, align | Qt::AlignVCenter | Qt::TextSingleLine,
                               metrics.elidedText(text, Qt::ElideRight, cell.width()));
        }
        // Body rows need no line of their own here, since the row above has already drawn one at
        // this height.
        if (lineAbove)
            m_painter.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
        m_y += m_rowHeight;
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
    }

    QPrinter &m_printer;
    QPainter &m_painter;
    const GridPrintJob &m_job;
    QFont m_body;
    QFont m_bold;
    QFont m_title;
    QList<double> m_columnX;
    QList<double> m_columnWidth;
    double m_width = 0;
    double m_height = 0;
    double m_bottom = 0;
    double m_rowHeight = 0;
    double m_padding = 0;
    double m_y = 0;
    int m_page = 1;
};

} // namespace

void setUpGridPage(QPrinter &printer)
{
    const double margin = kMarginInches * 25.4;
    // Puts the painter's origin at the corner of the printable area, which GridPages relies on for
    // its coordinates.
    printer.setFullPage(false);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

void printGrid(QPrinter &printer, const GridPrintJob &job)
{
    QPainter painter(&printer);
    // When the printer cannot start the job the painter stays inactive, and nothing is drawn.
    if (!painter.isActive())
        return;
    GridPages(printer, painter, job).paint();
}

void previewGrid(QWidget *parent, const GridPrintJob &job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job.title);
    setUpGridPage(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.title);
    // Capturing the job by reference holds because exec() returns only once the dialog has closed.
    // The signal can come repeatedly, for example after a change of page setup, and each time the
    // layout is measured anew.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job](QPrinter *p) { printGrid(*p, job); });
    dialog.exec();
}
