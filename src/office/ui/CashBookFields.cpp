/*
 * Supplies amount fields that reformat themselves when left, and the columns and rows of the
 * account title list.
 */
#include "office/ui/CashBookFields.h"

#include "controls/ui/AmountEdit.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

QLineEdit *newAmountField(QWidget *parent, const QString &name)
{
    auto *edit = newAmountEdit(parent, name);
    setAmount(edit, Money());
    // An unreadable text stays as typed, so the operator can correct it and
    // refuseUnreadableAmounts can still find it.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        if (const auto amount = readAmount(edit))
            setAmount(edit, *amount);
    });
    return edit;
}

std::optional<Money> amountOf(const QLineEdit *field)
{
    return readAmount(field);
}

bool refuseUnreadableAmounts(Asker &asker, QLineEdit *income, QLineEdit *expense)
{
    // Stops at the first bad field, so one message appears at a time, income first.
    return refuseUnreadable(asker, u"입금금액"_s, income) || refuseUnreadable(asker, u"지출금액"_s, expense);
}

void setAmount(QLineEdit *field, const Money &amount)
{
    field->setText(amount.display());
}

QList<GridColumn> titleColumns()
{
    using Kind = GridColumn::Kind;
    return {{u"GJIDNO"_s, u"계정코드"_s, Kind::Integer, 60},
            {u"GJNAME"_s, u"계정명"_s, Kind::Text, 140},
            {u"GJGUBUN"_s, u"구분"_s, Kind::Text, 50}};
}

QList<QVariantList> titleRows(const QList<AccountTitle> &titles)
{
    QList<QVariantList> rows;
    // The values must keep the order of titleColumns.
    for (const AccountTitle &t : titles)
        rows.append({t.id, t.name, t.kind});
    return rows;
}
