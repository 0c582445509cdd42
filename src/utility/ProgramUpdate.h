#pragma once

// Replaces a program file by the maker's new version and starts it:
//
// 1. the new file is fetched by Downloader as a program file (digest and the
//    maker's signature) into a temporary name in the program's folder; a
//    file that fails a check is never written, so nothing else happens;
// 2. the old file is copied into "backup/" of the folder (CopyToBackupFolder;
//    for the utility's own file a copy already there is kept), then the new
//    file is renamed over the old one (one atomic step, so a running program
//    keeps its open file) with the old file's permissions and the executable
//    bit;
// 3. the change history is fetched (digest checked) into its file and opened;
//    a missing history is logged and does not stop the update;
// 4. the new program is started without waiting.
//
// Starting and opening go through injectable functions, so tests see what
// would have been started.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class Downloader;
class InstallSettings;

class ProgramUpdate : public QObject
{
    Q_OBJECT

public:
    // Starts a program without waiting; false when it could not be started.
    using Starter = std::function<bool(const QString &program, const QStringList &args, const QString &folder)>;
    // Shows a text file to the operator.
    using Opener = std::function<bool(const QString &file)>;

    enum class Result { Done, DownloadFailed, ReplaceFailed, StartFailed };

    struct Job
    {
        QUrl programUrl;
        QUrl historyUrl;
        QString folder;      // the program's folder
        QString fileName;    // the program file in it
        QString historyFile; // where the change history is saved
        QByteArray publicKey;
        QStringList arguments; // for the started program
        bool keepEarlierBackup = false;
    };

    // The job for a program file of the folder: "upfile/" + fileName and
    // "update/" + updateHistoryName(fileName) on the maker's download server,
    // the history saved under its name in historyFolder. Throws
    // MissingSetting when install.conf names no download server.
    static Job jobFor(const InstallSettings &install, const QString &folder, const QString &fileName,
                      const QString &historyFolder);

    explicit ProgramUpdate(QObject *parent = nullptr);
    ~ProgramUpdate() override;

    void setStarter(Starter starter) { m_start = std::move(starter); }
    void setOpener(Opener opener) { m_open = std::move(opener); }

    // Ends with finished(), never before start returns.
    void start(const Job &job);
    bool isRunning() const { return m_running; }
    QString target() const;

signals:
    // Bytes of the program file received so far; total is -1 while unknown.
    void progress(qint64 received, qint64 total);
    void programReplaced();
    void historyFetching(const QString &address);
    void historySaved(const QString &file);
    void finished(ProgramUpdate::Result result);

private:
    void programDownloaded(bool ok);
    void historyDownloaded(bool ok);
    bool replaceProgram();
    void end(Result result, const QString &logText = {});
    QString temporaryFile() const;

    Downloader *m_downloader;
    Starter m_start;
    Opener m_open;
    Job m_job;
    bool m_running = false;
    bool m_fetchingHistory = false;
};
