#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace fb {

// The one error type of the data layer. It carries what the server said: the
// gds codes of the status vector, the SQLSTATE and the formatted text.
class Error : public std::runtime_error
{
public:
    enum class Stage { Connect, Work };

    Error(const QString &text, std::vector<long> codes = {}, QString sqlState = {},
          Stage stage = Stage::Work);

    const QString &text() const { return m_text; }
    const std::vector<long> &codes() const { return m_codes; }
    const QString &sqlState() const { return m_sqlState; }
    Stage stage() const { return m_stage; }

    bool hasCode(long code) const;
    // The server went away or shut the database or this attachment down while
    // the program was working with it. Never true for a failure to connect.
    bool isLostConnection() const;
    // Another transaction holds the row (or table) that this one wanted, and the
    // transaction was told not to wait.
    bool isLockConflict() const;
    // A primary key or unique index refused a duplicate value.
    bool isUniqueViolation() const;
    // The text is the database engine's (it came with a status), not a
    // sentence of this system written for the operator.
    // The refusal of a server that does not encrypt the wire reads this
    // system's sentence and counts as one.
    bool isEngineError() const { return !m_codes.empty() && !isWireCryptRefused(); }
    // The server does not encrypt the connection, which this client requires.
    bool isWireCryptRefused() const;

private:
    QString m_text;
    std::vector<long> m_codes;
    QString m_sqlState;
    Stage m_stage;
};

// The gds codes the checks above look for.
namespace code {
inline constexpr long Deadlock = 335544336L;              // isc_deadlock
inline constexpr long LockConflict = 335544345L;          // isc_lock_conflict
inline constexpr long NoDuplicate = 335544349L;           // isc_no_dup
inline constexpr long UpdateConflict = 335544451L;        // isc_update_conflict
inline constexpr long Shutdown = 335544528L;              // isc_shutdown
inline constexpr long ConnectionLost = 335544648L;        // isc_conn_lost
inline constexpr long UniqueKeyViolation = 335544665L;    // isc_unique_key_violation
inline constexpr long NetworkError = 335544721L;          // isc_network_error
inline constexpr long NetReadError = 335544726L;          // isc_net_read_err
inline constexpr long NetWriteError = 335544727L;         // isc_net_write_err
inline constexpr long LostDbConnection = 335544741L;      // isc_lost_db_connection
inline constexpr long AttachmentShutdown = 335544856L;    // isc_att_shutdown
inline constexpr long ConcurrentTransaction = 335544878L; // isc_concurrent_transaction
inline constexpr long WireCryptIncompatible = 335545064L; // isc_wirecrypt_incompatible
} // namespace code

// "서버가 암호화된 연결을 받지 않습니다. ...": what the operator reads when a
// server refuses the encrypted wire.
QString wireCryptRefusedText();

} // namespace fb
