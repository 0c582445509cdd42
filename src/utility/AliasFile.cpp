#include "utility/AliasFile.h"

#include "store/FileTimes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString aliasLine(const QString &alias, const QString &databaseFile)
{
    return alias + u" = "_s + databaseFile;
}

QByteArray withAlias(const QByteArray &content, const QString &alias, const QString &databaseFile)
{
    const QString wanted = alias.toLower();
    QByteArray out;
    out.reserve(content.size() + 64);
    qsizetype from = 0;
    while (from < content.size()) {
        qsizetype end = content.indexOf('\n', from);
        // The newline belongs to the line, so kept lines are copied with their own endings.
        end = end < 0 ? content.size() : end + 1;
        const QByteArray line = content.mid(from, end - from);
        from = end;
        const QString text = QString::fromUtf8(line);
        // An empty alias would match the empty prefix of every line and drop them all.
        if (!wanted.isEmpty() && text.left(wanted.size()).toLower() == wanted)
            continue;
        out += line;
    }
    // Without this, a last line lacking its newline would run together with the alias line.
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += '\n';
    out += aliasLine(alias, databaseFile).toUtf8() + '\n';
    return out;
}

AliasOutcome registerAlias(const QString &aliasFile, const QString &alias, const QString &databaseFile)
{
    const QFileInfo info(aliasFile);
    if (!info.exists() || !info.isFile())
        return AliasOutcome::NoFile;
    if (!info.isWritable())
        return AliasOutcome::NoRights;
    QFile in(aliasFile);
    if (!in.open(QIODevice::ReadOnly))
        return AliasOutcome::Failed;
    const QByteArray content = in.readAll();
    in.close();
    const qint64 readSecond = modificationSecond(aliasFile);

    QSaveFile out(aliasFile);
    // A folder that this user may not write (the file alone is writable):
    // then the file is written in place.
    out.setDirectWriteFallback(true);
    const QByteArray text = withAlias(content, alias, databaseFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return AliasOutcome::Failed;
    moveModificationPast(aliasFile, readSecond); // or the server misses the new alias
    return AliasOutcome::Written;
}
