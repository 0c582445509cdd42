/*
 * Moves values between Value objects and the raw message buffers a statement exchanges with the
 * server, at the offsets the metadata gives. Reading takes a ColumnLayout and turns the column's
 * bytes into the matching Value alternative. Writing goes over the bound parameters twice: the
 * first pass describes them to a metadata builder, the second fills a buffer laid out by the
 * finished metadata. Blob contents travel apart from the message, which holds just their ids, so
 * both directions need the connection and a transaction.
 */
#include "store/FbMessages.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace fb {

using detail::kUtf8CharSet;
using detail::Status;
using detail::util;

namespace detail {

void releaseMeta(IMessageMetadata *&m)
{
    if (m)
        m->release();
    // The caller's pointer is cleared through the reference, so a second call does nothing instead
    // of releasing twice.
    m = nullptr;
}

ColumnLayout columnLayout(detail::Connection &conn, IMessageMetadata *meta, unsigned i)
{
    Status st;
    ColumnLayout c;
    c.nullOffset = meta->getNullOffset(&st, i);
    c.offset = meta->getOffset(&st, i);
    // The low bit of an SQL type says only that the column may be NULL; it is cleared so the type
    // compares equal to the SQL_ constants.
    c.type = meta->getType(&st, i) & ~1u;
    c.scale = meta->getScale(&st, i);
    c.length = meta->getLength(&st, i);
    c.subType = meta->getSubType(&st, i);
    c.charSet = meta->getCharSet(&st, i);
    conn.check(st);
    return c;
}

Value readValue(detail::Connection &conn, ITransaction *tra, IMessageMetadata *meta, unsigned i,
                const unsigned char *buf)
{
    // Looks the layout up on every call; a loop over many rows is cheaper with a ColumnLayout kept
    // from columnLayout.
    return readValue(conn, tra, columnLayout(conn, meta, i), buf);
}

Value readValue(detail::Connection &conn, ITransaction *tra, const ColumnLayout &column, const unsigned char *buf)
{
    Status st;
    const unsigned offset = column.offset;
    const unsigned type = column.type;
    const int scale = column.scale;
    const unsigned length = column.length;
    const int subType = column.subType;
    const unsigned charSet = column.charSet;
    // A nonzero indicator means NULL; the data bytes are then not looked at, and no blob is
    // opened.
    if (*reinterpret_cast<const short *>(buf + column.nullOffset))
        return {};
    const unsigned char *p = buf + offset;

    // A scale of -2 means the integer counts hundredths. Scale 0 stays a plain integer, anything
    // else becomes Money.
    auto scaled = [scale](qint64 v) -> Value {
        if (scale == 0)
            return v;
        // Money keeps four decimals; other scales are brought to them.
        qint64 raw = v;
        // Drops one digit per round, rounding half away from zero. With scale -6, 1234567 becomes
        // 123457 and then 12346, which is 1.2346. The remainder takes the sign of the value, so
        // negative amounts need their own branch.
        for (int s = scale; s < -4; ++s) {
            const qint64 rest = raw % 10;
            raw /= 10;
            if (rest >= 5)
                ++raw;
            else if (rest <= -5)
                --raw;
        }
        // Fewer than four decimals are padded with zeros: 1234 at scale -2 (12.34) becomes 123400.
        for (int s = scale; s > -4; --s)
            raw *= 10;
        return Money::fromRaw(raw);
    };

    switch (type) {
    case SQL_TEXT: {
        const QByteArray bytes(reinterpret_cast<const char *>(p), length);
        // Binary columns are returned byte for byte, neither decoded nor trimmed.
        if (charSet == kOctetsCharSet)
            return bytes;
        QString s = QString::fromUtf8(bytes);
        qsizetype end = s.size();
        // A CHAR column arrives padded with blanks to its full length, so "ab   " reads as "ab".
        // Trailing blanks that were really stored are lost too, and an all-blank value reads as
        // empty text, not NULL.
        while (end > 0 && s[end - 1] == u' ')
            --end;
        s.truncate(end);
        return s;
    }
    case SQL_VARYING: {
        quint16 len;
        // A VARCHAR starts with a two-byte length, and its text follows; bytes beyond that length
        // are not part of the value. Values are copied out with memcpy so the buffer needs no
        // particular alignment.
        std::memcpy(&len, p, sizeof len);
        const QByteArray bytes(reinterpret_cast<const char *>(p + 2), len);
        if (charSet == kOctetsCharSet)
            return bytes;
        return QString::fromUtf8(bytes);
    }
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return scaled(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_BOOLEAN:
        // Value has no boolean alternative, so truth is kept as 1 or 0, the same as its bool
        // constructor does.
        return qint64(*p ? 1 : 0);
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        unsigned y, m, dd;
        util()->decodeDate(d, &y, &m, &dd);
        return QDate(int(y), int(m), int(dd));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        unsigned h, m, s, f;
        util()->decodeTime(t, &h, &m, &s, &f);
        // The engine counts fractions in ten-thousandths of a second and QTime in milliseconds:
        // 2505 becomes 250, the last digit being dropped.
        return QTime(int(h), int(m), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        unsigned y, mo, d, h, mi, s, f;
        util()->decodeDate(ts.timestamp_date, &y, &mo, &d);
        util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(mo), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The message holds only the blob's id; the content is fetched through the transaction
        // passed in.
        IBlob *blob = conn.handle()->openBlob(&st, tra, &id, 0, nullptr);
        conn.check(st);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (st.failed()) {
                // The blob must be released before check throws, since nothing else owns it.
                blob->release();
                conn.check(st);
            }
            data.append(chunk, got);
            // Segments larger than the chunk arrive in several pieces, so only the no-data result
            // ends the loop; an empty blob ends it on the first round.
            if (r == IStatus::RESULT_NO_DATA)
                break;
        }
        // A successful close also gives up the interface; only after a failed one is the reference
        // still ours to release.
        blob->close(&st);
        if (st.failed())
            blob->release();
        // Subtype 1 is text; other subtypes stay raw bytes.
        if (subType == 1)
            return QString::fromUtf8(data);
        return data;
    }
    case SQL_NULL:
        return {};
    default:
        throw Error(u"지원하지 않는 데이터 형식입니다 (%1)."_s.arg(type));
    }
}

} // namespace detail

std::unique_ptr<Statement::Input> Statement::buildInput()
{
    // Input owns its metadata from the moment it is stored there, so an exception later on still
    // releases it.
    auto input = std::make_unique<Input>();
    auto &conn = *m_tr.connection();
    Status st;
    const unsigned count = unsigned(m_params.size());
    if (count == 0) {
        // Without parameters the statement's own metadata is shared. The extra reference balances
        // the release in Input's destructor, and the buffer stays empty, so data() gives a null
        // pointer.
        m_inMeta->addRef();
        input->meta = m_inMeta;
        return input;
    }

    // Describe each parameter by the value it holds and let the server convert
    // it to the column's type.
    IMetadataBuilder *b = m_inMeta->getBuilder(&st);
    conn.check(st);
    // Holds the encoded bytes between the passes, so the length described in the first is the
    // length written in the second.
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const Value &v = m_params[i];
        const unsigned declared = m_inMeta->getType(&st, i) & ~1u;
        unsigned type = declared;
        unsigned length = m_inMeta->getLength(&st, i);
        int scale = 0;
        int subType = 0;
        std::visit(
            [&](const auto &x) {
                using T = std::decay_t<decltype(x)>;
                // NULL has no type of its own, so the column's declared type, length, scale and
                // subtype are kept.
                if constexpr (std::is_same_v<T, std::monostate>) {
                    scale = m_inMeta->getScale(&st, i);
                    subType = m_inMeta->getSubType(&st, i);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    type = SQL_INT64;
                    length = 8;
                } else if constexpr (std::is_same_v<T, double>) {
                    type = SQL_DOUBLE;
                    length = 8;
                } else if constexpr (std::is_same_v<T, Money>) {
                    type = SQL_INT64;
                    length = 8;
                    // Money goes out as its raw integer with four decimals: 12.34 is sent as
                    // 123400 at scale -4.
                    scale = -4;
                } else if constexpr (std::is_same_v<T, QString>) {
                    texts[i] = x.toUtf8();
                    // Text bound to a blob column is sent as a blob and keeps the column's
                    // subtype, so text stays text.
                    if (declared == SQL_BLOB) {
                        type = SQL_BLOB;
                        length = sizeof(ISC_QUAD);
                        subType = m_inMeta->getSubType(&st, i);
                    } else {
                        type = SQL_VARYING;
                        // The length counts UTF-8 bytes, not characters, and is at least 1 so that
                        // empty text still describes a valid column.
                        length = unsigned(std::max<qsizetype>(texts[i].size(), 1));
                    }
                } else if constexpr (std::is_same_v<T, QDate>) {
                    type = SQL_TYPE_DATE;
                    length = sizeof(ISC_DATE);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    type = SQL_TYPE_TIME;
                    length = sizeof(ISC_TIME);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    type = SQL_TIMESTAMP;
                    length = sizeof(ISC_TIMESTAMP);
                } else if constexpr (std::is_same_v<T, QByteArray>) {
                    texts[i] = x;
                    type = SQL_BLOB;
                    length = sizeof(ISC_QUAD);
                    // Bytes go out as a blob whatever the column is; when the column is no blob
                    // there is no subtype to take over, and 0 (binary) is used.
                    subType = declared == SQL_BLOB ? m_inMeta->getSubType(&st, i) : 0;
                }
            },
            v.data());
        // The low bit marks the parameter as nullable, which the null indicator written in the
        // second pass relies on.
        b->setType(&st, i, type | 1u);
        b->setLength(&st, i, length);
        b->setScale(&st, i, scale);
        b->setSubType(&st, i, subType);
        if (type == SQL_VARYING || type == SQL_TEXT)
            b->setCharSet(&st, i, kUtf8CharSet);
        if (st.failed()) {
            b->release();
            conn.check(st);
        }
    }
    input->meta = b->getMetadata(&st);
    b->release();
    conn.check(st);

    // Offsets are known only once the metadata is finished, which is why the values need a second
    // pass. The buffer starts zeroed, so the data bytes of a NULL parameter stay zero.
    input->buffer.assign(input->meta->getMessageLength(&st), 0);
    conn.check(st);
    unsigned char *buf = input->buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const Value &v = m_params[i];
        auto *nullFlag = reinterpret_cast<short *>(buf + input->meta->getNullOffset(&st, i));
        unsigned char *p = buf + input->meta->getOffset(&st, i);
        conn.check(st);
        *nullFlag = v.isNull() ? -1 : 0;
        if (v.isNull())
            continue;
        std::visit(
            [&](const auto &x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>) {
                    std::memcpy(p, &x, sizeof x);
                } else if constexpr (std::is_same_v<T, Money>) {
                    const qint64 raw = x.raw();
                    std::memcpy(p, &raw, sizeof raw);
                } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
                    const QByteArray &bytes = texts[i];
                    // Tests the type chosen in the first pass, not the column's declared one;
                    // dividing and multiplying by 2 clears the nullable bit.
                    if (input->meta->getType(&st, i) / 2 * 2 == SQL_BLOB) {
                        ISC_QUAD id{};
                        // The blob is created in the statement's own transaction and fills in id,
                        // which is all the message will carry.
                        IBlob *blob = conn.handle()->createBlob(&st, m_tr.handle(), &id, 0, nullptr);
                        conn.check(st);
                        // Written in segments of at most 32768 bytes: 70000 bytes go as 32768,
                        // 32768 and 4464. Empty content writes no segment but still makes an empty
                        // blob, distinct from NULL.
                        for (qsizetype at = 0; at < bytes.size(); at += 32768) {
                            const auto n = unsigned(std::min<qsizetype>(32768, bytes.size() - at));
                            blob->putSegment(&st, n, bytes.constData() + at);
                            if (st.failed()) {
                                blob->release();
                                conn.check(st);
                            }
                        }
                        blob->close(&st);
                        if (st.failed())
                            blob->release();
                        conn.check(st);
                        // Stored only after the close succeeded, so the message never refers to an
                        // unfinished blob.
                        std::memcpy(p, &id, sizeof id);
                    } else {
                        // Same layout as when reading a VARCHAR: two bytes of length, then the
                        // text without a terminator.
                        const quint16 len = quint16(bytes.size());
                        std::memcpy(p, &len, sizeof len);
                        std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
                    }
                } else if constexpr (std::is_same_v<T, QDate>) {
                    const ISC_DATE d = util()->encodeDate(unsigned(x.year()), unsigned(x.month()),
                                                          unsigned(x.day()));
                    std::memcpy(p, &d, sizeof d);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    // Milliseconds become ten-thousandths of a second, the reverse of readValue:
                    // 250 ms is sent as 2500.
                    const ISC_TIME t = util()->encodeTime(unsigned(x.hour()), unsigned(x.minute()),
                                                          unsigned(x.second()), unsigned(x.msec()) * 10);
                    std::memcpy(p, &t, sizeof t);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    ISC_TIMESTAMP ts;
                    // Date and clock time are taken as they stand, without converting between time
                    // zones.
                    const QDate d = x.date();
                    const QTime t = x.time();
                    ts.timestamp_date = util()->encodeDate(unsigned(d.year()), unsigned(d.month()),
                                                           unsigned(d.day()));
                    ts.timestamp_time = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                           unsigned(t.second()), unsigned(t.msec()) * 10);
                    std::memcpy(p, &ts, sizeof ts);
                }
            },
            v.data());
    }
    return input;
}

} // namespace fb
