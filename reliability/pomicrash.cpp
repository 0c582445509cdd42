// pomicrash: documents saved on an embedded database while the process is
// killed (SIGKILL) at random moments; after every kill the database must hold
// every document whole or not at all, the members' running totals must be
// the sums of their documents, and gfix must find the file sound.
//
//   pomicrash --file F --kinds all --kills N [--seed S]     the parent
//   pomicrash --file F --kind K --child --fixture X --seed S  one saving desk
//   pomicrash --file F --check                            the checks alone, on a
//                                                         database the parent made
//
// The parent creates the database F (which must not exist yet) with a small
// centre, then per kind starts the child, waits until it saves, lets it save
// for 20 to 400 ms (seeded), kills it and checks. Between its saves the child
// edits and deletes documents stored before (a locker: deletes returned
// rentals from the history; its change and return are steps of the save), so
// the kill lands in those too. It prints one line per kind
// and ends with status 1 at the first failed check, naming the kind, the
// document and what was found.

#include "Checks.h"
#include "Desk.h"

#include "store/EmbeddedEngine.h"
#include "store/FbClient.h"
#include "store/Schema.h"
#include "store/uDm.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// These members are the ones the desks share; checkAll adds the fixture's separate visit member
// when it compares totals.
constexpr int kMembers = 3;
constexpr int kLockers = 5;
// Limits how long a child may take to start and report ready. The random wait before the kill
// comes on top and is not covered by it.
constexpr int kReadyTimeoutMs = 60000;

// Makes the path absolute because it is also handed to the child as its --file argument, and
// relative and absolute spellings must lead to the same database.
fb::ConnectParams embedded(const QString &file)
{
    fb::ConnectParams p;
    p.database = QFileInfo(file).absoluteFilePath();
    p.user = u"SYSDBA"_s;
    p.embedded = true;
    return p;
}

// The folder name is the full database name plus a suffix: /tmp/a.fdb gives /tmp/a.fdb.desk.
// Parent and child each derive it from the file, so it is never passed between them.
QString deskRoot(const QString &file)
{
    return QFileInfo(file).absoluteFilePath() + u".desk"_s;
}

// The fixture is kept beside the desk folder, for --check.
QString fixtureFile(const QString &file)
{
    return deskRoot(file) + u"/fixture.txt"_s;
}

// The deletes that left a batch or a visit in part on purpose, kept beside
// the desk folder for --check.
QString deletedFile(const QString &file)
{
    return deskRoot(file) + u"/deleted.txt"_s;
}

// "deleting <kind> <part>" lines, as the child announces its deletes.
void addDeleted(DeletedParts &parts, const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!line.startsWith(u"deleting "_s))
            continue;
        const QString kind = line.section(u' ', 1, 1);
        const QString part = line.section(u' ', 2);
        if (kind == kindName(DocKind::CashBook))
            parts.cashBatches.insert(part);
        else if (kind == kindName(DocKind::Visit))
            parts.visits.insert(part);
    }
}

DeletedParts readDeleted(const QString &file)
{
    DeletedParts parts;
    QFile f(deletedFile(file));
    if (f.open(QIODevice::ReadOnly))
        addDeleted(parts, QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts));
    return parts;
}

// The child: saves documents of one kind until it is killed, and in between
// edits and deletes documents stored before, as the kind's screens open them
// from their lists. Each edit or delete is announced on its own line once it
// ended ("did <kind> <action> <outcome>"); a delete that leaves a batch or a
// visit in part is announced before it starts ("deleting <kind> <part>").
int runChild(const QString &file, DocKind kind, const Fixture &fixture, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::unique_ptr<DeskProgram> desk = startDesk(deskRoot(file));
    if (!desk) {
        err << u"the desk did not start on "_s << file << u'\n';
        return 3;
    }
    try {
        DocumentDesk documents(*desk->dm, fixture, seed, 0);
        documents.setBeforeDelete([&out](DocKind k, const QString &part) {
            out << u"deleting "_s << kindName(k) << u' ' << part << Qt::endl;
        });
        // The locker's change and return are steps of its save already.
        const QList<DocAction> actions =
            kind == DocKind::Locker ? QList<DocAction>{DocAction::Delete} : actionsOf(kind);
        QRandomGenerator random(seed ^ 0x3c3c3c3cu);
        out << u"ready"_s << Qt::endl;
        for (qint64 n = 1;; ++n) {
            const DocAction action = actions[int(random.bounded(quint32(actions.size())))];
            if (random.bounded(10u) < 6 && documents.actOnAny(kind, action)) {
                for (auto it = documents.report().acts.begin(); it != documents.report().acts.end(); ++it)
                    if (it.key().startsWith(u"%1 %2 "_s.arg(kindName(kind), actionName(action))))
                        out << u"did "_s << it.key() << u' ' << it.value() << u'\n';
                out.flush();
            } else {
                documents.save(kind);
            }
            if (n % 25 == 0)
                out << u"count "_s << n << Qt::endl;
        }
    } catch (const fb::Error &e) {
        err << kindName(kind) << u": "_s << e.text() << u'\n';
    }
    return 3;
}

struct GfixCounts
{
    int warnings = 0;
    int sweptIndexErrors = 0;
};

struct GfixRun
{
    QString output;
    QString failure; // gfix did not run to its end
    int errors = 0;
    int indexErrors = 0;
    int warnings = 0;
    QStringList unknown;
};

// gfix with the arguments on the file, run with the embedded engine; the
// counts of "Number of index page errors : 2", "Number of pointer page
// warnings : 1" and the lines that are none of those.
GfixRun runGfix(const QString &file, QStringList args)
{
    GfixRun run;
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    args << u"-user"_s << u"SYSDBA"_s << file;
    gfix.start(u"gfix"_s, args);
    if (!gfix.waitForFinished(120000)) {
        gfix.kill();
        gfix.waitForFinished();
        run.failure = u"gfix %1 did not finish within two minutes"_s.arg(args.first());
        return run;
    }
    run.output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0) {
        run.failure = u"gfix %1 (exit %2): %3"_s.arg(args.mid(0, 2).join(u' ')).arg(gfix.exitCode()).arg(
            run.output.isEmpty() ? u"-"_s : run.output);
        return run;
    }
    static const QRegularExpression count(u"^\\s*Number of (.*) (errors|warnings)\\s*:\\s*(\\d+)\\s*$"_s);
    for (const QString &line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = count.match(line);
        if (m.hasMatch()) {
            const int n = m.captured(3).toInt();
            if (m.captured(2) == u"warnings"_s) {
                run.warnings += n;
            } else {
                run.errors += n;
                if (m.captured(1) == u"index page"_s)
                    run.indexErrors += n;
            }
        } else if (line.trimmed() != u"Summary of validation errors"_s) {
            run.unknown << line.trimmed();
        }
    }
    return run;
}

// gfix -v -full on the file. Errors are findings; warnings (pages a killed
// process had allocated but not yet linked, which the engine reuses) are
// counted. Index page errors alone ("missing entries for record n": the
// record version a killed transaction wrote before its index entries) are
// looked at again after a sweep, which removes the versions of dead
// transactions and rebuilds no index: gone then, they are counted; still
// there, they are findings.
QStringList validate(const QString &file, GfixCounts &counts)
{
    const GfixRun first = runGfix(file, {u"-v"_s, u"-full"_s});
    if (!first.failure.isEmpty())
        return {first.failure};
    counts.warnings += first.warnings;
    if (first.errors == 0 && first.unknown.isEmpty())
        return {};
    if (first.errors != first.indexErrors || !first.unknown.isEmpty())
        return {u"gfix -v -full: "_s + first.output};
    const GfixRun sweep = runGfix(file, {u"-sweep"_s});
    if (!sweep.failure.isEmpty())
        return {u"gfix -v -full: "_s + first.output, sweep.failure};
    const GfixRun again = runGfix(file, {u"-v"_s, u"-full"_s});
    if (!again.failure.isEmpty())
        return {again.failure};
    if (again.errors > 0 || !again.unknown.isEmpty())
        return {u"gfix -v -full: "_s + first.output, u"after gfix -sweep: "_s + again.output};
    counts.sweptIndexErrors += first.indexErrors;
    return {};
}

QStringList checkAll(const QString &file, const Fixture &fixture, const DeletedParts &deleted, GfixCounts &gfix)
{
    QStringList findings;
    {
        fb::Attachment db = fb::Attachment::open(embedded(file));
        QList<int> members = fixture.members;
        members << fixture.visitMember;
        findings << checkPartialDocuments(db, fixture, deleted) << checkMemberTotals(db, members, LastOrder::NotBefore)
                 << checkCodes(db, fixture.day);
        db.close();
    }
    findings << validate(file, gfix);
    return findings;
}

struct KindResult
{
    int kills = 0;
    qint64 documents = 0;
    int checks = 0;
    GfixCounts gfix;
    QMap<QString, int> acts; // "action outcome": the edits and deletes the desks announced
};

// The counts of the last "did" line of each action and outcome the child
// wrote before it was killed.
void addActs(QMap<QString, int> &acts, const QStringList &lines)
{
    QMap<QString, int> last;
    for (const QString &line : lines) {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        if (w.size() == 5 && w[0] == u"did"_s)
            last[w[2] + u' ' + w[3]] = w[4].toInt();
    }
    for (auto it = last.begin(); it != last.end(); ++it)
        acts[it.key()] += it.value();
}

int runParent(const QString &file, const QList<DocKind> &kinds, int kills, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (QFileInfo::exists(file) || QFileInfo::exists(deskRoot(file))) {
        err << file << u" exists already: give the name of a new database file\n"_s;
        return 2;
    }
    const fb::ConnectParams params = embedded(file);
    Fixture fixture;
    try {
        fb::Attachment db = createDatabase(params);
        fixture = setUpFixture(db, kMembers, kLockers, QDate::currentDate());
        db.close();
    } catch (const fb::Error &e) {
        err << u"cannot make the database: "_s << e.text() << u'\n';
        return 2;
    }
    QFile kept(fixtureFile(file));
    if (!writeDeskFolder(deskRoot(file), params) || !kept.open(QIODevice::WriteOnly)
        || kept.write(fixture.toArg().toUtf8()) < 0) {
        err << u"cannot write the desk folder "_s << deskRoot(file) << u'\n';
        return 2;
    }
    out << u"database %1, seed %2, %3 kills per kind\n"_s.arg(file).arg(seed).arg(kills);
    out.flush();
    GfixCounts warnings;
    DeletedParts deleted;
    if (const QStringList findings = checkAll(file, fixture, deleted, warnings); !findings.isEmpty()) {
        err << u"FAILED before any kill:\n  "_s << findings.join(u"\n  "_s) << u'\n';
        return 1;
    }

    QRandomGenerator random(seed);
    for (const DocKind kind : kinds) {
        KindResult result;
        qint64 before = 0;
        {
            fb::Attachment db = fb::Attachment::open(params);
            before = countDocuments(db, kind, fixture);
        }
        QElapsedTimer clock;
        clock.start();
        for (int k = 1; k <= kills; ++k) {
            const quint32 childSeed = random.generate();
            const int waitMs = 20 + int(random.bounded(381u));
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({u"--child"_s, u"--file"_s, params.database, u"--kind"_s, kindName(kind),
                                u"--fixture"_s, fixture.toArg(), u"--seed"_s, QString::number(childSeed)});
            child.start();
            QByteArray seen;
            QElapsedTimer ready;
            ready.start();
            while (!seen.contains("ready\n") && ready.elapsed() < kReadyTimeoutMs
                   && child.state() != QProcess::NotRunning) {
                child.waitForReadyRead(100);
                seen += child.readAllStandardOutput();
            }
            if (!seen.contains("ready\n")) {
                child.kill();
                child.waitForFinished();
                err << u"FAILED kind %1, kill %2: the saving desk did not start: %3\n"_s.arg(kindName(kind)).arg(k).arg(
                    QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            if (child.state() == QProcess::NotRunning) {
                err << u"FAILED kind %1, kill %2 (seed %3): the saving desk stopped by itself: %4\n"_s
                           .arg(kindName(kind))
                           .arg(k)
                           .arg(seed)
                           .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed());
                return 1;
            }
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished(30000);
            ++result.kills;
            seen += child.readAllStandardOutput();
            const QStringList lines = QString::fromUtf8(seen).split(u'\n', Qt::SkipEmptyParts);
            addActs(result.acts, lines);
            addDeleted(deleted, lines);
            QFile deletedLines(deletedFile(file));
            if (!deletedLines.open(QIODevice::Append)) {
                err << u"cannot write "_s << deletedLines.fileName() << u'\n';
                return 2;
            }
            for (const QString &line : lines)
                if (line.startsWith(u"deleting "_s))
                    deletedLines.write((line + u'\n').toUtf8());
            deletedLines.close();
            QStringList findings;
            try {
                findings = checkAll(params.database, fixture, deleted, result.gfix);
            } catch (const fb::Error &e) {
                findings << u"the database cannot be read: "_s + e.text();
            }
            if (!findings.isEmpty()) {
                err << u"FAILED kind %1, kill %2 after %3 ms (seed %4, desk seed %5):\n  "_s.arg(kindName(kind))
                           .arg(k)
                           .arg(waitMs)
                           .arg(seed)
                           .arg(childSeed)
                    << findings.join(u"\n  "_s) << u'\n';
                return 1;
            }
            ++result.checks;
        }
        {
            fb::Attachment db = fb::Attachment::open(params);
            result.documents = countDocuments(db, kind, fixture) - before;
        }
        const auto acted = [&](DocAction action) {
            int stood = 0, told = 0;
            for (auto it = result.acts.begin(); it != result.acts.end(); ++it)
                if (it.key().section(u' ', 0, 0) == actionName(action))
                    (it.key().endsWith(u" stood"_s) ? stood : told) += it.value();
            return u"%1 %2"_s.arg(stood).arg(told);
        };
        out << u"%1: kills %2, documents %3%4, edits/told %5, deletes/told %6, checks passed %7, gfix warnings %8, "
               "index entries missing until a sweep %9 (%10 s)\n"_s.arg(kindName(kind), -17)
                   .arg(result.kills)
                   .arg(result.documents >= 0 ? u"+"_s : u""_s)
                   .arg(result.documents)
                   .arg(acted(DocAction::Edit), acted(DocAction::Delete))
                   .arg(result.checks)
                   .arg(result.gfix.warnings)
                   .arg(result.gfix.sweptIndexErrors)
                   .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1);
        out.flush();
    }
    out << u"all checks passed\n"_s;
    return 0;
}

int runCheck(const QString &file)
{
    QTextStream out(stdout);
    QFile kept(fixtureFile(file));
    const std::optional<Fixture> fixture =
        kept.open(QIODevice::ReadOnly) ? Fixture::fromArg(QString::fromUtf8(kept.readAll())) : std::nullopt;
    if (!fixture) {
        out << u"no fixture in "_s << kept.fileName() << u'\n';
        return 2;
    }
    QStringList findings;
    try {
        GfixCounts warnings;
        findings = checkAll(QFileInfo(file).absoluteFilePath(), *fixture, readDeleted(file), warnings);
    } catch (const fb::Error &e) {
        findings << u"the database cannot be read: "_s + e.text();
    }
    if (!findings.isEmpty()) {
        out << u"FAILED:\n  "_s << findings.join(u"\n  "_s) << u'\n';
        return 1;
    }
    out << u"all checks passed\n"_s;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Kills a desk while it saves and checks the database after every kill."_s);
    parser.addHelpOption();
    const QCommandLineOption fileOpt(u"file"_s, u"The embedded database file (made by the parent)."_s, u"path"_s);
    const QCommandLineOption kindsOpt(u"kinds"_s, u"Document kinds, comma-separated, or \"all\"."_s, u"kinds"_s,
                                      u"all"_s);
    const QCommandLineOption killsOpt(u"kills"_s, u"Kills per kind (default 200)."_s, u"n"_s, u"200"_s);
    const QCommandLineOption seedOpt(u"seed"_s, u"Seed of the waits and amounts."_s, u"n"_s);
    const QCommandLineOption childOpt(u"child"_s, u"Save documents of one kind until killed."_s);
    const QCommandLineOption kindOpt(u"kind"_s, u"The kind the child saves."_s, u"kind"_s);
    const QCommandLineOption fixtureOpt(u"fixture"_s, u"The centre the parent set up (child)."_s, u"text"_s);
    const QCommandLineOption checkOpt(u"check"_s, u"Only check a database an earlier run made."_s);
    parser.addOptions({fileOpt, kindsOpt, killsOpt, seedOpt, childOpt, kindOpt, fixtureOpt, checkOpt});
    parser.process(app);

    if (!parser.isSet(fileOpt)) {
        err << parser.helpText();
        return 2;
    }
    const QString file = parser.value(fileOpt);
    // Done before the mode is chosen, since parent, child and check all open the database through
    // the embedded engine.
    prepareEmbeddedEngine(QCoreApplication::applicationDirPath() + u"/lib"_s, QFileInfo(file).absoluteFilePath());
    // Without --seed the clock supplies one, cut to 31 bits. The parent prints the seed it uses,
    // so a run can be started again with the same one. A value that is not a number reads as 0.
    const quint32 seed = parser.isSet(seedOpt) ? parser.value(seedOpt).toUInt()
                                               : quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
    int rc = 0;
    // --check takes precedence over --child, and without either the program is the parent.
    if (parser.isSet(checkOpt)) {
        rc = runCheck(file);
    } else if (parser.isSet(childOpt)) {
        const std::optional<DocKind> kind = kindFromName(parser.value(kindOpt));
        const std::optional<Fixture> fixture = Fixture::fromArg(parser.value(fixtureOpt));
        if (!kind || !fixture) {
            err << u"--child needs --kind and --fixture\n"_s;
            return 2;
        }
        rc = runChild(file, *kind, *fixture, seed);
    } else {
        QList<DocKind> kinds;
        if (parser.value(kindsOpt) == u"all"_s) {
            kinds = allDocKinds();
        } else {
            // Blanks around a name are dropped and empty parts skipped. A name given twice is run
            // twice, each time with its own line. An unknown name stops the program before a
            // database is created.
            for (const QString &name : parser.value(kindsOpt).split(u',', Qt::SkipEmptyParts)) {
                const std::optional<DocKind> kind = kindFromName(name.trimmed());
                if (!kind) {
                    QStringList names;
                    for (DocKind k : allDocKinds())
                        names << kindName(k);
                    err << u"unknown kind "_s << name << u" (kinds: "_s << names.join(u", "_s) << u")\n"_s;
                    return 2;
                }
                kinds << *kind;
            }
        }
        // A value that is not a number becomes 0 and is turned away here with the help text, as is
        // a list such as "," that names no kind.
        const int kills = parser.value(killsOpt).toInt();
        if (kills < 1 || kinds.isEmpty()) {
            err << parser.helpText();
            return 2;
        }
        rc = runParent(file, kinds, kills, seed);
    }
    // Comes after the run functions have returned, when their attachments are gone. The earlier
    // returns in main leave before any attachment was opened.
    fb::shutdownClient();
    return rc;
}
