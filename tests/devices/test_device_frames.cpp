#include "devices/DeviceFrames.h"

#include "store/Clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Also supplies the year for report times that have none. 2024 is a leap year, which the 02/29
// case below needs.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 0));

// One chunk fed to an assembler and what it should complete.
struct CardStep
{
    QByteArray chunk;
    QStringList frames;
};

// The ways one byte stream can reach the port: whole, byte by byte, cut in
// two at every place, and in pieces of a few fixed sizes.
std::vector<std::vector<QByteArray>> chunkingsOf(const QByteArray &stream)
{
    std::vector<std::vector<QByteArray>> out{{stream}};
    std::vector<QByteArray> bytes;
    for (const char c : stream)
        bytes.emplace_back(1, c);
    out.push_back(bytes);
    for (qsizetype cut = 1; cut < stream.size(); ++cut)
        out.push_back({stream.left(cut), stream.mid(cut)});
    for (const qsizetype size : {2, 3, 5, 8}) {
        std::vector<QByteArray> pieces;
        for (qsizetype at = 0; at < stream.size(); at += size)
            pieces.push_back(stream.mid(at, size));
        out.push_back(pieces);
    }
    return out;
}

struct CidStep
{
    QByteArray chunk;
    // An empty list means no call, while a list holding an empty string means one call whose
    // number could not be used.
    QStringList tels; // the calls the chunk completes
};

// ---------------------------------------------------------------- numbers

TEST(NormalizeTel, ShapesOfNumbers)
{
    // Other characters are dropped first, then the prefix and the count of digits decide the
    // grouping. 0212345678 has the two-digit prefix 02 and splits 2-4-4, 0311234567 splits 3-3-4,
    // and seven or eight digits without a prefix split 3-4 or 4-4. The six digits of 012345 give
    // an empty result.
    const struct { const char16_t *raw; const char16_t *tel; } cases[] = {
        {u"01012345678", u"010-1234-5678"},
        {u"0212345678", u"02-1234-5678"},
        {u"021234567", u"02-123-4567"},
        {u"0311234567", u"031-123-4567"},
        {u"01301234567", u"0130-123-4567"},
        {u"1234567", u"123-4567"},
        {u"12345678", u"1234-5678"},
        {u"012345", u""},
        {u"", u""},
        {u"02)123-4567", u"02-123-4567"},
        {u" 010 - 1234 - 5678\r", u"010-1234-5678"},
        {u"Number:0212345678", u"02-1234-5678"},
        {u"０２１２３４５６７８", u""}, // full-width digits are not digits of a number
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeTel(QString::fromUtf16(c.raw)), QString::fromUtf16(c.tel)) << testing::PrintToString(QString::fromUtf16(c.raw));
}

TEST(CutCardNumber, PositionAndLength)
{
    // left counts from 1: with left 3 and length 7, 0012345678 loses its first two characters and
    // its last, leaving 1234567. Starting beyond the end gives an empty text instead of an error.
    const struct { const char16_t *frame; int left; int length; const char16_t *number; } cases[] = {
        {u"0012345678", 3, 7, u"1234567"},
        {u"0012345678", 1, 7, u"0012345"},
        {u"0012345678", 0, 7, u"0012345"}, // no LEFT in the settings cuts like 1
        {u"12345", 3, 7, u"345"},          // short frame: what is there
        {u"12345", 5, 7, u"5"},
        {u"12345", 6, 7, u""},             // start beyond the end
        {u"12345", 20, 4, u""},
        {u"", 1, 7, u""},
        {u"12345", 1, 0, u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cutCardNumber(QString::fromUtf16(c.frame), c.left, c.length), QString::fromUtf16(c.number))
            << QString::fromUtf16(c.frame).toStdString() << " left " << c.left << " length " << c.length;
    }
}

// ---------------------------------------------------------------- card reader

TEST(CardFrameAssembler, EveryCarriageReturnClosesOneFrameWhereverTheChunksEnd)
{
    QByteArray twenty;
    QStringList twentyCards;
    for (int i = 1; i <= 20; ++i) {
        twentyCards << u"%1"_s.arg(i, 7, 10, QLatin1Char('0'));
        twenty += twentyCards.back().toLatin1() + "\r\n";
    }
    const struct { const char *name; QByteArray stream; QStringList frames; QString open; } cases[] = {
        {"one card and its LF", "1234567\r\n"_ba, {u"1234567"_s}, {}},
        {"two frames", "12\r34\r"_ba, {u"12"_s, u"34"_s}, {}},
        {"twenty cards at once", twenty, twentyCards, {}},
        {"a lone CR is an empty number", "\r"_ba, {u""_s}, {}},
        {"track sentinels and blanks are dropped", "%;0012345678?\r"_ba, {u"0012345678"_s}, {}},
        {"STX/ETX framing", "\x02" "AB12cd\x03\r\n"_ba, {u"AB12cd"_s}, {}},
        {"Latin-1 letters are not card characters", "12\xe9\xc4" "3\r"_ba, {u"123"_s}, {}},
        {"nothing but ignored bytes", "\n\x02 ;?"_ba, {}, {}},
        {"each frame starts afresh", "1\r2\r\r"_ba, {u"1"_s, u"2"_s, u""_s}, {}},
        {"an unfinished frame stays open", "1234567\r8800"_ba, {u"1234567"_s}, u"8800"_s},
    };
    for (const auto &c : cases) {
        for (const std::vector<QByteArray> &chunks : chunkingsOf(c.stream)) {
            SCOPED_TRACE(c.name);
            CardFrameAssembler reader;
            QStringList frames;
            for (const QByteArray &chunk : chunks)
                frames += reader.feed(chunk).frames;
            EXPECT_EQ(frames, c.frames) << chunks.size() << " chunks";
            EXPECT_EQ(reader.pending(), c.open);
        }
    }
}

TEST(CardFrameAssembler, AFrameIsRaisedWithTheChunkThatClosesIt)
{
    const std::vector<CardStep> steps = {
        {"12", {}}, {"34567", {}}, {"\r\n", {u"1234567"_s}}, {"\n", {}}, {"1\r", {u"1"_s}}, {"\r", {u""_s}}};
    CardFrameAssembler reader;
    for (const CardStep &step : steps)
        EXPECT_EQ(reader.feed(step.chunk).frames, step.frames) << testing::PrintToString(step.chunk);
}

TEST(CardFrameAssembler, AFrameLeftOpenIsDroppedWithALogLineAndTheNextCardIsWhole)
{
    CardFrameAssembler reader;
    EXPECT_EQ(reader.dropPending(), std::nullopt);
    EXPECT_TRUE(reader.feed("8800"_ba).frames.isEmpty());
    EXPECT_EQ(reader.dropPending(), u"버린 데이터 : 8800"_s);
    EXPECT_EQ(reader.pending(), QString());
    EXPECT_EQ(reader.feed("1234567\r"_ba).frames, QStringList{u"1234567"_s});

    // 2,000 bytes of garbage: the log shows how much went, not all of it.
    QByteArray garbage;
    for (int i = 0; i < 2000; ++i)
        garbage += char(i % 251 + 1) == '\r' ? 'x' : char(i % 251 + 1);
    EXPECT_TRUE(reader.feed(garbage).frames.isEmpty());
    const std::optional<QString> line = reader.dropPending();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"버린 데이터 : "_s));
    EXPECT_TRUE(line->endsWith(u"자)"_s)) << line->toStdString();
    EXPECT_EQ(reader.feed("7654321\r"_ba).frames, QStringList{u"7654321"_s});
}

TEST(CardFrameAssembler, TrackFrameCutToTheCardNumber)
{
    CardFrameAssembler reader;
    const QStringList frames = reader.feed("%;0012345678?\r"_ba).frames;
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(cutCardNumber(frames[0], 3, 7), u"1234567"_s);
}

TEST(CardFrameAssembler, LogLines)
{
    CardFrameAssembler reader;
    EXPECT_EQ(reader.feed("12"_ba).log, QStringList{u"읽은 데이터 : 12"_s});
    EXPECT_EQ(reader.feed("3\r\n"_ba).log, (QStringList{u"읽은 데이터 : 3\r\n"_s, u"REV : 123"_s}));
    EXPECT_EQ(reader.feed("4\r5\r"_ba).log, (QStringList{u"읽은 데이터 : 4\r5\r"_s, u"REV : 4"_s, u"REV : 5"_s}));
}

TEST(CardFrameAssembler, OverlongFrameIsDroppedAndReadingGoesOn)
{
    CardFrameAssembler reader;
    const QByteArray noise(kDeviceFrameLimit, '7');
    EXPECT_TRUE(reader.feed(noise).frames.isEmpty());
    EXPECT_EQ(reader.pending().size(), kDeviceFrameLimit);

    const CardFeed cut = reader.feed("1"_ba);
    EXPECT_TRUE(cut.frames.isEmpty());
    ASSERT_EQ(cut.log.size(), 2);
    EXPECT_TRUE(cut.log[1].startsWith(u"버린 데이터 : 7777"_s));
    EXPECT_EQ(reader.pending(), u"1"_s);
    EXPECT_EQ(reader.feed("234567\r"_ba).frames, QStringList{u"1234567"_s});

    // Within one chunk: only what follows the cut survives.
    EXPECT_EQ(reader.feed(QByteArray(3 * kDeviceFrameLimit, 'A') + "1234567\r"_ba).frames, QStringList{u"1234567"_s});

    // A frame of exactly the limit still arrives whole.
    EXPECT_EQ(reader.feed(noise + '\r').frames, QStringList{QString::fromLatin1(noise)});
}

// ---------------------------------------------------------------- SEEID

std::vector<QStringList> seeidTels(const Clock &clock, const std::vector<QByteArray> &chunks)
{
    // One assembler takes the chunks in order. The result has one list per chunk, empty ones
    // included, so that entry i can be compared with step i of the case.
    SeeidReportAssembler unit(clock);
    std::vector<QStringList> out;
    for (const QByteArray &chunk : chunks) {
        QStringList tels;
        for (const CidCall &call : unit.feed(chunk).calls)
            tels.append(call.tel);
        out.push_back(tels);
    }
    return out;
}

TEST(SeeidReportAssembler, ReportsAndTheirNumbers)
{
    const FixedClock clock(kNow);
    // Nothing is reported before "End" with CR and LF has arrived in full, even if the number is
    // already there. An empty Number field gives no call, but 12345 gives a call with an empty
    // number, because normalizeTel() rejects so few digits.
    const struct { const char *name; std::vector<CidStep> steps; } cases[] = {
        {"split in the middle of the Number line",
         {{"Time:2024-03-05 09:10:11\r\nNum", {}}, {"ber:0212345678\r\nEnd\r\n", {u"02-1234-5678"_s}}}},
        {"end marker split over chunks",
         {{"Number:01012345678\r\nEn", {}}, {"d\r", {}}, {"\n", {u"010-1234-5678"_s}}}},
        {"no Number line is no call", {{"Time:2024-03-05 09:10:11\r\nEnd\r\n", {}}}},
        {"an empty number is no call", {{"Number:\r\nEnd\r\n", {}}}},
        {"the first Number counts",
         {{"Number:0311234567\r\nNumber:0212345678\r\nEnd\r\n", {u"031-123-4567"_s}}}},
        // The unit sent something, so the call is reported, with what is left of it.
        {"a short number is a call without a number", {{"Number:12345\r\nEnd\r\n", {u""_s}}}},
        {"whatever follows the end marker is dropped",
         {{"Number:0212345678\r\nEnd\r\nNumber:0311234567\r\n", {u"02-1234-5678"_s}},
          {"End\r\n", {}},
          {"Number:01012345678\r\nEnd\r\n", {u"010-1234-5678"_s}}}},
        {"without the end marker nothing happens",
         {{"Time:2024-03-05 09:10:11\r\nNumber:0212345678\r\nEnd\r", {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> chunks;
        for (const CidStep &step : c.steps)
            chunks.push_back(step.chunk);
        const std::vector<QStringList> tels = seeidTels(clock, chunks);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(tels[i], c.steps[i].tels) << testing::PrintToString(c.steps[i].chunk);
    }
}

TEST(SeeidReportAssembler, CallTimeFromTheReportElseNow)
{
    const FixedClock clock(kNow);
    // A date without a year takes it from the clock: 03/04 becomes 4 March 2024. A text that is no
    // time gives the clock's time, and the call is still reported.
    const struct { const char *time; QDateTime expected; } cases[] = {
        {"Time:2024-03-04 18:20:30\r\n", QDateTime(QDate(2024, 3, 4), QTime(18, 20, 30))},
        {"Time:03/04 18:20\r\n", QDateTime(QDate(2024, 3, 4), QTime(18, 20))},
        {"Time:yesterday evening\r\n", kNow},
        {"Time:2024-03-04 18:20:30", kNow}, // runs into the Number line
        {"", kNow},
    };
    for (const auto &c : cases) {
        SeeidReportAssembler unit(clock);
        // Each time text brings its own line end. The one without it makes the field read
        // "2024-03-04 18:20:30Number:0212345678", which is no time, yet the number is still found.
        const QByteArray report = QByteArray(c.time) + "Number:0212345678\r\nEnd\r\n"_ba;
        const QList<CidCall> calls = unit.feed(report).calls;
        // Stops the test here when no call came, because front() must not be called on an empty
        // list.
        ASSERT_EQ(calls.size(), 1) << testing::PrintToString(report);
        EXPECT_EQ(calls.front().time, c.expected) << testing::PrintToString(report);
    }
}

TEST(SeeidReportAssembler, ReadTime)
{
    // Five minutes into the year. With the year 2025, "12/31 23:59" would lie almost a year ahead,
    // so the year before is expected. "01/01 00:04" is one minute ago and stays in 2025.
    const QDateTime newYear(QDate(2025, 1, 1), QTime(0, 5));
    // Text that is no valid time gives an invalid QDateTime. That includes 30 February, which must
    // not roll over into March.
    const struct { const char16_t *value; QDateTime now; QDateTime expected; } cases[] = {
        {u"2024-03-04 18:20:30", kNow, QDateTime(QDate(2024, 3, 4), QTime(18, 20, 30))},
        {u" 2024-03-04 18:20 ", kNow, QDateTime(QDate(2024, 3, 4), QTime(18, 20))},
        {u"2024/03/04 18:20:30", kNow, QDateTime(QDate(2024, 3, 4), QTime(18, 20, 30))},
        {u"03/04 18:20", kNow, QDateTime(QDate(2024, 3, 4), QTime(18, 20))},
        {u"02/29 08:00", kNow, QDateTime(QDate(2024, 2, 29), QTime(8, 0))},
        {u"12/31 23:59", newYear, QDateTime(QDate(2024, 12, 31), QTime(23, 59))},
        {u"01/01 00:04", newYear, QDateTime(QDate(2025, 1, 1), QTime(0, 4))},
        {u"2024-02-30 10:00:00", kNow, QDateTime()},
        {u"0212345678", kNow, QDateTime()},
        {u"", kNow, QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readSeeidTime(QString::fromUtf16(c.value), c.now), c.expected) << testing::PrintToString(QString::fromUtf16(c.value));
}

TEST(SeeidReportAssembler, FieldValues)
{
    const QString report = u"Time:2024-03-04 18:20\r\nNumber: 02-123-4567\r\nName:Kim\r\nEnd\r\n"_s;
    // The blank after the label is kept, so trimming is left to the user of the value.
    EXPECT_EQ(seeidField(report, u"Number:"_s), u" 02-123-4567"_s);
    EXPECT_EQ(seeidField(report, u"Time:"_s), u"2024-03-04 18:20"_s);
    // A QString() compares equal to an empty string, so these checks do not tell a missing label
    // from an empty value. A value counts only when CR and LF follow it; the CR alone in the next
    // check is not enough.
    EXPECT_EQ(seeidField(report, u"Date:"_s), QString());
    EXPECT_EQ(seeidField(u"Number:0212345678\r"_s, u"Number:"_s), QString());
    EXPECT_EQ(seeidField(u"Number:\r\n"_s, u"Number:"_s), QString());
}

TEST(SeeidReportAssembler, LogLines)
{
    const FixedClock clock(kNow);
    SeeidReportAssembler unit(clock);
    EXPECT_EQ(unit.feed("Number:0212345678\r\n"_ba).log, QStringList{u"읽은 데이터 : Number:0212345678\r\n"_s});
    // The order is fixed: the chunk as received, the whole report gathered so far, then the
    // formatted number. The second line still shows the x behind the end marker.
    const QStringList expected = {
        u"읽은 데이터 : End\r\nx"_s,
        u"데이터 수신 완료: Number:0212345678\r\nEnd\r\nx"_s,
        u"데이터 전송 완료: 02-1234-5678"_s,
    };
    EXPECT_EQ(unit.feed("End\r\nx"_ba).log, expected);
    // A report without a number is received but nothing is sent on.
    EXPECT_EQ(unit.feed("End\r\n"_ba).log.size(), 2);
}

TEST(SeeidReportAssembler, OverlongReportIsDropped)
{
    const FixedClock clock(kNow);
    SeeidReportAssembler unit(clock);
    // The Number line has 7 + 10 + 2 = 19 bytes, so noise and line together fill the buffer
    // exactly to the limit.
    const QByteArray noise(kDeviceFrameLimit - 19, '#');
    EXPECT_TRUE(unit.feed(noise + "Number:0212345678\r\n"_ba).calls.isEmpty());
    EXPECT_EQ(unit.pending().size(), kDeviceFrameLimit);

    // One byte more without the end marker drops everything gathered, the
    // Number line with it.
    EXPECT_TRUE(unit.feed("E"_ba).calls.isEmpty());
    // Unlike in the other two assemblers, the byte that exceeds the limit is dropped as well. The
    // "nd" that follows therefore cannot complete an end marker with the lost E.
    EXPECT_TRUE(unit.pending().isEmpty());
    EXPECT_TRUE(unit.feed("nd\r\n"_ba).calls.isEmpty());

    const QList<CidCall> calls = unit.feed("Number:0311234567\r\nEnd\r\n"_ba).calls;
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.front().tel, u"031-123-4567"_s);
}

// ---------------------------------------------------------------- CTI

TEST(CtiFrameAssembler, FramesAndTheirCalls)
{
    const FixedClock clock(kNow);
    // The second character must be I; the third is P, C or O for a call without a number, or else
    // the number starts there. STX discards what was gathered, but a frame is also accepted
    // without it. ETX leaves the frame in place, so a second ETX reports the same call again. In
    // the case on characters 3 to 20, the X lies beyond the 20th and is ignored.
    const struct { const char *name; std::vector<CidStep> steps; } cases[] = {
        {"number withheld", {{"\x02xIP   \x03", {u"발신금지"_s}}}},
        {"public telephone", {{"\x02xIC\x03", {u"공중전화"_s}}}},
        {"number unavailable", {{"\x02xIO\x03", {u"수집불가"_s}}}},
        {"a number", {{"\x02" "0I0212345678\x03", {u"02-1234-5678"_s}}}},
        {"blanks inside the number", {{"\x02xI010 1234 5678\x03", {u"010-1234-5678"_s}}}},
        {"only characters 3 to 20 count", {{"\x02xIP                 X\x03", {u"발신금지"_s}}}},
        {"split over chunks", {{"\x02xI02", {}}, {"1234", {}}, {"5678\x03\x02", {u"02-1234-5678"_s}}}},
        {"two calls in one chunk", {{"\x02xI0212345678\x03\x02xIP\x03", {u"02-1234-5678"_s, u"발신금지"_s}}}},
        {"not marked I", {{"\x02xA0212345678\x03", {}}}},
        {"too short", {{"\x02I\x03\x02\x03", {}}}},
        {"a frame without STX", {{"xIC\x03", {u"공중전화"_s}}}},
        {"STX starts over", {{"\x02xA12\x02xIC\x03", {u"공중전화"_s}}}},
        {"ETX does not empty the frame", {{"\x02xIP\x03", {u"발신금지"_s}}, {"\x03", {u"발신금지"_s}}}},
        {"a short number is a call without a number", {{"\x02xI12345\x03", {u""_s}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CtiFrameAssembler unit(clock);
        for (const CidStep &step : c.steps) {
            QStringList tels;
            for (const CidCall &call : unit.feed(step.chunk).calls) {
                tels.append(call.tel);
                // These frames carry no time, so the clock's time is expected for each call.
                EXPECT_EQ(call.time, kNow);
            }
            EXPECT_EQ(tels, step.tels) << testing::PrintToString(step.chunk);
        }
    }
}

TEST(CtiFrameAssembler, LogLines)
{
    const FixedClock clock(kNow);
    CtiFrameAssembler unit(clock);
    const QStringList expected = {
        u"읽은 데이터 : \x02xIP\x03\x02xA1\x03"_s,
        u"데이터 수신완료 : xIP"_s,
        u"데이터 송신완료 : 발신금지"_s,
        u"데이터 수신완료 : xA1"_s,
    };
    EXPECT_EQ(unit.feed("\x02xIP\x03\x02xA1\x03"_ba).log, expected);
}

TEST(CtiFrameAssembler, OverlongFrameIsDroppedAndReadingGoesOn)
{
    const FixedClock clock(kNow);
    CtiFrameAssembler unit(clock);
    EXPECT_TRUE(unit.feed("\x02"_ba + QByteArray(kDeviceFrameLimit, 'A')).calls.isEmpty());
    // The STX itself is not stored: after it, as many letters as the limit allows still fit.
    EXPECT_EQ(unit.pending().size(), kDeviceFrameLimit);

    // The frame starts over with the next character.
    const QList<CidCall> calls = unit.feed("xIC\x03"_ba).calls;
    // The completed frame is still pending, as ETX does not clear it. It was accepted although no
    // new STX came after the overflow.
    EXPECT_EQ(unit.pending(), u"xIC"_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.front().tel, u"공중전화"_s);
}

} // namespace
