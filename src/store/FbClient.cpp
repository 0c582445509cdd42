/*
 * Carries a call from an open database down to a single row: an attachment starts transactions, a
 * transaction prepares statements, and a statement opens a cursor whose rows are decoded into
 * values. The objects of one attachment share a single connection record, which holds the handle,
 * the lost flag and the pool of idle prepared statements. A frequently used statement is taken out
 * of that pool when built and goes back when destroyed, with a process-wide map remembering where
 * it belongs. Failures pass through the connection's check, which tells the lost-connection
 * handler and then throws. A result set points to its statement and a statement refers to its
 * transaction, so each must be used while the one before it lives.
 */
#include "store/FbClient.h"

#include "store/FbConnection.h"
#include "store/FbInternals.h"
#include "store/FbMessages.h"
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

using detail::readValue;
using detail::releaseMeta;

namespace {

// Given at creation, at prepare and at direct execution, so that statements are read by the rules
// the database was made with. In dialect 3 double quotes delimit identifiers, and texts take
// single quotes.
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

// The statements in use that go back to their connection when they end, by
// their handle. A statement reaches its connection through this, not through
// its transaction, which may have ended before it.
struct KeptStatement
{
    // Weak, so that a statement still in use does not keep a closed attachment's record alive;
    // lock() gives null once it is gone.
    std::weak_ptr<Connection> conn;
    // The text as the caller wrote it, before its ":name" parameters are replaced: the key under
    // which the pool is searched and filled.
    QString sql;
};
// Guards only the map below, which all connections and threads share. A connection's own pool is
// not covered by it.
std::mutex keptMutex;
std::unordered_map<IStatement *, KeptStatement> statementsInUse;

} // namespace detail

// The range grows by 10 ms with each attempt up to the sixth: attempt 2, the first that
// committedWithRetry passes, waits 1 to 20 ms, attempt 6 and later ones 1 to 60 ms. The attempt
// must be at least 1, or the range would be empty.
void detail::backOff(int attempt)
{
    // Seeded once per thread from the clock and a stack address, so that threads starting at the
    // same tick still draw different waits.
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

// An empty role, user or password is left out of the block instead of being sent as an empty text.
void fillConnectParams(Xpb &dpb, const ConnectParams &p)
{
    // Must agree with the toUtf8() and fromUtf8() conversions used here for statements and names.
    dpb.text(isc_dpb_lc_ctype, u"UTF8"_s);
    if (!p.role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, p.role);
    if (!p.user.isEmpty())
        dpb.text(isc_dpb_user_name, p.user);
    if (!p.password.isEmpty())
        dpb.text(isc_dpb_password, p.password);
    // The embedded engine takes the size of its page cache from the
    // database's configuration (DefaultDbCachePages), not from
    // isc_dpb_num_buffers; the attachment's own configuration sets it when
    // the engine opens the database.
    QString config = detail::attachConfig(p.embedded);
    // Added as a further line of the configuration text: 4096 pages give
    // "DefaultDbCachePages=4096".
    if (p.embedded && p.cachePages > 0)
        config += u"\nDefaultDbCachePages=%1"_s.arg(p.cachePages);
    dpb.text(isc_dpb_config, config);
    if (p.cachePages > 0)
        dpb.integer(isc_dpb_num_buffers, p.cachePages);
}

// Attaches to an existing database when create is null, otherwise makes a new one. The connection
// record is built only after success, so a failure leaves nothing to detach.
std::shared_ptr<detail::Connection> attach(const ConnectParams &p, const CreateParams *create)
{
    Xpb dpb(IXpbBuilder::DPB);
    fillConnectParams(dpb, p);
    // These properties are fixed when the database is made, so a plain attachment does not send
    // them.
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
    // Given back before the status is looked at, so that the throwing path does not keep the
    // reference.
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

// Detaches explicitly because transactions may share the record: dropping this pointer alone would
// leave the database attached until the last of them ended. Those that remain get an error from
// handle() from then on.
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

// The handler is stored in the connection record, so it has to be set after opening and again
// after each reopening; on a closed attachment the call does nothing.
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
        // Readers get the last committed version of a row that another transaction is changing,
        // instead of a conflict.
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
    // Only a waiting transaction takes a timeout; with 0 the tag is left out and the wait has no
    // limit.
    if (o.wait && o.lockTimeoutSeconds > 0)
        tpb.integer(isc_tpb_lock_timeout, o.lockTimeoutSeconds);
    Status st;
    m_tra = m_conn->handle()->startTransaction(&st, tpb.length(), tpb.buffer());
    if (st.failed())
        m_tra = nullptr;
    m_conn->check(st);
}

// The rollback's error is dropped because a destructor must not throw. A successful rollback also
// frees the interface; after a failed one the reference is still held and has to be released here.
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
    // After a failed commit the handle stays, so the destructor still rolls the transaction back.
    if (!st.failed())
        m_tra = nullptr;
    m_conn->check(st);
}

// Makes the work so far permanent but keeps the same transaction and handle, so isActive() stays
// true and further statements can follow.
void Transaction::commitRetaining()
{
    if (!m_tra)
        throw Error(u"트랜잭션이 시작되지 않았습니다."_s);
    Status st;
    m_tra->commitRetaining(&st);
    m_conn->check(st);
}

// Unlike commit(), does nothing on an ended transaction. The handle is given up even when the
// rollback fails, before the error is thrown.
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

// Statements worth keeping prepared: the reads and writes of the services.
// Structure changes and anything else are prepared for each use.
bool keepsPrepared(const QString &sql)
{
    // Only the first words count: "  select 1 ..." matches, while "EXECUTE BLOCK" or a text that
    // opens with a comment does not and is prepared anew each time.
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
    // Taking the entry out gives each live statement its own handle: a second one with the same
    // text finds nothing and prepares again. When both end, the first is kept and the other freed.
    if (auto kept = conn.takePrepared(sql)) {
        m_stmt = kept->stmt;
        m_inMeta = kept->inMeta;
        m_outMeta = kept->outMeta;
        m_paramNames = std::move(kept->paramNames);
        // Fresh empty values, so nothing bound in the previous use carries over.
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
    // Fetching the metadata along with the prepare spares separate requests for it below.
    m_stmt = conn.handle()->prepare(&st, tr.handle(), unsigned(text.size()), text.constData(),
                                    kDialect, IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed())
        m_stmt = nullptr;
    conn.check(st, sql.simplified().left(200));
    m_inMeta = m_stmt->getInputMetadata(&st);
    conn.check(st);
    m_outMeta = m_stmt->getOutputMetadata(&st);
    conn.check(st);
    // The engine's count decides the number of parameters. One without a name keeps an empty name
    // here and is filled through bind().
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

// A statement registered as kept goes back to its connection, which may still free it if the text
// is already pooled or the server is lost. One that was not registered is freed here.
Statement::~Statement()
{
    if (m_stmt) {
        std::shared_ptr<detail::Connection> conn;
        QString sql;
        bool kept = false;
        {
            // Held only for the lookup; returning or freeing the statement may call the server and
            // happens after the lock is released.
            const std::lock_guard lock(detail::keptMutex);
            if (auto it = detail::statementsInUse.find(m_stmt); it != detail::statementsInUse.end()) {
                conn = it->second.conn.lock();
                sql = std::move(it->second.sql);
                detail::statementsInUse.erase(it);
                kept = true;
            }
        }
        if (kept) {
            // The 0 is a placeholder: givePrepared() stamps the real order of use.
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

// Fills every place where the name occurs, so ":day" written twice needs one call. The name is
// given without the colon, in either case.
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

// Counts from 0 in the order of the markers, and reaches named parameters too.
Statement &Statement::bind(int index, const Value &value)
{
    if (index < 0 || size_t(index) >= m_params.size())
        throw Error(u"매개변수 번호가 범위를 벗어났습니다: %1"_s.arg(index));
    m_params[size_t(index)] = storable(value);
    return *this;
}


qint64 Statement::execute()
{
    auto input = buildInput();
    auto &conn = *m_tr.connection();
    Status st;
    std::vector<unsigned char> out;
    // A statement with output columns, such as one with RETURNING, needs a buffer for its row even
    // though the row is dropped here. Without columns both arguments are null.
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
    // A select delivers its row through a cursor; the other kinds fill one output message during
    // execution.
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
    // The message buffer can be decoded even when no row was touched, so the count, not the
    // buffer, tells whether there is a row.
    if (affected == 0)
        return std::nullopt;
    return row;
}

ResultSet Statement::query()
{
    auto input = buildInput();
    auto &conn = *m_tr.connection();
    Status st;
    // Passing the output metadata makes the rows arrive in the layout that ResultSet works out
    // from the same object.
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
        // The alias wins over the field name, and both are put in upper case: "SUM(SQTY) AS total"
        // is found as "TOTAL".
        names << QString::fromUtf8(alias && *alias ? alias : field).toUpper();
    }
    return names;
}

ColumnType Statement::columnType(int column) const
{
    Status st;
    const unsigned i = unsigned(column);
    // The lowest bit only says whether the column may be null; it is cleared so that both forms
    // meet the same case.
    const unsigned type = m_outMeta->getType(&st, i) & ~1u;
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // NUMERIC and DECIMAL travel as integers with a negative scale: a NUMERIC(9,2) arrives as
        // SQL_LONG with scale -2 and counts as Scaled.
        return m_outMeta->getScale(&st, i) == 0 ? ColumnType::Integer : ColumnType::Scaled;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Real;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    case SQL_TEXT:
    case SQL_VARYING:
        return m_outMeta->getCharSet(&st, i) == detail::kOctetsCharSet ? ColumnType::Other : ColumnType::Text;
    default:
        return ColumnType::Other;
    }
}

// ---------------------------------------------------------------- ResultSet

ResultSet::ResultSet(Statement &st, IResultSet *rs) : m_st(&st), m_rs(rs), m_names(st.columnNames())
{
    Status s;
    m_buffer.assign(st.m_outMeta->getMessageLength(&s), 0);
    auto &conn = *st.m_tr.connection();
    // Worked out once per cursor, so that next() need not ask the metadata again for each row.
    for (unsigned i = 0; i < unsigned(m_names.size()); ++i)
        m_layout.push_back(detail::columnLayout(conn, st.m_outMeta, i));
}

ResultSet::ResultSet(ResultSet &&o) noexcept
    : m_st(o.m_st), m_rs(o.m_rs), m_names(std::move(o.m_names)), m_buffer(std::move(o.m_buffer)),
      m_layout(std::move(o.m_layout)), m_row(std::move(o.m_row))
{
    // Leaves the source without a cursor, so its destructor does not close the one now owned here.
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

// May be called repeatedly, and drops errors because the destructor runs it. The last row read
// stays available through value().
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
    // At the end the row is emptied, so a later value() throws instead of returning the last row
    // again.
    if (r != IStatus::RESULT_OK) {
        m_row.clear();
        return false;
    }
    m_row.clear();
    const unsigned count = unsigned(m_names.size());
    for (unsigned i = 0; i < count; ++i)
        m_row.push_back(readValue(conn, m_st->m_tr.handle(), m_layout[i], m_buffer.data()));
    return true;
}

// Throws before the first next() as well, as no row is there yet. The reference holds only until
// the following next(), which rebuilds the row.
const Value &ResultSet::value(int column) const
{
    if (column < 0 || size_t(column) >= m_row.size())
        throw Error(u"열 번호가 범위를 벗어났습니다: %1"_s.arg(column));
    return m_row[size_t(column)];
}

// Gives -1 for an unknown name and the first match when several columns share one.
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
    // An identifier cannot be bound as a parameter, so the name goes into the text and is limited
    // to plain identifier characters first.
    static const QRegularExpression name(u"^[A-Za-z][A-Za-z0-9_$]*$"_s);
    if (!name.match(generator).hasMatch())
        throw Error(u"잘못된 생성기 이름입니다: "_s + generator);
    // Generators stand outside transactions: a rollback does not return the numbers taken, so gaps
    // can appear.
    Statement st(tr, u"SELECT GEN_ID(%1, %2) FROM RDB$DATABASE"_s.arg(generator).arg(step));
    ResultSet rs = st.query();
    if (!rs.next())
        throw Error(u"생성기 값을 읽을 수 없습니다: "_s + generator);
    return rs.value(0).toInt64();
}

// Stops at the first failing statement by its exception; rolling back what ran before is up to the
// owner of the transaction.
void runScript(Transaction &tr, const QString &script)
{
    for (const QString &statement : splitSqlScript(script))
        tr.execute(statement);
}

void runScript(const Attachment &attachment, const QString &script, const TxOptions &options)
{
    Transaction tr(attachment, options);
    runScript(tr, script);
    // Reached only when all statements succeeded; an exception before it lets the destructor roll
    // back.
    tr.commit();
}

// Belongs after the last attachment is closed, since the client cannot be used afterwards. The
// status is not examined.
void shutdownClient()
{
    Status st;
    IProvider *provider = master()->getDispatcher();
    provider->shutdown(&st, 0, fb_shutrsn_app_stopped);
    provider->release();
}

} // namespace fb
