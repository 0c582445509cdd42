/*
 * Checks the plain rules the rest of the program builds on: amounts of money, date texts and ages,
 * check digits, document and card numbers, the settings file and the cipher for stored settings.
 * Most tests walk a table of inputs and expected results and print the failing input, so a new
 * edge case is usually one more row. The settings file tests share a fixture that gives each test
 * its own temporary folder, where they write raw bytes, load them, and compare what is saved byte
 * for byte. The cipher tests share one key phrase and a helper that turns a thrown error into its
 * text. The last test covers how Qt values are printed when a comparison fails.
 */
#include "store/CheckDigits.h"
#include "store/Clock.h"
#include "store/DateText.h"
#include "store/DocumentCodes.h"
#include "store/IniFile.h"
#include "store/Money.h"
#include "store/SettingsCipher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------- Money

TEST(Money, WholeUnitsRoundHalfAwayFromZero)
{
    // A raw amount counts ten-thousandths of a unit: 25000 is 2.5 and becomes 3, while 24999 is
    // 2.4999 and becomes 2. Negative amounts mirror the positive ones, so -2.5 becomes -3 and not
    // -2.
    const struct { qint64 raw; qint64 whole; } cases[] = {
        {25000, 3}, {-25000, -3}, {24999, 2}, {-24999, -2}, {15000, 2}, {-15000, -2},
        {5000, 1}, {-5000, -1}, {4999, 0}, {-4999, 0}, {0, 0}, {123450000, 12345},
    };
    for (const auto &c : cases) {
        const Money m = Money::fromRaw(c.raw);
        EXPECT_EQ(m.wholeUnits(), c.whole) << c.raw;
        // The statement text is the rounded whole number without separators: 123450000 gives
        // "12345", where display() would group it.
        EXPECT_EQ(m.statementText(), QString::number(c.whole)) << c.raw;
    }
}

TEST(Money, DisplayGroupsThousandsOfRoundedUnits)
{
    // Rounding comes before grouping and before the sign is chosen, which is why the last three
    // rows matter: each has a rounded value with a different shape from the raw one.
    const struct { qint64 raw; const char16_t *text; } cases[] = {
        {Money::fromUnits(1234567).raw(), u"1,234,567"},
        {Money::fromUnits(-1234).raw(), u"-1,234"},
        {Money::fromUnits(-1000000).raw(), u"-1,000,000"},
        {0, u"0"},
        {Money::fromUnits(999).raw(), u"999"},
        {Money::fromUnits(1000).raw(), u"1,000"},
        {-4999, u"0"}, // rounds to zero: no "-0"
        {9995000, u"1,000"}, // 999.5 rounds up into a new group
        {-9995000, u"-1,000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).display(), QString::fromUtf16(c.text)) << c.raw;
}

TEST(Money, ParseAcceptsPlainAndGroupedAmounts)
{
    // Spaces around the number, a leading sign and a missing digit run on one side of the point
    // are accepted. Digits past the fourth decimal round the amount: 12.34565 is 123456.5
    // ten-thousandths and gives 123457. The last row is the largest 64-bit value, reached exactly.
    const struct { const char16_t *text; qint64 raw; } cases[] = {
        {u"1234", 12340000},
        {u"-1,234.5", -12345000},
        {u" 12.3456 ", 123456},
        {u"+.5", 5000},
        {u"12.", 120000},
        {u"1,234,567", 12345670000},
        {u"0.00005", 1}, // beyond four decimals: half away from zero
        {u"-0.00005", -1},
        {u"0.000049999", 0},
        {u"12.34565", 123457},
        {u"922337203685477.5807", std::numeric_limits<qint64>::max()},
    };
    for (const auto &c : cases) {
        const auto m = Money::parse(QString::fromUtf16(c.text));
        // An assert and not an expect, because the next line dereferences the optional.
        ASSERT_TRUE(m.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(m->raw(), c.raw) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(Money, ParseRejectsGarbageAndOverflow)
{
    // Once a comma is used, the first group has one to three digits and each later one exactly
    // three, so "1,2345" and "1234,567" fail, as does a comma after the point. The range is judged
    // after rounding: 922337203685477.58075 lies between two raw values, rounds up to ...5808 and
    // is then one step too large.
    for (const char16_t *text : {u"", u"  ", u"-", u".", u"-.", u"abc", u"12a", u"1.2.3", u"1e5", u"- 5",
                                 u"1 234", u",123", u"12,", u"1,2,3", u"1,2345", u"1234,567", u"1.5,0",
                                 u"922337203685477.5808", u"922337203685478", u"99999999999999999999",
                                 u"922337203685477.58075"})
        EXPECT_FALSE(Money::parse(QString::fromUtf16(text)).has_value()) << QString::fromUtf16(text).toStdString();
}

TEST(Money, FromDoubleRoundsToTenThousandths)
{
    EXPECT_EQ(Money::fromDouble(2.5).raw(), 25000);
    EXPECT_EQ(Money::fromDouble(-1.25).raw(), -12500);
    EXPECT_EQ(Money::fromDouble(0.00015).raw(), 2); // 1.5 ten-thousandths, half away from zero
    EXPECT_EQ(Money::fromDouble(-0.00015).raw(), -2);
    // NaN and values beyond the range give zero here, where the integer operators throw. A caller
    // can't tell such a zero from a real one.
    EXPECT_EQ(Money::fromDouble(std::nan("")).raw(), 0);
    EXPECT_EQ(Money::fromDouble(1e300).raw(), 0);
    // In binary, 0.1 + 0.2 is slightly above 0.3; rounding to ten-thousandths takes that error
    // away and leaves exactly 3000.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Money::fromDouble(123456789.12345).raw(), 1234567891235);
    EXPECT_DOUBLE_EQ(Money::fromRaw(-12345).toDouble(), -1.2345);
}

TEST(Money, PercentAndArithmetic)
{
    // The percentage is taken on the raw value and rounded once, half away from zero. 12345 at 50
    // percent is 6172.5 and gives 6173; 5 at 10 percent is 0.5 and gives 1.
    EXPECT_EQ(Money::fromUnits(15000).percent(10), Money::fromUnits(1500));
    EXPECT_EQ(Money::fromRaw(12345).percent(50).raw(), 6173); // 6172.5
    EXPECT_EQ(Money::fromRaw(-12345).percent(50).raw(), -6173);
    EXPECT_EQ(Money::fromUnits(333).percent(0).raw(), 0);
    EXPECT_EQ(Money::fromRaw(5).percent(10).raw(), 1);
    EXPECT_EQ(Money::fromRaw(-5).percent(10).raw(), -1);
    // 3.3 has no exact binary form, yet the result must be exactly 33 units, with no stray
    // ten-thousandth.
    EXPECT_EQ(Money::fromUnits(1000).percent(3.3), Money::fromUnits(33));
    EXPECT_EQ(Money::fromRaw(10001).percent(3.3).raw(), 330); // 330.033
    EXPECT_EQ(Money::fromUnits(50000).percent(0.5), Money::fromUnits(250));

    // In raw terms a is 10,000,000 and b is 2,500, which gives the sums and differences below.
    const Money a = Money::fromUnits(1000);
    const Money b = Money::fromRaw(2500);
    EXPECT_EQ((a + b).raw(), 10002500);
    EXPECT_EQ((a - b).raw(), 9997500);
    EXPECT_EQ((-b).raw(), -2500);
    EXPECT_EQ(a * 3, 3 * a);
    EXPECT_EQ((a * 3).wholeUnits(), 3000);
    // A default amount is zero, so it can start a running sum without being set first.
    Money sum;
    sum += a;
    sum -= b;
    EXPECT_EQ(sum, a - b);
    EXPECT_LT(b, a);
    EXPECT_GT(a, -a);
    EXPECT_EQ(Money(), Money::fromUnits(0));
}

// Every operator at the edges of the 64-bit range: the last step that fits
// gives the exact value, one step beyond throws instead of wrapping, and the
// checked forms say nullopt.
TEST(Money, ArithmeticRefusesToWrap)
{
    // The two ends are not symmetric: the minimum is one step further from zero than the maximum.
    // That is why negating the maximum works below, while negating the minimum or multiplying it
    // by -1 has no result that fits.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const Money max = Money::fromRaw(kMax);
    const Money min = Money::fromRaw(kMin);
    const Money tiny = Money::fromRaw(1);
    // Each operation is wrapped in a function so that it runs inside the check below; computed
    // here, a throwing one would end the test while the table is being built. An empty raw value
    // means the operation must throw. As kMax is odd, kMax / 2 doubled gives kMax - 1, the nearest
    // product that still fits.
    const struct { const char *what; std::function<Money()> op; std::optional<qint64> raw; } cases[] = {
        {"max + 0", [&] { return max + Money(); }, kMax},
        {"max + tiny", [&] { return max + tiny; }, std::nullopt},
        {"min + -tiny", [&] { return min + Money::fromRaw(-1); }, std::nullopt},
        {"min - 0", [&] { return min - Money(); }, kMin},
        {"min - tiny", [&] { return min - tiny; }, std::nullopt},
        {"max - -tiny", [&] { return max - Money::fromRaw(-1); }, std::nullopt},
        {"-max", [&] { return -max; }, -kMax},
        {"-min", [&] { return -min; }, std::nullopt},
        {"max += tiny", [&] { Money m = max; m += tiny; return m; }, std::nullopt},
        {"min -= tiny", [&] { Money m = min; m -= tiny; return m; }, std::nullopt},
        {"max/2 * 2", [&] { return Money::fromRaw(kMax / 2) * 2; }, kMax - 1},
        {"(max/2 + 1) * 2", [&] { return Money::fromRaw(kMax / 2 + 1) * 2; }, std::nullopt},
        {"2 * (max/2 + 1)", [&] { return 2 * Money::fromRaw(kMax / 2 + 1); }, std::nullopt},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"max * -1", [&] { return max * -1; }, -kMax},
        // What the goods sale could put in its basket: ten lines of a
        // 999,999,999 price times 99,999, and a payment of 9 x 10^14 twice.
        {"ten lines at the sale's maxima",
         [] {
             // One line is 99,998,999,900,001 units and the range ends a little above
             // 922,337,203,685,477. Nine lines come to about 900 million million and still fit;
             // adding the tenth throws. So no single product is too large here, only the running
             // sum.
             Money sum;
             for (int i = 0; i < 10; ++i)
                 sum += Money::fromUnits(999'999'999) * 99'999;
             return sum;
         },
         std::nullopt},
        {"9e14 + 9e14", [] { return Money::fromUnits(900'000'000'000'000) + Money::fromUnits(900'000'000'000'000); },
         std::nullopt},
        {"fromUnits at the edge", [] { return Money::fromUnits(kMax / Money::kScale); },
         kMax / Money::kScale * Money::kScale},
        {"fromUnits beyond", [] { return Money::fromUnits(kMax / Money::kScale + 1); }, std::nullopt},
        {"fromUnits below", [] { return Money::fromUnits(kMin / Money::kScale - 1); }, std::nullopt},
        {"rounding up at the edge", [&] { return max.roundedToUnits(); }, std::nullopt},
    };
    // The throwing cases name the exact exception type, so an error of another kind fails the test
    // too.
    for (const auto &c : cases) {
        if (c.raw)
            EXPECT_EQ(c.op().raw(), *c.raw) << c.what;
        else
            EXPECT_THROW(c.op(), MoneyRangeError) << c.what;
    }
    // The checked forms are free functions that return an optional, for callers that want to test
    // the result instead of catching an exception.
    EXPECT_FALSE(checkedAdd(max, tiny).has_value());
    EXPECT_FALSE(checkedSub(min, tiny).has_value());
    EXPECT_FALSE(checkedMul(max, 2).has_value());
    EXPECT_EQ(checkedAdd(max, Money::fromRaw(-1)).value().raw(), kMax - 1);
    EXPECT_EQ(checkedMul(Money::fromUnits(3), -2).value(), Money::fromUnits(-6));
}

// A stored amount has at most fourteen whole digits (NUMERIC(18,4)), judged
// on the whole units the row takes.
TEST(Money, StorableAmountsFitTheMoneyColumns)
{
    // The limit is fourteen nines. Adding 4999 raw is 0.4999 of a unit and rounds back to the
    // limit; adding 5000 is half a unit and rounds up to a number of fifteen digits, which no
    // longer fits. The sign takes no digit, so the limits are the same below zero.
    const struct { Money amount; bool storable; } cases[] = {
        {Money::fromUnits(99'999'999'999'999), true},
        {Money::fromUnits(-99'999'999'999'999), true},
        {Money::fromUnits(99'999'999'999'999) + Money::fromRaw(4999), true}, // rounds down to the limit
        {Money::fromUnits(99'999'999'999'999) + Money::fromRaw(5000), false},
        {Money::fromUnits(100'000'000'000'000), false},
        {Money::fromUnits(-100'000'000'000'000), false},
        {Money::fromRaw(std::numeric_limits<qint64>::max()), false},
        {Money::fromRaw(std::numeric_limits<qint64>::min()), false},
        {Money(), true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.amount.isStorable(), c.storable) << c.amount.raw();
        // The message helper has to agree with isStorable(): an empty text means the amount fits,
        // otherwise the text starts with the given label.
        EXPECT_EQ(amountRangeProblem(u"현금"_s, c.amount), c.storable ? QString() : u"현금이(가) 너무 큽니다."_s)
            << c.amount.raw();
    }
}

// ---------------------------------------------------------------- Dates

TEST(DateText, WeekdayLettersStartOnSunday)
{
    const QString letters = u"일월화수목금토"_s;
    // Qt counts weekdays from Monday as 1 to Sunday as 7, while the letters here start at Sunday.
    // Walking seven days from a Sunday checks the conversion for each day, and the integer form
    // takes 1 for Sunday to 7 for Saturday.
    const QDate sunday(2026, 12, 20);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(WeekdayLetter(sunday.addDays(i)), letters.mid(i, 1)) << i;
        EXPECT_EQ(WeekdayLetter(i + 1), letters.mid(i, 1)) << i;
    }
    EXPECT_EQ(WeekdayLetter(QDate(2024, 1, 7)), u"일"_s);

    // The clock's weekday number and the letters agree.
    const FixedClock saturday(QDateTime(QDate(2026, 12, 26), QTime(9, 0)));
    EXPECT_EQ(WeekdayLetter(saturday.weekday()), u"토"_s);

    // Numbers outside 1 to 7 and an invalid date give an empty text instead of reading past the
    // letters.
    EXPECT_TRUE(WeekdayLetter(0).isEmpty());
    EXPECT_TRUE(WeekdayLetter(8).isEmpty());
    EXPECT_TRUE(WeekdayLetter(QDate()).isEmpty());
}

TEST(DateText, IsDateText)
{
    // After the spaces are gone the text must be exactly yyyy-MM-dd and name a real day. 2024 is a
    // leap year and 2023 is not, so 29 February passes in one and fails in the other. A time after
    // the date is not cut off but makes the whole text invalid.
    const struct { const char16_t *text; bool valid; } cases[] = {
        {u"2024-02-29", true},
        {u" 2024 - 01 - 05 ", true}, // spaces are removed first
        {u"2023-02-29", false},
        {u"2024-02-30", false},
        {u"2024-13-01", false},
        {u"2024-1-5", false},
        {u"20240105", false},
        {u"2024/01/05", false},
        {u"2024-01-05 10:00", false},
        {u"2024-01-05x", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsDateText(QString::fromUtf16(c.text)), c.valid) << QString::fromUtf16(c.text).toStdString();
}

TEST(DateText, AgeOfCountsFrom365Point25DayYears)
{
    const QDate today(2024, 3, 1);
    // The age is the number of days divided by 365.25, cut to a whole number, plus one, so the day
    // of birth counts as 1. 365 days are 0.999 years and still give 1; 366 days are 1.002 and give
    // 2. A birth 366 days ahead is -1.002, cut to -1, which gives 0.
    const struct { QDate birth; int age; } cases[] = {
        {today, 1},
        {today.addDays(-365), 1},
        {today.addDays(-366), 2},
        {today.addDays(-730), 2},
        {today.addDays(-731), 3},
        {QDate(2000, 3, 1), 25}, // 8766 days: exactly 24 years of 365.25 days
        {QDate(2000, 3, 2), 24}, // one day short
        {today.addDays(100), 1}, // future dates truncate toward zero
        {today.addDays(366), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgeOf(c.birth, today), c.age) << c.birth.toString(kDateFormat).toStdString();
}

TEST(DateText, AgeOfTextReadsTheDateFormat)
{
    const QDate today(2024, 3, 1);
    EXPECT_EQ(AgeOfText(u"2000-03-01"_s, today), 25);
    EXPECT_EQ(AgeOfText(u" 2000 -03-01 "_s, today), 25);
    // Text that is not a valid date gives 0 instead of an error. A birth date of today or earlier
    // gives at least 1, so it can't be mistaken for one that could not be read.
    EXPECT_EQ(AgeOfText(u"2000/03/01"_s, today), 0);
    EXPECT_EQ(AgeOfText(u"2023-02-29"_s, today), 0);
    EXPECT_EQ(AgeOfText(QString(), today), 0);
}

// ---------------------------------------------------------------- Check digits

TEST(CheckDigits, AddCheckDigitGs1)
{
    // From the right, the digits are weighted 3, 1, 3, 1 and so on, and the check digit fills the
    // sum up to a multiple of ten. For 9638507 that is 21 + 0 + 15 + 8 + 9 + 6 + 27 = 86, so 4 is
    // appended. Counting from the right lets one rule serve each code length. Empty text or a
    // character that is no digit gives an empty result.
    const struct { const char16_t *digits; const char16_t *withCheck; } cases[] = {
        {u"400638133393", u"4006381333931"}, // EAN-13
        {u"978030640615", u"9780306406157"}, // EAN-13 (ISBN)
        {u"880123456789", u"8801234567893"},
        {u"03600029145", u"036000291452"}, // UPC-A
        {u"9638507", u"96385074"}, // EAN-8
        {u"0", u"00"},
        {u"", u""},
        {u"12a4", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddCheckDigit(QString::fromUtf16(c.digits)), QString::fromUtf16(c.withCheck))
            << QString::fromUtf16(c.digits).toStdString();
}

TEST(CheckDigits, IsValidBusinessNo)
{
    // The first nine digits are weighted 1, 3, 7, 1, 3, 7, 1, 3, 5, with the last product added
    // digit by digit. For 123456789 the first eight give 120 and the ninth gives 45, so 4 + 5; 129
    // needs 1 to reach 130, which is the tenth digit of the first row.
    const struct { const char16_t *text; bool valid; } cases[] = {
        {u"1234567891", true},
        {u"123-45-67891", true},
        {u" 123 - 45 - 67891 ", true},
        {u"2208162517", true},
        {u"314-15-92650", true}, // ninth digit 5: 25 contributes 2 + 5, check 0
        {u"12345678911", true}, // characters after the tenth are not looked at
        {u"1234567890", false}, // wrong check digit
        {u"3141592657", false}, // check if the ninth digit were simply weighted by 5
        {u"123-45-6789", false}, // nine digits
        {u"12345678a1", false},
        {u"123456789X", false},
        {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidBusinessNo(QString::fromUtf16(c.text)), c.valid) << QString::fromUtf16(c.text).toStdString();
}

// ---------------------------------------------------------------- Document codes and card numbers

TEST(DocumentCodes, FormatDocumentCode)
{
    const QDate day(2015, 3, 12);
    EXPECT_EQ(FormatDocumentCode(day, 1), u"20150312000001"_s);
    EXPECT_EQ(FormatDocumentCode(day, 3), u"20150312000003"_s);
    EXPECT_EQ(FormatDocumentCode(day, 999999), u"20150312999999"_s);
    // Six digits are a minimum width, not a limit: a seventh digit makes the code longer instead
    // of being cut, which would repeat an earlier number.
    EXPECT_EQ(FormatDocumentCode(day, 1234567), u"201503121234567"_s);
}

TEST(DocumentCodes, FormatCardNo)
{
    // A card number is a 9 followed by the serial, padded with zeros to fill the asked length:
    // serial 123 at length 10 becomes 9 and 000000123. A serial that is too long for the length is
    // kept whole, and a length of 2 or less adds no padding.
    const struct { qint64 serial; int length; const char16_t *cardNo; } cases[] = {
        {1, 7, u"9000001"},
        {123, 10, u"9000000123"},
        {12345678, 7, u"912345678"},
        {5, 3, u"905"},
        {5, 2, u"95"},
        {5, 1, u"95"},
        {5, 0, u"95"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatCardNo(c.serial, c.length), QString::fromUtf16(c.cardNo)) << c.serial << '/' << c.length;
}

// ---------------------------------------------------------------- IniFile

class IniFileTest : public ::testing::Test
{
protected:
    // Tests that need a file that doesn't exist pass another name; the default is the one file the
    // raw helpers below use.
    QString path(const QString &name = u"pomispt.conf"_s) const { return m_dir.filePath(name); }

    // Writes the bytes as given, so a test decides on line ends, byte order mark and broken
    // characters itself. The file is closed when the helper returns, so a load straight after sees
    // all of it.
    void writeRaw(const QByteArray &bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // An unreadable file gives an empty array, which then fails the comparison with the expected
    // bytes.
    QByteArray readRaw() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Google Test builds a new fixture for each test, so this folder is never shared between tests
    // and goes away with its files.
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, RoundTripKeepsOrderAndHangul)
{
    IniFile ini;
    ini.writeInteger(u"APP"_s, u"TYPE"_s, 0);
    ini.writeString(u"DBMS"_s, u"COMNAME"_s, u"안내데스크 PC"_s);
    ini.writeString(u"DBMS"_s, u"PW"_s, u"ab+/cd=="_s);
    ini.writeBool(u"SOUND"_s, u"PLAY"_s, true);
    // The note is written after two other sections but has to land under APP, behind TYPE. Its
    // carriage return and line feed each become one space, hence the two spaces in the expected
    // file; written as they are, they would split the value over two lines.
    ini.writeString(u"APP"_s, u"Note"_s, u"첫째\r\n둘째"_s);
    ASSERT_TRUE(ini.save(path()));

    EXPECT_EQ(readRaw(),
              u"[APP]\r\nTYPE=0\r\nNote=첫째  둘째\r\n\r\n"
              "[DBMS]\r\nCOMNAME=안내데스크 PC\r\nPW=ab+/cd==\r\n\r\n"
              "[SOUND]\r\nPLAY=1\r\n"_s.toUtf8());

    const IniFile back = IniFile::fromFile(path());
    EXPECT_EQ(back.sections(), QStringList({u"APP"_s, u"DBMS"_s, u"SOUND"_s}));
    EXPECT_EQ(back.keys(u"DBMS"_s), QStringList({u"COMNAME"_s, u"PW"_s}));
    EXPECT_EQ(back.readInteger(u"APP"_s, u"TYPE"_s, -1), 0);
    EXPECT_EQ(back.readString(u"DBMS"_s, u"COMNAME"_s), u"안내데스크 PC"_s);
    // The value itself ends in "==", so a line may be split only at its first equals sign.
    EXPECT_EQ(back.readString(u"DBMS"_s, u"PW"_s), u"ab+/cd=="_s);
    EXPECT_TRUE(back.readBool(u"SOUND"_s, u"PLAY"_s, false));
}

TEST_F(IniFileTest, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
    // This file has bare line feeds and blanks around the equals sign. The save below writes it
    // back with CR LF and no blanks, but leaves the names as first spelled.
    writeRaw("[Dbms]\nIp = 10.0.0.1 \n");
    IniFile ini = IniFile::fromFile(path());
    EXPECT_EQ(ini.readString(u"DBMS"_s, u"IP"_s), u"10.0.0.1"_s);
    EXPECT_TRUE(ini.hasSection(u"dbms"_s));
    EXPECT_TRUE(ini.hasKey(u"DBMS"_s, u"ip"_s));

    ini.writeString(u"DBMS"_s, u"IP"_s, u"10.0.0.2"_s);
    ini.writeString(u"dbms"_s, u"PORT"_s, u"3050"_s);
    ASSERT_TRUE(ini.save(path()));
    EXPECT_EQ(readRaw(), QByteArray("[Dbms]\r\nIp=10.0.0.2\r\nPORT=3050\r\n"));
}

TEST_F(IniFileTest, ReadsWhatAnEditorMayLeave)
{
    // Each odd line checks a rule: a key before any section is dropped, comment lines and lines
    // without a key or equals sign are skipped, and the byte order mark does not spoil the start.
    // The unclosed "[Broken" ends the APP section, so "Lost" belongs nowhere. The later "[app]"
    // continues the first APP section rather than starting another.
    writeRaw("\xEF\xBB\xBF"
             "Orphan=before any section\r\n"
             "; comment\r\n"
             "# comment\r\n"
             "[APP]\r\n"
             "TYPE=1\r\n"
             "TYPE=0\r\n" // the first value wins
             "this line has no equals sign\r\n"
             "=no key\r\n"
             "\x01\x02\xFF\xFE binary\r\n"
             "[Broken\r\n"
             "Lost=1\r\n"
             "[DBMS]\n"
             "  PW  =  abc==  \n"
             "EMPTY=\n"
             "[app]\n"
             "Extra=yes\n");
    IniFile ini;
    EXPECT_TRUE(ini.load(path()));
    EXPECT_EQ(ini.sections(), QStringList({u"APP"_s, u"DBMS"_s}));
    EXPECT_EQ(ini.keys(u"APP"_s), QStringList({u"TYPE"_s, u"Extra"_s}));
    EXPECT_EQ(ini.readInteger(u"APP"_s, u"TYPE"_s, -1), 1);
    EXPECT_EQ(ini.readString(u"DBMS"_s, u"PW"_s), u"abc=="_s);
    EXPECT_TRUE(ini.hasKey(u"DBMS"_s, u"EMPTY"_s));
    // A key that is there with nothing after the equals sign reads as empty; the default is only
    // for a key that is missing.
    EXPECT_EQ(ini.readString(u"DBMS"_s, u"EMPTY"_s, u"default"_s), QString());
    EXPECT_FALSE(ini.hasKey(u"DBMS"_s, u"Lost"_s));
}

TEST_F(IniFileTest, GarbageAndMissingFilesGiveDefaults)
{
    IniFile missing;
    EXPECT_FALSE(missing.load(path(u"nothere.ini"_s)));
    EXPECT_EQ(missing.readInteger(u"APP"_s, u"TYPE"_s, -1), -1);
    EXPECT_EQ(missing.readString(u"DBMS"_s, u"PORT"_s, u"3050"_s), u"3050"_s);
    EXPECT_TRUE(missing.sections().isEmpty());

    QByteArray garbage;
    // 7919 is odd, so the products run through all 256 byte values before they repeat, sixteen
    // times over in 4096 bytes. The garbage is therefore varied but the same on each run.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 256));
    writeRaw(garbage);
    const IniFile ini = IniFile::fromFile(path());
    EXPECT_EQ(ini.readInteger(u"APP"_s, u"TYPE"_s, -1), -1);
    EXPECT_TRUE(ini.readBool(u"SOUND"_s, u"PLAY"_s, true));

    // A load replaces what was there before.
    IniFile reused;
    // The load fails, and the old content must be gone all the same; otherwise values of an
    // earlier file would pass for those of the new one.
    reused.writeString(u"A"_s, u"k"_s, u"v"_s);
    reused.load(path(u"nothere.ini"_s));
    EXPECT_FALSE(reused.hasSection(u"A"_s));

    // Saving does not create missing folders; it reports failure.
    EXPECT_FALSE(IniFile().save(path(u"no/such/folder/x.ini"_s)));
}

TEST_F(IniFileTest, TypedReadsFallBackOnBadValues)
{
    writeRaw("[S]\nn1=42\nn2=-7\nn3=12abc\nn4=\nn5=99999999999\n"
             "b1=1\nb2=0\nb3=TRUE\nb4=False\nb5=yes\nb6=2\n");
    const IniFile ini = IniFile::fromFile(path());
    // n3 has trailing letters, n4 is empty and n5 is too large for a 32-bit int. All three give
    // the default of 5, with no partial or wrapped number.
    const struct { const char16_t *key; int value; } ints[] = {
        {u"n1", 42}, {u"n2", -7}, {u"n3", 5}, {u"n4", 5}, {u"n5", 5}, {u"missing", 5},
    };
    for (const auto &c : ints)
        EXPECT_EQ(ini.readInteger(u"S"_s, QString::fromUtf16(c.key), 5), c.value) << QString::fromUtf16(c.key).toStdString();

    // Each key is read with both defaults. Equal results mean the value was understood; results
    // that follow the default, as for "yes" and "2", mean it was not.
    const struct { const char16_t *key; bool whenDefaultFalse; bool whenDefaultTrue; } bools[] = {
        {u"b1", true, true}, {u"b2", false, false}, {u"b3", true, true},
        {u"b4", false, false}, {u"b5", false, true}, {u"b6", false, true},
    };
    for (const auto &c : bools) {
        EXPECT_EQ(ini.readBool(u"S"_s, QString::fromUtf16(c.key), false), c.whenDefaultFalse);
        EXPECT_EQ(ini.readBool(u"S"_s, QString::fromUtf16(c.key), true), c.whenDefaultTrue);
    }
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    IniFile ini;
    ini.writeString(u"A"_s, u"k1"_s, u"1"_s);
    ini.writeString(u"A"_s, u"k2"_s, u"2"_s);
    ini.writeString(u"B"_s, u"k"_s, u"3"_s);
    // The names differ in case from those written above, so deleting has to match them as loosely
    // as reading does.
    ini.deleteKey(u"a"_s, u"K1"_s);
    ini.eraseSection(u"b"_s);
    ini.deleteKey(u"none"_s, u"k"_s);
    EXPECT_EQ(ini.sections(), QStringList({u"A"_s}));
    EXPECT_EQ(ini.keys(u"A"_s), QStringList({u"k2"_s}));

    // A write with a blank section or key name is ignored as a whole: section C is not created
    // either, so no empty header would be saved.
    ini.writeString(u""_s, u"k"_s, u"x"_s);
    ini.writeString(u"C"_s, u" "_s, u"x"_s);
    EXPECT_EQ(ini.sections(), QStringList({u"A"_s}));
}

// ---------------------------------------------------------------- Settings cipher

const QString kPhrase = u"0123456789ABCDEF0123456789ABCDEF"_s;

// Blocks of the decoded stored form: a start block, the full blocks of the
// UTF-16LE text, and the last block holding the rest and its count.
qsizetype storedBytes(const QString &stored)
{
    return QByteArray::fromBase64(stored.toLatin1()).size();
}

TEST(SettingsCipher, RoundTripsEveryTailLength)
{
    QStringList texts;
    // Lengths of 0 to 9 characters are 0 to 18 bytes of UTF-16, which passes the 8-byte block
    // border at 4 and at 8 characters, where the tail is empty.
    for (int n = 0; n <= 9; ++n)
        texts.append(u"password"_s.repeated(2).left(n));
    texts << u"비밀번호"_s << u"관리자 암호 1234!"_s << u"키🔑"_s;
    for (const QString &text : texts) {
        const QString stored = EncryptSetting(text, kPhrase);
        EXPECT_FALSE(stored.contains(u'\n'));
        // Start block and last block make 16 bytes, and each full block of text adds 8. Three
        // characters are 6 bytes and give 16; four are 8 bytes and give 24, because the last block
        // is still written, then holding only its count.
        EXPECT_EQ(storedBytes(stored), 16 + 8 * (text.size() * 2 / 8)) << text.toStdString();
        EXPECT_EQ(DecryptSetting(stored, kPhrase), text);
    }
}

TEST(SettingsCipher, ReadsAValueMadeByAnotherImplementation)
{
    // Made with the openssl command line from the documented layout (key:
    // SHA-256 of the UTF-16LE phrase; start block 0011223344556677 encrypted
    // with des-ede; the rest des-ede-cbc chained from the stored start block).
    EXPECT_EQ(DecryptSetting(u"IKoNHCpucM7E+nkotZ6Vqz+LObOh4jbg"_s, kPhrase), u"비밀번호 pw"_s);
}

TEST(SettingsCipher, EveryEncryptionStartsFresh)
{
    const QString a = EncryptSetting(u"secret"_s, kPhrase);
    const QString b = EncryptSetting(u"secret"_s, kPhrase);
    // Equal texts must not give equal stored values, so no test can compare against a fixed result
    // of EncryptSetting; only decrypting tells whether a value is right.
    EXPECT_NE(a, b);
    EXPECT_EQ(DecryptSetting(a, kPhrase), u"secret"_s);
    EXPECT_EQ(DecryptSetting(b, kPhrase), u"secret"_s);
}

// Turns the outcome into a text that can be compared. Success gives "no error", which no test
// expects, and an exception of another type goes through and fails the test.
std::string decryptError(const QString &stored)
{
    try {
        DecryptSetting(stored, kPhrase);
    } catch (const CipherError &e) {
        return e.what();
    }
    return "no error";
}

TEST(SettingsCipher, RejectsTextsOutsideTheBase64Alphabet)
{
    const QString valid = EncryptSetting(u"secret"_s, kPhrase);
    // Besides foreign characters, the list has '=' inside the text, too many '=' at the end, a
    // space, and the '-' of the URL form of Base64. Several entries are also too short, so the
    // alphabet has to be checked before the length for this message to appear.
    const QStringList bad = {u"abc$defg"_s, u"ab=cdefg"_s, u"abcd efgh"_s, u"한글"_s, valid + u"==="_s,
                             valid.left(4) + u'-' + valid.mid(5)};
    for (const QString &text : bad)
        EXPECT_EQ(decryptError(text), "Invalid Base64 Character") << text.toStdString();
}

TEST(SettingsCipher, RejectsTruncatedAndMalformedValues)
{
    const QString valid = EncryptSetting(u"secret1"_s, kPhrase); // 14 bytes: 24 stored, 32 characters
    ASSERT_EQ(valid.size(), 32);
    // The characters are all legal here, but the decoded length is wrong. Dropping four characters
    // leaves 21 bytes, which is no whole number of 8-byte blocks; eleven characters give 8 bytes,
    // too few for a start block and a last block.
    for (const QString &bad : {QString(), valid.chopped(4), valid.chopped(1), valid.left(11), u"AAAAAAAA"_s,
                               valid.left(8) /* one block only */})
        EXPECT_EQ(decryptError(bad), "Invalid file format") << bad.toStdString();

    // Missing '=' padding alone is tolerated.
    const QString padded = EncryptSetting(u"abc"_s, kPhrase); // 16 bytes: 22 characters and "=="
    ASSERT_TRUE(padded.endsWith(u"=="));
    EXPECT_EQ(DecryptSetting(padded.chopped(2), kPhrase), u"abc"_s);
}

TEST(SettingsCipher, WrongKeyPhraseNeverGivesTheText)
{
    for (const QString &text : {u""_s, u"a"_s, u"secret"_s, u"비밀번호"_s, u"longer pass phrase 123"_s}) {
        const QString stored = EncryptSetting(text, kPhrase);
        // A wrong key gives more or less random bytes. Mostly the count in the last block is then
        // impossible and the format error is thrown, but by chance it can look right and yield
        // some other text. Both outcomes pass; only the true text fails.
        try {
            EXPECT_NE(DecryptSetting(stored, u"FEDCBA9876543210FEDCBA9876543210"_s), text);
        } catch (const CipherError &e) {
            EXPECT_STREQ(e.what(), "Invalid file format");
        }
    }
}

} // namespace

// ---------------------------------------------------------------- test printers

// A failed comparison shows Qt values as what they say (support/QtPrinters.h,
// given to every test file), not as the bytes of their elements.
TEST(TestPrinters, QtValuesPrintAsTheirText)
{
    EXPECT_EQ(testing::PrintToString(u"회원 김"_s), "\"회원 김\"");
    EXPECT_EQ(testing::PrintToString(QStringList{u"가"_s, u"b"_s}), "{ \"가\", \"b\" }");
    // The literal is split after "\x02" because a hex escape takes in as many hex digits as follow
    // and would swallow the "12". Control bytes print as percent codes, while the space stays as
    // it is.
    EXPECT_EQ(testing::PrintToString(QByteArray("\x02" "12 3\x03")), "QByteArray(\"%0212 3%03\")");
    EXPECT_EQ(testing::PrintToString(QDate(2027, 1, 4)), "2027-01-04");
    EXPECT_EQ(testing::PrintToString(QDateTime(QDate(2027, 1, 4), QTime(23, 59, 59, 5))), "2027-01-04T23:59:59.005");
}
