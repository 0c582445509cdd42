#include "goods/EscPosReceipt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// One iconv descriptor from UTF-8 to CP949 for the length of one conversion.
class Cp949Encoder
{
public:
    Cp949Encoder() : m_cd(iconv_open("CP949", "UTF-8")) {}
    ~Cp949Encoder()
    {
        if (m_cd != invalid())
            iconv_close(m_cd);
    }
    Cp949Encoder(const Cp949Encoder &) = delete;
    Cp949Encoder &operator=(const Cp949Encoder &) = delete;

    // One character (a code point) in CP949, empty when it has no CP949 form.
    QByteArray encode(char32_t codePoint)
    {
        if (m_cd == invalid())
            return codePoint < 0x80 ? QByteArray(1, static_cast<char>(codePoint)) : QByteArray();
        QByteArray in = QString::fromUcs4(&codePoint, 1).toUtf8();
        char out[8];
        char *inPtr = in.data();
        size_t inLeft = static_cast<size_t>(in.size());
        char *outPtr = out;
        size_t outLeft = sizeof out;
        const size_t done = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (done == static_cast<size_t>(-1) || inLeft != 0) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
            return {};
        }
        return QByteArray(out, static_cast<qsizetype>(outPtr - out));
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

int leadingBlanks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text.at(n) == u' ')
        ++n;
    return n;
}

// Removes blanks from the longest runs of blanks (one blank of each run stays)
// until the line fits into the columns or no run has a blank to spare.
QString squeezed(QString line)
{
    int excess = escPosWidth(line) - kEscPosColumns;
    while (excess > 0) {
        int bestStart = -1;
        int bestLength = 1;
        for (int i = 0; i < line.size();) {
            if (line.at(i) != u' ') {
                ++i;
                continue;
            }
            int j = i;
            while (j < line.size() && line.at(j) == u' ')
                ++j;
            if (j - i > bestLength) {
                bestStart = i;
                bestLength = j - i;
            }
            i = j;
        }
        if (bestStart < 0)
            break;
        const int cut = std::min(excess, bestLength - 1);
        line.remove(bestStart, cut);
        excess -= cut;
    }
    return line;
}

// The texts of one row, left to right, as one line or more.
QList<QString> rowLines(QList<ReceiptCommand> texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const ReceiptCommand &a, const ReceiptCommand &b) { return a.x < b.x; });
    const QString rule = receiptRule();
    QList<QString> lines;
    QString line;
    bool started = false;
    for (const ReceiptCommand &c : texts) {
        const QString text = c.text == rule ? QString(kEscPosColumns, u'-') : c.text;
        const int textWidth = escPosWidth(text);
        int column = static_cast<int>(std::lround((c.x - kEscPosLeftMargin) / double(kEscPosColumnPitch)));
        // A text that would run past the line's end moves left, so that its right end is the line's end.
        column = std::max(0, std::min(column, kEscPosColumns - textWidth));
        if (!started) {
            line = QString(column, u' ') + text;
            started = true;
            continue;
        }
        const int lineWidth = escPosWidth(line);
        const bool separated = column > lineWidth || text.startsWith(u' ') || line.endsWith(u' ') || line.isEmpty();
        if (column >= lineWidth && separated) {
            line += QString(column - lineWidth, u' ') + text;
            continue;
        }
        // It would overlap: it gives up leading blanks (its right end stays), one blank is kept between.
        const int overlap = lineWidth - column;
        if (leadingBlanks(text) > overlap) {
            line += text.mid(overlap);
            continue;
        }
        lines.append(line);
        line = QString(column, u' ') + text;
    }
    lines.append(line);
    return lines;
}

} // namespace

QByteArray toCp949(const QString &text)
{
    Cp949Encoder encoder;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // A line break or tab inside a text (a notice of several lines) keeps its words apart as a blank.
    QString plain = text;
    plain.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    for (const char32_t codePoint : plain.toUcs4()) {
        // Any other control character of a stored text (a name holding ESC or GS) would be a command to the
        // printer: only the stream's own commands carry control bytes.
        if (codePoint < 0x20 || codePoint == 0x7f)
            continue;
        const QByteArray one = encoder.encode(codePoint);
        bytes += one.isEmpty() ? QByteArray("?") : one;
    }
    return bytes;
}

int escPosWidth(const QString &text)
{
    return static_cast<int>(toCp949(text).size());
}

QList<QString> receiptLines(const ReceiptLayout &layout)
{
    // The rows in order from the top; the texts of one row in drawing order.
    std::map<int, QList<ReceiptCommand>> rows;
    for (const ReceiptCommand &c : layout) {
        // The logo is not printed; the end mark, left of the paper, only sets the page's length.
        if (c.kind != ReceiptCommand::Kind::Text || c.x < 0)
            continue;
        rows[c.row].append(c);
    }
    QList<QString> lines;
    for (const auto &[row, texts] : rows) {
        for (const QString &line : rowLines(texts)) {
            QString trimmed = line;
            while (trimmed.endsWith(u' '))
                trimmed.chop(1);
            lines.append(squeezed(trimmed));
        }
    }
    return lines;
}

QByteArray escPosBytes(const ReceiptLayout &layout)
{
    QByteArray bytes("\x1b@", 2); // ESC @: initialise the printer
    for (const QString &line : receiptLines(layout)) {
        bytes += toCp949(line);
        bytes += '\n';
    }
    bytes += QByteArray("\x1b" "d" "\x03", 3);     // ESC d 3: print and feed three lines
    bytes += QByteArray("\x1d" "V" "\x42" "\x00", 4); // GS V 66 0: feed to the cutter and cut
    return bytes;
}
