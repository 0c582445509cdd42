#pragma once

// What the member import reads from a row without the database: which member
// field a column caption names, and the dates, sex, telephone numbers and
// figures as people type them. Qt Core only.

#include "store/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The member fields a column can fill; None leaves the column out.
enum class ImportField {
    None,
    Name,
    Mobile,
    HomeTel,
    Birthday,
    Sex,
    CardNo,
    Group,
    Address,
    Email,
    Memo,
    Program,
    StartDate,
    EndDate,
    RemainingCount,
    Owing,
    Points,
};

struct ImportFieldInfo
{
    ImportField field;
    QString key;      // the name kept in the settings and in a mapping file
    QString caption;  // as the mapping grid shows it
};

// Every field with None first, in the order of the mapping grid's choice.
const QList<ImportFieldInfo> &importFields();
QString importFieldKey(ImportField field);
QString importFieldCaption(ImportField field);
// None for a key that names no field.
ImportField importFieldOfKey(const QString &key);

// The field a column caption names ("이름", "성명", "휴대폰", "핸드폰", ...):
// blanks, "_" and "-" are ignored, case too; None when it names none.
ImportField fieldOfCaption(const QString &caption);
// A field for every caption; a field named by two columns goes to the first.
QList<ImportField> guessMapping(const QStringList &captions);

// A date as people type it: 1990-01-02, 1990.1.2, 1990/1/2, 19900102,
// 90-01-02 (a two-digit year after this year's is of the last century), and a
// workbook's day number. An empty text is an empty date; nullopt for a text
// that is no date.
std::optional<QDate> readTypedDate(const QString &text, const QDate &today);

// "남"/"여" from 남, 여, 남자, 여자, M, F, 1, 2 (case ignored); empty for an empty
// text; nullopt for anything else.
std::optional<QString> readSex(const QString &text);

// A telephone number as the member record stores it: the digits only,
// grouped (formatTelNo). A mobile number that lost its leading 0 in a
// workbook's number cell ("1012345678") gets it back.
QString readTelNo(const QString &text);

// A whole amount or count as typed: digits with "," and an optional "-"; an
// empty text is 0; nullopt for anything else.
std::optional<Money> readAmount(const QString &text);
