#pragma once

// The statements of the member groups (TB_CUSTOMERGROUP): the group screen's
// list, store and delete, and the reading of a member's group into the member
// context of a sale screen. Each call runs in a transaction of its own and
// commits at once; database failures are thrown as fb::Error.

#include "members/CustInfo.h"
#include "store/uGlobalConst.h"

#include <QList>
#include <QString>

#include <optional>

class CodeTable;

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

class CustGroups
{
public:
    explicit CustGroups(const fb::Attachment &db);

    // Every group, in the order of their ids.
    QList<CustGroup> list();
    // The groups are kept by level 1: save and remove refuse any other
    // operator (op) with NoRightError before anything is touched.

    // Stores the group: a new one (id 0) gets its id from GEN_TB_CUSTGROUP_IDNO
    // first. Returns the id.
    int save(const TLogInInfo &op, const CustGroup &group);
    // The same in the caller's transaction, without committing.
    int save(fb::Transaction &tr, const TLogInInfo &op, const CustGroup &group);
    // True when some member has the group as GROUPIDNO.
    bool inUse(int id);
    void remove(const TLogInInfo &op, int id);

    // The tier and the rates of the group into the context, taken only when
    // exactly one row comes back; otherwise the context keeps what it has.
    // Returns whether the group was found.
    bool readTerms(int groupId, CustInfoFor use, TCustInfo &info);

    // The member with the terms of the member's group; nullopt when no member
    // has the id.
    std::optional<TCustInfo> readCustInfo(int custId, CustInfoFor use);

private:
    CodeTable table() const;

    const fb::Attachment &m_db;
};
