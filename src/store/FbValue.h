#pragma once

#include "store/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <variant>

namespace fb {

// One parameter or column value. Integers of any width read as qint64, scaled
// numerics (the money columns) as Money, text and text blobs as QString,
// binary blobs as QByteArray.
class Value
{
public:
    using Data = std::variant<std::monostate, qint64, double, QString, Money, QDate, QTime,
                              QDateTime, QByteArray>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_data(qint64(v)) {}
    Value(qint64 v) : m_data(v) {}
    Value(bool v) : m_data(qint64(v ? 1 : 0)) {}
    Value(double v) : m_data(v) {}
    Value(const QString &v) : m_data(v) {}
    Value(const char16_t *v) : m_data(QString::fromUtf16(v)) {}
    Value(const Money &v) : m_data(v) {}
    Value(const QDate &v) : m_data(v) {}
    Value(const QTime &v) : m_data(v) {}
    Value(const QDateTime &v) : m_data(v) {}
    Value(const QByteArray &v) : m_data(v) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    const Data &data() const { return m_data; }

    // Conversions that tolerate NULL (giving 0, empty text or an invalid date)
    // and the neighbouring types (an integer read as money and the reverse).
    qint64 toInt64() const;
    int toInt() const { return int(toInt64()); }
    bool toBool() const { return toInt64() != 0; }
    double toDouble() const;
    Money toMoney() const;
    QString toText() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

private:
    Data m_data;
};

} // namespace fb
