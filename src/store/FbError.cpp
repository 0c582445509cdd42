/*
 * Stores what a failed call reported and sorts it into the few cases callers react to. Each check
 * searches the stored gds codes through hasCode, so a match counts at any position in the list,
 * not just the first. An error built without codes therefore answers false to every check.
 */
#include "store/FbError.h"

#include <algorithm>
#include <initializer_list>

namespace fb {

Error::Error(const QString &text, std::vector<long> codes, QString sqlState, Stage stage)
    : std::runtime_error(text.toStdString())
    , m_text(text)
    , m_codes(std::move(codes))
    , m_sqlState(std::move(sqlState))
    , m_stage(stage)
{
}

bool Error::hasCode(long c) const
{
    return std::find(m_codes.begin(), m_codes.end(), c) != m_codes.end();
}

static bool hasAny(const Error &e, std::initializer_list<long> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&](long c) { return e.hasCode(c); });
}

bool Error::isLostConnection() const
{
    // The same network codes also turn up when a server can't be reached at all; the stage is what
    // tells a failed connect from a connection that broke during work.
    if (m_stage == Stage::Connect)
        return false;
    return hasAny(*this, {code::NetworkError, code::NetReadError, code::NetWriteError,
                          code::ConnectionLost, code::LostDbConnection, code::Shutdown,
                          code::AttachmentShutdown});
}

bool Error::isLockConflict() const
{
    return hasAny(*this, {code::Deadlock, code::LockConflict, code::UpdateConflict,
                          code::ConcurrentTransaction});
}

bool Error::isWireCryptRefused() const
{
    return hasCode(code::WireCryptIncompatible);
}

QString wireCryptRefusedText()
{
    return QStringLiteral("서버가 암호화된 연결을 받지 않아 연결하지 않았습니다.\r\n"
                          "서버의 설정에서 WireCrypt = Required로 연결을 암호화하도록 하세요 "
                          "(pomiadmin server-setup).");
}

bool Error::isUniqueViolation() const
{
    return hasAny(*this, {code::NoDuplicate, code::UniqueKeyViolation});
}

} // namespace fb
