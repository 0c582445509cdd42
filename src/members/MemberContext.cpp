/*
 * Connects the data module with the group terms and the card number format, showing a failed read
 * of the terms as a message.
 */
#include "members/MemberContext.h"

#include "members/CustGroups.h"
#include "store/DocumentCodes.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

void fillGroupTerms(TDm &dm, TCustInfo &info, int groupId, CustInfoFor use, bool editingProgramSale)
{
    try {
        // Read into a copy, so an error leaves info unchanged.
        TCustInfo read = info;
        if (CustGroups(dm.Database()).readTerms(groupId, use, read))
            info = read;
    } catch (const fb::Error &e) {
        dm.ShowError(e, editingProgramSale ? u"에러발생"_s : u"오류 메세지"_s);
    }
}

QString newCardNumber(TDm &dm, int cardNoLength)
{
    return FormatCardNo(dm.NewCardNo(), cardNoLength);
}
