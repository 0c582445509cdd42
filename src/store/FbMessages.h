#pragma once

// The message buffers of a statement: the input message built from the
// bound values, and a column's value read out of an output message. Only for
// the files of the client wrapper.

#include "store/FbClient.h"
#include "store/FbConnection.h"

#include <firebird/Interface.h>

#include <vector>

namespace fb {

namespace detail {

// The character set id of UTF8; not in the public headers.
constexpr unsigned kUtf8CharSet = 4;
constexpr unsigned kOctetsCharSet = 1;

void releaseMeta(Firebird::IMessageMetadata *&m);

// Where and how column i of an output message lies in its buffer, as its
// metadata says; read once per cursor rather than once per cell.
struct ColumnLayout
{
    unsigned nullOffset = 0;
    unsigned offset = 0;
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    int subType = 0;
    unsigned charSet = 0;
};
ColumnLayout columnLayout(Connection &conn, Firebird::IMessageMetadata *meta, unsigned i);

// The value of column i of an output message; a blob is read through the
// transaction.
Value readValue(Connection &conn, Firebird::ITransaction *tra, Firebird::IMessageMetadata *meta, unsigned i,
                const unsigned char *buf);
Value readValue(Connection &conn, Firebird::ITransaction *tra, const ColumnLayout &column, const unsigned char *buf);

} // namespace detail

struct Statement::Input
{
    Firebird::IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buffer;
    ~Input() { detail::releaseMeta(meta); }
    void *data() { return buffer.empty() ? nullptr : buffer.data(); }
};

} // namespace fb
