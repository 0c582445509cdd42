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
