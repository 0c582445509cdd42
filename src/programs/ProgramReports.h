#pragma once

// The statements of the program report: program sales sold, ending, valid,
// paused or refunded; the visits of a period; the valid members who have not
// come for a number of days; the visits per day and per month.
//
// Every selection is written so that the server finds its rows through an
// index: periods of time stamps as half-open ranges (from the first day's
// 00:00 up to, not including, the day after the last), a member's last visit
// as the first entry of the member's visits by time, newest first.
//
// Rows come as the statements name their columns; the screen gives the
// captions and the total row of the counts.

#include "controls/GridRows.h"
#include "controls/GridTable.h"
#include "store/FbClient.h"

#include <QDate>

#include <memory>

class ProgramReports
{
public:
    enum Selection {
        SoldInPeriod = 0,     // sale date in the period
        EndingInPeriod = 1,   // normal sales whose PGENDDATE lies in the period
        ValidToday = 2,       // valid today, paused ones included (not refunded)
        ValidNormalToday = 3, // valid today in state "정상"
        PausedNow = 4,        // PGPAUSESTATE = 1 and the pause began on or before today
        RefundedInPeriod = 5, // refunded, PGREFUNDDATE in the period
        Separator = 6,        // reads nothing
        VisitsInPeriod = 7,   // TB_PROGUSED rows in the period
        NotVisited3Days = 8,  // valid normal sales whose member has not come for 3 days
        NotVisitedXDays = 9,  // the same for notVisitedDays
        VisitsPerDay = 10,    // DAYS (a date), CNT
        VisitsPerMonth = 11   // DAYS (the month as "yyyy-MM"), CNT
    };

    explicit ProgramReports(const fb::Attachment &db);

    // The rows of a selection; both period dates are included. The sale
    // selections (0-5) give PROGSALESIDNO ... PROGWEEKS (with the time window
    // as the text PGTIME, "hh:mm ~ hh:mm") and the member's CUSTOMERIDNO,
    // CUSTNAME and contact columns, newest sale first. The visits (7) give
    // PROGUSEDIDNO, PUCUSTIDNO, PUDATETIME, PUYOIL, PUPROGCODE, PROGRAMNAME and
    // the same member columns, newest first. The not-visited selections (8, 9)
    // give the sale columns without the pause and refund ones, plus VISIT: the
    // day of the member's last visit, or PGSTARTDATE for a member who never
    // came; listed when VISIT is on or before today minus the days, the latest
    // VISIT first. The counts (10, 11) give DAYS and CNT (the sum of VISITCNT),
    // oldest first. The separator and unknown selections give an empty table
    // without columns. Throws fb::Error.
    GridTable select(int selection, QDate from, QDate to, QDate today, int notVisitedDays = 3) const;
    // The same rows read in slices (controls/GridRows.h): the sale lists, the
    // visits (joined by one statement, so that the first show at once) and
    // the counts. None for the not-visited sales (joined in the service: read
    // them whole through select()), the separator and unknown selections.
    std::unique_ptr<GridTableReader> open(int selection, QDate from, QDate to, QDate today,
                                          int notVisitedDays = 3) const;
    // The statements of select() run and their rows fetched and dropped: what
    // the engine alone takes, the floor a benchmark compares select() with.
    // Returns the rows fetched.
    int fetch(int selection, QDate from, QDate to, QDate today, int notVisitedDays = 3) const;

private:
    const fb::Attachment &m_db;
};
