/*
 * Scans SQL text without parsing it: one shared walker separates code characters from quoted text
 * and comments, and the splitter and the parameter rewriter act only on the code. A semicolon,
 * colon or question mark inside quotes or a comment therefore passes through untouched. The walker
 * keeps no state between calls; the callbacks collect the results in their callers' local
 * variables.
 */
#include "store/SqlText.h"

using namespace Qt::StringLiterals;

namespace {

// Walks the text and calls onCode for every character that is SQL code, i.e.
// outside quotes and comments. Returns false from onCode to skip nothing.
template <class OnCode, class OnOther>
void scan(const QString &s, OnCode onCode, OnOther onOther)
{
    // onCode returns the index to go on from, which must lie beyond i or the loop would not end.
    // onOther gets a whole quoted text or comment as a half-open range, delimiters included.
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    // In 'it''s' the quote at index 3 is followed by another, so j jumps to 5 and
                    // the text ends at index 6.
                    if (j + 1 < n && s[j + 1] == c) { // doubled quote inside the text
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, and the cap keeps the range inside the text.
            const qsizetype end = std::min(j + 1, n);
            onOther(i, end);
            i = end;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            qsizetype j = s.indexOf(u'\n', i);
            const qsizetype end = j < 0 ? n : j;
            onOther(i, end);
            i = end;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = j < 0 ? n : j + 2;
            onOther(i, end);
            i = end;
        } else {
            i = onCode(i);
        }
    }
}

bool onlyBlanksAndComments(const QString &statement)
{
    bool code = false;
    scan(
        statement,
        [&](qsizetype i) {
            if (!statement[i].isSpace())
                code = true;
            return i + 1;
        },
        [&](qsizetype from, qsizetype) {
            // Quoted text counts as content and a comment does not; the first character of the
            // range tells them apart.
            if (statement[from] == u'\'' || statement[from] == u'"')
                code = true;
        });
    return !code;
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start);
        if (!onlyBlanksAndComments(statement))
            out << statement.trimmed();
    };
    scan(
        script,
        [&](qsizetype i) {
            if (script[i] == u';') {
                flush(i);
                start = i + 1;
            }
            return i + 1;
        },
        [](qsizetype, qsizetype) {});
    // The last statement may lack a semicolon, so the rest is flushed too.
    flush(script.size());
    return out;
}

PositionalSql toPositionalParameters(const QString &sql)
{
    PositionalSql out;
    qsizetype copied = 0;
    scan(
        sql,
        [&](qsizetype i) {
            const QChar c = sql[i];
            // The "?" itself reaches the output with the next copied stretch; only its empty name
            // is recorded here, keeping names and marks aligned.
            if (c == u'?') {
                out.names << QString();
                return i + 1;
            }
            const bool startsName = c == u':' && i + 1 < sql.size()
                                    && (sql[i + 1].isLetter() || sql[i + 1] == u'_');
            // "::" never starts a parameter.
            if (!startsName || (i > 0 && sql[i - 1] == u':'))
                return i + 1;
            qsizetype j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            // For "A = :id" this appends "A = ", then "?", and records ID. A name used twice gets
            // two marks and two entries.
            out.sql += QStringView(sql).mid(copied, i - copied);
            out.sql += u'?';
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            copied = j;
            return j;
        },
        [](qsizetype, qsizetype) {});
    out.sql += QStringView(sql).mid(copied);
    return out;
}

QString wideTextParameter(const QString &name)
{
    // The name is inserted as it stands, and toPositionalParameters can later turn the colon form
    // into "?".
    return u"CAST(:"_s + name + u" AS VARCHAR("_s + QString::number(kWideTextLength) + u") CHARACTER SET UTF8)"_s;
}
