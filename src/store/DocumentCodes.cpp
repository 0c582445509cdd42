/*
 * Builds codes by left-padding serials with zeros; rightJustified does not cut a number that is
 * already longer.
 */
#include "store/DocumentCodes.h"

#include "store/DateText.h"

#include <algorithm>

QString FormatDocumentCode(const QDate &day, qint64 serial)
{
    return day.toString(kCodeDateFormat) + QString::number(serial).rightJustified(6, u'0');
}

QString FormatCardNo(qint64 serial, int cardNoLength)
{
    return u'9' + QString::number(serial).rightJustified(std::max(cardNoLength - 1, 0), u'0');
}
