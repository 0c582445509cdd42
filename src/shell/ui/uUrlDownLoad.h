#pragma once

// "파일 내려 받기": fetches wwwURL into TargetFileName with a progress bar.
// The caller sets the public fields and the explanation, then runs exec().
// Success saves the file and accepts; any failure tells the operator, writes
// nothing and rejects.

#include <QDialog>

class Downloader;
class QLabel;
class QProgressBar;
class QPushButton;
class TDm;

class TFrmUrlDownLoad : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUrlDownLoad(TDm &dm, QWidget *parent = nullptr);
    ~TFrmUrlDownLoad() override;

    QString wwwURL;
    QString TargetFileName;
    QLabel *dspExplain;

    // Sets wwwURL to a path on the maker's server ([Maker] DownloadUrl of
    // install.conf, e.g. "upfile/PomiUtil.exe"). When the address is missing,
    // tells the operator which setting is missing and returns false.
    bool setMakerPath(const QString &path);

    // A program file must carry the maker's signature ([Maker] UpdatePublicKey).
    void setProgramFile(bool on) { m_programFile = on; }
    bool programFile() const { return m_programFile; }

    void done(int result) override;

private:
    void btnDownloadClick();
    void downloadFinished(bool ok);

    TDm &m_dm;
    bool m_programFile = false;
    Downloader *m_downloader = nullptr;
    QProgressBar *m_progress;
    QPushButton *m_btnDownload;
};
