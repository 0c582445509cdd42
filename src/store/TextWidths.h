#pragma once

// The widths of text columns as the schema declares them, and the check a
// service runs before it stores typed text: a text longer than its column is
// refused with the field's own caption instead of the database's
// "string truncation".

#include <QHash>
#include <QList>
#include <QString>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

// Column name -> width in characters, of every text column of the table.
QHash<QString, int> textColumnWidths(fb::Transaction &tr, const QString &table);
QHash<QString, int> textColumnWidths(const fb::Attachment &db, const QString &table);

// One typed text bound for a column, with the caption the operator knows it by.
struct TextField
{
    QString column;
    QString caption;
    QString text;
};

// The message for a text too long for its column: "차번은(는) 20자까지
// 입력할 수 있습니다."; empty when every text fits (a column not in widths is
// not checked).
QString textWidthProblem(const QHash<QString, int> &widths, const QList<TextField> &fields);
