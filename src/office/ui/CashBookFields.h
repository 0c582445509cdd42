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

class QLineEdit;
class QWidget;

// A right-aligned field that refuses anything but a signed number with
// thousands commas and decimals; starts at 0.
QLineEdit *newAmountField(QWidget *parent, const QString &name);
// The amount of the field; 0 for an empty field.
Money amountOf(const QLineEdit *field);
void setAmount(QLineEdit *field, const Money &amount);

// The columns of a title list: GJIDNO, GJNAME, GJGUBUN.
QList<GridColumn> titleColumns();
QList<QVariantList> titleRows(const QList<AccountTitle> &titles);
