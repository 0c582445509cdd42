#pragma once

// Thin RAII classes over the Firebird client's object interface.
//
//   fb::Attachment db = fb::Attachment::open(params);
//   fb::Transaction tr(db, fb::TxOptions::noWait());
//   fb::Statement st(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day WITH LOCK"_s);
//   st.set(u"day"_s, day);
//   fb::ResultSet rs = st.query();
//   while (rs.next()) ... rs.value(u"SQTY"_s).toInt();
//   tr.commit();                         // rolled back by the destructor otherwise
//
// Every failure is thrown as fb::Error.

#include "store/FbError.h"
#include "store/FbValue.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {

struct ConnectParams
{
    // An embedded file path, or "host/port:alias" for a server.
    QString database;
    QString user;
    QString password;
    QString role;
    // Force the embedded engine, so that a plain path can never go over TCP to
    // a server that happens to have the file open.
    bool embedded = false;
    // The attachment's page buffers (isc_dpb_num_buffers), in pages of the
    // database; 0 leaves the engine's default (DefaultDbCachePages, 2048
    // pages: 32 MB of 16 KB pages).
    int cachePages = 0;
};

// The page buffers of the desk's own embedded database: 64 MB of 16 KB pages,
// twice the engine's own. The engine takes the whole cache when it opens the
// database, so the size is what the desk holds all day: at 100,000 members
// 256 MB made the reports a tenth to a third faster and the idle desk 350 MB
// large; 64 MB keeps the desk with ten member accounts open near 150 MB. A
// server's cache is the server's own setting.
inline constexpr int kDeskCachePages = 4096;

struct CreateParams
{
    int pageSize = 16384;
};

namespace detail {
struct Connection;
struct ColumnLayout;
}

class Attachment
{
public:
    Attachment() = default;
    ~Attachment();
    Attachment(Attachment &&) noexcept;
    Attachment &operator=(Attachment &&) noexcept;

    static Attachment open(const ConnectParams &params);
    static Attachment create(const ConnectParams &params, const CreateParams &create = {});

    bool isOpen() const;
    void close();
    const QString &database() const;

    // Called once, the first time any statement on this attachment meets a
    // lost connection; the error is thrown to the statement afterwards as usual.
    void setLostConnectionHandler(std::function<void(const Error &)> handler);
    bool connectionLost() const;

    std::shared_ptr<detail::Connection> connection() const { return m_conn; }

private:
    explicit Attachment(std::shared_ptr<detail::Connection> conn) : m_conn(std::move(conn)) {}
    std::shared_ptr<detail::Connection> m_conn;
};

struct TxOptions
{
    enum class Isolation { ReadCommitted, Snapshot, SnapshotTableStability };
    Isolation isolation = Isolation::ReadCommitted;
    bool wait = true;
    int lockTimeoutSeconds = 0; // with wait: 0 waits for ever
    bool readOnly = false;

    static TxOptions noWait()
    {
        TxOptions o;
        o.wait = false;
        return o;
    }
    static TxOptions readOnlyCommitted()
    {
        TxOptions o;
        o.readOnly = true;
        return o;
    }
};

// A transaction that rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(const Attachment &attachment, const TxOptions &options = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void commitRetaining();
    void rollback();
    bool isActive() const { return m_tra != nullptr; }

    // Run one statement without parameters or result (DDL, a fixed UPDATE).
    void execute(const QString &sql);

    Firebird::ITransaction *handle() const { return m_tra; }
    const std::shared_ptr<detail::Connection> &connection() const { return m_conn; }

private:
    std::shared_ptr<detail::Connection> m_conn;
    Firebird::ITransaction *m_tra = nullptr;
};

class ResultSet;

// What a column of a statement's rows holds, as its declared type says; a
// reader types its columns by it before the first row (a column whose cells
// are all empty keeps its type). Other: texts of bytes, blobs and the rest.
enum class ColumnType { Integer, Scaled, Real, Date, Time, Timestamp, Boolean, Text, Other };

// A prepared statement. Parameters are written ":name" (or "?" for positional
// ones); every value is bound, never pasted into the text.
class Statement
{
public:
    Statement(Transaction &tr, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &set(const QString &name, const Value &value);
    Statement &bind(int index, const Value &value);
    int parameterCount() const { return int(m_params.size()); }

    // For statements without a result set. Returns the rows affected.
    qint64 execute();
    // For SELECT (and EXECUTE BLOCK / procedures with rows).
    ResultSet query();
    // INSERT/UPDATE ... RETURNING and singleton selects: the one row, or none.
    std::optional<std::vector<Value>> executeReturning();

    QStringList columnNames() const;
    ColumnType columnType(int column) const;

private:
    friend class ResultSet;
    struct Input;
    std::unique_ptr<Input> buildInput();

    Transaction &m_tr;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    std::vector<Value> m_params;
    std::vector<QString> m_paramNames;
};

class ResultSet
{
public:
    ~ResultSet();
    ResultSet(ResultSet &&) noexcept;
    ResultSet &operator=(ResultSet &&) = delete;

    bool next();
    const Value &value(int column) const;
    const Value &value(const QString &columnName) const;
    int columnOf(const QString &columnName) const;
    const QStringList &columnNames() const { return m_names; }
    // True for a BOOLEAN column (its values read as 0 and 1).
    bool isBoolean(int column) const;
    std::vector<Value> row() const { return m_row; }
    void close();

private:
    friend class Statement;
    ResultSet(Statement &st, Firebird::IResultSet *rs);

    Statement *m_st;
    Firebird::IResultSet *m_rs;
    QStringList m_names;
    std::vector<unsigned char> m_buffer;
    std::vector<detail::ColumnLayout> m_layout;
    std::vector<Value> m_row;
};

// The next value of a generator (step 0 reads it without changing it).
qint64 generatorValue(Transaction &tr, const QString &generator, qint64 step = 1);

// Runs the statements of a script, separated by ";", in one transaction:
// either all of them are committed or none.
void runScript(const Attachment &attachment, const QString &script, const TxOptions &options = {});
// The same inside a transaction the caller owns (and commits).
void runScript(Transaction &tr, const QString &script);

namespace detail {
inline std::atomic<qint64> &retries()
{
    static std::atomic<qint64> s_retries{0};
    return s_retries;
}
// Waits a short, random while before a work runs again, growing with the
// attempt, so that desks that met each other do not meet again at once.
void backOff(int attempt);
// Runs between a statement's execution and the question how many rows it
// changed, when set: a test throws the connection out there, as a server
// that goes away at that very moment would. Empty in the programs.
inline std::function<void()> &afterExecuteHook()
{
    static std::function<void()> s_hook;
    return s_hook;
}
} // namespace detail

// How many times committedWithRetry has run a work again after a lock
// conflict, in this process and over all threads. Only an observation: tests
// read it before and after two desks collide to prove the retry really ran.
inline qint64 retryCount()
{
    return detail::retries().load();
}

// Runs work(tr) in a new transaction and commits it. Another desk changing
// the same rows at the same moment (the member's running totals, typically)
// makes Firebird refuse the later transaction with an update conflict once
// the first commits; nothing of the refused one stands, so the whole work
// runs again in a fresh transaction, after a short random wait, up to
// `attempts` times, and its relative assignments add up with the other desk's.
// The last failure is thrown.
template <typename Work>
auto committedWithRetry(const Attachment &db, Work &&work, const TxOptions &options = {}, int attempts = 8)
{
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) {
            ++detail::retries();
            detail::backOff(attempt);
        }
        try {
            Transaction tr(db, options);
            if constexpr (std::is_void_v<decltype(work(tr))>) {
                work(tr);
                tr.commit();
                return;
            } else {
                auto result = work(tr);
                tr.commit();
                return result;
            }
        } catch (const Error &e) {
            if (!e.isLockConflict() || attempt >= attempts)
                throw;
        }
    }
}

// Releases the client library and the embedded engine at program end.
void shutdownClient();

} // namespace fb
