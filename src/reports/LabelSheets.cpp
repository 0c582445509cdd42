#include "reports/LabelSheets.h"

using namespace Qt::StringLiterals;

namespace {

// A stored text as a label shows it: a line break a blank, other control characters (a name holding ESC or GS)
// left out, so that nothing but the text itself goes to the printer.
QString labelText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\r' || c == u'\n' || c == u'\t')
            plain += u' ';
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            plain += c;
    }
    return plain;
}

} // namespace

QList<BarcodeLabel> barcodeLabels(const QList<BarcodeBasketLine> &basket, int blanks)
{
    QList<BarcodeLabel> labels;
    for (int i = 0; i < blanks; ++i)
        labels.append({int(labels.size()) + 1, {}, u"0"_s, {}});
    for (const BarcodeBasketLine &line : basket) {
        if (!line.AUTOBARCODE || line.GDBARCODE.isEmpty())
            continue;
        for (int unit = 0; unit < line.Qty; ++unit)
            labels.append({int(labels.size()) + 1, labelText(line.GoodsName), labelText(line.GDBARCODE),
                           line.Danga.display()});
    }
    return labels;
}

LabelMember labelMemberFromRow(const QStringList &columns, const QVariantList &row)
{
    const auto value = [&](const QString &column) {
        const qsizetype at = columns.indexOf(column);
        return at >= 0 && at < row.size() ? row.at(at) : QVariant();
    };
    const auto text = [&](const QString &column) { return value(column).toString(); };
    LabelMember m;
    m.CUSTOMERIDNO = value(u"CUSTOMERIDNO"_s).toInt();
    m.CUSTNAME = text(u"CUSTNAME"_s);
    m.HOMEZIPCODE = text(u"HOMEZIPCODE"_s);
    m.HOMEJUSO1 = text(u"HOMEJUSO1"_s);
    m.HOMEJUSO2 = text(u"HOMEJUSO2"_s);
    m.OFFICENAME = text(u"OFFICENAME"_s);
    m.OFFPOSITION = text(u"OFFPOSITION"_s);
    m.OFFICEZIPCODE = text(u"OFFICEZIPCODE"_s);
    m.OFFICEJUSO1 = text(u"OFFICEJUSO1"_s);
    m.OFFICEJUSO2 = text(u"OFFICEJUSO2"_s);
    m.DMPOST = value(u"DMPOST"_s).toInt() != 0;
    m.DMTO = value(u"DMTO"_s).toInt();
    return m;
}

QList<AddressLabel> addressLabels(const QList<LabelMember> &members, int blanks, bool printNumber)
{
    QList<AddressLabel> labels;
    for (int i = 0; i < blanks; ++i) {
        AddressLabel blank;
        blank.num = int(labels.size()) + 1;
        blank.cardno = u"N"_s;
        labels.append(blank);
    }
    for (const LabelMember &m : members) {
        if (m.DMPOST)
            continue;
        AddressLabel label;
        if (m.DMTO != 0) {
            if (m.OFFICEZIPCODE.isEmpty())
                continue;
            label.juso1 = m.OFFICEJUSO1;
            label.juso2 = m.OFFICEJUSO2 + u' ' + m.OFFICENAME;
            label.gname = m.CUSTNAME + u' ' + m.OFFPOSITION;
            label.zipcode = m.OFFICEZIPCODE;
        } else {
            if (m.HOMEZIPCODE.isEmpty())
                continue;
            label.juso1 = m.HOMEJUSO1;
            label.juso2 = m.HOMEJUSO2;
            label.gname = m.CUSTNAME;
            label.zipcode = m.HOMEZIPCODE;
        }
        for (QString *text : {&label.juso1, &label.juso2, &label.gname, &label.zipcode})
            *text = labelText(*text);
        label.num = int(labels.size()) + 1;
        if (printNumber)
            label.cardno = u"%1"_s.arg(m.CUSTOMERIDNO, 5, 10, QChar(u'0'));
        labels.append(label);
    }
    return labels;
}
