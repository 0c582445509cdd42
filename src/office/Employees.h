#pragma once

// The centre's staff (TB_EMPLOYEE): the list, one employee's record, and the
// delete of an employee with the time records.

#include "controls/GridRows.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QString>

#include <optional>

struct EmployeeRecord
{
    int id = 0;          // EMPIDNO; 0 for an employee not stored yet
    QString name;        // EMPNAME, required
    QString tel;         // EMPTEL
    QString hp;          // EMPHP
    QString juso;        // EMPJUSO
    QString workType;    // EMPWTYPE: "정규직", "계약직" or "시급직"
    Money hourlyPay;     // EMPPAY
    bool retired = false; // EMPRETIRED
    QDate startDate;     // EMPSDATE
    QDate endDate;       // EMPEDATE; kept only for a retired employee

    friend bool operator==(const EmployeeRecord &, const EmployeeRecord &) = default;
};

class Employees
{
public:
    explicit Employees(const fb::Attachment &db);

    // Every employee by id: EMPIDNO, EMPNAME, EMPTEL, EMPHP, EMPJUSO,
    // EMPWTYPE, EMPPAY, EMPRETIRED (a tick box), EMPSDATE, EMPEDATE.
    GridRows list() const;
    std::optional<EmployeeRecord> load(int id) const;
    // Stores the record (a new one gets its id from GEN_TB_EMPLOYEE_IDNO) and
    // returns the id. Level 1 only (NoRightError before anything is touched).
    // Throws fb::Error with the field's message for an empty name
    // ("성명은 반드시 입력해야 합니다.") or a text longer than its column.
    int save(const TLogInInfo &op, const EmployeeRecord &record) const;
    // Deletes the employee and all the time records in one transaction.
    // Level 1 only (NoRightError before anything is touched).
    void remove(const TLogInInfo &op, int id) const;

private:
    const fb::Attachment &m_db;
};
