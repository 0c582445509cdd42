#pragma once

// An attachment as the client wrapper holds it: the interface handle, the
// lost-connection handler and the statements kept prepared for their next
// use. Only for the files of the client wrapper; everything else uses
// FbClient.h.

#include "store/FbError.h"
#include "store/FbInternals.h"

#include <firebird/Interface.h>

#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fb::detail {

using Firebird::IAttachment;
using Firebird::IMessageMetadata;
using Firebird::IStatement;

// A prepared statement kept for the next use of the same text.
struct PreparedStatement
{
    IStatement *stmt = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    std::vector<QString> paramNames;
    quint64 lastUse = 0;
};

inline void freePrepared(PreparedStatement &p, bool serverGone)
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
            throw Error(QStringLiteral("데이터베이스에 연결되어 있지 않습니다."));
        return att;
    }
};

} // namespace fb::detail
