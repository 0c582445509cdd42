#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;

// What the serial devices at the desk send, turned into card numbers and
// calls. Nothing here touches a port or the database: the device classes
// (TMsReader, TSeeid, TCTIxxx) feed every received chunk to an assembler, add
// the returned log lines to the log box when it is visible, and raise their
// events with what came out.
//
// No buffer grows without end. A card frame left open is dropped after a
// silence on the line (kCardFrameSilenceMs, the reader's timer). Besides, a
// frame or report (caller-ID reports wait for their end marker) that grows
// beyond kDeviceFrameLimit characters (bytes for SEEID) without its
// terminator is dropped and gathering starts again, so a noisy or
// misconfigured line cannot eat the desk PC's memory. A real frame is a few
// dozen characters, so the limit never cuts one.
inline constexpr qsizetype kDeviceFrameLimit = 4096;

// A telephone number in the shape the member records keep it: only the ASCII
// digits count; fewer than seven give an empty text. A number beginning with 0
// has an area part ("0130" for 013..., "02" for 02..., else its first three
// digits), taken off the front when the digits begin with it. The last four
// digits are the line, those between area and line the exchange:
// "area-exchange-line", or "exchange-line" without an area part.
// "0212345678" -> "02-1234-5678", "1234567" -> "123-4567".
QString normalizeTel(const QString &raw);

// The card number within a reader frame: `length` characters from the 1-based
// position `left` (0 or less counts as 1). A start beyond the end gives an
// empty text, a frame shorter than the range what is there.
QString cutCardNumber(const QString &frame, int left, int length);

// ------------------------------------------------------------ card reader

struct CardFeed
{
    // The frames this chunk closed, in the order they arrived (a lone CR
    // closes an empty one).
    QStringList frames;
    // Lines for the device log: "읽은 데이터 : " + chunk, then "REV : " + each
    // frame (and "버린 데이터 : " for a frame dropped as too long).
    QStringList log;
};

// How long a frame may stay open without a byte arriving before it counts as
// noise: a reader sends a frame in one go (ten characters take about 10 ms at
// 9600 baud, a USB adapter holds a chunk back for at most 16 ms), so a frame
// still open after this silence will never be finished.
inline constexpr int kCardFrameSilenceMs = 300;

// Frames of a serial card reader. Digits and ASCII letters open or continue a
// frame, every CR closes one, every other byte (LF, STX/ETX, track sentinels,
// blanks) is ignored. Where the chunk boundaries fall does not matter: the
// byte stream "12\r34\r" is the frames "12" and "34" whether it arrives in
// one chunk or in six. Chunks are read as Latin-1.
class CardFrameAssembler
{
public:
    CardFeed feed(const QByteArray &chunk);

    // The frame gathered so far (at most kDeviceFrameLimit characters).
    const QString &pending() const { return m_frame; }
    // Drops the frame left open, after a silence on the line: the line for
    // the device log, or nothing when no frame is open.
    std::optional<QString> dropPending();

private:
    QString m_frame;
};

// ------------------------------------------------------------ caller ID

// One incoming call as the caller-ID units report it.
struct CidCall
{
    QDateTime time;
    // The normalised number, or for CTI units "발신금지", "공중전화" or
    // "수집불가". May be empty when the unit sent a number of fewer than seven
    // digits; the call is reported all the same.
    QString tel;
};

struct CidFeed
{
    // The calls completed by this chunk, in order.
    QList<CidCall> calls;
    // Lines for the device log, in the order the events happened.
    QStringList log;
};

// Reports of a SEEID unit: text blocks with "Time:" and "Number:" lines that
// end with "End\r\n". When the end marker has arrived the whole buffer is one
// report and is emptied, also of anything that followed the marker. A report
// with an empty "Number:" value (or none) is no call. The call time is the
// "Time:" value, or the clock's now when it does not read. The text is read
// in the system's 8-bit encoding (the unit sends ASCII; a local encoding only
// matters for what the log shows).
class SeeidReportAssembler
{
public:
    // The clock must outlive the assembler.
    explicit SeeidReportAssembler(const Clock &clock);

    // Log lines: "읽은 데이터 : " + chunk; on a complete report
    // "데이터 수신 완료: " + report and, for a call, "데이터 전송 완료: " + number.
    CidFeed feed(const QByteArray &chunk);

    // The bytes gathered so far (at most kDeviceFrameLimit).
    const QByteArray &pending() const { return m_report; }
    // Forgets a report half received (the unit went away before its end).
    void reset() { m_report.clear(); }

private:
    const Clock *m_clock;
    QByteArray m_report;
};

// The value of `key` in a SEEID report: the text after its first occurrence up
// to the next CR LF; empty when the key is missing or no CR LF follows it.
QString seeidField(const QString &report, const QString &key);

// The "Time:" value of a SEEID report, leading and trailing blanks ignored:
// "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy/MM/dd hh:mm:ss",
// "MM/dd hh:mm" (the year of `now`, or the year before when that would lie
// more than a day ahead of `now`), or the system locale's short date and time.
// Anything else gives an invalid date-time.
QDateTime readSeeidTime(const QString &value, const QDateTime &now);

// Frames of a CTI unit: STX (2) starts a frame, ETX (3) ends it, every other
// character belongs to it. ETX does not empty the frame; the next STX does.
// Chunks are read as Latin-1.
class CtiFrameAssembler
{
public:
    // The clock must outlive the assembler; a call carries its now.
    explicit CtiFrameAssembler(const Clock &clock);

    // Log lines: "읽은 데이터 : " + chunk; per ETX "데이터 수신완료 : " + frame
    // and, for a call, "데이터 송신완료 : " + text.
    CidFeed feed(const QByteArray &chunk);

    // The frame gathered so far (at most kDeviceFrameLimit characters).
    const QString &pending() const { return m_frame; }
    // Forgets a frame half received (the unit went away before its end).
    void reset() { m_frame.clear(); }

private:
    const Clock *m_clock;
    QString m_frame;
};

// The call text of a finished CTI frame, or nothing when the frame is not a
// call (fewer than two characters, or the second is not 'I'). Characters 3 to
// 20 without blanks: "P" -> "발신금지", "C" -> "공중전화", "O" -> "수집불가",
// anything else the normalised number.
std::optional<QString> ctiCallText(const QString &frame);
