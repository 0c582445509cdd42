#pragma once

// The rows of a file to import members from: the first sheet of a workbook
// (.xlsx, read with liborcus) or a CSV file in UTF-8 (with or without its
// byte-order mark) or CP949, every cell as text. Qt Core only.

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct ImportSheet
{
    QList<QStringList> rows;  // the first row holds the captions; every row as wide as the widest
    QString encoding;         // "xlsx", "UTF-8", "UTF-8 (BOM)" or "CP949"
};

// A file that cannot be read: what() in Korean for the operator.
class ImportFileError : public std::runtime_error
{
public:
    explicit ImportFileError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Reads the file by its extension (.xlsx, otherwise CSV). Throws ImportFileError.
ImportSheet readImportSheet(const QString &path);

// The rows of CSV bytes: the encoding found from the bytes (a byte-order
// mark, else UTF-8 when the bytes are valid UTF-8, else CP949), fields split
// at commas with quoted fields taking commas, quotes ("") and line breaks.
// Throws ImportFileError when the bytes are none of the three.
ImportSheet parseCsvBytes(const QByteArray &bytes);
