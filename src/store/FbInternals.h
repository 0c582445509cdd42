#pragma once

// The pieces of the client's object interface that every file speaking to it
// directly shares: the master interface, a status object that frees itself,
// the conversion of a failed status into fb::Error, and parameter blocks.
// Only for the files that call the interface itself (the client wrapper, the
// backup service); everything else uses FbClient.h.

#include "store/FbError.h"

#include <firebird/Interface.h>

#include <QString>

namespace fb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status object that frees itself.
class Status
{
public:
    Status() : m_raw(master()->getStatus()), m_wrap(m_raw) {}
    ~Status() { m_raw->dispose(); }
    Firebird::CheckStatusWrapper *operator&() { return &m_wrap; }
    bool failed() const { return (m_wrap.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    Firebird::IStatus *raw() { return &m_wrap; }

private:
    Firebird::IStatus *m_raw;
    Firebird::CheckStatusWrapper m_wrap;
};

// A failed status as an Error. A server that refused the encrypted wire gets
// this system's sentence (wireCryptRefusedText) instead of the engine's text.
Error toError(Firebird::IStatus *status, Error::Stage stage = Error::Stage::Work, const QString &context = {});

// What an attachment or a service attachment asks of the client (isc_dpb_config,
// isc_spb_config): a file goes to the embedded engine only; a server is reached
// with the wire encrypted and SRP log-in only, so a server that does not
// encrypt is refused rather than talked to in the clear.
QString attachConfig(bool embedded);

// A parameter block (attachment, transaction, service); failures are thrown
// as connection errors.
class Xpb
{
public:
    explicit Xpb(unsigned kind)
    {
        Status st;
        m_b = util()->getXpbBuilder(&st, kind, nullptr, 0);
        if (st.failed())
            throw toError(st.raw(), Error::Stage::Connect);
    }
    ~Xpb() { m_b->dispose(); }
    Xpb(const Xpb &) = delete;
    Xpb &operator=(const Xpb &) = delete;

    Xpb &tag(unsigned char t)
    {
        Status st;
        m_b->insertTag(&st, t);
        check(st);
        return *this;
    }
    Xpb &integer(unsigned char t, int v)
    {
        Status st;
        m_b->insertInt(&st, t, v);
        check(st);
        return *this;
    }
    Xpb &text(unsigned char t, const QString &v)
    {
        Status st;
        m_b->insertString(&st, t, v.toUtf8().constData());
        check(st);
        return *this;
    }
    const unsigned char *buffer()
    {
        Status st;
        auto b = m_b->getBuffer(&st);
        check(st);
        return b;
    }
    unsigned length()
    {
        Status st;
        auto l = m_b->getBufferLength(&st);
        check(st);
        return l;
    }

private:
    static void check(Status &st)
    {
        if (st.failed())
            throw toError(st.raw(), Error::Stage::Connect);
    }
    Firebird::IXpbBuilder *m_b = nullptr;
};

} // namespace fb::detail
