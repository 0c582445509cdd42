// pomibench (h): the desk's member search.

#include "BenchHarness.h"

#include "members/MemberSearch.h"

#include <random>

using namespace Qt::StringLiterals;

namespace {
// The rows the search screen shows first (TFrmFindCustomer::kFirstRows).
constexpr int kFirstScreenful = 60;
} // namespace

// (h) The desk's member search ("contains"), `runs` times per text after one
// warm-up: through the service and, in turn with it, the selection that reads
// every member, whose rows the service's must equal for every text. Then
// `texts` random texts of every kind, cut from the members' own values or
// made up, each searched both ways: the two must list the same rows. Returns
// the number of texts whose results differ.
int timeMemberSearch(QTextStream &out, const fb::Attachment &db, int runs, int texts)
{
    // The fixed texts come first, each checked for equal rows and then timed. The random texts
    // follow only when they are asked for.
    out << u"(h) member search, %1 runs each, the service and the reading of every member in turn\n"_s.arg(runs);
    const MemberSearch search(db);
    // A whole mobile number and a whole car number as members hold them.
    QString wholeHp = u"010-0000-0000"_s, wholeCar = u"00가0000"_s;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // The inner selection does not depend on the outer row, so the mobile and the car number
        // may come from different members. Both are taken in order of customer number, which gives
        // the same texts on each run over the same data. Without an active member that has a
        // mobile number there is no row at all, and both texts keep their made-up values.
        fb::Statement st(tr, u"SELECT FIRST 1 HP, (SELECT FIRST 1 CARNUMBER FROM TB_CUSTOMER"
                             u" WHERE CARNUMBER IS NOT NULL AND DORMANCY = 0 ORDER BY CUSTOMERIDNO)"
                             u" FROM TB_CUSTOMER WHERE HP IS NOT NULL AND DORMANCY = 0 ORDER BY CUSTOMERIDNO"_s);
        if (const auto row = st.executeReturning()) {
            // A null column leaves the made-up value in place, so the case is still searched with
            // a text of the usual shape.
            if (!(*row)[0].isNull())
                wholeHp = (*row)[0].toText();
            if (!(*row)[1].isNull())
                wholeCar = (*row)[1].toText();
        }
    }
    const struct
    {
        MemberSearchKind kind;
        QString name;
        QString text;
    } cases[] = {
        {MemberSearchKind::Phone, u"telephone, 2 digits"_s, u"37"_s},
        {MemberSearchKind::Phone, u"telephone, 3 digits"_s, u"123"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"1234"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"010-5"_s},
        {MemberSearchKind::Phone, u"telephone"_s, u"5678-1"_s},
        {MemberSearchKind::Phone, u"telephone, whole mobile"_s, wholeHp},
        {MemberSearchKind::Name, u"name, one syllable"_s, u"민"_s},
        {MemberSearchKind::Name, u"name, common surname"_s, u"김"_s},
        {MemberSearchKind::Name, u"name"_s, u"김민"_s},
        {MemberSearchKind::Name, u"name"_s, u"민준"_s},
        {MemberSearchKind::OfficeName, u"workplace, 2 characters"_s, u"센터"_s},
        {MemberSearchKind::OfficeName, u"workplace, 2 characters"_s, u"학교"_s},
        {MemberSearchKind::OfficeName, u"workplace, 1 character"_s, u"전"_s},
        {MemberSearchKind::CarNumber, u"car, 2 characters"_s, u"12"_s},
        {MemberSearchKind::CarNumber, u"car, whole number"_s, wholeCar},
    };
    // Counts one for each text whose two lists differ, however many rows are involved. It is the
    // function's return value.
    int differ = 0;
    for (const auto &c : cases) {
        {
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            // The lists are compared element by element, so the same rows in another order count
            // as a difference too. Both searches run in one transaction, and this check is kept
            // apart from the timings below.
            if (search.search(tr, c.kind, c.text) != search.scan(tr, c.kind, c.text)) {
                ++differ;
                out << u"    DIFFERENT: %1 \"%2\"\n"_s.arg(c.name, c.text);
            }
        }
        const Alternation a = alternate(
            runs, [&] { return int(search.search(c.kind, c.text).size()); },
            [&] {
                // The scan needs a transaction handed to it, so each call opens its own here,
                // inside the function that alternate runs.
                fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
                return int(search.scan(tr, c.kind, c.text).size());
            });
        // The first screenful the search screen shows before the rest (its
        // kFirstRows), in turn with the whole list.
        const Alternation first = alternate(
            runs, [&] { return int(search.search(c.kind, c.text, kFirstScreenful).size()); },
            [&] { return int(search.search(c.kind, c.text).size()); });
        // Only the first function's median is taken from the second comparison. The whole list's
        // median and the ratio come from the first one, where the counterpart is the reading of
        // every member.
        out << u"    %1 %2 rows  service median %3 ms  first screenful %4 ms  every member read median %5 ms"
               u"  ratio %6\n"_s
                   .arg(c.name + u" \""_s + c.text + u"\":"_s, -40)
                   .arg(a.rows, 6)
                   .arg(a.work.median, 7, 'f', 1)
                   .arg(first.work.median, 6, 'f', 1)
                   .arg(a.floor.median, 7, 'f', 1)
                   .arg(a.ratio(), 0, 'f', 2);
        out.flush();
    }
    // Without random texts the fixed cases alone decide the result.
    if (texts <= 0)
        return differ;

    // The members' own values, from a sample of rows spread over the table.
    QHash<int, QStringList> values;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // One customer number in 97 is taken. The column order matters to the loop below: 0 is the
        // name, 1 to 3 are the telephones, 4 is the workplace and 5 is the car number.
        fb::Statement st(tr, u"SELECT CUSTNAME, HOMETEL, HP, OFFICETEL, OFFICENAME, CARNUMBER FROM TB_CUSTOMER"
                             u" WHERE MOD(CUSTOMERIDNO, 97) = 1"_s);
        auto rs = st.query();
        while (rs.next()) {
            values[int(MemberSearchKind::Name)] << rs.value(0).toText();
            // The three telephone columns go into one pool because a telephone search has a single
            // kind, so that pool gets three entries per member.
            for (int c = 1; c <= 3; ++c)
                values[int(MemberSearchKind::Phone)] << rs.value(c).toText();
            values[int(MemberSearchKind::OfficeName)] << rs.value(4).toText();
            values[int(MemberSearchKind::CarNumber)] << rs.value(5).toText();
        }
    }
    // The fixed seed makes each run draw the same sequence, so with the same data and the same
    // number of texts a reported difference can be produced again.
    std::mt19937 random(20261218);
    // Gives an index from 0 to n - 1. The max keeps the upper bound from falling below 0, so n = 0
    // also gives 0 and not an invalid range.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(random)); };
    // Digits with the hyphen, Korean syllables, and characters that mean something in SQL: % and _
    // are wildcards of LIKE and ' ends a literal. The last set shows whether both searches take
    // such characters in the same way.
    const QString madeUp[] = {u"0123456789-"_s, u"김이박최정민준서연지수현우가나다"_s, u"%_\\' "_s};
    int compared = 0;
    QElapsedTimer all;
    all.start();
    for (const MemberSearchKind kind : {MemberSearchKind::Name, MemberSearchKind::Phone, MemberSearchKind::OfficeName,
                                        MemberSearchKind::CarNumber}) {
        QStringList pool = values.value(int(kind));
        // A null QString compares equal to an empty one, so this removes both. The cutting below
        // needs at least one character in the value it draws.
        pool.removeAll(QString());
        std::vector<double> pieceMs;
        // Each of the four kinds gets a quarter, rounded down: 10 texts give 2 per kind and 8 in
        // all, which is why the number compared is counted separately.
        for (int i = 0; i < texts / 4; ++i) {
            QString text;
            // Three texts in four are cut from the members' values and the fourth is made up. With
            // an empty pool all of them are made up.
            if (!pool.isEmpty() && i % 4 != 3) {
                const QString &from = pool[pick(int(pool.size()))];
                // The length is 1 to 8 but never more than the value has. For a value of 13
                // characters and a length of 3, the start is drawn from pick(11), 0 to 10, so the
                // piece always fits and is never shortened at the end.
                const int length = 1 + pick(std::min<int>(int(from.size()), 8));
                text = from.mid(pick(int(from.size()) - length + 1), length);
            } else {
                const QString &letters = madeUp[pick(3)];
                // Between 1 and 5 characters, all from the one set chosen above.
                for (int n = 1 + pick(5); n > 0; --n)
                    text += letters[pick(int(letters.size()))];
            }
            fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
            QElapsedTimer t;
            // The clock starts after the transaction is opened and is read before the scan, so the
            // figures cover the service's search alone.
            t.start();
            const QList<MemberSearchRow> found = search.search(tr, kind, text);
            pieceMs.push_back(msSince(t));
            const QList<MemberSearchRow> reference = search.scan(tr, kind, text);
            ++compared;
            if (found != reference) {
                ++differ;
                out << u"    DIFFERENT: kind %1 \"%2\": %3 rows, every member read %4 rows\n"_s.arg(int(kind))
                           .arg(text)
                           .arg(found.size())
                           .arg(reference.size());
            }
        }
        const Figures f = figuresOf(pieceMs);
        out << u"    random texts of kind %1: service median %2 ms  p95 %3 ms\n"_s.arg(int(kind))
                   .arg(f.median, 0, 'f', 1)
                   .arg(f.p95, 0, 'f', 1);
    }
    out << u"    %1 random texts compared with reading every member: %2 differ (%3 s)\n"_s.arg(compared)
               .arg(differ)
               .arg(double(all.elapsed()) / 1000.0, 0, 'f', 0);
    out.flush();
    return differ;
}
