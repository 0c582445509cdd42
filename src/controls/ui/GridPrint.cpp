#include "controls/ui/GridPrint.h"

#include "controls/GridFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMarginInches = 0.5;
constexpr double kBodyPoints = 9.0;  // the list's normal size
constexpr double kFloorPoints = 7.0; // no list is printed smaller
constexpr double kTitlePoints = 14.0;
constexpr double kSubtitlePoints = 10.0;
constexpr double kRowSpacing = 1.5;    // a row's height in lines of the body font, for one line
constexpr double kPaddingPoints = 2.5; // between a cell's border and its text
// A text column wraps no narrower than its longest word, up to this many
// ems; a longer word breaks anywhere.
constexpr double kWordCapEms = 12.0;

QFont printFont(double points, bool bold)
{
    QFont font;
    font.setFamilies({u"굴림"_s, u"Gulim"_s, u"NanumGothic"_s, u"NanumBarunGothic"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

bool wraps(const GridColumn &column)
{
    return column.kind == GridColumn::Kind::Text;
}

// The cell texts of a job and the columns' widths at the normal size, in
// units of the device.
struct Measures
{
    QList<QStringList> cells; // per row, one text per column
    QList<double> natural;    // the widest cell, caption or total, with the padding
    QList<double> narrowest;  // what a text column may wrap to; the natural width for the others
};

Measures measure(const GridPrintJob &job, const QPaintDevice *device)
{
    const QFontMetricsF body(printFont(kBodyPoints, false), device);
    const QFontMetricsF bold(printFont(kBodyPoints, true), device);
    const double padding = 2 * kPaddingPoints * device->logicalDpiX() / 72.0;
    const double wordCap = kWordCapEms * body.height();
    const qsizetype count = job.columns.size();
    Measures m;
    QList<double> widest(count, 0.0);
    QList<double> longestWord(count, 0.0);
    m.cells.reserve(job.rows.rowCount);
    for (int row = 0; row < job.rows.rowCount; ++row) {
        QStringList cells;
        cells.reserve(count);
        for (int c = 0; c < count; ++c) {
            const GridColumn &column = job.columns.at(c);
            QString text = gridDisplayText(column, job.rows.value ? job.rows.value(row, c) : QVariant());
            const double width = body.horizontalAdvance(text);
            widest[c] = std::max(widest.at(c), width);
            // A text no wider than the longest word so far holds no longer one.
            if (wraps(column) && width > longestWord.at(c)) {
                for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                    longestWord[c] = std::max(longestWord.at(c), std::min(wordCap, body.horizontalAdvance(word)));
            }
            cells << std::move(text);
        }
        m.cells << std::move(cells);
    }
    for (int c = 0; c < count; ++c) {
        double heading = bold.horizontalAdvance(job.columns.at(c).caption);
        if (c < job.footer.size())
            heading = std::max(heading, bold.horizontalAdvance(job.footer.at(c)));
        // A group over this column alone needs its caption's width as well.
        if (c < job.groups.size() && (c == 0 || job.groups.at(c - 1) != job.groups.at(c))
            && (c + 1 >= job.groups.size() || job.groups.at(c + 1) != job.groups.at(c)))
            heading = std::max(heading, bold.horizontalAdvance(job.groups.at(c)));
        m.natural << std::max(heading, widest.at(c)) + padding;
        m.narrowest << (wraps(job.columns.at(c)) ? std::max(heading, longestWord.at(c)) + padding : m.natural.last());
    }
    return m;
}

double portraitWidth(const QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    return layout.paintRectPixels(printer.resolution()).width();
}

// How the columns go on the page: the body size, each column's width, whether
// the text columns wrap, and the columns of each page across.
struct SheetLayout
{
    double points = kBodyPoints;
    QList<double> widths;
    bool wrap = false;
    QList<QList<int>> bands;
};

SheetLayout fit(const Measures &m, const GridPrintJob &job, double pageWidth)
{
    SheetLayout s;
    const qsizetype count = m.natural.size();
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    const double total = std::accumulate(m.natural.cbegin(), m.natural.cend(), 0.0);
    if (count == 0 || total <= pageWidth) {
        // Spread over the page's width.
        for (double w : m.natural)
            s.widths << w * pageWidth / total;
        s.bands << all;
        return s;
    }
    if (kBodyPoints * pageWidth / total >= kFloorPoints) {
        s.points = kBodyPoints * pageWidth / total;
        for (double w : m.natural)
            s.widths << w * pageWidth / total;
        s.bands << all;
        return s;
    }
    s.points = kFloorPoints;
    s.wrap = true;
    const double scale = kFloorPoints / kBodyPoints;
    double fixed = 0;
    double narrowest = 0;
    double give = 0;
    for (int c = 0; c < count; ++c) {
        if (wraps(job.columns.at(c))) {
            narrowest += m.narrowest.at(c) * scale;
            give += (m.natural.at(c) - m.narrowest.at(c)) * scale;
        } else {
            fixed += m.natural.at(c) * scale;
        }
    }
    if (fixed + narrowest <= pageWidth) {
        // The text columns share what the others leave, each beyond its narrowest.
        const double share = give > 0 ? std::min(1.0, (pageWidth - fixed - narrowest) / give) : 0;
        for (int c = 0; c < count; ++c)
            s.widths << (wraps(job.columns.at(c))
                             ? (m.narrowest.at(c) + (m.natural.at(c) - m.narrowest.at(c)) * share) * scale
                             : m.natural.at(c) * scale);
        s.bands << all;
        return s;
    }
    // Split over pages across, the first column on each; a text column
    // wraps to what a page leaves beside the first column.
    for (int c = 0; c < count; ++c)
        s.widths << m.natural.at(c) * scale;
    for (int c = 1; c < count; ++c)
        if (wraps(job.columns.at(c)))
            s.widths[c] = std::min(s.widths.at(c), std::max(m.narrowest.at(c) * scale, pageWidth - s.widths.at(0)));
    QList<int> band{0};
    double used = s.widths.at(0);
    for (int c = 1; c < count; ++c) {
        if (band.size() > 1 && used + s.widths.at(c) > pageWidth) {
            s.bands << band;
            band = {0};
            used = s.widths.at(0);
        }
        band << c;
        used += s.widths.at(c);
    }
    s.bands << band;
    return s;
}

// The lines of a text in a width: broken at blanks, a word too long for a
// line anywhere.
QStringList wrapText(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// Draws the list page by page on an active painter; the page's printable
// area starts at the painter's origin.
class GridPages
{
public:
    GridPages(QPrinter &printer, QPainter &painter, const GridPrintJob &job)
        : m_printer(printer)
        , m_painter(painter)
        , m_job(job)
        , m_measures(measure(job, painter.device()))
        , m_printDate(printFont(kBodyPoints, true))
        , m_title(printFont(kTitlePoints, true))
        , m_subtitle(printFont(kSubtitlePoints, false))
    {
        const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
        m_width = area.width();
        m_height = area.height();
        m_layout = fit(m_measures, job, m_width);
        m_body = printFont(m_layout.points, false);
        m_bold = printFont(m_layout.points, true);
        const QFontMetricsF body(m_body, painter.device());
        m_lineHeight = body.height();
        m_rowHeight = m_lineHeight * kRowSpacing;
        m_padding = kPaddingPoints * m_layout.points / kBodyPoints * printer.resolution() / 72.0;
        // Room for "Page. n" under the last row.
        m_bottom = m_height - QFontMetricsF(m_printDate, painter.device()).height() * kRowSpacing * 1.5;
        for (int c = 0; c < job.columns.size(); ++c)
            m_wrapping << (m_layout.wrap && wraps(job.columns.at(c)));
        for (const QString &group : job.groups)
            m_hasGroups = m_hasGroups || !group.isEmpty();
    }

    void paint()
    {
        // The rows of each page down; every page down is printed once per page across.
        const double titleHeight = titleBlockHeight();
        const double headHeight = m_rowHeight * (m_hasGroups ? 2 : 1);
        struct Chunk
        {
            int first = 0;
            int end = 0;
            bool footer = false;
        };
        QList<Chunk> chunks;
        Chunk chunk;
        double y = titleHeight + headHeight;
        for (int row = 0; row < m_job.rows.rowCount; ++row) {
            const double h = rowHeight(row);
            if (y + h > m_bottom && chunk.end > chunk.first) {
                chunks << chunk;
                chunk = {row, row, false};
                y = headHeight;
            }
            chunk.end = row + 1;
            y += h;
        }
        if (!m_job.footer.isEmpty()) {
            if (y + m_rowHeight > m_bottom && chunk.end > chunk.first) {
                chunks << chunk;
                chunk = {chunk.end, chunk.end, false};
            }
            chunk.footer = true;
        }
        chunks << chunk;

        bool first = true;
        for (qsizetype ci = 0; ci < chunks.size(); ++ci) {
            for (const QList<int> &band : std::as_const(m_layout.bands)) {
                if (!first)
                    m_printer.newPage();
                m_y = 0;
                if (first)
                    paintTitle();
                else if (ci == 0)
                    m_y = titleHeight; // the rows stand level with those of the first page
                first = false;
                paintHead(band);
                for (int row = chunks.at(ci).first; row < chunks.at(ci).end; ++row)
                    paintRow(band, m_measures.cells.at(row), rowHeight(row), m_body, false);
                if (chunks.at(ci).footer)
                    paintRow(band, m_job.footer, m_rowHeight, m_bold, true);
                paintPageNumber();
            }
        }
    }

private:
    double titleBlockHeight() const
    {
        const QFontMetricsF title(m_title, m_painter.device());
        double h = title.height() * 1.5;
        if (!m_job.subtitle.isEmpty())
            h += QFontMetricsF(m_subtitle, m_painter.device()).height() * 1.4;
        return h + QFontMetricsF(m_printDate, m_painter.device()).height() * kRowSpacing;
    }

    void paintTitle()
    {
        m_painter.setFont(m_title);
        const QFontMetricsF title(m_title, m_painter.device());
        m_painter.drawText(QRectF(0, 0, m_width, title.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                           title.elidedText(m_job.title, Qt::ElideRight, m_width));
        m_y += title.height() * 1.5;
        if (!m_job.subtitle.isEmpty()) {
            m_painter.setFont(m_subtitle);
            const double h = QFontMetricsF(m_subtitle, m_painter.device()).height();
            m_painter.drawText(QRectF(0, m_y, m_width, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                               m_job.subtitle);
            m_y += h * 1.4;
        }
        m_painter.setFont(m_printDate);
        const double h = QFontMetricsF(m_printDate, m_painter.device()).height() * kRowSpacing;
        m_painter.drawText(QRectF(0, m_y, m_width, h), Qt::AlignLeft | Qt::AlignVCenter,
                           u"출력일 : "_s + m_job.printDate.toString(u"yyyy-MM-dd"_s));
        m_y += h;
    }

    double bandWidth(const QList<int> &band) const
    {
        double w = 0;
        for (int c : band)
            w += m_layout.widths.at(c);
        return w;
    }

    // The group captions, when there are any, and the column captions.
    void paintHead(const QList<int> &band)
    {
        const double width = bandWidth(band);
        m_painter.fillRect(QRectF(0, m_y, width, m_rowHeight * (m_hasGroups ? 2 : 1)), QColor(230, 230, 230));
        if (m_hasGroups) {
            m_painter.setFont(m_bold);
            double x = 0;
            for (qsizetype i = 0; i < band.size();) {
                const QString caption = band.at(i) < m_job.groups.size() ? m_job.groups.at(band.at(i)) : QString();
                double w = 0;
                qsizetype j = i;
                while (j < band.size()
                       && (band.at(j) < m_job.groups.size() ? m_job.groups.at(band.at(j)) : QString()) == caption) {
                    w += m_layout.widths.at(band.at(j));
                    ++j;
                }
                m_painter.drawText(QRectF(x, m_y, w, m_rowHeight), Qt::AlignCenter | Qt::TextSingleLine, caption);
                if (x > 0)
                    m_painter.drawLine(QPointF(x, m_y), QPointF(x, m_y + m_rowHeight));
                x += w;
                i = j;
            }
            m_painter.drawLine(QPointF(0, m_y), QPointF(width, m_y));
            m_y += m_rowHeight;
        }
        QStringList captions;
        for (const GridColumn &c : m_job.columns)
            captions << c.caption;
        paintRow(band, captions, m_rowHeight, m_bold, true, true);
    }

    // What a line of a wrapping column may take: its room and its right
    // padding, since a text's width in the printed size may come out a
    // little above its width at the normal size scaled down. Never more
    // than the column.
    double wrapRoom(int column) const { return m_layout.widths.at(column) - m_padding; }

    double rowHeight(int row) const
    {
        int lines = 1;
        if (m_layout.wrap) {
            const QFontMetricsF body(m_body, m_painter.device());
            const QStringList &cells = m_measures.cells.at(row);
            for (int c = 0; c < cells.size(); ++c) {
                if (!m_wrapping.at(c))
                    continue;
                const double room = wrapRoom(c);
                if (body.horizontalAdvance(cells.at(c)) > room)
                    lines = std::max(lines, int(wrapText(cells.at(c), m_body, room, m_painter.device()).size()));
            }
        }
        return m_rowHeight + (lines - 1) * m_lineHeight;
    }

    void paintPageNumber()
    {
        m_painter.setFont(m_printDate);
        const double h = QFontMetricsF(m_printDate, m_painter.device()).height() * kRowSpacing;
        m_painter.drawText(QRectF(0, m_height - h, m_width, h), Qt::AlignHCenter | Qt::AlignVCenter,
                           u"Page. "_s + QString::number(++m_page));
    }

    // One row of cells at m_y; a line under it, and over it for the caption and total rows.
    void paintRow(const QList<int> &band, const QStringList &cells, double height, const QFont &font, bool lineAbove,
                  bool captions = false)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, m_painter.device());
        double x = 0;
        for (int c : band) {
            const QRectF cell(x + m_padding, m_y, m_layout.widths.at(c) - 2 * m_padding, height);
            x += m_layout.widths.at(c);
            const QString text = c < cells.size() ? cells.at(c) : QString();
            if (text.isEmpty())
                continue;
            const Qt::Alignment align = !captions && gridIsNumeric(m_job.columns.at(c).kind)
                ? Qt::AlignRight
                : (captions ? Qt::AlignHCenter : Qt::AlignLeft);
            if (!captions && m_wrapping.at(c) && metrics.horizontalAdvance(text) > wrapRoom(c)) {
                double y = m_y + (m_rowHeight - m_lineHeight) / 2;
                for (const QString &line : wrapText(text, font, wrapRoom(c), m_painter.device())) {
                    m_painter.drawText(QRectF(cell.x(), y, cell.width(), m_lineHeight),
                                       align | Qt::AlignVCenter | Qt::TextSingleLine, line);
                    y += m_lineHeight;
                }
            } else {
                // A figure a little wider than its room in a smaller font runs into the padding, never cut.
                m_painter.drawText(QRectF(cell.x(), m_y, cell.width(), m_rowHeight),
                                   align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
            }
        }
        const double width = bandWidth(band);
        if (lineAbove)
            m_painter.drawLine(QPointF(0, m_y), QPointF(width, m_y));
        m_y += height;
        m_painter.drawLine(QPointF(0, m_y), QPointF(width, m_y));
    }

    QPrinter &m_printer;
    QPainter &m_painter;
    const GridPrintJob &m_job;
    Measures m_measures;
    SheetLayout m_layout;
    QFont m_body;
    QFont m_bold;
    QFont m_printDate;
    QFont m_title;
    QFont m_subtitle;
    QList<bool> m_wrapping;
    bool m_hasGroups = false;
    double m_width = 0;
    double m_height = 0;
    double m_bottom = 0;
    double m_lineHeight = 0;
    double m_rowHeight = 0;
    double m_padding = 0;
    double m_y = 0;
    int m_page = 0;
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

QPageLayout::Orientation gridOrientation(QPrinter &printer, const GridPrintJob &job)
{
    if (job.orientation)
        return *job.orientation;
    const Measures m = measure(job, &printer);
    const double total = std::accumulate(m.natural.cbegin(), m.natural.cend(), 0.0);
    return total > portraitWidth(printer) ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void setUpGridPage(QPrinter &printer, const GridPrintJob &job)
{
    setUpGridPage(printer);
    printer.setDocName(job.docName.isEmpty() ? job.title : job.docName);
    printer.setPageOrientation(gridOrientation(printer, job));
}

void printGrid(QPrinter &printer, const GridPrintJob &job)
{
    QPainter painter(&printer);
    // When the printer cannot start the job the painter stays inactive, and nothing is drawn.
    if (!painter.isActive())
        return;
    GridPages(printer, painter, job).paint();
}

void previewGrid(QWidget *parent, const GridPrintJob &job, const GridPreview &show)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpGridPage(printer, job);
    if (show) {
        show(printer, job);
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(job.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job](QPrinter *p) { printGrid(*p, job); });
    dialog.exec();
}
