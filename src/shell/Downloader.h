#pragma once

// Fetches one file from the maker's server into memory and saves it only when
// it passed every check:
//
// - the address is https; plain http is accepted for this machine only
//   (localhost, 127.0.0.0/8, ::1), where nothing crosses a network;
// - redirects are followed only to the scheme of the first address (https
//   stays https), at most five;
// - the SHA-256 digest published beside the file ("<address>.sha256") must
//   match; a file without one fails;
// - files larger than 512 MiB are refused;
// - a program file must also carry the maker's Ed25519 signature
//   ("<address>.sig", see DownloadCheck.h); without a public key it fails.
//
// The file is written through QSaveFile: on any failure an existing file of
// that name stays as it was.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class InstallSettings;
class QNetworkAccessManager;
class QNetworkReply;

class Downloader : public QObject
{
    Q_OBJECT

public:
    enum class Failure { None, Refused, Transfer, Digest, MissingKey, Signature, Save };

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // A program file needs a valid signature besides the digest.
    void setProgramFile(bool on) { m_programFile = on; }
    bool programFile() const { return m_programFile; }
    // The maker's Ed25519 public key in PEM form.
    void setPublicKey(const QByteArray &pem) { m_publicKey = pem; }

    // Starts fetching url for the file target (relative names are relative to
    // the current directory). Ends with finished(), never before start returns.
    void start(const QUrl &url, const QString &target);
    // Stops a running download without emitting finished(); nothing is written.
    void abort();
    bool isRunning() const { return m_stage != Stage::Idle; }

    Failure failure() const { return m_failure; }
    // What went wrong, for the log (not for the operator).
    const QString &errorText() const { return m_errorText; }

    // [Maker] DownloadUrl joined with a path on the maker's server
    // ("upfile/PomiUtil.exe"). Throws MissingSetting when the address is missing.
    static QUrl makerFileUrl(const InstallSettings &install, const QString &path);
    // The public key of [Maker] UpdatePublicKey (PEM, line breaks written as "\n"); empty when missing.
    static QByteArray makerPublicKey(const InstallSettings &install);

signals:
    // Bytes of the file received so far; total is -1 while unknown.
    void progress(qint64 received, qint64 total);
    void finished(bool ok);

private:
    enum class Stage { Idle, File, Digest, Signature };

    void get(const QUrl &url, qint64 maxBytes);
    void replyFinished();
    void save();
    void fail(Failure failure, const QString &text);
    bool mayFollow(const QUrl &url) const;

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
    Stage m_stage = Stage::Idle;
    QUrl m_url;
    QString m_target;
    bool m_programFile = false;
    QByteArray m_publicKey;
    QByteArray m_data;
    qint64 m_maxBytes = 0;
    int m_run = 0; // counts starts and aborts, so that a late failure of an old run is dropped
    Failure m_failure = Failure::None;
    QString m_errorText;
};
