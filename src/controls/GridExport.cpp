#include "controls/GridExport.h"

#include "controls/GridFormat.h"

#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString textField(QString text)
{
    text.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QString htmlField(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u"\r\n"_s, u"<br>"_s);
    escaped.replace(u"\n"_s, u"<br>"_s);
    return escaped;
}

QStringList rowTexts(const QList<GridColumn> &columns, const QVariantList &row)
{
    QStringList texts;
    texts.reserve(columns.size());
    for (qsizetype i = 0; i < columns.size(); ++i)
        texts.append(gridDisplayText(columns.at(i), i < row.size() ? row.at(i) : QVariant()));
    return texts;
}

QString separatedText(GridExportFormat format, const QList<GridColumn> &columns, const QList<QVariantList> &rows)
{
    const bool csv = format == GridExportFormat::Csv;
    QString out;
    const auto line = [&](const QStringList &texts) {
        QStringList fields;
        fields.reserve(texts.size());
        for (const QString &text : texts)
            fields.append(csv ? csvField(text) : textField(text));
        out += fields.join(csv ? u',' : u'\t') + u"\r\n"_s;
    };
    QStringList captions;
    for (const GridColumn &column : columns)
        captions.append(column.caption);
    line(captions);
    for (const QVariantList &row : rows)
        line(rowTexts(columns, row));
    return out;
}

QString htmlPage(const QList<GridColumn> &columns, const QList<QVariantList> &rows)
{
    QString out = u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n<body>\r\n"
                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<tr>"_s;
    for (const GridColumn &column : columns)
        out += u"<th>"_s + htmlField(column.caption) + u"</th>"_s;
    out += u"</tr>\r\n"_s;
    for (const QVariantList &row : rows) {
        const QStringList texts = rowTexts(columns, row);
        out += u"<tr>"_s;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const bool right = gridIsNumeric(columns.at(i).kind);
            out += (right ? u"<td align=\"right\">"_s : u"<td>"_s) + htmlField(texts.at(i)) + u"</td>"_s;
        }
        out += u"</tr>\r\n"_s;
    }
    out += u"</table>\r\n</body>\r\n</html>\r\n"_s;
    return out;
}

} // namespace

QByteArray gridExportBytes(GridExportFormat format, const QList<GridColumn> &columns, const QList<QVariantList> &rows)
{
    switch (format) {
    case GridExportFormat::Text:
        return separatedText(format, columns, rows).toUtf8();
    case GridExportFormat::Csv:
        // The byte order mark lets spreadsheet programs read the Hangul as UTF-8.
        return "\xEF\xBB\xBF"_ba + separatedText(format, columns, rows).toUtf8();
    case GridExportFormat::Html:
        return htmlPage(columns, rows).toUtf8();
    }
    return {};
}

bool exportGrid(const QString &fileName, GridExportFormat format, const QList<GridColumn> &columns,
                const QList<QVariantList> &rows)
{
    const QByteArray bytes = gridExportBytes(format, columns, rows);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
