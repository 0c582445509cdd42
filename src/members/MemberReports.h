#pragma once

// The statements of the member list and the dormant-member list: the four
// ready-made selections of the active members, the dormant members found by
// name, and making a dormant member active again. Deleting a dormant member
// for good is the member record's delete (shell/MemberRemoval.h).
//
// Both lists read TB_CUSTOMER with the name of the member's group and return
// the columns as the statement names them (CUSTOMERIDNO, CUSTGROUPNAME,
// CUSTNAME, ... LASTORDER; the dormant list adds LOGIN and DORMTIME); the
// screens give the captions.

#include "controls/GridRows.h"
#include "controls/GridTable.h"
#include "store/FbClient.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

class MemberReports
{
public:
    // The selections of the member list.
    enum Selection {
        AllMembers = 0,   // "고객 등록 현황"
        Owing = 1,        // "미수 고객 현황": MISUPAY > 0
        Birthdays = 2,    // "기간 생일 고객 현황": YBIRTHDAY from `from` to `to`
        Anniversaries = 3 // "기간 기념 고객 현황": YMARRYDAY from `from` to `to`
    };

    explicit MemberReports(const fb::Attachment &db);

    // The active members (DORMANCY = 0) of a selection, in no particular
    // order; both dates are included. An unknown selection gives an empty
    // table without columns. Throws fb::Error.
    GridTable select(int selection, QDate from, QDate to) const;
    // The same rows read in slices (controls/GridRows.h); none for an
    // unknown selection.
    std::unique_ptr<GridTableReader> open(int selection, QDate from, QDate to) const;

    // The dormant members (DORMANCY = 1): all of them for an empty text,
    // otherwise those whose CUSTNAME contains the text ("%" and "_" in it
    // stand for themselves, as in the member search). Throws fb::Error.
    GridTable dormant(const QString &nameText) const;
    std::unique_ptr<GridTableReader> openDormant(const QString &nameText) const;

    // The statements of select() and dormant() run and their rows fetched and
    // dropped: the floor a benchmark compares them with. Return the rows.
    int fetch(int selection, QDate from, QDate to) const;
    int fetchDormant(const QString &nameText) const;

    // DORMANCY = 0 with the operator's name (LOGIN) and the time (DORMTIME),
    // committed. Throws fb::Error after rolling back.
    void reactivate(int custId, const TLogInInfo &by, const QDateTime &now) const;

private:
    const fb::Attachment &m_db;
};
