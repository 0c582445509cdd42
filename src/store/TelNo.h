#pragma once

#include <QString>

// A telephone field's text as it is stored: the "-" taken out and put back in
// by the number of digits (02-1234-5678, 010-1234-5678, 1234-5678). A length
// without a grouping gives the bare digits.
QString formatTelNo(const QString &text);
