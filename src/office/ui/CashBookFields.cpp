/*
 * Builds the amount fields and the title list that the cash book's dialogs use. An amount lives in
 * the field as text: amountOf parses it, setAmount writes it back formatted, and leaving the field
 * runs one after the other.
 */
#include "office/ui/CashBookFields.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

QLineEdit *newAmountField(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    // The pattern also accepts half-typed text such as a lone minus sign.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9,]*(\\.[0-9]*)?"_s), edit));
    setAmount(edit, Money());
    // Rewriting the text does not emit editingFinished again, so this cannot loop.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { setAmount(edit, amountOf(edit)); });
    return edit;
}

Money amountOf(const QLineEdit *field)
{
    return Money::parse(field->text()).value_or(Money());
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
    // The cell order must match titleColumns.
    for (const AccountTitle &t : titles)
        rows.append({t.id, t.name, t.kind});
    return rows;
}
