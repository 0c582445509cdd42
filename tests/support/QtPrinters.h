#pragma once

// How GoogleTest shows Qt values in a failed assertion: a text as its
// characters, not as the bytes of its QChar elements. Every test file gets
// this header before its own includes (tests/CMakeLists.txt), so that the
// printers are the same in every file.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << "QByteArray(\"" << bytes.toPercentEncoding(" !#$&'()*+,-./:;=?@[]^_`{|}~").toStdString() << "\")";
}

inline void PrintTo(const QDate &date, std::ostream *os)
{
    *os << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("(invalid date)"));
}

inline void PrintTo(const QTime &time, std::ostream *os)
{
    *os << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string("(invalid time)"));
}

inline void PrintTo(const QDateTime &moment, std::ostream *os)
{
    *os << (moment.isValid() ? moment.toString(Qt::ISODateWithMs).toStdString() : std::string("(invalid time)"));
}
