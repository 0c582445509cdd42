#include "devices/DeviceFrames.h"

#include "store/Clock.h"

#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char kCr = '\r';
constexpr char16_t kStx = u'\x02';
constexpr char16_t kEtx = u'\x03';

// Plain ranges do not depend on the locale, as isalnum() would.
bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

QString asciiDigits(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // QChar::isDigit() would also accept the digits of other scripts.
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

// The result need not be a prefix of the digits: 013 gives "0130" whatever the fourth digit is.
// normalizeTel() therefore checks again before it removes anything.
QString areaPart(const QString &digits)
{
    if (!digits.startsWith(u'0'))
        return {};
    if (digits.startsWith(u"013"))
        return u"0130"_s;
    if (digits.startsWith(u"02"))
        return u"02"_s;
    return digits.left(3);
}

QDateTime readWithFormats(const QString &text)
{
    static const QString formats[] = {
        u"yyyy-MM-dd hh:mm:ss"_s,
        u"yyyy-MM-dd hh:mm"_s,
        u"yyyy/MM/dd hh:mm:ss"_s,
    };
    for (const QString &format : formats) {
        // The whole text has to match, so a time without seconds fails the first format and is
        // read by the second.
        const QDateTime time = QDateTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return {};
}

// "MM/dd hh:mm" carries no year: parsing it with the year in front also
// accepts 29 February in a leap year.
QDateTime readWithoutYear(const QString &text, const QDateTime &now)
{
    const auto inYear = [&text](int year) {
        return QDateTime::fromString(QString::number(year) + u'/' + text, u"yyyy/MM/dd hh:mm"_s);
    };
    const int year = now.date().year();
    const QDateTime time = inYear(year);
    // On 1 January 2025 at 00:05, "12/31 23:58" first reads as December 2025, more than a day
    // ahead, and so becomes 2024. The day of tolerance keeps a unit whose clock runs slightly fast
    // in the current year.
    if (time.isValid() && time > now.addDays(1))
        return inYear(year - 1); // a call of 31 December read just after new year
    return time;
}

} // namespace

QString normalizeTel(const QString &raw)
{
    QString digits = asciiDigits(raw);
    if (digits.size() < 7)
        return {};
    const QString area = areaPart(digits);
    if (!area.isEmpty() && digits.startsWith(area))
        digits.remove(0, area.size());
    // Taken after the area is off: "01301234567" leaves "1234567", which splits into "123" and
    // "4567".
    const QString line = digits.right(4);
    const QString exchange = digits.left(digits.size() - line.size());
    if (area.isEmpty())
        return exchange + u'-' + line;
    return area + u'-' + exchange + u'-' + line;
}

QString cutCardNumber(const QString &frame, int left, int length)
{
    // Position 3 and length 4 of "1234567" start at index 2 and give "3456". The length is tested
    // below because mid() takes a negative one to mean everything up to the end.
    const qsizetype from = left < 1 ? 0 : left - 1;
    if (length <= 0 || from >= frame.size())
        return {};
    return frame.mid(from, length);
}

// ------------------------------------------------------------ card reader

namespace {

// A dropped frame in the device log: its first characters are enough to tell
// noise from a card.
QString droppedLine(const QString &frame)
{
    constexpr qsizetype shown = 40;
    return u"버린 데이터 : "_s + (frame.size() > shown ? frame.left(shown) + u"… (%1자)"_s.arg(frame.size()) : frame);
}

} // namespace

CardFeed CardFrameAssembler::feed(const QByteArray &chunk)
{
    CardFeed out;
    out.log.append(u"읽은 데이터 : "_s + QString::fromLatin1(chunk));
    for (const char c : chunk) {
        if (isAsciiAlnum(c)) {
            if (m_frame.size() >= kDeviceFrameLimit)
                out.log.append(droppedLine(std::exchange(m_frame, QString()))); // no CR for too long: noise, not a card
            m_frame.append(QLatin1Char(c));
        } else if (c == kCr) {
            out.log.append(u"REV : "_s + m_frame);
            out.frames.append(std::exchange(m_frame, QString()));
        }
    }
    return out;
}

std::optional<QString> CardFrameAssembler::dropPending()
{
    if (m_frame.isEmpty())
        return std::nullopt;
    return droppedLine(std::exchange(m_frame, QString()));
}

// ------------------------------------------------------------ SEEID

SeeidReportAssembler::SeeidReportAssembler(const Clock &clock)
    : m_clock(&clock)
{
}

CidFeed SeeidReportAssembler::feed(const QByteArray &chunk)
{
    CidFeed out;
    out.log.append(u"읽은 데이터 : "_s + QString::fromLocal8Bit(chunk));
    m_report.append(chunk);
    // The search covers everything gathered, since the end marker may be split between two chunks.
    if (!m_report.contains("End\r\n"_ba)) {
        if (m_report.size() > kDeviceFrameLimit)
            m_report.clear(); // no end marker for too long: noise, not a report
        return out;
    }

    const QString report = QString::fromLocal8Bit(m_report);
    // Emptied before the number is looked at, so that a report without one does not linger in
    // front of the next.
    m_report.clear();
    out.log.append(u"데이터 수신 완료: "_s + report);

    const QString number = seeidField(report, u"Number:"_s);
    if (number.isEmpty())
        return out;
    // One reading of the clock serves both to find a missing year and to stand in for an
    // unreadable time.
    const QDateTime now = m_clock->now();
    QDateTime time = readSeeidTime(seeidField(report, u"Time:"_s), now);
    if (!time.isValid())
        time = now;
    const QString tel = normalizeTel(number);
    out.calls.append({time, tel});
    out.log.append(u"데이터 전송 완료: "_s + tel);
    return out;
}

QString seeidField(const QString &report, const QString &key)
{
    const qsizetype at = report.indexOf(key);
    if (at < 0)
        return {};
    // Blanks after the key stay in the value; readSeeidTime() trims them and normalizeTel() drops
    // them.
    const qsizetype from = at + key.size();
    const qsizetype end = report.indexOf(u"\r\n", from);
    if (end < 0)
        return {};
    return report.mid(from, end - from);
}

QDateTime readSeeidTime(const QString &value, const QDateTime &now)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {};
    // The fixed formats come first, so the system locale decides only about texts that none of
    // them reads.
    if (QDateTime time = readWithFormats(text); time.isValid())
        return time;
    if (QDateTime time = readWithoutYear(text, now); time.isValid())
        return time;
    return QLocale::system().toDateTime(text, QLocale::ShortFormat);
}

// ------------------------------------------------------------ CTI

CtiFrameAssembler::CtiFrameAssembler(const Clock &clock)
    : m_clock(&clock)
{
}

CidFeed CtiFrameAssembler::feed(const QByteArray &chunk)
{
    CidFeed out;
    const QString text = QString::fromLatin1(chunk);
    out.log.append(u"읽은 데이터 : "_s + text);
    for (const QChar c : text) {
        if (c == kStx) {
            m_frame.clear();
        } else if (c == kEtx) {
            out.log.append(u"데이터 수신완료 : "_s + m_frame);
            // Only nullopt means no call; an empty text, from a number that is too short, is still
            // reported.
            if (const std::optional<QString> call = ctiCallText(m_frame)) {
                out.calls.append({m_clock->now(), *call});
                out.log.append(u"데이터 송신완료 : "_s + *call);
            }
        } else {
            if (m_frame.size() >= kDeviceFrameLimit)
                m_frame.clear(); // no STX/ETX for too long: noise, not a call
            m_frame.append(c);
        }
    }
    return out;
}

std::optional<QString> ctiCallText(const QString &frame)
{
    if (frame.size() < 2 || frame.at(1) != u'I')
        return std::nullopt;
    // Index 2 and 18 characters are characters 3 to 20; a shorter frame gives what is there.
    QString number = frame.mid(2, 18);
    number.remove(u' ');
    // The single letters must be compared before normalizeTel(), which keeps digits only and would
    // turn them into an empty text.
    if (number == u"P")
        return u"발신금지"_s;
    if (number == u"C")
        return u"공중전화"_s;
    if (number == u"O")
        return u"수집불가"_s;
    return normalizeTel(number);
}
