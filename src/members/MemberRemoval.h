#pragma once

// Deleting a member for good, with everything of it: each kind of document
// is removed by the service that owns it (program sales, goods sales and
// payments on account, lockers held and rented, visits, the photo), then the
// member row, all in one transaction: either everything goes or nothing.

#include "store/FbClient.h"
#include "store/uGlobalConst.h"

class MemberRemoval
{
public:
    explicit MemberRemoval(const fb::Attachment &db);

    // For level 1 (NoRightError, nothing done). The lockers the member holds
    // are freed as a return frees them and stay on the board. A member
    // another desk deleted meanwhile is no error: nothing of it is left.
    // Throws fb::Error after rolling everything back.
    void remove(int memberId, const TLogInInfo &by) const;

private:
    const fb::Attachment &m_db;
};
