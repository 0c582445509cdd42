/*
 * Removes a member together with the records kept for it elsewhere, passing one transaction
 * through the classes that own those records and committing once at the end.
 */
#include "members/MemberRemoval.h"

#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "lockers/Lockers.h"
#include "members/MemberPhotos.h"
#include "members/Members.h"
#include "programs/ProgramSales.h"

MemberRemoval::MemberRemoval(const fb::Attachment &db) : m_db(db) {}

void MemberRemoval::remove(int memberId, const TLogInInfo &by) const
{
    // Checked before the transaction opens, so a refused operator starts no database work.
    requireLevel1(by);
    // The database keeps no foreign keys: what hangs on the member goes with it.
    fb::Transaction tr(m_db);
    // A new kind of record that refers to members needs its own call before the commit.
    Members::removeRow(tr, memberId);
    GoodsSales::removeAllOfMember(tr, memberId);
    CustInpay::removeAllOfMember(tr, memberId);
    MemberPhotos::removeAllOfMember(tr, memberId);
    VisitStore::removeAllOfMember(tr, memberId);
    ProgramSales::removeAllOfMember(tr, memberId);
    Lockers::releaseAllOfMember(tr, memberId);
    tr.commit();
}
