#pragma once

// Pieces the cash book's dialogs share: the amount fields, which take a
// number only and show it as "#,##0" once left, and the list of account
// titles ("계정코드", "계정명", "구분").

#include "controls/GridColumn.h"
#include "office/AccountTitles.h"
#include "store/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Asker;
class QLineEdit;
class QWidget;

// A right-aligned amount field (controls/ui/AmountEdit.h); starts at 0.
QLineEdit *newAmountField(QWidget *parent, const QString &name);
// The amount of the field; 0 for an empty field, nullopt for a text that gives none.
std::optional<Money> amountOf(const QLineEdit *field);
// Tells the operator which of the two fields ("입금금액", "지출금액") gives no
// amount, and returns true, when one does.
bool refuseUnreadableAmounts(Asker &asker, QLineEdit *income, QLineEdit *expense);
void setAmount(QLineEdit *field, const Money &amount);

// The columns of a title list: GJIDNO, GJNAME, GJGUBUN.
QList<GridColumn> titleColumns();
QList<QVariantList> titleRows(const QList<AccountTitle> &titles);
