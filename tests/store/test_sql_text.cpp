/*
 * Checks the two text passes over SQL: cutting a script into statements, and turning named
 * parameters into question marks with a list of names. Both must leave quoted text and comments
 * alone.
 */
#include "store/SqlText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SqlText, SplitsOnlyAtSemicolonsOutsideTextAndComments)
{
    const QString script = u"INSERT INTO T VALUES ('a;b');\n"
                           "-- a comment; with a semicolon\n"
                           "UPDATE T SET \"X;Y\" = 'it''s; fine' /* ; */ ;\n"
                           "  ;  \n"
                           "-- only a comment at the end;"_s;
    const QStringList parts = splitSqlScript(script);
    // The lone semicolon and the closing comment yield no statement, so only the INSERT and the
    // UPDATE remain.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], u"INSERT INTO T VALUES ('a;b')"_s);
    EXPECT_TRUE(parts[1].contains(u"'it''s; fine'"_s));
    // A comment ahead of a statement stays part of it.
    EXPECT_TRUE(parts[1].startsWith(u"-- a comment; with a semicolon\nUPDATE"_s));
}

TEST(SqlText, LastStatementNeedsNoSemicolon)
{
    EXPECT_EQ(splitSqlScript(u"SELECT 1 FROM RDB$DATABASE"_s), QStringList{u"SELECT 1 FROM RDB$DATABASE"_s});
    EXPECT_TRUE(splitSqlScript(u"  \n ; -- nothing\n"_s).isEmpty());
}

TEST(SqlText, NamedParametersBecomePositional)
{
    const PositionalSql p = toPositionalParameters(
        u"SELECT ':not', \":nor\" FROM T WHERE A = :p0 AND B = :Day -- :c\n AND C = ? AND D = :p0"_s);
    EXPECT_EQ(p.sql, u"SELECT ':not', \":nor\" FROM T WHERE A = ? AND B = ? -- :c\n AND C = ? AND D = ?"_s);
    // One name per question mark, in upper case: a repeated name takes a position each time, and a
    // mark already in the source gets an empty name.
    EXPECT_EQ(p.names, (QStringList{u"P0"_s, u"DAY"_s, QString(), u"P0"_s}));
}
