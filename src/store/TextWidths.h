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
    // A memo typed over several lines: its line breaks and tabs belong to it.
    bool multiLine = false;
};

// The message for the first text that cannot be stored, empty when every one
// can:
// - a text holding a control character (below U+0020, or U+007F; a line
//   break or tab of a multiLine field aside), typed or pasted: "고객성명에
//   입력할 수 없는 문자(제어 문자)가 있습니다." A stored name goes on to
//   receipts, printers and other programs, to which such a character is a
//   command;
// - a text too long for its column: "차번은(는) 20자까지 입력할 수
//   있습니다." (a column not in widths is not checked for its length).
QString textWidthProblem(const QHash<QString, int> &widths, const QList<TextField> &fields);
