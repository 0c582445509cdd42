#pragma once

// Fixtures shared by the tests: a recording asker, fresh embedded databases,
// a desk program folder, and the database server that the test command runs.

#include "store/Asker.h"
#include "store/Clock.h"
#include "store/FbClient.h"
#include "store/Schema.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Records every message and answers questions from a script (default Yes).
class RecordingAsker final : public Asker
{
public:
    struct Message
    {
        Icon icon;
        QString title;
        QString text;
        QString detail; // the detail behind the message, if it had one
        bool enterSaysNo = false; // a question whose Yes loses something (confirmLoss)
    };

    void tell(Icon icon, const QString &title, const QString &text) override;
    void tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail) override;
    bool askYesNo(const QString &title, const QString &text) override;
    bool confirmLoss(const QString &title, const QString &text) override;
    bool askText(const QString &title, const QString &prompt, QString &text) override;

    void answer(bool yes) { m_answers.push_back(yes); }
    // The next input box returns this text; std::nullopt cancels it.
    void answerText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }
    std::vector<Message> messages;

private:
    std::deque<bool> m_answers;
    std::deque<std::optional<QString>> m_texts;
};

// The permission bits of a file or folder (st_mode & 0777), 0 when it is not there.
unsigned fileMode(const QString &path);

// The parameters of an embedded database file.
fb::ConnectParams embeddedParams(const QString &file);

// A new embedded database file at the given structure version, copied from a
// template that the creation script made once (see TestSupport.cpp).
fb::ConnectParams makeDatabaseFile(const QString &file, int structureVersion = kNewestStructureVersion);

// A new embedded database at the given structure version in the folder.
fb::ConnectParams makeEmbeddedDatabase(const QTemporaryDir &dir, const QString &name = QStringLiteral("test.fdb"),
                                       int structureVersion = kNewestStructureVersion);

// A desk program folder "<root>/bin" with install.conf (and optionally
// pomispt.conf), and "<root>/data" for the standalone database.
struct DeskFolder
{
    QTemporaryDir root;
    QString bin() const;
    QString database() const;
    void writeConf(const QString &content) const;
    void writeInstall(const QString &content) const;
    static QString defaultInstall();
    // install.conf, pomispt.conf in standalone mode and a new database.
    void makeStandalone(int structureVersion = kNewestStructureVersion) const;
};

class TDm;

// A desk program on a fresh standalone database, as a screen test needs it:
// the program folder, a recording asker, a fixed clock (9:00 on 2026-12-16
// unless told) and the data module started on them.
struct TestDesk
{
    explicit TestDesk(const QDateTime &now = QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    ~TestDesk();

    DeskFolder folder;
    RecordingAsker asker;
    FixedClock clock;
    std::unique_ptr<TDm> dm; // null when the data module did not start
};

// The server of the test command: "127.0.0.1/port:pomispt" with SYSDBA and the
// generated password. Empty when the tests run without a server.
std::optional<fb::ConnectParams> serverParams();
// Opens the server's test database, creating it the first time.
fb::Attachment openServerDatabase();

// A Firebird server of the test's own, for a test that kills it: started with
// the test command's script (scripts/fb-test-server.sh) in
// /tmp/pomispt-<name>-<pid> on the test server's port + `portOffset`, stopped
// and its folder removed when the object ends. Needs the test server's
// settings and root; `started` tells whether it runs. `wireCrypt` is the
// server's WireCrypt (Required as the test server's, or Disabled).
struct OwnServer
{
    OwnServer(const QString &name, int portOffset, const QString &wireCrypt = QStringLiteral("Required"));
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    bool started = false;
    QString dir;
    int port = 0;
    QString password; // SYSDBA's

private:
    bool run(const QStringList &args) const;
    QString m_wireCrypt;
};

// The server's id of the attachment (CURRENT_CONNECTION).
qint64 connectionId(const fb::Attachment &db);
// Waits until a statement of attachment `other` that names the table stays
// active over two looks at the server's monitoring tables taken from
// `observer`: with the row it wants locked by an open transaction, that is
// the other desk waiting for the lock. False when the deadline passes first.
bool waitUntilStatementWaits(const fb::Attachment &observer, qint64 other, const QString &table,
                             std::chrono::milliseconds deadline = std::chrono::seconds(30));

#define SKIP_WITHOUT_SERVER()                                                                   \
    do {                                                                                        \
        if (!serverParams())                                                                    \
            GTEST_SKIP() << "no test server (run through scripts/test.sh)";                    \
    } while (0)

// A new embedded database in a folder of its own, open as `db`; both go away
// with the object. Throws when either cannot be made.
struct TestDatabase
{
    QTemporaryDir dir;
    fb::Attachment db;

    TestDatabase();
};

// Makes a new embedded database in the folder and opens it.
fb::Attachment openNewEmbeddedDatabase(const QTemporaryDir &dir);
