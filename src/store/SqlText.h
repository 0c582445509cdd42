#pragma once

#include <QString>
#include <QStringList>

// Splits a script at ";" that stand outside quoted text ('...' and "..."),
// line comments (--) and block comments. Statements holding nothing but blanks
// and comments are dropped; the ";" itself is not kept.
QStringList splitSqlScript(const QString &script);

// Replaces ":name" parameters outside quotes and comments by "?" and returns
// the names in the order of the question marks (upper case). A plain "?" keeps
// an empty name.
struct PositionalSql
{
    QString sql;
    QStringList names;
};
PositionalSql toPositionalParameters(const QString &sql);

// A text parameter with a wide type of its own, "CAST(:name AS VARCHAR(8191)
// CHARACTER SET UTF8)": compared with a column or matched against it, it keeps
// its whole length, so a typed or scanned text longer than the column finds
// nothing instead of overflowing a parameter typed as the column. The column's
// index is still used. Texts longer than kWideTextLength find nothing without
// asking (the caller checks).
inline constexpr int kWideTextLength = 8191;
QString wideTextParameter(const QString &name);
