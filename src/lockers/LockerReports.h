#pragma once

// The statements of the locker report: the lockers rented now, the rented
// lockers whose period ends within a period, and the rentals given back within
// a period.
//
// Rows come as the statements name their columns: the locker's columns first
// (LKUSEDIDNO, LKCUSTIDNO, LKDATETIME, LKYOIL, LKCODE, LOCKERNAME, LKNUMBER,
// LKSTARTDATE, LKENDDATE, LKDEPOSIT, LKRENTPAY for the lockers rented now;
// LKSALESIDNO, LSCUSTIDNO, LSDATETIME, LSYOIL, LSCODE, LOCKERNAME, LSNUMBER,
// LSSTARTDATE, LSENDDATE, LSREDATETIME, LSDEPOSIT, LSPAY for the returns),
// then the renter's CUSTOMERIDNO, CUSTNAME and contact columns (HOMETEL ...
// DMTO), empty when the renter is gone. The screen gives the captions.

#include "controls/GridRows.h"
#include "controls/GridTable.h"
#include "store/FbClient.h"

#include <QDate>

#include <memory>

class LockerReports
{
public:
    enum Selection {
        RentedNow = 0,       // "사물함 대여 현황": every rented locker, by kind and number
        EndingInPeriod = 1,  // "기간 만료 사물함 현황": rented, LKENDDATE in the period
        ReturnedInPeriod = 2 // "기간 반환 사물함 현황": TB_LOCKERSALES, given back in the period
    };

    explicit LockerReports(const fb::Attachment &db);

    // The rows of a selection; both period dates are included (a locker given
    // back at any time of the last day counts). The lockers rented now ignore
    // the period. The returns come newest rental first. An unknown selection
    // gives an empty table without columns. Throws fb::Error.
    GridTable select(int selection, QDate from, QDate to) const;
    // The same rows read in slices (controls/GridRows.h); none for an
    // unknown selection.
    std::unique_ptr<GridTableReader> open(int selection, QDate from, QDate to) const;

private:
    const fb::Attachment &m_db;
};
