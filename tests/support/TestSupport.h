#pragma once

// Fixtures shared by the tests: a recording asker, fresh embedded databases,
// a desk program folder, and the database server that the test command runs.

#include "store/Asker.h"
#include "store/FbClient.h"

#include <QString>
#include <QTemporaryDir>

#include <deque>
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
    };

    void tell(Icon icon, const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    bool askText(const QString &title, const QString &prompt, QString &text) override;

    void answer(bool yes) { m_answers.push_back(yes); }
    // The next input box returns this text; std::nullopt cancels it.
    void answerText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }
    std::vector<Message> messages;

private:
    std::deque<bool> m_answers;
    std::deque<std::optional<QString>> m_texts;
};

// The parameters of an embedded database file.
fb::ConnectParams embeddedParams(const QString &file);

// A new embedded database at the given structure version in the folder.
fb::ConnectParams makeEmbeddedDatabase(const QTemporaryDir &dir, const QString &name = QStringLiteral("test.fdb"),
                                       int structureVersion = 1);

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
    void makeStandalone(int structureVersion = 1) const;
};

// The server of the test command: "127.0.0.1/port:pomispt" with SYSDBA and the
// generated password. Empty when the tests run without a server.
std::optional<fb::ConnectParams> serverParams();
// Opens the server's test database, creating it the first time.
fb::Attachment openServerDatabase();

#define SKIP_WITHOUT_SERVER()                                                                   \
    do {                                                                                        \
        if (!serverParams())                                                                    \
            GTEST_SKIP() << "no test server (run through scripts/test.sh)";                    \
    } while (0)
