/*
 * Rents lockers out to members, changes the terms of a rental, takes lockers back into the history
 * and removes history entries. load gives a snapshot of a rental; change and giveBack get it back
 * as opened and repeat its key figures in the WHERE clause, so a rental that no longer matches
 * them ends in LockerChangedError. The overloads with a transaction do the work and leave the
 * commit to the caller, while those without one wrap them in committedWithRetry. Renting, changing
 * and removing also move the member's totals, in the same transaction as the locker's row.
 */
#include "lockers/Lockers.h"

#include "members/MemberTotals.h"
#include "store/DateText.h"
#include "store/StorableAmount.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageSize = 200;

// An unset date is stored as NULL.
fb::Value nullIfEmpty(const QDate &date)
{
    return date.isValid() ? fb::Value(date) : fb::Value();
}

// What the member's totals follow of a rental: the rent, the amount owing and
// the points used; a locker earns nothing.
SaleFigures figuresOf(Money rent, Money miPay, Money usePoint)
{
    SaleFigures f;
    f.saleAmount = rent;
    f.unpaid = miPay;
    f.used = usePoint;
    return f;
}

// The rental's figures: the deposit, and the rent as the sale with its payment.
void checkAmounts(const LockerRentalEntry &e)
{
    requireStorableAmount(u"보증금"_s, e.deposit);
    requireStorablePayment({e.rent, e.cash, e.card, e.etc, e.usePoint, e.miPay, Money()});
}

// The terms of a rental, bound by the same names in the rent and the change.
void bindTerms(fb::Statement &st, const LockerRentalEntry &e)
{
    // The UPDATE texts of rent and change must both contain each of these nine names, so a new
    // term goes into the two statements and this function together.
    st.set(u"LKSTARTDATE"_s, nullIfEmpty(e.start))
        .set(u"LKENDDATE"_s, nullIfEmpty(e.end))
        .set(u"LKDEPOSIT"_s, e.deposit.roundedToUnits())
        .set(u"LKRENTPAY"_s, e.rent.roundedToUnits())
        .set(u"LKCASHPAY"_s, e.cash.roundedToUnits())
        .set(u"LKCARDPAY"_s, e.card.roundedToUnits())
        .set(u"LKETCPAY"_s, e.etc.roundedToUnits())
        .set(u"LKUSEPOINT"_s, e.usePoint.roundedToUnits())
        .set(u"LKMIPAY"_s, e.miPay.roundedToUnits());
}

// The condition that the locker still holds the rental the dialog opened:
// same row, still rented, same member, same time of rental, and the figures
// the member's totals were moved by.
const QString kSameRental = u" WHERE LKUSEDIDNO = :openedId AND LKUSED = 1 AND LKCUSTIDNO = :openedCust "
                            "AND LKDATETIME IS NOT DISTINCT FROM :openedTime "
                            "AND COALESCE(LKRENTPAY, 0) = :openedRent AND COALESCE(LKUSEPOINT, 0) = :openedPoint "
                            "AND COALESCE(LKMIPAY, 0) = :openedMiPay"_s;

// Binds the six parameters of kSameRental. An invalid time is bound as NULL, which matches a NULL
// column only through IS NOT DISTINCT FROM; with = it would never match. If the dialog opened a
// rent of 30000 and another desk has since stored 25000, the condition finds no row and the
// caller's execute returns 0.
void bindOpened(fb::Statement &st, const LockerRental &opened)
{
    st.set(u"openedId"_s, opened.usedId)
        .set(u"openedCust"_s, opened.custId)
        .set(u"openedTime"_s, opened.dateTime.isValid() ? fb::Value(opened.dateTime) : fb::Value())
        .set(u"openedRent"_s, opened.rentpay)
        .set(u"openedPoint"_s, opened.usePoint)
        .set(u"openedMiPay"_s, opened.miPay);
}

} // namespace

LockerChangedError::LockerChangedError() : std::runtime_error(message().toStdString()) {}

QString LockerChangedError::message()
{
    return u"다른 곳에서 이미 대여하거나 변경한 사물함입니다.\r\n\r\n사물함 현황을 다시 확인하세요."_s;
}

Lockers::Lockers(const fb::Attachment &db) : m_db(db) {}

QList<LockerKindChoice> Lockers::kindsInUse() const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT LKCODEIDNO, LOCKERNAME FROM TB_LOCKERCODE WHERE  LCUYN = 0 ORDER BY LKCODEIDNO"_s);
    auto rs = st.query();
    QList<LockerKindChoice> kinds;
    while (rs.next())
        kinds.append({rs.value(0).toInt(), rs.value(1).toText()});
    rs.close();
    tr.commit();
    return kinds;
}

LockerPage Lockers::page(int code, int first) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // A free locker has no member to join; the left join keeps it in the page with an empty name.
    fb::Statement st(tr, u"SELECT LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKSTARTDATE, LKENDDATE, LKDEPOSIT, LKUSED, "
                         "LCDEPOSIT, LCRENTPAY, LCQTY, LOCKERNAME, CUSTNAME FROM TB_LOCKERUSED "
                         "LEFT JOIN TB_LOCKERCODE ON LKCODE = LKCODEIDNO "
                         "LEFT JOIN TB_CUSTOMER ON LKCUSTIDNO = CUSTOMERIDNO "
                         "WHERE LKCODE = :LKCODE ORDER BY LKNUMBER ROWS :cPosition TO :ePosition"_s);
    // ROWS counts from 1 and includes both ends: first = 1 gives rows 1 to 200, first = 201 gives
    // 201 to 400. These are positions in the sorted result, not locker numbers.
    st.set(u"LKCODE"_s, code).set(u"cPosition"_s, first).set(u"ePosition"_s, first + kPageSize - 1);
    auto rs = st.query();
    LockerPage page;
    bool firstRow = true;
    while (rs.next()) {
        const auto v = [&rs](const QString &column) -> const fb::Value & { return rs.value(column); };
        // The kind's data is repeated in each row, so the first one is enough. A page without rows
        // leaves name, amounts and count at their defaults.
        if (firstRow) {
            page.name = v(u"LOCKERNAME"_s).toText();
            page.deposit = v(u"LCDEPOSIT"_s).toMoney();
            page.rentpay = v(u"LCRENTPAY"_s).toMoney();
            page.count = v(u"LCQTY"_s).toInt();
            firstRow = false;
        }
        LockerCell cell;
        cell.number = v(u"LKNUMBER"_s).toInt();
        cell.used = v(u"LKUSED"_s).toBool();
        cell.custId = v(u"LKCUSTIDNO"_s).toInt();
        cell.custName = v(u"CUSTNAME"_s).toText();
        cell.start = v(u"LKSTARTDATE"_s).toDate();
        cell.end = v(u"LKENDDATE"_s).toDate();
        page.cells.append(cell);
    }
    rs.close();
    tr.commit();
    return page;
}

std::optional<LockerRental> Lockers::load(int code, int number) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT LKUSEDIDNO, LKCUSTIDNO, LKCODE, LKNUMBER, LKDATETIME, LKSTARTDATE, LKENDDATE, "
                         "LKDEPOSIT, LKRENTPAY, LKCASHPAY, LKCARDPAY, LKETCPAY, LKUSEPOINT, LKMIPAY, LKBONUSPOINT, "
                         "LKUSED, CUSTNAME, BONUSPOINT FROM TB_LOCKERUSED "
                         "LEFT JOIN TB_CUSTOMER ON LKCUSTIDNO = CUSTOMERIDNO "
                         "WHERE LKNUMBER = :LKNUMBER AND LKCODE = :LKCODE"_s);
    st.set(u"LKNUMBER"_s, number).set(u"LKCODE"_s, code);
    auto rs = st.query();
    // No value means that the kind has no locker of that number. A free locker is returned as
    // well, with used false, so the caller has to look at that flag.
    if (!rs.next())
        return std::nullopt;
    const auto v = [&rs](const QString &column) -> const fb::Value & { return rs.value(column); };
    LockerRental r;
    r.usedId = v(u"LKUSEDIDNO"_s).toInt();
    r.custId = v(u"LKCUSTIDNO"_s).toInt();
    r.custName = v(u"CUSTNAME"_s).toText();
    r.code = v(u"LKCODE"_s).toInt();
    r.number = v(u"LKNUMBER"_s).toInt();
    r.dateTime = v(u"LKDATETIME"_s).toDateTime();
    r.start = v(u"LKSTARTDATE"_s).toDate();
    r.end = v(u"LKENDDATE"_s).toDate();
    r.deposit = v(u"LKDEPOSIT"_s).toMoney();
    r.rentpay = v(u"LKRENTPAY"_s).toMoney();
    r.cash = v(u"LKCASHPAY"_s).toMoney();
    r.card = v(u"LKCARDPAY"_s).toMoney();
    r.etc = v(u"LKETCPAY"_s).toMoney();
    r.usePoint = v(u"LKUSEPOINT"_s).toMoney();
    r.miPay = v(u"LKMIPAY"_s).toMoney();
    r.bonusPoint = v(u"LKBONUSPOINT"_s).toMoney();
    r.used = v(u"LKUSED"_s).toBool();
    // The member's own point balance, unlike bonusPoint above, which belongs to the rental.
    r.memberBonusPoint = v(u"BONUSPOINT"_s).toMoney();
    rs.close();
    tr.commit();
    return r;
}

// Takes the locker with a conditional update: LKUSED = 0 in the WHERE clause lets the first desk
// win, and a second one updates no row and gets LockerChangedError. A locker number that does not
// exist ends the same way.
void Lockers::rent(fb::Transaction &tr, int code, int number, const LockerRentalEntry &entry,
                   const QDateTime &now) const
{
    checkAmounts(entry);
    fb::Statement st(tr, u"UPDATE TB_LOCKERUSED SET LKDATETIME = :LKDATETIME, LKYOIL = :LKYOIL, "
                         "LKCUSTIDNO = :LKCUSTIDNO, LKSTARTDATE = :LKSTARTDATE, LKENDDATE = :LKENDDATE, "
                         "LKDEPOSIT = :LKDEPOSIT, LKRENTPAY = :LKRENTPAY, LKCASHPAY = :LKCASHPAY, "
                         "LKCARDPAY = :LKCARDPAY, LKETCPAY = :LKETCPAY, LKUSEPOINT = :LKUSEPOINT, LKBONUSPOINT = 0, "
                         "LKMIPAY = :LKMIPAY, LKUSED = 1 "
                         "WHERE LKCODE = :LKCODE AND LKNUMBER = :LKNUMBER AND LKUSED = 0"_s);
    st.set(u"LKDATETIME"_s, toSeconds(now))
        .set(u"LKYOIL"_s, WeekdayLetter(now.date()))
        .set(u"LKCUSTIDNO"_s, entry.custId)
        .set(u"LKCODE"_s, code)
        .set(u"LKNUMBER"_s, number);
    bindTerms(st, entry);
    if (st.execute() == 0)
        throw LockerChangedError();
    // Reached only once the locker has been won, and run in the same transaction, so the rental
    // and the member's totals are committed or dropped together.
    applyMemberTotals(tr, entry.custId,
                      newSaleChange(SaleKind::Locker, figuresOf(entry.rent, entry.miPay, entry.usePoint), now.date(),
                                    QDate()));
}

// The time is passed in rather than read here, so a repeated attempt stores the same one as the
// first.
void Lockers::rent(int code, int number, const LockerRentalEntry &entry, const QDateTime &now) const
{
    // The totals are shared with other desks: an update conflict runs the
    // whole rent again, and then the locker's state decides.
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { rent(tr, code, number, entry, now); });
}

// Rewrites the terms only: member, weekday and LKDATETIME are left alone. After a change of rent,
// points or unpaid amount the old snapshot no longer matches, so the rental has to be loaded again
// before the next change or return.
void Lockers::change(fb::Transaction &tr, const LockerRental &opened, const LockerRentalEntry &entry) const
{
    checkAmounts(entry);
    fb::Statement st(tr, u"UPDATE TB_LOCKERUSED SET LKSTARTDATE = :LKSTARTDATE, LKENDDATE = :LKENDDATE, "
                         "LKDEPOSIT = :LKDEPOSIT, LKRENTPAY = :LKRENTPAY, LKCASHPAY = :LKCASHPAY, "
                         "LKCARDPAY = :LKCARDPAY, LKETCPAY = :LKETCPAY, LKUSEPOINT = :LKUSEPOINT, LKBONUSPOINT = 0, "
                         "LKMIPAY = :LKMIPAY"_s
                             + kSameRental);
    bindTerms(st, entry);
    bindOpened(st, opened);
    if (st.execute() == 0)
        throw LockerChangedError();
    // The totals moved are those of the member in the opened rental, not of entry.custId. The old
    // figures come from the snapshot, and the update above has just proved that they are the
    // stored ones.
    applyMemberTotals(tr, opened.custId,
                      editSaleChange(SaleKind::Locker, figuresOf(opened.rentpay, opened.miPay, opened.usePoint),
                                     figuresOf(entry.rent, entry.miPay, entry.usePoint), QDate(), QDate()));
}

void Lockers::change(const LockerRental &opened, const LockerRentalEntry &entry) const
{
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { change(tr, opened, entry); });
}

// Moves a rental from the locker's row into TB_LOCKERSALES. Member, kind, number and time of
// rental come from opened, the dates and amounts from shown. The member's totals are not touched
// here; rent and change are what book a rental's figures.
void Lockers::giveBack(fb::Transaction &tr, const LockerRental &opened, const LockerRentalEntry &shown,
                       const QDateTime &now) const
{
    // Freeing the locker first also proves it still holds the rental; its
    // dates and LKDATETIME stay as they were.
    fb::Statement freeIt(tr, u"UPDATE TB_LOCKERUSED SET LKYOIL = '', LKCUSTIDNO = 0, LKDEPOSIT = 0, LKRENTPAY = 0, "
                             "LKCASHPAY = 0, LKCARDPAY = 0, LKETCPAY = 0, LKUSEPOINT = 0, LKBONUSPOINT = 0, "
                             "LKMIPAY = 0, LKUSED = 0"_s
                                 + kSameRental);
    bindOpened(freeIt, opened);
    if (freeIt.execute() == 0)
        throw LockerChangedError();

    fb::Statement history(tr, u"INSERT INTO TB_LOCKERSALES (LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSYOIL, LSCODE, "
                              "LSNUMBER, LSSTARTDATE, LSENDDATE, LSREDATETIME, LSDEPOSIT, LSPAY, LSCASHPAY, LSCARDPAY, "
                              "LSETCPAY, LSUSEPOINT, LSMIPAY, LSBONUSPOINT) VALUES (GEN_ID(GEN_TB_LOCKERSALES_IDNO, 1), "
                              ":LSCUSTIDNO, :LSDATETIME, :LSYOIL, :LSCODE, :LSNUMBER, :LSSTARTDATE, :LSENDDATE, "
                              ":LSREDATETIME, :LSDEPOSIT, :LSPAY, :LSCASHPAY, :LSCARDPAY, :LSETCPAY, :LSUSEPOINT, "
                              ":LSMIPAY, 0)"_s);
    // The weekday is worked out again from the rental time, since load does not read it and the
    // update above has emptied LKYOIL.
    history.set(u"LSCUSTIDNO"_s, opened.custId)
        .set(u"LSDATETIME"_s, opened.dateTime.isValid() ? fb::Value(opened.dateTime) : fb::Value())
        .set(u"LSYOIL"_s, WeekdayLetter(opened.dateTime.date()))
        .set(u"LSCODE"_s, opened.code)
        .set(u"LSNUMBER"_s, opened.number)
        .set(u"LSSTARTDATE"_s, nullIfEmpty(shown.start))
        .set(u"LSENDDATE"_s, nullIfEmpty(shown.end))
        .set(u"LSREDATETIME"_s, toSeconds(now))
        .set(u"LSDEPOSIT"_s, shown.deposit.roundedToUnits())
        .set(u"LSPAY"_s, shown.rent.roundedToUnits())
        .set(u"LSCASHPAY"_s, shown.cash.roundedToUnits())
        .set(u"LSCARDPAY"_s, shown.card.roundedToUnits())
        .set(u"LSETCPAY"_s, shown.etc.roundedToUnits())
        .set(u"LSUSEPOINT"_s, shown.usePoint.roundedToUnits())
        .set(u"LSMIPAY"_s, shown.miPay.roundedToUnits());
    history.execute();
}

void Lockers::giveBack(const LockerRental &opened, const LockerRentalEntry &shown, const QDateTime &now) const
{
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) { giveBack(tr, opened, shown, now); });
}

// The last day of a one-month rental with its first day counted: 15 March goes to 15 April and
// then back to 14 April, and 31 January ends on 27 February in a common year.
QDate Lockers::proposedEnd(const QDate &start)
{
    // addMonths keeps the day where the next month has it and takes the
    // month's last day otherwise (31 January → 28 February).
    return start.addMonths(1).addDays(-1);
}

// Deletes a finished rental from the history and takes its figures out of the member's totals. An
// operator below the required level is refused before the database is touched.
void Lockers::removeRental(int lockerSalesId, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // WITH LOCK holds the row until the transaction ends, so the figures read here are still
        // those of the row deleted below.
        fb::Statement st(tr, u"SELECT COALESCE(LSCUSTIDNO, 0), LSPAY, LSMIPAY, LSBONUSPOINT, LSUSEPOINT "
                             "FROM TB_LOCKERSALES WHERE LKSALESIDNO = :ID WITH LOCK"_s);
        st.set(u"ID"_s, lockerSalesId);
        auto rs = st.query();
        if (!rs.next())
            throw fb::Error(rentalGoneText());
        const int custNo = rs.value(0).toInt();
        SaleFigures stored;
        stored.saleAmount = rs.value(1).toMoney();
        stored.unpaid = rs.value(2).toMoney();
        stored.earned = rs.value(3).toMoney();
        stored.used = rs.value(4).toMoney();
        rs.close();
        fb::Statement del(tr, u"DELETE FROM TB_LOCKERSALES WHERE LKSALESIDNO = :ID"_s);
        del.set(u"ID"_s, lockerSalesId);
        del.execute();
        // A missing member number reads as 0 through COALESCE; such a rental has no totals to
        // correct.
        if (custNo >= 1)
            applyMemberTotals(tr, custNo, deleteSaleChange(SaleKind::Locker, stored));
    });
}

QString Lockers::rentalGoneText()
{
    return u"사물함 매출을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

// Frees the member's lockers and deletes the member's locker history inside the caller's
// transaction; it neither commits nor retries, and it adjusts no totals. custNo must be a real
// member: a locker given back carries LKCUSTIDNO 0, so 0 would match those lockers and any history
// stored under 0.
void Lockers::releaseAllOfMember(fb::Transaction &tr, int custNo)
{
    // Unlike giveBack, this writes no history row. The dates and LKDATETIME of the lockers stay as
    // they were.
    fb::Statement held(tr, u"UPDATE TB_LOCKERUSED SET LKYOIL = '', LKCUSTIDNO = 0, LKDEPOSIT = 0, LKRENTPAY = 0, "
                           "LKCASHPAY = 0, LKCARDPAY = 0, LKETCPAY = 0, LKUSEPOINT = 0, LKBONUSPOINT = 0, LKMIPAY = 0, "
                           "LKUSED = 0 WHERE LKCUSTIDNO = :CUST"_s);
    held.set(u"CUST"_s, custNo);
    held.execute();
    fb::Statement history(tr, u"DELETE FROM TB_LOCKERSALES WHERE LSCUSTIDNO = :CUST"_s);
    history.set(u"CUST"_s, custNo);
    history.execute();
}
