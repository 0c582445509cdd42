/*
 * Turns the text of an imported member table into fields and typed values, in two halves that do
 * not call each other. The first maps columns: guessMapping asks fieldOfCaption about the captions
 * in order, while one field table translates between a field, its stored key and its shown
 * caption. The second reads single cells. Where a reader returns an optional, an empty cell is a
 * filled result (null date, empty string or zero) and nullopt means unreadable text, so callers
 * have to tell the two apart. The only state is constant tables and patterns built on first use.
 */
#include "shell/MemberImportRules.h"

#include "store/TelNo.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

const QList<ImportFieldInfo> &importFields()
{
    using F = ImportField;
    // Built once and returned by reference, so callers may keep the reference. The look-ups below
    // scan it from the top; a field without a row here would get an empty key and caption.
    static const QList<ImportFieldInfo> fields{
        {F::None, u"none"_s, u"(가져오지 않음)"_s},
        {F::Name, u"name"_s, u"이름"_s},
        {F::Mobile, u"mobile"_s, u"휴대폰"_s},
        {F::HomeTel, u"hometel"_s, u"자택전화"_s},
        {F::Birthday, u"birthday"_s, u"생년월일"_s},
        {F::Sex, u"sex"_s, u"성별"_s},
        {F::CardNo, u"cardno"_s, u"카드번호"_s},
        {F::Group, u"group"_s, u"회원그룹"_s},
        {F::Address, u"address"_s, u"주소"_s},
        {F::Email, u"email"_s, u"전자우편"_s},
        {F::Memo, u"memo"_s, u"메모"_s},
        {F::Program, u"program"_s, u"프로그램"_s},
        {F::StartDate, u"start"_s, u"시작일"_s},
        {F::EndDate, u"end"_s, u"종료일"_s},
        {F::RemainingCount, u"remaining"_s, u"잔여횟수"_s},
        {F::Owing, u"owing"_s, u"미수금"_s},
        {F::Points, u"points"_s, u"적립금"_s},
    };
    return fields;
}

QString importFieldKey(ImportField field)
{
    for (const ImportFieldInfo &f : importFields()) {
        if (f.field == field)
            return f.key;
    }
    return {};
}

QString importFieldCaption(ImportField field)
{
    for (const ImportFieldInfo &f : importFields()) {
        if (f.field == field)
            return f.caption;
    }
    return {};
}

ImportField importFieldOfKey(const QString &key)
{
    for (const ImportFieldInfo &f : importFields()) {
        // Only the given key is normalised, so the keys in the table have to be lower case: "
        // CardNo " finds "cardno". The key "none" and an unknown key give the same result.
        if (f.key == key.trimmed().toLower())
            return f.field;
    }
    return ImportField::None;
}

ImportField fieldOfCaption(const QString &caption)
{
    using F = ImportField;
    // The captions here have to be in the form the clean-up below produces: lower case, without
    // blanks, "_" or "-". The whole caption has to match, so a longer variant such as "휴대폰번호"
    // needs an entry of its own.
    static const QHash<QString, ImportField> names{
        {u"이름"_s, F::Name}, {u"성명"_s, F::Name}, {u"회원명"_s, F::Name}, {u"고객명"_s, F::Name},
        {u"고객성명"_s, F::Name}, {u"고객이름"_s, F::Name}, {u"회원이름"_s, F::Name}, {u"name"_s, F::Name},
        {u"휴대폰"_s, F::Mobile}, {u"핸드폰"_s, F::Mobile}, {u"휴대전화"_s, F::Mobile}, {u"이동전화"_s, F::Mobile},
        {u"휴대폰번호"_s, F::Mobile}, {u"핸드폰번호"_s, F::Mobile}, {u"휴대전화번호"_s, F::Mobile},
        {u"전화번호"_s, F::Mobile}, {u"연락처"_s, F::Mobile}, {u"hp"_s, F::Mobile}, {u"mobile"_s, F::Mobile},
        {u"자택전화"_s, F::HomeTel}, {u"집전화"_s, F::HomeTel},
        {u"생년월일"_s, F::Birthday}, {u"생일"_s, F::Birthday}, {u"birthday"_s, F::Birthday},
        {u"성별"_s, F::Sex}, {u"남녀"_s, F::Sex}, {u"sex"_s, F::Sex},
        {u"카드번호"_s, F::CardNo}, {u"카드"_s, F::CardNo}, {u"회원번호"_s, F::CardNo}, {u"회원카드"_s, F::CardNo},
        {u"회원그룹"_s, F::Group}, {u"그룹"_s, F::Group}, {u"그룹명"_s, F::Group}, {u"회원구분"_s, F::Group},
        {u"주소"_s, F::Address}, {u"자택주소"_s, F::Address}, {u"집주소"_s, F::Address},
        {u"전자우편"_s, F::Email}, {u"이메일"_s, F::Email}, {u"email"_s, F::Email},
        {u"메모"_s, F::Memo}, {u"비고"_s, F::Memo}, {u"memo"_s, F::Memo},
        {u"프로그램"_s, F::Program}, {u"프로그램명"_s, F::Program}, {u"프로그램코드"_s, F::Program},
        {u"시작일"_s, F::StartDate}, {u"시작일자"_s, F::StartDate}, {u"개시일"_s, F::StartDate},
        {u"종료일"_s, F::EndDate}, {u"종료일자"_s, F::EndDate}, {u"만료일"_s, F::EndDate},
        {u"잔여횟수"_s, F::RemainingCount}, {u"남은횟수"_s, F::RemainingCount},
        {u"미수금"_s, F::Owing}, {u"미수금액"_s, F::Owing}, {u"미수"_s, F::Owing}, {u"미납금"_s, F::Owing},
        {u"적립금"_s, F::Points}, {u"포인트"_s, F::Points}, {u"적립잔액"_s, F::Points}, {u"적립포인트"_s, F::Points},
    };
    QString key = caption.trimmed().toLower();
    // "E-Mail" becomes "email" and "휴대폰 번호" becomes "휴대폰번호" before the look-up.
    key.remove(QRegularExpression(u"[\\s_\\-]"_s));
    return names.value(key, F::None);
}

QList<ImportField> guessMapping(const QStringList &captions)
{
    QList<ImportField> mapping;
    for (const QString &caption : captions) {
        const ImportField field = fieldOfCaption(caption);
        // One entry is added per caption, so index i of the result is column i. The captions
        // "휴대폰", "연락처" give Mobile, None, because both name Mobile; None itself may repeat.
        mapping << (field != ImportField::None && mapping.contains(field) ? ImportField::None : field);
    }
    return mapping;
}

std::optional<QDate> readTypedDate(const QString &typed, const QDate &today)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QDate();
    static const QRegularExpression digitsOnly(u"^\\d+$"_s);
    // The two separators need not be the same and a closing dot is accepted ("1990.1.2."), but
    // blanks between the parts are not.
    static const QRegularExpression parts(u"^(\\d{2}|\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})\\.?$"_s);
    int y = 0, m = 0, d = 0;
    bool twoDigitYear = false;
    // For bare digits the length alone picks the format: 8 is yyyymmdd, 6 is yymmdd, 5 is a day
    // number, for example 32875 for 1990-01-02. Any other length is refused, so day numbers below
    // 10000 are not read.
    if (digitsOnly.match(text).hasMatch()) {
        if (text.size() == 8) {
            y = text.left(4).toInt();
            m = text.mid(4, 2).toInt();
            d = text.mid(6, 2).toInt();
        } else if (text.size() == 6) {
            y = text.left(2).toInt();
            m = text.mid(2, 2).toInt();
            d = text.mid(4, 2).toInt();
            twoDigitYear = true;
        } else if (text.size() == 5) {
            // A workbook keeps a date as its day number counted from 1899-12-30.
            return QDate(1899, 12, 30).addDays(text.toInt());
        } else {
            return std::nullopt;
        }
    } else if (const auto match = parts.match(text); match.hasMatch()) {
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
        twoDigitYear = match.captured(1).size() == 2;
    } else {
        return std::nullopt;
    }
    if (twoDigitYear) {
        const int century = today.year() / 100 * 100;
        // With today in 2025 the century is 2000: 90 would give 2090, which is later than 2025, so
        // it becomes 1990, while 25 stays 2025.
        y = century + y > today.year() ? century - 100 + y : century + y;
    }
    const QDate date(y, m, d);
    // The patterns check only the shape; this refuses days that do not exist, such as 1990-02-30.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> readSex(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    if (t == u"남"_s || t == u"남자"_s || t == u"m"_s || t == u"1"_s || t == u"male"_s)
        return u"남"_s;
    if (t == u"여"_s || t == u"여자"_s || t == u"f"_s || t == u"2"_s || t == u"female"_s)
        return u"여"_s;
    return std::nullopt;
}

QString readTelNo(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
        // keeps ASCII digits only.
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    // Both the length and the start are tested, so "1012345678" becomes "01012345678" while a
    // number with a country code, "821012345678", is left as it is. The test has to follow the
    // filtering, since it counts digits only.
    if (digits.size() == 10 && digits.startsWith(u"10"_s))
        digits.prepend(u'0');
    return formatTelNo(digits);
}

std::optional<Money> readAmount(const QString &typed)
{
    QString text = typed.trimmed();
    // Commas are dropped wherever they stand, without checking the grouping: "12,500" gives 12500.
    // A text of commas alone ends up empty and reads as zero.
    text.remove(u',');
    if (text.isEmpty())
        return Money();
    // At most 14 digits, which a 64-bit integer holds, so the conversion below cannot overflow. A
    // plus sign or a decimal point is refused.
    static const QRegularExpression whole(u"^-?\\d{1,14}$"_s);
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return Money::fromUnits(text.toLongLong());
}
