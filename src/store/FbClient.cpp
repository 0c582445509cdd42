#include "store/FbClient.h"

#include "store/FbInternals.h"
#include "store/SqlText.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QRegularExpression>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace fb {

using detail::master;
using detail::Status;
using detail::toError;
using detail::util;
using detail::Xpb;

namespace {

// The character set id of UTF8; not in the public headers.
constexpr unsigned kUtf8CharSet = 4;
constexpr unsigned kOctetsCharSet = 1;
constexpr unsigned kDialect = 3;

// A text with an unpaired surrogate has no UTF-8 form: converted, it would
// reach the database with '?' in its place. Refused where it is bound.
const Value &storable(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value.data()); text && !text->isValidUtf16())
        throw Error(u"입력한 글자 중 저장할 수 없는 문자가 있습니다."_s);
    return value;
}

} // namespace

namespace detail {

// A prepared statement kept for the next use of the same text.
struct PreparedStatement
{
    IStatement *stmt = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    std::vector<QString> paramNames;
    quint64 lastUse = 0;
};

void freePrepared(PreparedStatement &p, bool serverGone)
{
    if (p.inMeta)
        p.inMeta->release();
    if (p.outMeta)
        p.outMeta->release();
    if (p.stmt) {
        Status st;
        if (!serverGone)
            p.stmt->free(&st);
        if (serverGone || st.failed())
            p.stmt->release();
    }
    p = {};
}

struct Connection
{
    IAttachment *att = nullptr;
    QString database;
    std::function<void(const Error &)> onLost;
    bool lost = false;

    // Statements prepared on this attachment, by their text, waiting for their
    // next use; a statement in use is taken out and put back when it ends.
    // Bounded: the one used longest ago goes when the bound is passed.
    static constexpr size_t kMaxPrepared = 64;
    std::unordered_map<QString, PreparedStatement> prepared;
    quint64 useCounter = 0;

    ~Connection() { detach(); }

    std::optional<PreparedStatement> takePrepared(const QString &sql)
    {
        auto it = prepared.find(sql);
        if (it == prepared.end())
            return std::nullopt;
        PreparedStatement p = std::move(it->second);
        prepared.erase(it);
        return p;
    }

    // A statement in use ends: it is kept for the next use of its text, or
    // freed when that text is kept already.
    void givePrepared(const QString &sql, PreparedStatement &p)
    {
        if (!att || lost || prepared.count(sql)) {
            freePrepared(p, !att || lost);
            return;
        }
        p.lastUse = ++useCounter;
        prepared.emplace(sql, std::move(p));
        if (prepared.size() > kMaxPrepared) {
            auto oldest = prepared.begin();
            for (auto it = prepared.begin(); it != prepared.end(); ++it) {
                if (it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            }
            freePrepared(oldest->second, false);
            prepared.erase(oldest);
        }
    }

    // Frees the statements kept for later (not those in use). Before a change
    // of the structure, which kept statements may hold up.
    void dropPrepared()
    {
        for (auto &[sql, p] : prepared)
            freePrepared(p, !att || lost);
        prepared.clear();
    }

    void detach()
    {
        dropPrepared();
        if (!att)
            return;
        Status st;
        att->detach(&st);
        if (st.failed())
            att->release();
        att = nullptr;
    }

    // Throws the error of a failed call, telling the lost-connection handler
    // first when the server is gone.
    void check(Status &st, const QString &context = {})
    {
        if (!st.failed())
            return;
        Error e = toError(st.raw(), Error::Stage::Work, context);
        if (e.isLostConnection() && !lost) {
            lost = true;
            if (onLost)
                onLost(e);
        }
        throw e;
    }

    IAttachment *handle()
    {
        if (!att)
            throw Error(u"데이터베이스에 연결되어 있지 않습니다."_s);
        return att;
    }
};

// The statements in use that go back to their connection when they end, by
// their handle. A statement reaches its connection through this, not through
// its transaction, which may have ended before it.
struct KeptStatement
{
    std::weak_ptr<Connection> conn;
    QString sql;
};
std::mutex keptMutex;
std::unordered_map<IStatement *, KeptStatement> statementsInUse;

} // namespace detail

void detail::backOff(int attempt)
{
    thread_local std::minstd_rand random(
        unsigned(std::chrono::steady_clock::now().time_since_epoch().count() ^ quintptr(&attempt)));
    const int most = 10 * std::min(attempt, 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, most)(random)));
}

// ---------------------------------------------------------------- Attachment

Attachment::~Attachment() = default;
Attachment::Attachment(Attachment &&) noexcept = default;
Attachment &Attachment::operator=(Attachment &&) noexcept = default;

namespace {

void fillConnectParams(Xpb &dpb, const ConnectParams &p)
{
    dpb.text(isc_dpb_lc_ctype, u"UTF8"_s);
    if (!p.role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, p.role);
    if (!p.user.isEmpty())
        dpb.text(isc_dpb_user_name, p.user);
    if (!p.password.isEmpty())
        dpb.text(isc_dpb_password, p.password);
    if (p.embedded)
        dpb.text(isc_dpb_config, u"Providers=Engine12"_s);
}

std::shared_ptr<detail::Connection> attach(const ConnectParams &p, const CreateParams *create)
{
    Xpb dpb(IXpbBuilder::DPB);
    fillConnectParams(dpb, p);
    if (create) {
        dpb.integer(isc_dpb_sql_dialect, kDialect);
        dpb.integer(isc_dpb_page_size, create->pageSize);
        dpb.text(isc_dpb_set_db_charset, u"UTF8"_s);
    }
    IProvider *provider = master()->getDispatcher();
    Status st;
    const QByteArray path = p.database.toUtf8();
    IAttachment *att = create
                           ? provider->createDatabase(&st, path.constData(), dpb.length(), dpb.buffer())
                           : provider->attachDatabase(&st, path.constData(), dpb.length(), dpb.buffer());
    provider->release();
    if (st.failed())
        throw toError(st.raw(), Error::Stage::Connect, u'"' + p.database + u'"');
    auto conn = std::make_shared<detail::Connection>();
    conn->att = att;
    conn->database = p.database;
    return conn;
}

} // namespace

Attachment Attachment::open(const ConnectParams &params)
{
    return Attachment(attach(params, nullptr));
}

Attachment Attachment::create(const ConnectParams &params, const CreateParams &create)
{
    return Attachment(attach(params, &create));
}

bool Attachment::isOpen() const
{
    return m_conn && m_conn->att;
}

void Attachment::close()
{
    if (m_conn)
        m_conn->detach();
    m_conn.reset();
}

const QString &Attachment::database() const
{
    static const QString none;
    return m_conn ? m_conn->database : none;
}

void Attachment::setLostConnectionHandler(std::function<void(const Error &)> handler)
{
    if (m_conn)
        m_conn->onLost = std::move(handler);
}

bool Attachment::connectionLost() const
{
    return m_conn && m_conn->lost;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(const Attachment &attachment, const TxOptions &o)
    : m_conn(attachment.connection())
{
    if (!m_conn)
        throw Error(u"데이터베이스에 연결되어 있지 않습니다."_s);
    Xpb tpb(IXpbBuilder::TPB);
    tpb.tag(o.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (o.isolation) {
    case TxOptions::Isolation::ReadCommitted:
        tpb.tag(isc_tpb_read_committed);
        tpb.tag(isc_tpb_rec_version);
        break;
    case TxOptions::Isolation::Snapshot:
        tpb.tag(isc_tpb_concurrency);
        break;
    case TxOptions::Isolation::SnapshotTableStability:
        tpb.tag(isc_tpb_consistency);
        break;
    }
    tpb.tag(o.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (o.wait && o.lockTimeoutSeconds > 0)
        tpb.integer(isc_tpb_lock_timeout, o.lockTimeoutSeconds);
    Status st;
    m_tra = m_conn->handle()->startTransaction(&st, tpb.length(), tpb.buffer());
    if (st.failed())
        m_tra = nullptr;
    m_conn->check(st);
}

Transaction::~Transaction()
{
    if (!m_tra)
        return;
    Status st;
    m_tra->rollback(&st);
    if (st.failed())
        m_tra->release();
    m_tra = nullptr;
}

void Transaction::commit()
{
    if (!m_tra)
        throw Error(u"트랜잭션이 시작되지 않았습니다."_s);
    Status st;
    m_tra->commit(&st);
    if (!st.failed())
        m_tra = nullptr;
    m_conn->check(st);
}

void Transaction::commitRetaining()
{
    if (!m_tra)
        throw Error(u"트랜잭션이 시작되지 않았습니다."_s);
    Status st;
    m_tra->commitRetaining(&st);
    m_conn->check(st);
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    Status st;
    m_tra->rollback(&st);
    if (st.failed())
        m_tra->release();
    m_tra = nullptr;
    m_conn->check(st);
}

void Transaction::execute(const QString &sql)
{
    if (!m_tra)
        throw Error(u"트랜잭션이 시작되지 않았습니다."_s);
    const QByteArray text = sql.toUtf8();
    // A structure change may need the tables that kept statements refer to.
    m_conn->dropPrepared();
    Status st;
    m_conn->handle()->execute(&st, m_tra, unsigned(text.size()), text.constData(), kDialect,
                              nullptr, nullptr, nullptr, nullptr);
    m_conn->check(st);
}

// ---------------------------------------------------------------- Statement

namespace {

void releaseMeta(IMessageMetadata *&m)
{
    if (m)
        m->release();
    m = nullptr;
}

Value readValue(detail::Connection &conn, ITransaction *tra, IMessageMetadata *meta, unsigned i,
                const unsigned char *buf)
{
    Status st;
    const unsigned nullOffset = meta->getNullOffset(&st, i);
    const unsigned offset = meta->getOffset(&st, i);
    const unsigned type = meta->getType(&st, i) & ~1u;
    const int scale = meta->getScale(&st, i);
    const unsigned length = meta->getLength(&st, i);
    const int subType = meta->getSubType(&st, i);
    const unsigned charSet = meta->getCharSet(&st, i);
    conn.check(st);
    if (*reinterpret_cast<const short *>(buf + nullOffset))
        return {};
    const unsigned char *p = buf + offset;

    auto scaled = [scale](qint64 v) -> Value {
        if (scale == 0)
            return v;
        // Money keeps four decimals; other scales are brought to them.
        qint64 raw = v;
        for (int s = scale; s < -4; ++s) {
            const qint64 rest = raw % 10;
            raw /= 10;
            if (rest >= 5)
                ++raw;
            else if (rest <= -5)
                --raw;
        }
        for (int s = scale; s > -4; --s)
            raw *= 10;
        return Money::fromRaw(raw);
    };

    switch (type) {
    case SQL_TEXT: {
        const QByteArray bytes(reinterpret_cast<const char *>(p), length);
        if (charSet == kOctetsCharSet)
            return bytes;
        QString s = QString::fromUtf8(bytes);
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == u' ')
            --end;
        s.truncate(end);
        return s;
    }
    case SQL_VARYING: {
        quint16 len;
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
        IBlob *blob = conn.handle()->openBlob(&st, tra, &id, 0, nullptr);
        conn.check(st);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (st.failed()) {
                blob->release();
                conn.check(st);
            }
            data.append(chunk, got);
            if (r == IStatus::RESULT_NO_DATA)
                break;
        }
        blob->close(&st);
        if (st.failed())
            blob->release();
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

} // namespace

struct Statement::Input
{
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buffer;
    ~Input() { releaseMeta(meta); }
    void *data() { return buffer.empty() ? nullptr : buffer.data(); }
};

namespace {

// Statements worth keeping prepared: the reads and writes of the services.
// Structure changes and anything else are prepared for each use.
bool keepsPrepared(const QString &sql)
{
    static const QRegularExpression dml(
        u"^\\s*(SELECT|INSERT|UPDATE|DELETE|MERGE|WITH|EXECUTE\\s+PROCEDURE)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

} // namespace

Statement::Statement(Transaction &tr, const QString &sql) : m_tr(tr)
{
    if (!tr.isActive())
        throw Error(u"트랜잭션이 시작되지 않았습니다."_s);
    auto &conn = *tr.connection();
    if (auto kept = conn.takePrepared(sql)) {
        m_stmt = kept->stmt;
        m_inMeta = kept->inMeta;
        m_outMeta = kept->outMeta;
        m_paramNames = std::move(kept->paramNames);
        m_params.resize(m_paramNames.size());
        const std::lock_guard lock(detail::keptMutex);
        detail::statementsInUse[m_stmt] = {tr.connection(), sql};
        return;
    }
    const bool keep = keepsPrepared(sql);
    if (!keep)
        conn.dropPrepared(); // may change the structure that kept statements hold on to
    const PositionalSql positional = toPositionalParameters(sql);
    const QByteArray text = positional.sql.toUtf8();
    Status st;
    m_stmt = conn.handle()->prepare(&st, tr.handle(), unsigned(text.size()), text.constData(),
                                    kDialect, IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed())
        m_stmt = nullptr;
    conn.check(st, sql.simplified().left(200));
    m_inMeta = m_stmt->getInputMetadata(&st);
    conn.check(st);
    m_outMeta = m_stmt->getOutputMetadata(&st);
    conn.check(st);
    const unsigned count = m_inMeta->getCount(&st);
    m_params.resize(count);
    m_paramNames.resize(count);
    for (unsigned i = 0; i < count && i < unsigned(positional.names.size()); ++i)
        m_paramNames[i] = positional.names[qsizetype(i)];
    if (keep) {
        const std::lock_guard lock(detail::keptMutex);
        detail::statementsInUse[m_stmt] = {tr.connection(), sql};
    }
}

Statement::~Statement()
{
    if (m_stmt) {
        std::shared_ptr<detail::Connection> conn;
        QString sql;
        bool kept = false;
        {
            const std::lock_guard lock(detail::keptMutex);
            if (auto it = detail::statementsInUse.find(m_stmt); it != detail::statementsInUse.end()) {
                conn = it->second.conn.lock();
                sql = std::move(it->second.sql);
                detail::statementsInUse.erase(it);
                kept = true;
            }
        }
        if (kept) {
            detail::PreparedStatement p{m_stmt, m_inMeta, m_outMeta, m_paramNames, 0};
            if (conn)
                conn->givePrepared(sql, p);
            else
                detail::freePrepared(p, true); // the attachment is gone, and its statements with it
            return;
        }
    }
    releaseMeta(m_inMeta);
    releaseMeta(m_outMeta);
    if (m_stmt) {
        Status st;
        m_stmt->free(&st);
        if (st.failed())
            m_stmt->release();
    }
}

Statement &Statement::set(const QString &name, const Value &value)
{
    const QString key = name.toUpper();
    bool found = false;
    for (size_t i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames[i] == key) {
            m_params[i] = storable(value);
            found = true;
        }
    }
    if (!found)
        throw Error(u"문장에 없는 매개변수입니다: "_s + name);
    return *this;
}

Statement &Statement::bind(int index, const Value &value)
{
    if (index < 0 || size_t(index) >= m_params.size())
        throw Error(u"매개변수 번호가 범위를 벗어났습니다: %1"_s.arg(index));
    m_params[size_t(index)] = storable(value);
    return *this;
}

std::unique_ptr<Statement::Input> Statement::buildInput()
{
    auto input = std::make_unique<Input>();
    auto &conn = *m_tr.connection();
    Status st;
    const unsigned count = unsigned(m_params.size());
    if (count == 0) {
        m_inMeta->addRef();
        input->meta = m_inMeta;
        return input;
    }

    // Describe each parameter by the value it holds and let the server convert
    // it to the column's type.
    IMetadataBuilder *b = m_inMeta->getBuilder(&st);
    conn.check(st);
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
                    scale = -4;
                } else if constexpr (std::is_same_v<T, QString>) {
                    texts[i] = x.toUtf8();
                    if (declared == SQL_BLOB) {
                        type = SQL_BLOB;
                        length = sizeof(ISC_QUAD);
                        subType = m_inMeta->getSubType(&st, i);
                    } else {
                        type = SQL_VARYING;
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
                    subType = declared == SQL_BLOB ? m_inMeta->getSubType(&st, i) : 0;
                }
            },
            v.data());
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
                    if (input->meta->getType(&st, i) / 2 * 2 == SQL_BLOB) {
                        ISC_QUAD id{};
                        IBlob *blob = conn.handle()->createBlob(&st, m_tr.handle(), &id, 0, nullptr);
                        conn.check(st);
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
                        std::memcpy(p, &id, sizeof id);
                    } else {
                        const quint16 len = quint16(bytes.size());
                        std::memcpy(p, &len, sizeof len);
                        std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
                    }
                } else if constexpr (std::is_same_v<T, QDate>) {
                    const ISC_DATE d = util()->encodeDate(unsigned(x.year()), unsigned(x.month()),
                                                          unsigned(x.day()));
                    std::memcpy(p, &d, sizeof d);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    const ISC_TIME t = util()->encodeTime(unsigned(x.hour()), unsigned(x.minute()),
                                                          unsigned(x.second()), unsigned(x.msec()) * 10);
                    std::memcpy(p, &t, sizeof t);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    ISC_TIMESTAMP ts;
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

qint64 Statement::execute()
{
    auto input = buildInput();
    auto &conn = *m_tr.connection();
    Status st;
    std::vector<unsigned char> out;
    if (m_outMeta->getCount(&st) > 0)
        out.assign(m_outMeta->getMessageLength(&st), 0);
    m_stmt->execute(&st, m_tr.handle(), input->meta, input->data(), out.empty() ? nullptr : m_outMeta,
                    out.empty() ? nullptr : out.data());
    conn.check(st);
    const qint64 affected = qint64(m_stmt->getAffectedRecords(&st));
    conn.check(st);
    return affected;
}

std::optional<std::vector<Value>> Statement::executeReturning()
{
    Status st;
    const unsigned type = m_stmt->getType(&st);
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        ResultSet rs = query();
        if (!rs.next())
            return std::nullopt;
        return rs.row();
    }
    auto input = buildInput();
    auto &conn = *m_tr.connection();
    std::vector<unsigned char> out(m_outMeta->getMessageLength(&st), 0);
    m_stmt->execute(&st, m_tr.handle(), input->meta, input->data(), m_outMeta, out.data());
    conn.check(st);
    const unsigned count = m_outMeta->getCount(&st);
    std::vector<Value> row;
    for (unsigned i = 0; i < count; ++i)
        row.push_back(readValue(conn, m_tr.handle(), m_outMeta, i, out.data()));
    // A connection lost here is that error, not "no row": the caller would
    // report a missing id instead of the lost connection.
    if (detail::afterExecuteHook())
        detail::afterExecuteHook()();
    const unsigned affected = m_stmt->getAffectedRecords(&st);
    conn.check(st);
    if (affected == 0)
        return std::nullopt;
    return row;
}

ResultSet Statement::query()
{
    auto input = buildInput();
    auto &conn = *m_tr.connection();
    Status st;
    IResultSet *rs = m_stmt->openCursor(&st, m_tr.handle(), input->meta, input->data(), m_outMeta, 0);
    conn.check(st);
    return ResultSet(*this, rs);
}

QStringList Statement::columnNames() const
{
    QStringList names;
    Status st;
    const unsigned count = m_outMeta->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        const char *alias = m_outMeta->getAlias(&st, i);
        const char *field = m_outMeta->getField(&st, i);
        names << QString::fromUtf8(alias && *alias ? alias : field).toUpper();
    }
    return names;
}

// ---------------------------------------------------------------- ResultSet

ResultSet::ResultSet(Statement &st, IResultSet *rs) : m_st(&st), m_rs(rs), m_names(st.columnNames())
{
    Status s;
    m_buffer.assign(st.m_outMeta->getMessageLength(&s), 0);
}

ResultSet::ResultSet(ResultSet &&o) noexcept
    : m_st(o.m_st), m_rs(o.m_rs), m_names(std::move(o.m_names)), m_buffer(std::move(o.m_buffer)),
      m_row(std::move(o.m_row))
{
    o.m_rs = nullptr;
}

ResultSet::~ResultSet()
{
    close();
}

bool ResultSet::isBoolean(int column) const
{
    Status s;
    return (m_st->m_outMeta->getType(&s, unsigned(column)) & ~1u) == SQL_BOOLEAN;
}

void ResultSet::close()
{
    if (!m_rs)
        return;
    Status st;
    m_rs->close(&st);
    if (st.failed())
        m_rs->release();
    m_rs = nullptr;
}

bool ResultSet::next()
{
    if (!m_rs)
        return false;
    auto &conn = *m_st->m_tr.connection();
    Status st;
    const int r = m_rs->fetchNext(&st, m_buffer.data());
    conn.check(st);
    if (r != IStatus::RESULT_OK) {
        m_row.clear();
        return false;
    }
    m_row.clear();
    const unsigned count = unsigned(m_names.size());
    for (unsigned i = 0; i < count; ++i)
        m_row.push_back(readValue(conn, m_st->m_tr.handle(), m_st->m_outMeta, i, m_buffer.data()));
    return true;
}

const Value &ResultSet::value(int column) const
{
    if (column < 0 || size_t(column) >= m_row.size())
        throw Error(u"열 번호가 범위를 벗어났습니다: %1"_s.arg(column));
    return m_row[size_t(column)];
}

int ResultSet::columnOf(const QString &columnName) const
{
    return int(m_names.indexOf(columnName.toUpper()));
}

const Value &ResultSet::value(const QString &columnName) const
{
    const int i = columnOf(columnName);
    if (i < 0)
        throw Error(u"결과에 없는 열입니다: "_s + columnName);
    return value(i);
}

// ---------------------------------------------------------------- helpers

qint64 generatorValue(Transaction &tr, const QString &generator, qint64 step)
{
    static const QRegularExpression name(u"^[A-Za-z][A-Za-z0-9_$]*$"_s);
    if (!name.match(generator).hasMatch())
        throw Error(u"잘못된 생성기 이름입니다: "_s + generator);
    Statement st(tr, u"SELECT GEN_ID(%1, %2) FROM RDB$DATABASE"_s.arg(generator).arg(step));
    ResultSet rs = st.query();
    if (!rs.next())
        throw Error(u"생성기 값을 읽을 수 없습니다: "_s + generator);
    return rs.value(0).toInt64();
}

void runScript(Transaction &tr, const QString &script)
{
    for (const QString &statement : splitSqlScript(script))
        tr.execute(statement);
}

void runScript(const Attachment &attachment, const QString &script, const TxOptions &options)
{
    Transaction tr(attachment, options);
    runScript(tr, script);
    tr.commit();
}

void shutdownClient()
{
    Status st;
    IProvider *provider = master()->getDispatcher();
    provider->shutdown(&st, 0, fb_shutrsn_app_stopped);
    provider->release();
}

} // namespace fb
