#pragma once

// The time sheet (TB_WORKTIME): clock-in and clock-out with one click, the
// records of one employee for a period, and their corrections, which are
// reserved to level 1.

#include "controls/GridRows.h"
#include "store/FbClient.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Hours worked: the whole minutes from in to out (seconds dropped) over 60;
// 09:00:00 to 18:15:30 gives 9.25. A record crossing midnight counts the
// same way. Throws fb::Error when out lies before in.
double workedHours(const QDateTime &in, const QDateTime &out);

// A corrected record as the input strip leaves it.
struct WorkTimeEdit
{
    int id = 0;         // WTIDNO
    QDateTime in;       // WTINDATETIME; null when there is none
    QDateTime out;      // WTOUTDATETIME; null when there is none
    QString remark;     // WTBIGO
};

class TimeSheets
{
public:
    explicit TimeSheets(const fb::Attachment &db);

    // The employees still working (EMPRETIRED = 0) by name: EMPIDNO, EMPNAME.
    GridRows activeEmployees() const;
    // The employee's records whose WTYMD lies in [from, to], newest first:
    // WTIDNO, WTYMD, WTINDATETIME, WTOUTDATETIME, WTIME, WTBIGO.
    GridRows records(int employeeId, const QDate &from, const QDate &to) const;

    // A new record of today with the clock-in now. Returns its WTIDNO.
    int clockIn(int employeeId, const QDateTime &now) const;
    // Closes the newest record of the period when it has no clock-out yet
    // (WTIME from its clock-in); otherwise adds a record of today with only
    // the clock-out. Returns the WTIDNO written.
    int clockOut(int employeeId, const QDate &from, const QDate &to, const QDateTime &now) const;

    // Stores a corrected record: both times present recompute WTIME, otherwise
    // WTIME stays. Level 1 only. Throws fb::Error when out lies before in or
    // the remark is longer than 100 characters.
    void correct(const TLogInInfo &op, const WorkTimeEdit &edit) const;
    // Level 1 only.
    void remove(const TLogInInfo &op, int id) const;

private:
    const fb::Attachment &m_db;
};
