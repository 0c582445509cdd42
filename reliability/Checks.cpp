/*
 * Reads the stored documents with read-only queries and returns a line of text for each breach of
 * the rules that tie rows together, so an empty list means that none was found. Most rules are
 * queries written to return only offending rows, which findRows turns into messages. Member totals
 * are instead added up per member from several document tables and compared here with the stored
 * figures. Two functions return plain figures rather than findings. Each query runs in its own
 * transaction, so a check made of several queries needs a database that nobody writes to
 * meanwhile.
 */
#include "Checks.h"

#include "store/DocumentCodes.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Rows of a read-only query, each as text joined by ", " for the messages.
QList<std::vector<fb::Value>> rowsOf(const fb::Attachment &db, const QString &sql,
                                      const QList<std::pair<QString, fb::Value>> &params = {})
{
    // Every call opens its own read-committed transaction and therefore sees what is committed by
    // then. The rows are collected in a list, so callers can use them after the transaction has
    // ended.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    for (const auto &[name, value] : params)
        st.set(name, value);
    QList<std::vector<fb::Value>> rows;
    fb::ResultSet rs = st.query();
    while (rs.next())
        rows << rs.row();
    // The result set belongs to the transaction, so it is closed before the commit.
    rs.close();
    tr.commit();
    return rows;
}

// A null is spelled out so that a message shows a missing value apart from an empty one.
// checkCodes also relies on this: a null code becomes "NULL" and fails its pattern.
QString text(const fb::Value &v)
{
    if (v.isNull())
        return u"NULL"_s;
    return v.toText();
}

// A row of 12, null and 500 becomes "12, NULL, 500". The values carry no labels, so the message in
// front has to name the columns in the order of the SELECT.
QString joined(const std::vector<fb::Value> &row)
{
    QStringList parts;
    for (const fb::Value &v : row)
        parts << text(v);
    return parts.join(u", "_s);
}

// A finding for every row the query returns.
void findRows(QStringList &out, const fb::Attachment &db, const QString &what, const QString &sql,
              const QList<std::pair<QString, fb::Value>> &params = {})
{
    for (const auto &row : rowsOf(db, sql, params))
        out << what + u": "_s + joined(row);
}

// What the documents of one member add up to, gathered over several tables. lastOrder stays
// invalid until a dated document is met.
struct Sums
{
    Money tot, misu, bonus;
    qint64 issued = 0, ord = 0;
    QDate lastOrder;
};

// The first column of the query must be the member's id. The entry is created when an id is first
// met and added to afterwards, so calls for different tables build up the same sums.
void addSums(QMap<int, Sums> &sums, const fb::Attachment &db, const QString &sql,
             const std::function<void(Sums &, const std::vector<fb::Value> &)> &add)
{
    for (const auto &row : rowsOf(db, sql))
        add(sums[row[0].toInt()], row);
}

// Makes the inside of an SQL IN list: 3, 7 and 9 give "3,7,9". An empty list would leave "IN ()",
// which is not valid SQL, so callers need at least one member.
QString membersIn(const QList<int> &members)
{
    QStringList ids;
    for (int m : members)
        ids << QString::number(m);
    return ids.join(u',');
}

} // namespace

// Looks for documents of which only some rows or figures were stored. The day runs from its start
// up to, but not including, the start of the next. Cash-book batches and visits named in deleted
// are left out of the findings, since their rows may rightly be fewer.
QStringList checkPartialDocuments(const fb::Attachment &db, const Fixture &fixture, const DeletedParts &deleted)
{
    // Only the documents of the fixture: its day, its members, its lockers
    // (a server database holds other rows too).
    const QList<std::pair<QString, fb::Value>> day = {{u"d0"_s, fixture.day.startOfDay()},
                                                      {u"d1"_s, fixture.day.addDays(1).startOfDay()}};
    // Lines without their header have no document to take a date from, so they are found by the
    // first eight characters of their code, which the codes of one day share.
    const QList<std::pair<QString, fb::Value>> prefix = {{u"p"_s, FormatDocumentCode(fixture.day, 0).left(8)}};
    QList<int> allMembers = fixture.members;
    allMembers << fixture.visitMember;
    const QString members = membersIn(allMembers);
    // In the header queries below, LEFT JOIN keeps a document with no lines at all, which then
    // counts 0. The highest line number is compared as well as the count: three lines numbered 1,
    // 2 and 4 match an item count of 3 but are still reported. Purchases compare with the
    // truncated sum, so lines adding up to 1000.6 agree with a BUYPAY of 1000.
    QStringList out;
    // Goods sales: SITEMS lines numbered 1..SITEMS, their amounts summing to
    // the sale amount.
    findRows(out, db, u"goods sale whose lines are missing or do not add up (SALECODE, SITEMS, lines, SSALEPAY, "
                      "sum of lines)"_s,
             u"SELECT S.SALECODE, S.SITEMS, COUNT(D.SDIDNO), S.SSALEPAY, COALESCE(SUM(D.SDSALEPAY), 0) "
             "FROM TB_SALES S LEFT JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE WHERE S.SGJONG = '판매' "
             "AND S.SDATETIME >= :d0 AND S.SDATETIME < :d1 GROUP BY S.SALECODE, S.SITEMS, S.SSALEPAY "
             "HAVING COUNT(D.SDIDNO) <> S.SITEMS OR COALESCE(SUM(D.SDSALEPAY), 0) <> S.SSALEPAY "
             "OR COALESCE(MAX(D.SDINDX), 0) <> S.SITEMS"_s,
             day);
    // TB_SALES holds payments on account beside the sales, told apart by SGJONG. Such a row must
    // have no items, no sale amount and no lines.
    findRows(out, db, u"payment on account with lines or a sale amount (SALECODE, SITEMS, SSALEPAY)"_s,
             u"SELECT S.SALECODE, S.SITEMS, S.SSALEPAY FROM TB_SALES S WHERE S.SGJONG <> '판매' "
             "AND S.SDATETIME >= :d0 AND S.SDATETIME < :d1 AND (S.SITEMS <> 0 OR S.SSALEPAY <> 0 OR EXISTS (SELECT 1 FROM TB_SALES_DETAIL D "
             "WHERE D.SDCODE = S.SALECODE))"_s,
             day);
    // The reverse of the header check, which starts from TB_SALES and so can't see lines whose
    // header is gone. Each code gives one finding with its number of lines.
    findRows(out, db, u"sale lines without their sale (SDCODE, lines)"_s,
             u"SELECT D.SDCODE, COUNT(*) FROM TB_SALES_DETAIL D WHERE NOT EXISTS (SELECT 1 FROM TB_SALES S "
             "WHERE S.SALECODE = D.SDCODE) AND D.SDCODE STARTING WITH :p GROUP BY D.SDCODE"_s,
             prefix);
    // Purchases and supplier payments.
    findRows(out, db, u"purchase whose lines are missing or do not add up (BCODE, BITEMS, lines, BUYPAY, "
                      "sum of lines)"_s,
             u"SELECT B.BCODE, B.BITEMS, COUNT(D.BDIDNO), B.BUYPAY, COALESCE(SUM(D.BDBUYPAY), 0) "
             "FROM TB_BUY B LEFT JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE "
             "WHERE B.BDATE >= :d0 AND B.BDATE < :d1 GROUP BY B.BCODE, B.BITEMS, B.BUYPAY "
             "HAVING COUNT(D.BDIDNO) <> B.BITEMS OR COALESCE(MAX(D.BDINDX), 0) <> B.BITEMS "
             "OR B.BUYPAY <> TRUNC(COALESCE(SUM(D.BDBUYPAY), 0))"_s,
             day);
    findRows(out, db, u"purchase lines without their purchase (BDCODE, lines)"_s,
             u"SELECT D.BDCODE, COUNT(*) FROM TB_BUY_DETAIL D WHERE NOT EXISTS (SELECT 1 FROM TB_BUY B "
             "WHERE B.BCODE = D.BDCODE) AND D.BDCODE STARTING WITH :p GROUP BY D.BDCODE"_s,
             prefix);
    // The cash book's batches of three.
    for (const auto &row : rowsOf(db, u"SELECT ACTBIGO, COUNT(*) FROM TB_ACCOUNT WHERE ACTBIGO STARTING WITH 'batch ' "
                                      "AND ACTDATETIME >= :d0 AND ACTDATETIME < :d1 GROUP BY ACTBIGO "
                                      "HAVING COUNT(*) <> 3"_s,
                                  day))
        if (!deleted.cashBatches.contains(text(row[0])))
            out << u"cash-book batch stored in part (ACTBIGO, entries): "_s + joined(row);
    // Visits of the visit member: two programs each, counted as one visit.
    for (const auto &row : rowsOf(db, u"SELECT PUDATETIME, COUNT(*), SUM(VISITCNT) FROM TB_PROGUSED "
                                      "WHERE PUCUSTIDNO = :c GROUP BY PUDATETIME "
                                      "HAVING COUNT(*) <> 2 OR SUM(VISITCNT) <> 1"_s,
                                  {{u"c"_s, fixture.visitMember}}))
        if (!deleted.visits.contains(row[0].toDateTime().toString(Qt::ISODate)))
            out << u"visit stored in part (PUDATETIME, rows, VISITCNT): "_s + joined(row);
    // A refunded program sale carries its refund; a paused one its pause.
    findRows(out, db, u"program sale refunded without its refund figures (PROGSALESIDNO, PGREFUNDPAY, "
                      "PGREFUNDDATE)"_s,
             u"SELECT PROGSALESIDNO, PGREFUNDPAY, PGREFUNDDATE FROM TB_PROGSALES WHERE PGSGJONG = '환불' "
             "AND PGSCUSTIDNO IN (%1) AND (PGREFUNDDATE IS NULL OR COALESCE(PGREFUNDPAY, 0) = 0)"_s.arg(members));
    // The counterpart of the check before it: together they require a refund amount on refunded
    // sales and none on the others. A null amount counts as 0 in both.
    findRows(out, db, u"program sale with a refund but not refunded (PROGSALESIDNO, PGSGJONG, PGREFUNDPAY)"_s,
             u"SELECT PROGSALESIDNO, PGSGJONG, PGREFUNDPAY FROM TB_PROGSALES WHERE PGSGJONG <> '환불' "
             "AND PGSCUSTIDNO IN (%1) AND COALESCE(PGREFUNDPAY, 0) <> 0"_s.arg(members));
    out << checkLockers(db, fixture);
    return out;
}

// Checks the lockers of the fixture's kind alone. A locker keeps one row whether it is rented or
// free; LKUSED tells which, and the other columns must agree with it.
QStringList checkLockers(const fb::Attachment &db, const Fixture &fixture)
{
    QStringList out;
    findRows(out, db, u"locker held by more or fewer rows than one (LKNUMBER, rows)"_s,
             u"SELECT LKNUMBER, COUNT(*) FROM TB_LOCKERUSED WHERE LKCODE = :k GROUP BY LKNUMBER "
             "HAVING COUNT(*) <> 1"_s,
             {{u"k"_s, fixture.lockerKind}});
    // Grouping can't show a number that has lost all its rows, so the distinct numbers are also
    // counted against those the fixture made. With one of 20 lockers gone, the message says 19
    // found, 20 made.
    const auto count = rowsOf(db, u"SELECT COUNT(DISTINCT LKNUMBER) FROM TB_LOCKERUSED WHERE LKCODE = :k"_s,
                              {{u"k"_s, fixture.lockerKind}});
    if (count.isEmpty() || count.front()[0].toInt() != fixture.lockers)
        out << u"lockers of kind %1: %2 found, %3 made"_s.arg(fixture.lockerKind)
                   .arg(count.isEmpty() ? 0 : count.front()[0].toInt())
                   .arg(fixture.lockers);
    // Nulls are read as 0, so an unset renter or rent is reported like a zero one. LKSTARTDATE is
    // tested but not printed: a finding whose printed values all look filled in points to it.
    findRows(out, db, u"rented locker without its renter or terms (LKNUMBER, LKCUSTIDNO, LKDATETIME, LKRENTPAY)"_s,
             u"SELECT LKNUMBER, LKCUSTIDNO, LKDATETIME, LKRENTPAY FROM TB_LOCKERUSED WHERE LKCODE = :k "
             "AND LKUSED = 1 AND (COALESCE(LKCUSTIDNO, 0) = 0 OR LKDATETIME IS NULL OR LKSTARTDATE IS NULL "
             "OR COALESCE(LKRENTPAY, 0) = 0)"_s,
             {{u"k"_s, fixture.lockerKind}});
    // A free locker must have its renter and figures at 0 or null. LKUSEPOINT is tested too but is
    // not among the printed columns.
    findRows(out, db, u"free locker still holding a renter or figures (LKNUMBER, LKCUSTIDNO, LKRENTPAY, LKMIPAY)"_s,
             u"SELECT LKNUMBER, LKCUSTIDNO, LKRENTPAY, LKMIPAY FROM TB_LOCKERUSED WHERE LKCODE = :k "
             "AND LKUSED = 0 AND (COALESCE(LKCUSTIDNO, 0) <> 0 OR COALESCE(LKRENTPAY, 0) <> 0 "
             "OR COALESCE(LKMIPAY, 0) <> 0 OR COALESCE(LKUSEPOINT, 0) <> 0)"_s,
             {{u"k"_s, fixture.lockerKind}});
    return out;
}

// Returns the totals as they stand in TB_CUSTOMER, with the amounts in whole units, and does no
// adding up of its own. A member without a row there has no entry in the map.
QMap<int, MemberMoves> storedTotals(const fb::Attachment &db, const QList<int> &members)
{
    QMap<int, MemberMoves> out;
    for (const auto &row : rowsOf(db, u"SELECT CUSTOMERIDNO, TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT, ORDCNT "
                                      "FROM TB_CUSTOMER WHERE CUSTOMERIDNO IN (%1)"_s.arg(membersIn(members)))) {
        MemberMoves &m = out[row[0].toInt()];
        m.totAmount = row[1].toMoney().wholeUnits();
        m.misuPay = row[2].toMoney().wholeUnits();
        m.bonusPoint = row[3].toMoney().wholeUnits();
        m.issuedCnt = row[4].toInt64();
        m.ordCnt = row[5].toInt64();
    }
    return out;
}

// Works out each total afresh from four document tables and compares it with the one kept in
// TB_CUSTOMER. The sums cover every member found in those tables; the list narrows only the final
// comparison. A listed member without a TB_CUSTOMER row gives no finding.
QStringList checkMemberTotals(const fb::Attachment &db, const QList<int> &members, LastOrder lastOrder)
{
    QMap<int, Sums> sums;
    // Keeps the later of two dates. An invalid date gives way to the first real one, and a null
    // changes nothing.
    const auto later = [](QDate &last, const fb::Value &v) {
        if (!v.isNull() && (!last.isValid() || v.toDate() > last))
            last = v.toDate();
    };
    // A refund lowers the amount but not the count: a sale of 100,000 with 30,000 refunded adds
    // 70,000 and still counts as one issued. A null refund is taken as 0, since otherwise the
    // difference would be null and SUM would skip the sale.
    addSums(sums, db,
            u"SELECT PGSCUSTIDNO, SUM(PGSSALEPAY - COALESCE(PGREFUNDPAY, 0)), SUM(PGSMIPAY), "
            "SUM(PGSBONUSPOINT - PGSUSEPOINT), COUNT(*), MAX(CAST(PGSDATETIME AS DATE)) FROM TB_PROGSALES "
            "GROUP BY PGSCUSTIDNO"_s,
            [&](Sums &s, const std::vector<fb::Value> &r) {
                s.tot += r[1].toMoney();
                s.misu += r[2].toMoney();
                s.bonus += r[3].toMoney();
                s.issued += r[4].toInt64();
                later(s.lastOrder, r[5]);
            });
    // Payments on account are summed here too. With 0 items they add nothing to the order count,
    // yet their unpaid amount, points and date still take part.
    addSums(sums, db,
            u"SELECT SCUSTIDNO, SUM(SSALEPAY), SUM(SMIPAY), SUM(SBONUSPOINT - SUSEPOINT), "
            "SUM(IIF(SITEMS >= 1, 1, 0)), MAX(CAST(SDATETIME AS DATE)) FROM TB_SALES GROUP BY SCUSTIDNO"_s,
            [&](Sums &s, const std::vector<fb::Value> &r) {
                s.tot += r[1].toMoney();
                s.misu += r[2].toMoney();
                s.bonus += r[3].toMoney();
                s.ord += r[4].toInt64();
                later(s.lastOrder, r[5]);
            });
    // Only lockers rented at present count here, and they affect neither the two counts nor the
    // last order date.
    addSums(sums, db,
            u"SELECT LKCUSTIDNO, SUM(LKRENTPAY), SUM(LKMIPAY), SUM(LKBONUSPOINT - LKUSEPOINT) FROM TB_LOCKERUSED "
            "WHERE LKUSED = 1 GROUP BY LKCUSTIDNO"_s,
            [&](Sums &s, const std::vector<fb::Value> &r) {
                s.tot += r[1].toMoney();
                s.misu += r[2].toMoney();
                s.bonus += r[3].toMoney();
            });
    // Added on top of the lockers in use, so a rental must stand in just one of the two tables; in
    // both, it would be summed twice.
    addSums(sums, db,
            u"SELECT LSCUSTIDNO, SUM(LSPAY), SUM(LSMIPAY), SUM(LSBONUSPOINT - LSUSEPOINT) FROM TB_LOCKERSALES "
            "GROUP BY LSCUSTIDNO"_s,
            [&](Sums &s, const std::vector<fb::Value> &r) {
                s.tot += r[1].toMoney();
                s.misu += r[2].toMoney();
                s.bonus += r[3].toMoney();
            });

    QStringList out;
    for (const auto &row : rowsOf(db, u"SELECT CUSTOMERIDNO, TOTAMOUNT, MISUPAY, BONUSPOINT, ISSUEDCNT, ORDCNT, "
                                      "LASTORDER FROM TB_CUSTOMER WHERE CUSTOMERIDNO IN (%1)"_s.arg(
                                          membersIn(members)))) {
        const int id = row[0].toInt();
        // A member with no documents gets an empty Sums here, so the stored counts must then be 0.
        const Sums s = sums.value(id);
        const auto money = [&](const QString &column, const fb::Value &stored, Money expected) {
            if (stored.toMoney() != expected)
                out << u"member %1: %2 is %3, its documents sum to %4"_s.arg(id).arg(column, stored.toMoney().display(),
                                                                               expected.display());
        };
        const auto count = [&](const QString &column, const fb::Value &stored, qint64 expected) {
            if (stored.toInt64() != expected)
                out << u"member %1: %2 is %3, its documents count %4"_s.arg(id).arg(column).arg(stored.toInt64()).arg(
                    expected);
        };
        money(u"TOTAMOUNT"_s, row[1], s.tot);
        money(u"MISUPAY"_s, row[2], s.misu);
        money(u"BONUSPOINT"_s, row[3], s.bonus);
        count(u"ISSUEDCNT"_s, row[4], s.issued);
        count(u"ORDCNT"_s, row[5], s.ord);
        const QDate last = row[6].isNull() ? QDate() : row[6].toDate();
        // Say the last document is of the 3rd. Exact accepts only the 3rd; otherwise the 5th
        // passes as well, while the 1st or a null fails. With no dated document, Exact wants
        // LASTORDER null and the looser rule accepts anything.
        const bool lastOrderHolds = lastOrder == LastOrder::Exact
            ? last == s.lastOrder
            : !s.lastOrder.isValid() || (last.isValid() && last >= s.lastOrder);
        if (!lastOrderHolds)
            out << u"member %1: LASTORDER is %2, its last document is of %3"_s.arg(id).arg(
                last.toString(Qt::ISODate), s.lastOrder.toString(Qt::ISODate));
    }
    return out;
}

// Checks codes from two sides: duplicates among the codes that begin with the day's prefix, then
// the form of the codes on documents dated that day. A document whose code carries another day's
// prefix is caught by the second.
QStringList checkCodes(const fb::Attachment &db, const QDate &day)
{
    QStringList out;
    const QString prefix = FormatDocumentCode(day, 0).left(8);
    const QList<std::pair<QString, QString>> tables = {
        {u"sales code"_s, u"SELECT SALECODE, COUNT(*) FROM TB_SALES WHERE SALECODE STARTING WITH :p "
                          "GROUP BY SALECODE HAVING COUNT(*) > 1"_s},
        {u"buy code"_s, u"SELECT BCODE, COUNT(*) FROM TB_BUY WHERE BCODE STARTING WITH :p "
                        "GROUP BY BCODE HAVING COUNT(*) > 1"_s},
    };
    for (const auto &[what, sql] : tables)
        findRows(out, db, what + u" given to more than one document (code, documents)"_s, sql, {{u"p"_s, prefix}});
    // At least 14 digits and nothing else: the eight of the day and six or more after them. Longer
    // codes pass.
    static const QRegularExpression shape(u"^\\d{14,}$"_s);
    for (const auto &row : rowsOf(db, u"SELECT SALECODE FROM TB_SALES WHERE CAST(SDATETIME AS DATE) = :d "
                                      "UNION ALL SELECT BCODE FROM TB_BUY WHERE CAST(BDATE AS DATE) = :d"_s,
                                  {{u"d"_s, day}})) {
        const QString code = text(row[0]);
        if (!shape.match(code).hasMatch() || !code.startsWith(prefix))
            out << u"document of %1 with the code %2"_s.arg(day.toString(Qt::ISODate), code);
    }
    return out;
}

// Counts the documents of one kind. Only lockers and visits are limited to the fixture; the other
// kinds count their whole table and include rows the fixture didn't make.
qint64 countDocuments(const fb::Attachment &db, DocKind kind, const Fixture &fixture)
{
    QString sql;
    QList<std::pair<QString, fb::Value>> params;
    switch (kind) {
    case DocKind::ProgramSale:
        // A sale that is refunded leaves this count and enters the next one. A paused sale that
        // isn't refunded is in neither.
        sql = u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSGJONG <> '환불' AND PGPAUSESTATE = 0"_s;
        break;
    case DocKind::PauseRefund:
        sql = u"SELECT COUNT(*) FROM TB_PROGSALES WHERE PGSGJONG = '환불'"_s;
        break;
    case DocKind::GoodsSale:
        sql = u"SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '판매'"_s;
        break;
    case DocKind::Payment:
        sql = u"SELECT COUNT(*) FROM TB_SALES WHERE SGJONG <> '판매'"_s;
        break;
    case DocKind::Locker:
        // Adds the rentals in TB_LOCKERSALES to the lockers in use. RDB$DATABASE is Firebird's
        // table of one row, so the sum comes back once.
        sql = u"SELECT (SELECT COUNT(*) FROM TB_LOCKERSALES WHERE LSCODE = :k) + (SELECT COUNT(*) FROM "
              "TB_LOCKERUSED WHERE LKCODE = :k AND LKUSED = 1) FROM RDB$DATABASE"_s;
        params << std::pair{u"k"_s, fb::Value(fixture.lockerKind)};
        break;
    case DocKind::Purchase:
        // Purchases and supplier payments share TB_BUY; the number of items separates them.
        sql = u"SELECT COUNT(*) FROM TB_BUY WHERE BITEMS > 0"_s;
        break;
    case DocKind::SupplierPayment:
        sql = u"SELECT COUNT(*) FROM TB_BUY WHERE BITEMS = 0"_s;
        break;
    case DocKind::CashBook:
        // Entries with the same ACTBIGO are one document, so a batch of three counts as 1.
        sql = u"SELECT COUNT(DISTINCT ACTBIGO) FROM TB_ACCOUNT"_s;
        break;
    case DocKind::Visit:
        // The programs used in one visit share its PUDATETIME and count once; two visits at the
        // same moment would also count as one.
        sql = u"SELECT COUNT(DISTINCT PUDATETIME) FROM TB_PROGUSED WHERE PUCUSTIDNO = :c"_s;
        params << std::pair{u"c"_s, fb::Value(fixture.visitMember)};
        break;
    }
    const auto rows = rowsOf(db, sql, params);
    return rows.isEmpty() ? 0 : rows.front()[0].toInt64();
}
