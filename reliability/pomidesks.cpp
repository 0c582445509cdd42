// pomidesks: several desks save documents of every kind at the same moment on
// the server, to the same few members and the same lockers; afterwards the
// members' totals must be exact to the unit (the sums of their documents, and
// the sums of what the desks say they saved), every sales and buy code given
// once, every locker held by one rental at a time, and no document stored in
// part.
//
// Then pairs of desks contest the documents the rounds stored: both desks
// open the same document (read it as its screen does), then both edit it, or
// one edits and the other deletes it (a locker: changes or returns it), or
// both delete it. Of two edits or two deletes one stands and the other desk is
// told (the kind's changed or gone text, LockerChangedError, a lock
// conflict); of an edit and a delete the delete stands (an edit that landed
// first is what it takes away) or is told while the edit stands; the
// document is there or gone accordingly, and afterwards the checks above run
// again. The kinds whose store keeps no opened figures (payments, purchases,
// the cash book) let both edits stand, the later over the earlier; the report
// counts those, and the losers the engine told in its own words.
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

#include "lockers/Lockers.h"
#include "store/FbClient.h"
#include "store/Money.h"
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
// kind in an order of its own, prints what it saved and "rounds-done"; then
// opens the documents the parent names and, on the next "go", edits, deletes
// or returns them, printing how each ended.
int runDesk(const fb::ConnectParams &params, const Fixture &fixture, int deskNo, int rounds, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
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
    QString current;
    try {
        DocumentDesk documents(*desk->dm, fixture, seed, deskNo);
        documents.setThinkTime(kThinkMs);
        out << u"ready"_s << Qt::endl;
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
            return 3;
        QRandomGenerator random(seed ^ 0x5a5a5a5au);
        QList<DocKind> kinds = allDocKinds();
        const qint64 retriesBefore = fb::retryCount();
        for (int r = 0; r < rounds; ++r) {
            std::shuffle(kinds.begin(), kinds.end(), random);
            for (const DocKind kind : kinds) {
                current = u"%1 (round %2)"_s.arg(kindName(kind)).arg(r + 1);
                documents.save(kind);
            }
        }
        for (const QString &line : documents.report().toLines())
            out << line << u'\n';
        out << u"retries "_s << (fb::retryCount() - retriesBefore) << u'\n';
        out << u"rounds-done"_s << Qt::endl;
        // The contests: "open <n> <kind> <action> <key>" lines up to "opened?",
        // each document opened (read) as its screen opens it; then, on "go",
        // the actions in the order given.
        struct Opening
        {
            int n = 0;
            std::shared_ptr<OpenedDocument> opened;
        };
        QList<Opening> openings;
        bool contests = true;
        for (;;) {
            const QByteArray line = in.readLine();
            // The input closed: the parent runs no contests.
            if (line.isEmpty()) {
                contests = false;
                break;
            }
            const QStringList w = QString::fromUtf8(line).trimmed().split(u' ', Qt::SkipEmptyParts);
            if (w.size() == 1 && w[0] == u"opened?"_s)
                break;
            const std::optional<DocKind> kind = w.size() == 5 ? kindFromName(w[2]) : std::nullopt;
            const std::optional<DocAction> action = w.size() == 5 ? actionFromName(w[3]) : std::nullopt;
            const std::optional<DocumentKey> key = w.size() == 5 ? DocumentKey::fromArg(w[4]) : std::nullopt;
            if (w.isEmpty() || w[0] != u"open"_s || !kind || !action || !key) {
                err << u"desk %1: not a contest line: %2\n"_s.arg(deskNo).arg(w.join(u' '));
                return 3;
            }
            current = u"opening %1"_s.arg(w.join(u' '));
            openings.push_back({w[1].toInt(), documents.open(*kind, *action, *key)});
        }
        if (contests) {
            out << u"opened"_s << Qt::endl;
            if (in.readLine().trimmed() != "go")
                return 3;
        }
        for (const Opening &o : openings) {
            current = u"contest %1"_s.arg(o.n);
            const ActOutcome outcome = o.opened ? documents.act(*o.opened) : ActOutcome::Gone;
            out << u"contest %1 %2"_s.arg(o.n).arg(outcomeName(outcome)) << u'\n';
        }
    } catch (const fb::Error &e) {
        QStringList codes;
        for (long c : e.codes())
            codes << QString::number(c);
        err << u"desk %1, %2, retries so far %3: "_s.arg(deskNo).arg(current).arg(fb::retryCount()) << e.text()
            << u" (gds "_s << codes.join(u' ') << u")\n"_s;
        rc = 1;
    }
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

// Reads the desk's output until it holds the line; false when the desk ended
// or the time ran out first.
bool waitForLine(DeskProcess &p, const QByteArray &line, int ms)
{
    QElapsedTimer t;
    t.start();
    const QByteArray wanted = line + '\n';
    while (!p.output.contains(wanted) && t.elapsed() < ms) {
        if (p.process->state() == QProcess::NotRunning && !p.process->bytesAvailable())
            break;
        p.process->waitForReadyRead(100);
        p.output += p.process->readAllStandardOutput();
    }
    return p.output.contains(wanted);
}

// Two desks open the same stored document, then both act on it at once.
struct ContestKind
{
    DocKind kind;
    DocAction first;
    DocAction second;
    // Whether exactly one of the two may stand (every contest so far).
    bool oneWinner = true;
};

const QList<ContestKind> &contestKinds()
{
    static const QList<ContestKind> kinds = {
        {DocKind::ProgramSale, DocAction::Edit, DocAction::Edit},
        {DocKind::ProgramSale, DocAction::Edit, DocAction::Delete},
        {DocKind::ProgramSale, DocAction::Delete, DocAction::Delete},
        {DocKind::PauseRefund, DocAction::Edit, DocAction::Edit},
        {DocKind::PauseRefund, DocAction::Edit, DocAction::Delete},
        {DocKind::GoodsSale, DocAction::Edit, DocAction::Edit},
        {DocKind::GoodsSale, DocAction::Edit, DocAction::Delete},
        {DocKind::GoodsSale, DocAction::Delete, DocAction::Delete},
        {DocKind::Payment, DocAction::Edit, DocAction::Edit},
        {DocKind::Payment, DocAction::Edit, DocAction::Delete},
        {DocKind::Payment, DocAction::Delete, DocAction::Delete},
        {DocKind::Locker, DocAction::Edit, DocAction::Edit},
        {DocKind::Locker, DocAction::Edit, DocAction::GiveBack},
        {DocKind::Locker, DocAction::Delete, DocAction::Delete},
        {DocKind::Purchase, DocAction::Edit, DocAction::Edit},
        {DocKind::Purchase, DocAction::Edit, DocAction::Delete},
        {DocKind::Purchase, DocAction::Delete, DocAction::Delete},
        {DocKind::SupplierPayment, DocAction::Edit, DocAction::Delete},
        {DocKind::CashBook, DocAction::Edit, DocAction::Edit},
        {DocKind::CashBook, DocAction::Edit, DocAction::Delete},
        {DocKind::CashBook, DocAction::Delete, DocAction::Delete},
        {DocKind::Visit, DocAction::Delete, DocAction::Delete},
    };
    return kinds;
}

QString contestName(const ContestKind &c)
{
    return u"%1 %2-%3"_s.arg(kindName(c.kind), actionName(c.first), actionName(c.second));
}

// An action that ends the document: a delete, or the return of a locker.
bool ends(DocAction action)
{
    return action != DocAction::Edit;
}

struct Contest
{
    ContestKind kind;
    DocumentKey key;
    size_t deskA = 0, deskB = 0;
    DocAction actionA = DocAction::Edit, actionB = DocAction::Edit;
    ActOutcome outcomeA = ActOutcome::Stood, outcomeB = ActOutcome::Stood;
};

// What the contests showed, for the report.
struct ContestTally
{
    int contests = 0;
    QMap<QString, int> told;     // by outcome: the desk that lost was told
    int editBeforeDelete = 0;    // the edit landed first; the delete then took the edited document
    QMap<QString, int> unwarned; // by contest: both stood, the later one overwrote the earlier untold
    QMap<QString, int> engineText; // by contest: the losing edit was told in the engine's words
};

// Free lockers rented until `wanted` are rented, for the locker contests.
void rentLockers(const fb::Attachment &db, const Fixture &fixture, int wanted)
{
    const Lockers lockers(db);
    int rented = int(documentsFor(db, DocKind::Locker, DocAction::Edit, fixture).size());
    for (int number = 1; number <= fixture.lockers && rented < wanted; ++number) {
        const std::optional<LockerRental> l = lockers.load(fixture.lockerKind, number);
        if (!l || l->used)
            continue;
        LockerRentalEntry e;
        e.custId = fixture.members[number % fixture.members.size()];
        e.start = fixture.day;
        e.end = Lockers::proposedEnd(e.start);
        e.deposit = Money::fromUnits(10000);
        e.rent = Money::fromUnits(15000);
        e.cash = e.rent;
        lockers.rent(fixture.lockerKind, number, e, QDateTime(fixture.day, QTime(12, 0)));
        ++rented;
    }
}

// Pairs of desks (1 and 2, 3 and 4, ...) contest every kind of the table on
// documents of their own; the two actions of a contest swap desks from one
// pair to the next. Returns the findings; the tally and the deletes that left
// a batch or a visit in part on purpose are filled in.
QStringList runContests(const fb::Attachment &db, const Fixture &fixture, std::vector<DeskProcess> &desks,
                        quint32 seed, ContestTally &tally, DeletedParts &deleted)
{
    QStringList findings;
    const size_t pairs = desks.size() / 2;
    QList<Contest> contests;
    {
        // Two lockers a pair for the change and return contests.
        rentLockers(db, fixture, std::min(fixture.lockers, int(pairs) * 2));
        QRandomGenerator random(seed ^ 0x0c0ffee0u);
        QMap<QString, QList<DocumentKey>> free; // by kind and table (rented lockers or their history)
        for (size_t pair = 0; pair < pairs; ++pair) {
            for (const ContestKind &c : contestKinds()) {
                const bool history = c.kind == DocKind::Locker && c.first == DocAction::Delete;
                const QString pool = kindName(c.kind) + (history ? u" history"_s : u""_s);
                if (!free.contains(pool)) {
                    QList<DocumentKey> keys = documentsFor(db, c.kind, c.first, fixture);
                    std::shuffle(keys.begin(), keys.end(), random);
                    free.insert(pool, keys);
                }
                QList<DocumentKey> &keys = free[pool];
                if (keys.isEmpty()) {
                    findings << u"%1: no document left to contest for desks %2 and %3"_s.arg(contestName(c))
                                    .arg(2 * pair + 1)
                                    .arg(2 * pair + 2);
                    continue;
                }
                Contest k;
                k.kind = c;
                k.key = keys.takeFirst();
                k.deskA = 2 * pair;
                k.deskB = 2 * pair + 1;
                k.actionA = pair % 2 == 0 ? c.first : c.second;
                k.actionB = pair % 2 == 0 ? c.second : c.first;
                contests << k;
            }
        }
    }
    if (!findings.isEmpty())
        return findings;
    for (qsizetype n = 0; n < contests.size(); ++n) {
        const Contest &k = contests[n];
        for (const auto &[desk, action] : {std::pair{k.deskA, k.actionA}, std::pair{k.deskB, k.actionB}})
            desks[desk].process->write(u"open %1 %2 %3 %4\n"_s.arg(n).arg(kindName(k.kind.kind), actionName(action),
                                                                    k.key.toArg())
                                           .toUtf8());
        if (k.kind.kind == DocKind::CashBook && (ends(k.actionA) || ends(k.actionB)))
            deleted.cashBatches.insert(k.key.part);
        if (k.kind.kind == DocKind::Visit)
            deleted.visits.insert(k.key.part);
    }
    // Both desks of a pair read every document before either acts.
    for (auto &d : desks) {
        d.process->write("opened?\n");
        d.process->waitForBytesWritten(5000);
    }
    for (size_t i = 0; i < desks.size(); ++i)
        if (!waitForLine(desks[i], "opened", 60000))
            return {u"desk %1 did not open the documents of the contests"_s.arg(i + 1)};
    for (auto &d : desks) {
        d.process->write("go\n");
        d.process->waitForBytesWritten(5000);
    }
    // Every desk's outcomes, then the desk ends.
    QMap<std::pair<size_t, int>, ActOutcome> outcomes;
    for (size_t i = 0; i < desks.size(); ++i) {
        auto &d = desks[i];
        d.process->closeWriteChannel();
        if (!d.process->waitForFinished(300000)) {
            d.process->kill();
            d.process->waitForFinished();
        }
        d.output += d.process->readAllStandardOutput();
        QStringList lines = QString::fromUtf8(d.output).split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty() || lines.last() != u"done"_s || d.process->exitStatus() != QProcess::NormalExit
            || d.process->exitCode() != 0) {
            findings << u"desk %1 ended with status %2 in the contests"_s.arg(i + 1).arg(d.process->exitCode());
            continue;
        }
        for (const QString &line : lines) {
            const QStringList w = line.split(u' ');
            if (w.size() != 3 || w[0] != u"contest"_s)
                continue;
            for (ActOutcome o : {ActOutcome::Stood, ActOutcome::Gone, ActOutcome::Changed, ActOutcome::Conflict,
                                 ActOutcome::EngineText})
                if (outcomeName(o) == w[2])
                    outcomes.insert({i, w[1].toInt()}, o);
        }
    }
    if (!findings.isEmpty())
        return findings;

    for (qsizetype n = 0; n < contests.size(); ++n) {
        Contest &k = contests[n];
        const auto a = outcomes.find({k.deskA, int(n)});
        const auto b = outcomes.find({k.deskB, int(n)});
        const QString what = u"%1 of %2 (desks %3: %4 %5, %6: %7 %8)"_s.arg(contestName(k.kind), k.key.toArg())
                                 .arg(k.deskA + 1)
                                 .arg(actionName(k.actionA), a == outcomes.end() ? u"-"_s : outcomeName(*a))
                                 .arg(k.deskB + 1)
                                 .arg(actionName(k.actionB), b == outcomes.end() ? u"-"_s : outcomeName(*b));
        if (a == outcomes.end() || b == outcomes.end()) {
            findings << what + u": a desk did not say how it ended"_s;
            continue;
        }
        ++tally.contests;
        k.outcomeA = *a;
        k.outcomeB = *b;
        const bool stoodA = k.outcomeA == ActOutcome::Stood;
        const bool stoodB = k.outcomeB == ActOutcome::Stood;
        for (const ActOutcome o : {k.outcomeA, k.outcomeB}) {
            if (o == ActOutcome::EngineText) {
                ++tally.engineText[contestName(k.kind)];
                findings << what + u": the losing desk was told in the engine's words"_s;
            }
            else if (o != ActOutcome::Stood)
                ++tally.told[outcomeName(o)];
        }
        const bool exists = documentExists(db, k.kind.kind, k.kind.first, k.key, fixture);
        // A delete (or a locker's return) that stood ends the document.
        const bool endStood = (ends(k.actionA) && stoodA) || (ends(k.actionB) && stoodB);
        if (exists == endStood)
            findings << what + (exists ? u": the document is still there"_s : u": the document is gone"_s);
        if (!stoodA && !stoodB) {
            findings << what + u": neither stood"_s;
        } else if (ends(k.actionA) != ends(k.actionB)) {
            // An edit against an end: the end stood and the edit landed
            // before it or was told, or the end was told and the edit stood.
            if (stoodA && stoodB)
                ++tally.editBeforeDelete;
        } else if (stoodA && stoodB) {
            // Two edits, or two ends: one stands, the other desk is told.
            if (k.kind.oneWinner)
                findings << what + u": both stood"_s;
            else
                ++tally.unwarned[contestName(k.kind)];
        }
    }
    return findings;
}


int runParent(const fb::ConnectParams &params, const QString &passwordFile, int desks, int rounds, quint32 seed)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    fb::Attachment db;
    try {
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
    out << u"%1 desks x %2 rounds on %3, day %4, members %5, seed %6\n"_s.arg(desks)
               .arg(rounds)
               .arg(params.database, fixture.day.toString(Qt::ISODate))
               .arg(fixture.toArg().section(u';', 0, 0))
               .arg(seed);
    out.flush();

    QElapsedTimer clock;
    clock.start();
    QRandomGenerator random(seed);
    std::vector<DeskProcess> running(static_cast<size_t>(desks));
    for (int i = 0; i < desks; ++i) {
        auto &p = running[size_t(i)];
        p.process = std::make_unique<QProcess>();
        p.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.process->start(QCoreApplication::applicationFilePath(),
                         {u"--desk"_s, QString::number(i + 1), u"--server"_s, params.database, u"--user"_s, params.user,
                          u"--password-file"_s, passwordFile, u"--fixture"_s, fixture.toArg(), u"--rounds"_s,
                          QString::number(rounds), u"--seed"_s, QString::number(random.generate())});
    }
    // All desks start saving at once.
    for (auto &p : running) {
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
        if (!waitForLine(p, "rounds-done", 300000)) {
            err << u"FAILED: desk %1 ended with status %2 before the end of its rounds\n"_s.arg(i + 1).arg(
                p.process->exitCode());
            desksOk = false;
            continue;
        }
        QStringList lines = QString::fromUtf8(p.output.left(p.output.indexOf("rounds-done\n")))
                                .split(u'\n', Qt::SkipEmptyParts);
        p.output.remove(0, p.output.indexOf("rounds-done\n") + 12);
        lines.removeAll(u"ready"_s);
        for (auto it = lines.begin(); it != lines.end();) {
            if (it->startsWith(u"retries "_s)) {
                retries += it->section(u' ', 1).toLongLong();
                it = lines.erase(it);
            } else {
                ++it;
            }
        }
        if (!total.addLines(lines)) {
            err << u"FAILED: desk %1 reported what it saved in lines that do not read\n"_s.arg(i + 1);
            desksOk = false;
        }
    }
    if (!desksOk)
        return 1;
    const double seconds = double(clock.elapsed()) / 1000.0;

    QStringList findings;
    QList<int> members = fixture.members;
    members << fixture.visitMember;
    findings << checkPartialDocuments(db, fixture) << checkMemberTotals(db, members) << checkCodes(db, fixture.day);

    // The totals as stored are what the desks say they saved (the members
    // started at 0).
    const QMap<int, MemberMoves> stored = storedTotals(db, fixture.members);
    for (int m : fixture.members) {
        const MemberMoves s = stored.value(m);
        const MemberMoves d = total.members.value(m);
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
        st.set(u"d0"_s, fixture.day.startOfDay()).set(u"d1"_s, fixture.day.addDays(1).startOfDay());
        fb::ResultSet rs = st.query();
        while (rs.next())
            codes << rs.value(0).toText();
        rs.close();
        tr.commit();
        return codes;
    };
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

    // The contests on the documents the rounds stored, then the documents
    // and totals checked again.
    ContestTally tally;
    if (desks >= 2 && findings.isEmpty()) {
        DeletedParts deleted;
        findings << runContests(db, fixture, running, seed, tally, deleted);
        findings << checkPartialDocuments(db, fixture, deleted)
                 << checkMemberTotals(db, members, LastOrder::NotBefore) << checkCodes(db, fixture.day);
    } else {
        for (auto &p : running) {
            p.process->closeWriteChannel();
            p.process->waitForFinished(60000);
        }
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
    if (!refused.isEmpty())
        out << u"refused with a lock conflict after the service's own runs again (the screen shows the error): "_s
            << refused.join(u", "_s) << u'\n';
    if (tally.contests > 0) {
        QStringList told, unwarned;
        for (auto it = tally.told.begin(); it != tally.told.end(); ++it)
            told << u"%1 %2"_s.arg(it.key()).arg(it.value());
        for (auto it = tally.unwarned.begin(); it != tally.unwarned.end(); ++it)
            unwarned << u"%1 %2"_s.arg(it.key()).arg(it.value());
        out << u"contests of two desks on one document: %1, the other desk told: %2; an edit landed before the "
               "delete that took it: %3\n"_s.arg(tally.contests)
                   .arg(told.isEmpty() ? u"none"_s : told.join(u", "_s))
                   .arg(tally.editBeforeDelete);
        if (!unwarned.isEmpty())
            out << u"both stood, the later overwriting the earlier untold (the store keeps no opened figures): "_s
                << unwarned.join(u", "_s) << u'\n';
        QStringList engine;
        for (auto it = tally.engineText.begin(); it != tally.engineText.end(); ++it)
            engine << u"%1 %2"_s.arg(it.key()).arg(it.value());
        if (!engine.isEmpty())
            out << u"told in the engine's words, not the kind's gone text (nothing of it stood): "_s
                << engine.join(u", "_s) << u'\n';
    }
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
