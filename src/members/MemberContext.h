#pragma once

// What a screen asks of the data module when it opens a member's sale or a
// new member: the terms of the member's group, a new card number. These run
// on the data module (TDm) because they tell the operator about a failure
// themselves; the statements live in the services (CustGroups, TDm::NewCardNo).

#include "members/CustInfo.h"

#include <QString>

class TDm;

// The group part of opening a sale screen, as the member account screen runs
// it: on a database failure the error text is shown ("오류 메세지", or
// "에러발생" when a program sale is opened for editing) and the context keeps
// the defaults.
void fillGroupTerms(TDm &dm, TCustInfo &info, int groupId, CustInfoFor use, bool editingProgramSale = false);

// A new card number: "9" and the next card serial of the data module,
// zero-padded to cardNoLength - 1 digits. When no serial can be drawn (the
// data module has told the operator) the serial counts as 0.
QString newCardNumber(TDm &dm, int cardNoLength);
