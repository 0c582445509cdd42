#pragma once

// Sends one file to an FTP server with libcurl: passive mode over IPv4,
// binary transfer, into the root folder. When the server offers TLS
// (AUTH TLS) the session is encrypted before the password is sent, and its
// certificate must be trusted (an untrusted one ends the run before the
// login); a server without TLS is used in the clear, as the centre's own
// servers often are.

#include <QString>

#include <functional>

struct FtpAccount
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    // PEM file of the authorities a TLS server's certificate is checked
    // against; empty for the system's own. Verification is never switched off.
    QString caFile;
};

struct FtpResult
{
    enum class Status {
        Ok,
        ConnectFailed,  // no server, refused, name not found, timed out while connecting
        LoginFailed,    // the server refused the user or password
        TlsFailed,      // the server offered TLS, but no encrypted session came about
        CertificateUntrusted, // the server's certificate is not signed by a trusted authority
                              // (or the authority's file could not be read)
        MissingFile,    // the local file does not exist or cannot be read
        UploadFailed,   // connected and logged in, the transfer failed
    };
    Status status = Status::Ok;
    QString detail;     // the library's text, for the log (never holds the password)
    bool encrypted = false; // the session ran over TLS
    bool ok() const { return status == Status::Ok; }
};

class FtpUpload
{
public:
    // Connected and logged in.
    std::function<void()> onConnected;
    // Bytes sent so far of total.
    std::function<void(qint64 sent, qint64 total)> onProgress;
    // The server asked for an account (reply 332) after the user name.
    std::function<void()> onAccountRequested;

    // Uploads localFile as "/" + remoteName. Blocks until done; the progress
    // callback may run the event loop. A run gives up after connectSeconds
    // without a connection, and when no byte moves for a minute. As the
    // operator sees it, connecting comes first: a missing local file is
    // reported (MissingFile) only after the server accepted the login, a
    // connection or login failure takes precedence.
    FtpResult upload(const FtpAccount &account, const QString &localFile, const QString &remoteName,
                     int connectSeconds = 15);
};
