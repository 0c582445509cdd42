#pragma once

#include <QDate>
#include <QString>

// A sales or buy code: the document date as "yyyyMMdd" followed by the day's
// serial zero-padded to six digits. 2015-03-12 with serial 3 gives
// "20150312000003"; a serial of seven digits makes the code longer.
QString FormatDocumentCode(const QDate &day, qint64 serial);

// A card number made by the program: "9" followed by the serial zero-padded
// to at least cardNoLength - 1 digits (length 7, serial 1: "9000001"). A
// serial with more digits gives a longer number; a length below 2 pads nothing.
QString FormatCardNo(qint64 serial, int cardNoLength);
