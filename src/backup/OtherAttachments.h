#pragma once

// Who else has the database open: the attachments of the monitoring tables
// other than the asking one and the engine's own (garbage collector, cache
// writer). A file backup of the standalone database copies the file as it
// lies, so it must not run while another program has it open.

namespace fb {
class Attachment;
}

class OtherAttachments
{
public:
    explicit OtherAttachments(const fb::Attachment &db) : m_db(db) {}

    // How many attachments besides db's own are there. Throws fb::Error.
    int count() const;

private:
    const fb::Attachment &m_db;
};
