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
// for 20 to 400 ms (seeded), kills it and checks. It prints one line per kind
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

// The child: saves documents of one kind until it is killed.
int runChild(const QString &file, DocKind kind, const Fixture &fixture, quint32 seed)
{
    // Nothing in the loop below ends it, so every return from this function is a failure and gives
    // 3. The text on standard error is what the parent quotes when it reports the child.
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::unique_ptr<DeskProgram> desk = startDesk(deskRoot(file));
    if (!desk) {
        err << u"the desk did not start on "_s << file << u'\n';
        return 3;
    }
    try {
        DocumentDesk documents(*desk->dm, fixture, seed, 0);
        // Qt::endl also flushes. Without that the word would stay in the stream's buffer and the
        // parent would wait for it until its time limit. It is sent only once the desk can save,
        // so start-up time does not use up the wait before the kill.
        out << u"ready"_s << Qt::endl;
        for (qint64 n = 1;; ++n) {
            documents.save(kind);
            if (n % 25 == 0)
                out << u"count "_s << n << Qt::endl;
        }
    } catch (const fb::Error &e) {
        err << kindName(kind) << u": "_s << e.text() << u'\n';
    }
    return 3;
}

// gfix -v -full on the file, run with the embedded engine. Errors are
// findings; warnings (pages a killed process had allocated but not yet
// linked, which the engine reuses) are counted into `warnings`.
QStringList validate(const QString &file, int &warnings)
{
    QProcess gfix;
    // gfix may write to either channel; merging them puts everything it says into the one text
    // parsed below.
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(u"gfix"_s, {u"-v"_s, u"-full"_s, u"-user"_s, u"SYSDBA"_s, file});
    if (!gfix.waitForFinished(120000)) {
        gfix.kill();
        gfix.waitForFinished();
        return {u"gfix did not finish within two minutes"_s};
    }
    const QString output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    // A bad exit is a finding by itself, whatever the text holds, so the summary is parsed only
    // after a normal exit with code 0.
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return {u"gfix -v -full (exit %1): %2"_s.arg(gfix.exitCode()).arg(output.isEmpty() ? u"-"_s : output)};
    // "Number of record level errors : 2", "Number of pointer page warnings : 1"
    static const QRegularExpression count(u"^\\s*Number of (.*) (errors|warnings)\\s*:\\s*(\\d+)\\s*$"_s);
    // Lines that match neither the count pattern nor the summary heading are kept here and count
    // as findings, so an unexpected message from gfix cannot pass unnoticed.
    QStringList unknown;
    int errors = 0;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        // "Number of record level errors : 2" adds 2 to errors, while "Number of pointer page
        // warnings : 1" adds 1 to warnings. The caller's warning count is added to, never reset.
        const QRegularExpressionMatch m = count.match(line);
        if (m.hasMatch()) {
            (m.captured(2) == u"errors"_s ? errors : warnings) += m.captured(3).toInt();
        } else if (line.trimmed() != u"Summary of validation errors"_s) {
            unknown << line.trimmed();
        }
    }
    // The whole output is returned, not just the offending lines, so that the report shows them in
    // their context.
    if (errors > 0 || !unknown.isEmpty())
        return {u"gfix -v -full: "_s + output};
    return {};
}

// Runs the content checks first and gfix second, and joins their findings; an empty list means
// that all of them passed. The attachment lives in an inner block and is closed before gfix
// starts, because validation needs the database to itself.
QStringList checkAll(const QString &file, const Fixture &fixture, int &warnings)
{
    QStringList findings;
    {
        fb::Attachment db = fb::Attachment::open(embedded(file));
        // The visit member is kept apart from the shared members in the fixture, so it has to be
        // added for its totals to be checked too.
        QList<int> members = fixture.members;
        members << fixture.visitMember;
        findings << checkPartialDocuments(db, fixture) << checkMemberTotals(db, members)
                 << checkCodes(db, fixture.day);
        db.close();
    }
    findings << validate(file, warnings);
    return findings;
}

// The tally of one kind over all its kills. A printed line always shows as many checks as kills,
// since a failed check leaves runParent before the line is written.
struct KindResult
{
    int kills = 0;
    qint64 documents = 0;
    int checks = 0;
    int gfixWarnings = 0;
};

// Returns 2 when the setting up fails, 1 at the first failed check or child that did not start,
// and 0 when every kind went through.
int runParent(const QString &file, const QList<DocKind> &kinds, int kills, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // A leftover desk folder is refused as well as a leftover database, since its fixture would
    // describe another centre.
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
    // The order of the conditions matters: the fixture file lies inside the desk folder, so the
    // folder must be written before the file can be opened.
    QFile kept(fixtureFile(file));
    if (!writeDeskFolder(deskRoot(file), params) || !kept.open(QIODevice::WriteOnly)
        || kept.write(fixture.toArg().toUtf8()) < 0) {
        err << u"cannot write the desk folder "_s << deskRoot(file) << u'\n';
        return 2;
    }
    out << u"database %1, seed %2, %3 kills per kind\n"_s.arg(file).arg(seed).arg(kills);
    out.flush();
    // This first check gives a baseline: a finding here comes from the setting up and not from a
    // kill. Its warnings stay out of the figures of the kinds.
    int warnings = 0;
    if (const QStringList findings = checkAll(file, fixture, warnings); !findings.isEmpty()) {
        err << u"FAILED before any kill:\n  "_s << findings.join(u"\n  "_s) << u'\n';
        return 1;
    }

    // One generator serves all kinds in turn, so the same seed, kinds and number of kills give the
    // same desk seeds and waits. Changing the list of kinds or the kills shifts the values of the
    // later ones.
    QRandomGenerator random(seed);
    for (const DocKind kind : kinds) {
        KindResult result;
        // The documents already present are subtracted at the end: 12 before and 340 after are
        // reported as 328 saved. The block closes the attachment before a child opens the file.
        qint64 before = 0;
        {
            fb::Attachment db = fb::Attachment::open(params);
            before = countDocuments(db, kind, fixture);
        }
        QElapsedTimer clock;
        clock.start();
        for (int k = 1; k <= kills; ++k) {
            const quint32 childSeed = random.generate();
            // bounded(381) gives 0 to 380, so the wait is 20 to 400 ms with both ends included.
            const int waitMs = 20 + int(random.bounded(381u));
            QProcess child;
            // Standard error is kept apart so that messages cannot break up the ready line, and so
            // that it can be quoted alone in a failure.
            child.setProcessChannelMode(QProcess::SeparateChannels);
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({u"--child"_s, u"--file"_s, params.database, u"--kind"_s, kindName(kind),
                                u"--fixture"_s, fixture.toArg(), u"--seed"_s, QString::number(childSeed)});
            child.start();
            QByteArray seen;
            QElapsedTimer ready;
            ready.start();
            // The output may arrive in pieces, so it is gathered in seen and searched as a whole.
            // The loop ends on the ready line, on the time limit or when the child has ended; the
            // test after it tells success from the other two.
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
            // SIGKILL cannot be caught, so the child gets no chance to commit, roll back or
            // disconnect. The parent waits for its end so that the checks do not open the file
            // while the killed process still holds it.
            child.waitForFinished(30000);
            ++result.kills;
            QStringList findings;
            // A database that cannot be opened or read after a kill is a finding like any other,
            // and is reported with the same seeds and wait.
            try {
                findings = checkAll(params.database, fixture, result.gfixWarnings);
            } catch (const fb::Error &e) {
                findings << u"the database cannot be read: "_s + e.text();
            }
            // Stopping here leaves the database and the desk folder as the kill left them, so that
            // --check can be run on them.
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
        // The kind name is padded on the right to 17 characters to line up the columns. The
        // seconds cover the whole kind, with child starts and checks included.
        out << u"%1: kills %2, documents saved %3, checks passed %4, gfix warnings %5 (%6 s)\n"_s
                   .arg(kindName(kind), -17)
                   .arg(result.kills)
                   .arg(result.documents)
                   .arg(result.checks)
                   .arg(result.gfixWarnings)
                   .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1);
        out.flush();
    }
    out << u"all checks passed\n"_s;
    return 0;
}

// Works from the fixture the parent kept, because the checks need its member numbers and its
// document day. A check made on a later date therefore still looks at the day the documents carry.
int runCheck(const QString &file)
{
    QTextStream out(stdout);
    QFile kept(fixtureFile(file));
    // A file that cannot be opened and a text that cannot be read as a fixture both end up as no
    // fixture, with status 2.
    const std::optional<Fixture> fixture =
        kept.open(QIODevice::ReadOnly) ? Fixture::fromArg(QString::fromUtf8(kept.readAll())) : std::nullopt;
    if (!fixture) {
        out << u"no fixture in "_s << kept.fileName() << u'\n';
        return 2;
    }
    QStringList findings;
    try {
        int warnings = 0;
        findings = checkAll(QFileInfo(file).absoluteFilePath(), *fixture, warnings);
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
