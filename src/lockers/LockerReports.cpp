/*
 * Builds the queries behind the three locker reports and runs them through a GridTableReader. open
 * picks the statement for the selection, binds the period where there is one and returns the
 * reader; select reads that reader to the end into a table. The two reports on current rentals
 * share one statement, while the returns read the history table.
 */
#include "lockers/LockerReports.h"

#include "controls/GridRows.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The renter's columns, after the locker's.
const QString kMemberColumns = u"C.CUSTOMERIDNO, C.CUSTNAME, C.HOMETEL, C.HP, C.HOMEZIPCODE, C.HOMEJUSO1, "
                               "C.HOMEJUSO2, C.OFFICETEL, C.OFFICEEX, C.OFFICEZIPCODE, C.OFFICEJUSO1, "
                               "C.OFFICEJUSO2, C.EMAIL, C.DMSMS, C.DMEMAIL, C.DMPOST, C.DMTO"_s;

// The where text is appended straight after LKUSED = 1, so it is either empty or starts with "
// AND". The kind is inner joined here, while the returns use a left join and so keep a rental
// whose kind is gone, without a locker name.
QString rentedSelect(const QString &where)
{
    return u"SELECT LOCKER.*, "_s + kMemberColumns
        + u" FROM (SELECT U.LKUSEDIDNO, U.LKCUSTIDNO, U.LKDATETIME, U.LKYOIL, U.LKCODE, K.LOCKERNAME, "
          "U.LKNUMBER, U.LKSTARTDATE, U.LKENDDATE, U.LKDEPOSIT, U.LKRENTPAY "
          "FROM TB_LOCKERUSED U INNER JOIN TB_LOCKERCODE K ON U.LKCODE = K.LKCODEIDNO WHERE U.LKUSED = 1"_s
        + where
        + u") LOCKER LEFT JOIN TB_CUSTOMER C ON LOCKER.LKCUSTIDNO = C.CUSTOMERIDNO "
          "ORDER BY LOCKER.LKCODE, LOCKER.LKNUMBER, LOCKER.LKUSEDIDNO"_s;
}

// The return time as a half-open range of time stamps, so that the index on
// LSREDATETIME finds the rows.
const QString kReturnedSelect =
    u"SELECT LOCKER.*, "_s + kMemberColumns
    + u" FROM (SELECT S.LKSALESIDNO, S.LSCUSTIDNO, S.LSDATETIME, S.LSYOIL, S.LSCODE, K.LOCKERNAME, S.LSNUMBER, "
      "S.LSSTARTDATE, S.LSENDDATE, S.LSREDATETIME, S.LSDEPOSIT, S.LSPAY "
      "FROM TB_LOCKERSALES S LEFT JOIN TB_LOCKERCODE K ON S.LSCODE = K.LKCODEIDNO "
      "WHERE S.LSREDATETIME >= :SFROM AND S.LSREDATETIME < :EUNTIL) LOCKER "
      "LEFT JOIN TB_CUSTOMER C ON LOCKER.LSCUSTIDNO = C.CUSTOMERIDNO "
      "ORDER BY LOCKER.LSDATETIME DESC, LOCKER.LKSALESIDNO DESC"_s;

} // namespace

LockerReports::LockerReports(const fb::Attachment &db) : m_db(db) {}

GridTable LockerReports::select(int selection, QDate from, QDate to) const
{
    const auto reader = open(selection, from, to);
    return reader ? reader->readAll() : GridTable();
}

std::unique_ptr<GridTableReader> LockerReports::open(int selection, QDate from, QDate to) const
{
    QString sql;
    switch (selection) {
    case RentedNow:
        sql = rentedSelect(QString());
        break;
    case EndingInPeriod:
        // A rental without an end date is left out, since a comparison with NULL is never true.
        sql = rentedSelect(u" AND U.LKENDDATE >= :SDATE AND U.LKENDDATE <= :EDATE"_s);
        break;
    case ReturnedInPeriod:
        sql = kReturnedSelect;
        break;
    default:
        return {};
    }
    auto reader = std::make_unique<GridTableReader>(m_db, sql);
    fb::Statement &st = reader->statement();
    // RentedNow has no parameters to bind. For returns from 1 to 31 March the bounds are 1 March
    // 00:00 and 1 April 00:00, so 31 March 23:59 counts and 1 April 00:00 does not.
    if (selection == EndingInPeriod)
        st.set(u"SDATE"_s, from).set(u"EDATE"_s, to);
    else if (selection == ReturnedInPeriod)
        st.set(u"SFROM"_s, QDateTime(from, QTime(0, 0))).set(u"EUNTIL"_s, QDateTime(to.addDays(1), QTime(0, 0)));
    return reader;
}
