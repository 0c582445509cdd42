/*
 * Regroups a telephone number by looking up its length in one of three tables, chosen by how the
 * number begins.
 */
#include "store/TelNo.h"

#include <QList>

#include <map>

using namespace Qt::StringLiterals;

QString formatTelNo(const QString &text)
{
    // Only the hyphen is removed; a blank or letter stays and counts towards the length.
    QString digits = text;
    digits.remove(u'-');
    const qsizetype n = digits.size();

    // Group sizes by the number of digits; the last group takes the rest.
    static const std::map<qsizetype, QList<int>> local = {
        {4, {3}}, {5, {3}}, {6, {3}}, {7, {3}}, {8, {4}},
    };
    static const std::map<qsizetype, QList<int>> seoul = {
        {3, {2}}, {4, {2}}, {5, {2}}, {6, {2, 3}}, {7, {2, 3}}, {8, {2, 3}}, {9, {2, 3}}, {10, {2, 4}},
    };
    static const std::map<qsizetype, QList<int>> area = {
        {4, {3}}, {5, {3}}, {6, {3}}, {7, {3, 3}}, {8, {3, 3}}, {9, {3, 3}}, {10, {3, 3}}, {11, {3, 4}},
    };
    // "02" must be tested before the general leading 0, which it also satisfies.
    const auto &table = !digits.startsWith(u'0') ? local : digits.startsWith(u"02"_s) ? seoul : area;
    const auto groups = table.find(n);
    if (groups == table.end())
        return digits;

    QString out;
    qsizetype at = 0;
    // 01012345678 has 11 digits, so groups 3 and 4 give "010-1234-" and the rest, "5678", follows.
    for (const int size : groups->second) {
        out += digits.mid(at, size) + u'-';
        at += size;
    }
    return out + digits.mid(at);
}
