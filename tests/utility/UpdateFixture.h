#pragma once

// The maker's side of an update, run by the test: an Ed25519 key, a local
// HTTP server publishing program files (digest and signature beside them),
// change histories and update information files, and a program folder whose
// install.conf points at that server.

#include "support/TestHttpServer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An Ed25519 key pair made for the test.
class SigningKey
{
public:
    SigningKey();
    ~SigningKey();
    QByteArray publicPem() const;
    QByteArray sign(const QByteArray &data) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

struct MakerServer
{
    TestHttpServer http;
    SigningKey maker;

    // "upfile/<name>" with its digest and a signature by signer (the maker's key unless told).
    void publishProgram(const QString &name, const QByteArray &data, const SigningKey *signer = nullptr);
    // "update/<history>" with its digest.
    void publishHistory(const QString &historyName, const QByteArray &text);
    // "update/<infoName>" as the information file with that version.
    void publishInfo(const QString &infoName, int version, const QByteArray &notice = {});
    // install.conf lines naming this server and the maker's key.
    QString installLines() const;
};

// A program folder "<root>/bin" holding install.conf for the server, and a
// current directory of its own for the change histories.
struct ProgramFolder
{
    explicit ProgramFolder(const MakerServer &server, const QString &extraInstall = {});
    QTemporaryDir root;
    QString bin() const;
    QString path(const QString &name) const { return bin() + u'/' + name; }
    QString historyFolder() const;
    void writeFile(const QString &name, const QByteArray &data) const;
};

QByteArray fileContent(const QString &path);
