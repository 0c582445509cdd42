// pomidesks: several desks save documents of every kind at the same moment on
// the server, to the same few members and the same lockers; afterwards the
// members' totals must be exact to the unit (the sums of their documents, and
// the sums of what the desks say they saved), every sales and buy code given
// once, every locker held by one rental at a time, and no document stored in
// part.
//
//   pomidesks --server HOST/PORT --password-file P [--desks 4] [--rounds N]
//
// Without --server the test server of the test command is used
// (POMI_TEST_SERVER, POMI_TEST_SERVER_ALIAS, POMI_TEST_SERVER_USER,
// POMI_TEST_SERVER_PASSWORD_FILE); without either it ends with status 77
// (skipped). The desks reach the database through the alias "pomispt" as a
// desk program does; the run works on members, lockers and a document day of
// its own, so the other rows of the database do not matter.

#include "Checks.h"
#include "Desk.h"

#include "store/FbClient.h"
#include "store/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// main returns this before it tries a connection, so a machine without a server counts as skipped
// and not as passed or failed.
constexpr int kSkipped = 77;
// Keep this small. runParent reports a finding when more than one desk ran and no store had to run
// again, and spreading the documents over more members makes such meetings on one row rarer.
constexpr int kMembers = 3;
constexpr int kLockers = 5;
// An operator looks at the opened locker or sale for a moment before saving.
constexpr int kThinkMs = 20;

// An unreadable file gives nullopt, while an empty file gives an empty string that still counts as
// a password. Trimming drops the line end an editor leaves, and with it blanks at either end of
// the password.
std::optional<QString> readPassword(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll()).trimmed();
}

// A day no document of the database has yet: the run's codes start at 1.
QDate freshDay(const fb::Attachment &db)
{
    const QDate first(2040, 1, 1);
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // An empty table gives a NULL here, which the outer MAX passes over, so the result is NULL
    // only when the four tables are empty. The casts cut the time of day off the document stamps.
    fb::Statement st(tr, u"SELECT MAX(D) FROM (SELECT MAX(SYMDCODE) AS D FROM TB_SALESCODE UNION ALL "
                         "SELECT MAX(BYMDCODE) FROM TB_BUYCODE UNION ALL SELECT MAX(CAST(SDATETIME AS DATE)) "
                         "FROM TB_SALES UNION ALL SELECT MAX(CAST(BDATE AS DATE)) FROM TB_BUY)"_s);
    const auto row = st.executeReturning();
    tr.commit();
    if (!row || row->at(0).isNull() || row->at(0).toDate() < first)
        return first;
    return row->at(0).toDate().addDays(1);
}

// One desk: waits for "go" on its input, saves `rounds` documents of every
// kind in an order of its own, and prints what it saved.
int runDesk(const fb::ConnectParams &params, const Fixture &fixture, int deskNo, int rounds, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The folder is removed when root is destroyed. The desk is declared after it and is therefore
    // destroyed first, while its folder still exists.
    QTemporaryDir root;
    if (!root.isValid() || !writeDeskFolder(root.path(), params)) {
        err << u"desk %1: cannot write its program folder\n"_s.arg(deskNo);
        return 3;
    }
    const std::unique_ptr<DeskProgram> desk = startDesk(root.path());
    if (!desk) {
        err << u"desk %1: the data module did not start\n"_s.arg(deskNo);
        return 3;
    }
    int rc = 0;
    // Declared outside the try block so that the handler can name the document that was being
    // saved.
    QString current;
    try {
        DocumentDesk documents(*desk->dm, fixture, seed, deskNo);
        documents.setThinkTime(kThinkMs);
        // Qt::endl flushes as well. Without the flush "ready" could stay in the stream's buffer
        // while parent and desk wait for each other.
        out << u"ready"_s << Qt::endl;
        QFile in;
        // Blocks until the parent writes. If the parent goes away, the input ends, the line read
        // is empty and the desk leaves without saving.
        if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
            return 3;
        // The seed is changed here so that the shuffles do not run through the very sequence the
        // plain seed would give.
        QRandomGenerator random(seed ^ 0x5a5a5a5au);
        QList<DocKind> kinds = allDocKinds();
        // Runs repeated while the desk was starting are not part of the figure; the difference
        // taken after the rounds covers the saving alone.
        const qint64 retriesBefore = fb::retryCount();
        for (int r = 0; r < rounds; ++r) {
            // Shuffled anew in each round, so desks working side by side are mostly busy with
            // different kinds, yet each round still asks for each kind once.
            std::shuffle(kinds.begin(), kinds.end(), random);
            for (const DocKind kind : kinds) {
                current = u"%1 (round %2)"_s.arg(kindName(kind)).arg(r + 1);
                documents.save(kind);
            }
        }
        // Reached only when the rounds ended without an fb::Error. After an error neither the
        // report nor the retries line is printed, and the parent fails the run by the exit status.
        for (const QString &line : documents.report().toLines())
            out << line << u'\n';
        out << u"retries "_s << (fb::retryCount() - retriesBefore) << u'\n';
    } catch (const fb::Error &e) {
        err << u"desk %1, %2, retries so far %3: "_s.arg(deskNo).arg(current).arg(fb::retryCount()) << e.text()
            << u'\n';
        rc = 1;
    }
    // Printed after a caught error too: it tells the parent that the output is complete, not that
    // the saving went well. The exit status tells that.
    out << u"done"_s << Qt::endl;
    return rc;
}

// QProcess can be neither copied nor moved, so the vector holds it through a pointer. The output
// is gathered here across the wait for "ready" and the final read, because both take bytes from
// the same stream.
struct DeskProcess
{
    std::unique_ptr<QProcess> process;
    QByteArray output;
};

// Works in phases: open the database, set up the members and lockers, start the desks, release
// them together, collect their reports, then compare the reports with what is stored. It returns 2
// when the database or the fixture cannot be prepared, 1 when a desk or a check fails, and 0 when
// no finding is left. The attachment opened at the start serves the checks at the end.
int runParent(const fb::ConnectParams &params, const QString &passwordFile, int desks, int rounds, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    fb::Attachment db;
    try {
        // A failure to open may mean that the database does not exist yet, so creating it is tried
        // next. If that fails too, the outer handler reports the second error.
        try {
            db = fb::Attachment::open(params);
        } catch (const fb::Error &) {
            db = createDatabase(params);
        }
    } catch (const fb::Error &e) {
        err << u"cannot open or make "_s << params.database << u": "_s << e.text() << u'\n';
        return 2;
    }
    Fixture fixture;
    try {
        fixture = setUpFixture(db, kMembers, kLockers, freshDay(db));
    } catch (const fb::Error &e) {
        err << u"cannot set up the members and lockers: "_s << e.text() << u'\n';
        return 2;
    }
    // The seed is printed so that a run can be started again with the same amounts and orders; how
    // the desks meet in time still differs from run to run.
    out << u"%1 desks x %2 rounds on %3, day %4, members %5, seed %6\n"_s.arg(desks)
               .arg(rounds)
               .arg(params.database, fixture.day.toString(Qt::ISODate))
               .arg(fixture.toArg().section(u';', 0, 0))
               .arg(seed);
    out.flush();

    QElapsedTimer clock;
    // Started before the desk processes are, so the time printed at the end includes their start
    // and the wait until they are ready.
    clock.start();
    // Hands out the desk seeds in the order of starting, so the same --seed with the same number
    // of desks gives each desk the same seed again.
    QRandomGenerator random(seed);
    std::vector<DeskProcess> running(static_cast<size_t>(desks));
    for (int i = 0; i < desks; ++i) {
        auto &p = running[size_t(i)];
        p.process = std::make_unique<QProcess>();
        p.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable in the desk role. The password travels as the path of its
        // file, which keeps the password itself off the command line.
        p.process->start(QCoreApplication::applicationFilePath(),
                         {u"--desk"_s, QString::number(i + 1), u"--server"_s, params.database, u"--user"_s, params.user,
                          u"--password-file"_s, passwordFile, u"--fixture"_s, fixture.toArg(), u"--rounds"_s,
                          QString::number(rounds), u"--seed"_s, QString::number(random.generate())});
    }
    // All desks start saving at once.
    for (auto &p : running) {
        // The limit of 60 seconds counts anew for each desk, from the moment its turn comes.
        // "ready" may arrive in pieces, hence the search in the gathered output, and a process
        // that has already ended stops the wait early.
        QElapsedTimer t;
        t.start();
        while (!p.output.contains("ready\n") && p.process->state() != QProcess::NotRunning && t.elapsed() < 60000) {
            p.process->waitForReadyRead(100);
            p.output += p.process->readAllStandardOutput();
        }
        if (!p.output.contains("ready\n")) {
            err << u"FAILED: a desk did not start\n"_s;
            for (auto &q : running)
                q.process->kill();
            return 1;
        }
    }
    // Written through at once: a QProcess sends its buffer only when waited on.
    for (auto &p : running) {
        p.process->write("go\n");
        p.process->waitForBytesWritten(5000);
    }
    DeskReport total;
    qint64 retries = 0;
    bool desksOk = true;
    for (size_t i = 0; i < running.size(); ++i) {
        auto &p = running[i];
        p.process->closeWriteChannel();
        // The desks work in parallel, so waiting for them one after another costs little. A desk
        // that exceeds its 300 seconds is killed and then fails the run, because its exit is not a
        // normal one.
        if (!p.process->waitForFinished(300000)) {
            p.process->kill();
            p.process->waitForFinished();
        }
        p.output += p.process->readAllStandardOutput();
        QStringList lines = QString::fromUtf8(p.output).split(u'\n', Qt::SkipEmptyParts);
        lines.removeAll(u"ready"_s);
        // "done" has to be the last line. A report that was cut short lacks it and fails the run,
        // whatever the exit code says.
        if (!lines.isEmpty() && lines.last() == u"done"_s)
            lines.removeLast();
        else
            desksOk = false;
        // The retries lines are taken out before the rest goes to DeskReport: "retries 12" adds 12
        // to the sum and disappears from the list.
        for (auto it = lines.begin(); it != lines.end();) {
            if (it->startsWith(u"retries "_s)) {
                retries += it->section(u' ', 1).toLongLong();
                it = lines.erase(it);
            } else {
                ++it;
            }
        }
        // The order of the tests matters: addLines comes last, so the report of a desk that
        // crashed or ended with an error is not added to the totals.
        if (p.process->exitStatus() != QProcess::NormalExit || p.process->exitCode() != 0 || !total.addLines(lines)) {
            err << u"FAILED: desk %1 ended with status %2\n"_s.arg(i + 1).arg(p.process->exitCode());
            desksOk = false;
        }
    }
    // Comparing makes no sense after a failed desk, as it may have stored documents it did not
    // report.
    if (!desksOk)
        return 1;
    const double seconds = double(clock.elapsed()) / 1000.0;

    QStringList findings;
    QList<int> members = fixture.members;
    // The visit member is covered by the check of totals against documents but not by the
    // comparison with the desks' sums below, which goes through fixture.members.
    members << fixture.visitMember;
    findings << checkPartialDocuments(db, fixture) << checkMemberTotals(db, members) << checkCodes(db, fixture.day);

    // The totals as stored are what the desks say they saved (the members
    // started at 0).
    const QMap<int, MemberMoves> stored = storedTotals(db, fixture.members);
    for (int m : fixture.members) {
        const MemberMoves s = stored.value(m);
        const MemberMoves d = total.members.value(m);
        // A lost update shows up here although each save by itself succeeded: if two desks each
        // add 1000 and one overwrites the other, 1000 is stored while the desks report 2000.
        if (!(s == d))
            findings << u"member %1: stored TOTAMOUNT %2 MISUPAY %3 BONUSPOINT %4 ISSUEDCNT %5 ORDCNT %6, the desks "
                        "saved %7 %8 %9 %10 %11"_s.arg(m)
                            .arg(s.totAmount)
                            .arg(s.misuPay)
                            .arg(s.bonusPoint)
                            .arg(s.issuedCnt)
                            .arg(s.ordCnt)
                            .arg(d.totAmount)
                            .arg(d.misuPay)
                            .arg(d.bonusPoint)
                            .arg(d.issuedCnt)
                            .arg(d.ordCnt);
    }

    // Codes: each desk's codes differ from every other desk's, and the day's
    // documents are exactly the ones the desks saved.
    const auto codesOnDay = [&](const QString &sql) {
        QStringList codes;
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, sql);
        // The range is half open, from midnight of the day up to but not including the next
        // midnight. The statements passed in must use the parameter names d0 and d1.
        st.set(u"d0"_s, fixture.day.startOfDay()).set(u"d1"_s, fixture.day.addDays(1).startOfDay());
        fb::ResultSet rs = st.query();
        while (rs.next())
            codes << rs.value(0).toText();
        rs.close();
        tr.commit();
        return codes;
    };
    // The lists are taken by value because they are sorted here. Comparing sorted lists instead of
    // sets keeps duplicates visible on the database side too. The two counts in the second message
    // can be equal when the codes themselves differ.
    const auto compareCodes = [&](const QString &what, QStringList reported, QStringList inDb) {
        const QSet<QString> distinct(reported.begin(), reported.end());
        if (distinct.size() != reported.size())
            findings << u"%1: %2 codes given to the desks, %3 of them distinct"_s.arg(what).arg(reported.size()).arg(
                distinct.size());
        reported.sort();
        inDb.sort();
        if (reported != inDb)
            findings << u"%1: the desks saved %2 documents, the day holds %3"_s.arg(what).arg(reported.size()).arg(
                inDb.size());
    };
    compareCodes(u"sales codes"_s, total.salesCodes,
                 codesOnDay(u"SELECT SALECODE FROM TB_SALES WHERE SDATETIME >= :d0 AND SDATETIME < :d1"_s));
    compareCodes(u"buy codes"_s, total.buyCodes,
                 codesOnDay(u"SELECT BCODE FROM TB_BUY WHERE BDATE >= :d0 AND BDATE < :d1"_s));

    // Lockers: every rental a desk made is either returned (in the history)
    // or still open, and every return a desk made is in the history once.
    int rents = 0, changes = 0, returns = 0, taken = 0;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT U.LKNUMBER, U.LKUSED, (SELECT COUNT(*) FROM TB_LOCKERSALES S WHERE "
                             "S.LSCODE = U.LKCODE AND S.LSNUMBER = U.LKNUMBER) FROM TB_LOCKERUSED U "
                             "WHERE U.LKCODE = :k ORDER BY U.LKNUMBER"_s);
        fb::ResultSet rs = st.set(u"k"_s, fixture.lockerKind).query();
        while (rs.next()) {
            const int number = rs.value(0).toInt();
            const int open = rs.value(1).toInt();
            const int history = rs.value(2).toInt();
            const LockerMoves m = total.lockers.value(number);
            rents += m.rents;
            changes += m.changes;
            returns += m.returns;
            taken += m.taken;
            // A rental is either finished or open: seven rents and six returns need six history
            // rows and a locker marked as used, 7 = 6 + 1. This rests on lockers that were free
            // and without history when the desks began.
            if (m.returns != history || m.rents != history + open)
                findings << u"locker %1: the desks rented it %2 times and gave it back %3 times; the history holds "
                            "%4 rentals and it is %5"_s.arg(number)
                                .arg(m.rents)
                                .arg(m.returns)
                                .arg(history)
                                .arg(open ? u"rented"_s : u"free"_s);
        }
        rs.close();
        tr.commit();
    }

    QStringList kinds;
    for (auto it = total.documents.begin(); it != total.documents.end(); ++it)
        kinds << u"%1 %2"_s.arg(it.key()).arg(it.value());
    QStringList refused;
    for (auto it = total.refused.begin(); it != total.refused.end(); ++it)
        refused << u"%1 %2"_s.arg(it.key()).arg(it.value());
    out << u"saved in %1 s: %2\n"_s.arg(seconds, 0, 'f', 1).arg(kinds.join(u", "_s));
    out << u"lockers: %1 rents, %2 changes, %3 returns, %4 taken by another desk first; codes: %5 sales, %6 buy, "
           "%7 not drawn; runs again after an update conflict: %8\n"_s.arg(rents)
               .arg(changes)
               .arg(returns)
               .arg(taken)
               .arg(total.salesCodes.size())
               .arg(total.buyCodes.size())
               .arg(total.codeFailures)
               .arg(retries);
    // Refused documents are printed for information and do not fail the run by themselves.
    if (!refused.isEmpty())
        out << u"refused with a lock conflict after the service's own runs again (the screen shows the error): "_s
            << refused.join(u", "_s) << u'\n';
    // Several desks that never met on a member row tested nothing of it.
    if (desks > 1 && retries == 0)
        findings << u"the desks never met on a member's row (no store ran again): run more rounds"_s;
    if (!findings.isEmpty()) {
        err << u"FAILED:\n  "_s << findings.join(u"\n  "_s) << u'\n';
        return 1;
    }
    out << u"all checks passed\n"_s;
    return 0;
}

} // namespace

// One program plays both roles: with --desk it is a desk started by the parent, otherwise it is
// the parent. Bad arguments and an unreadable password file end with status 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Several desks save documents at once on the server; then the totals, codes "
                                     "and lockers are checked."_s);
    parser.addHelpOption();
    const QCommandLineOption serverOpt(u"server"_s, u"host/port, or host/port:alias (alias pomispt)."_s, u"server"_s);
    const QCommandLineOption userOpt(u"user"_s, u"Database user (default SYSDBA)."_s, u"name"_s, u"SYSDBA"_s);
    const QCommandLineOption passwordFileOpt(u"password-file"_s, u"File holding the password."_s, u"path"_s);
    const QCommandLineOption desksOpt(u"desks"_s, u"Desk processes (default 4)."_s, u"n"_s, u"4"_s);
    const QCommandLineOption roundsOpt(u"rounds"_s, u"Documents of every kind per desk (default 10)."_s, u"n"_s,
                                       u"10"_s);
    const QCommandLineOption seedOpt(u"seed"_s, u"Seed of the amounts and orders."_s, u"n"_s);
    const QCommandLineOption deskOpt(u"desk"_s, u"Run as desk number n (started by the parent)."_s, u"n"_s);
    const QCommandLineOption fixtureOpt(u"fixture"_s, u"The centre the parent set up (desk)."_s, u"text"_s);
    parser.addOptions({serverOpt, userOpt, passwordFileOpt, desksOpt, roundsOpt, seedOpt, deskOpt, fixtureOpt});
    parser.process(app);

    QString server = parser.value(serverOpt);
    QString user = parser.value(userOpt);
    QString passwordFile = parser.value(passwordFileOpt);
    // The environment counts only when --server is missing. It then also replaces --password-file,
    // and --user too if POMI_TEST_SERVER_USER is set.
    if (server.isEmpty()) {
        server = qEnvironmentVariable("POMI_TEST_SERVER");
        if (server.isEmpty()) {
            out << u"SKIP: no server (give --server or run with POMI_TEST_SERVER set)\n"_s;
            return kSkipped;
        }
        server += u':' + qEnvironmentVariable("POMI_TEST_SERVER_ALIAS", u"pomispt"_s);
        user = qEnvironmentVariable("POMI_TEST_SERVER_USER", user);
        passwordFile = qEnvironmentVariable("POMI_TEST_SERVER_PASSWORD_FILE");
    }
    // "host/3050" becomes "host/3050:pomispt"; a text that already has a colon is left as it is
    // and tested below.
    if (!server.contains(u':'))
        server += u":pomispt"_s;
    const std::optional<QString> password = readPassword(passwordFile);
    if (!password) {
        err << u"cannot read the password file "_s << passwordFile << u'\n';
        return 2;
    }
    fb::ConnectParams params;
    params.database = server;
    params.user = user;
    params.password = *password;
    // With another alias the parent would check one database while the desks write to a different
    // one.
    if (params.database.section(u':', -1) != u"pomispt"_s) {
        err << u"the desks reach the alias pomispt only\n"_s;
        return 2;
    }
    // Without --seed the clock supplies one, cut to its low 31 bits, so that runs differ from each
    // other.
    const quint32 seed = parser.isSet(seedOpt) ? parser.value(seedOpt).toUInt()
                                               : quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
    const int rounds = parser.value(roundsOpt).toInt();
    int rc = 0;
    if (parser.isSet(deskOpt)) {
        const std::optional<Fixture> fixture = Fixture::fromArg(parser.value(fixtureOpt));
        if (!fixture) {
            err << u"--desk needs --fixture\n"_s;
            return 2;
        }
        rc = runDesk(params, *fixture, parser.value(deskOpt).toInt(), rounds, seed);
    } else {
        const int desks = parser.value(desksOpt).toInt();
        // toInt gives 0 for text that is not a number, so such input ends here with the help text
        // as well.
        if (desks < 1 || rounds < 1) {
            err << parser.helpText();
            return 2;
        }
        rc = runParent(params, passwordFile, desks, rounds, seed);
    }
    // The attachments were locals of runDesk and runParent and are gone by now, so the client is
    // shut down after its last use.
    fb::shutdownClient();
    return rc;
}
