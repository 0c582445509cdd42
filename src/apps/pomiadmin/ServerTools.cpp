/*
 * Edits key lines of a configuration text, runs external programs, replaces files with a chosen
 * owner or mode, and links shared Firebird files into another root. The file writers share one
 * path: writeKeepingOwner() and writeRootOnly() both go through writeFileAtomically() and handle
 * owner or mode around it. Program runs report failure through their return value, whereas a
 * failed write throws fb::Error.
 */
#include "ServerTools.h"

#include "ServerCommands.h"

#include "store/FbError.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Sets the key, or turns it off when `value` is nullopt, and returns whether the text changed. At
// most one active line is left: with "A = 1" and "a = 2", setting A to 1 keeps the first line and
// comments out the second.
bool setConfKey(QString &text, const QString &key, const std::optional<QString> &value)
{
    // A line that starts with # does not match, so lines already commented out stay as they are.
    const QRegularExpression active(u"^[ \\t]*%1[ \\t]*=(.*)$"_s.arg(QRegularExpression::escape(key)),
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList lines = text.split(u'\n');
    const bool endedWithNewline = text.endsWith(u'\n');
    // split() yields an empty last element after a final newline; left in, it would put a blank
    // line before an appended key.
    if (endedWithNewline)
        lines.removeLast();
    bool changed = false;
    bool written = false;
    for (QString &line : lines) {
        const QRegularExpressionMatch m = active.match(line);
        if (!m.hasMatch())
            continue;
        // A line that already has the value counts as the written one and keeps its own spacing,
        // so the text is not reported as changed for it.
        if (value && !written && m.captured(1).trimmed() == *value) {
            written = true;
            continue;
        }
        if (value && !written) {
            line = u"%1 = %2"_s.arg(key, *value);
            written = true;
        } else {
            // Turned off, or a later line that would win over the one written.
            line = u"#"_s + line;
        }
        changed = true;
    }
    if (value && !written) {
        lines << u"%1 = %2"_s.arg(key, *value);
        changed = true;
    }
    if (changed)
        text = lines.join(u'\n') + u'\n';
    return changed;
}

ToolRun runTool(const QString &program, const QStringList &arguments, const QByteArray &input,
                const QStringList &environment)
{
    ToolRun run;
    QProcess p;
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the first = separates name and value: "A=b=c" sets A to "b=c".
        for (const QString &entry : environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        p.setProcessEnvironment(env);
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        run.output = program + u": "_s + p.errorString();
        return run;
    }
    if (!input.isEmpty())
        p.write(input);
    // A program that reads its input to the end would wait forever if the channel stayed open.
    p.closeWriteChannel();
    // A program killed here ends as a crash, so exitCode stays -1, but the output it gave until
    // then is still returned.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(p.readAll());
    if (p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    return run;
}

qint64 startDetachedTool(const QStringList &command, const QString &logFile)
{
    QProcess p;
    // The command must have at least one element, since first() may not be called on an empty
    // list.
    p.setProgram(command.first());
    p.setArguments(command.mid(1));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(logFile.isEmpty() ? QProcess::nullDevice() : logFile, QIODevice::Append);
    p.setStandardErrorFile(logFile.isEmpty() ? QProcess::nullDevice() : logFile, QIODevice::Append);
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        return 0;
    return pid;
}

QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw fb::Error(u"파일을 읽을 수 없습니다: "_s + path);
    return f.readAll();
}

void writeFileAtomically(const QString &path, const QByteArray &content)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw fb::Error(u"파일에 쓸 수 없습니다: "_s + path);
}

// The commit puts a new file in place of the old one, so owner and mode are read before the write
// and put back after it. If that last step fails, the new content is already in place when the
// error is thrown.
void writeKeepingOwner(const QString &path, const QByteArray &content)
{
    struct stat before {};
    const QByteArray native = QFile::encodeName(path);
    const bool had = ::stat(native.constData(), &before) == 0;
    writeFileAtomically(path, content);
    // chown() comes first because it can clear the set-id bits, which chmod() then restores; 07777
    // strips the file type from st_mode.
    if (had && (::chown(native.constData(), before.st_uid, before.st_gid) != 0
                || ::chmod(native.constData(), before.st_mode & 07777) != 0))
        throw fb::Error(u"파일의 소유자를 되돌릴 수 없습니다: "_s + path);
}

void writeRootOnly(const QString &path, const QByteArray &content)
{
    // The umask belongs to the whole process, so it is restored on the error path too.
    const mode_t old = ::umask(077);
    try {
        writeFileAtomically(path, content);
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::umask(old);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void chownToServerUser(const QString &path)
{
    const passwd *user = ::getpwnam("firebird");
    const group *grp = ::getgrnam("firebird");
    // lchown() changes a symbolic link itself, not the file it points to.
    if (!user || !grp || ::lchown(QFile::encodeName(path).constData(), user->pw_uid, grp->gr_gid) != 0)
        throw fb::Error(u"파일의 소유자를 firebird로 바꿀 수 없습니다: "_s + path);
}

void linkFirebirdFiles(const QString &folder)
{
    // Without intl and lib beside firebird.conf every attachment logs that it
    // cannot load the character sets.
    for (const QString &name : {u"intl"_s, u"lib"_s, u"plugins"_s, u"UDF"_s, u"firebird.msg"_s, u"plugins.conf"_s}) {
        const QString link = folder + u'/' + name;
        // Links already there are skipped, so a repeated call is harmless to them; an ordinary
        // file or folder of that name makes the link fail and throws.
        if (!QFileInfo(link).isSymLink() && !QFile::link(firebirdRoot() + u'/' + name, link))
            throw fb::Error(u"링크를 만들 수 없습니다: "_s + link);
    }
}

// True only when both the user and the group exist, which chownToServerUser() needs.
bool serverUserExists()
{
    return ::getpwnam("firebird") != nullptr && ::getgrnam("firebird") != nullptr;
}

// Waits at most half a second; false does not tell a refused connection from a timeout.
bool portAccepts(const QString &address, int port)
{
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    const bool ok = socket.waitForConnected(500);
    socket.abort();
    return ok;
}
