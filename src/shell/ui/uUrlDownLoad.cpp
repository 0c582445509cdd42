/*
 * Runs one file transfer inside a modal dialog and turns its signals into a progress bar and a
 * dialog result. The caller supplies the address and the target name before exec(); nothing is
 * fetched until the operator presses the download button. That click creates the Downloader on
 * first use, hands it the key and the program flag and starts it. downloadFinished() then accepts
 * or rejects, and both lead to done(), which also drops a transfer still under way.
 */
#include "shell/ui/uUrlDownLoad.h"

#include "shell/Downloader.h"
#include "store/uDm.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmUrlDownLoad::TFrmUrlDownLoad(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"파일 내려 받기"_s);
    setModal(true);

    dspExplain = new QLabel(this);
    dspExplain->setObjectName(u"dspExplain"_s);
    dspExplain->setWordWrap(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"pbProgress"_s);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(u"진행"_s, this));
    progressRow->addWidget(m_progress, 1);

    m_btnDownload = new QPushButton(u"내려받기"_s, this);
    m_btnDownload->setObjectName(u"btnDownload"_s);
    auto *btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    // Enter should go to the download button; inside a dialog a push button takes part in Enter
    // handling unless this is turned off.
    btnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnDownload);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dspExplain);
    layout->addLayout(progressRow);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    connect(m_btnDownload, &QPushButton::clicked, this, &TFrmUrlDownLoad::btnDownloadClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmUrlDownLoad::~TFrmUrlDownLoad() = default;

bool TFrmUrlDownLoad::setMakerPath(const QString &path)
{
    try {
        // When the setting is missing the call throws before the assignment, so wwwURL keeps its
        // former value.
        wwwURL = Downloader::makerFileUrl(m_dm.install(), path).toString();
        return true;
    } catch (const MissingSetting &e) {
        m_dm.asker().warning(u"오류"_s, e.text());
        return false;
    }
}

void TFrmUrlDownLoad::btnDownloadClick()
{
    // A second start while a transfer runs would disturb it, so the click is ignored.
    if (m_downloader && m_downloader->isRunning())
        return;
    // Created once and kept for later attempts, so the signals are connected a single time and a
    // retry does not report twice.
    if (!m_downloader) {
        m_downloader = new Downloader(this);
        connect(m_downloader, &Downloader::progress, this, [this](qint64 received, qint64 total) {
            // The downloader refuses files larger than 512 MiB, so byte counts fit the bar.
            if (total > 0) {
                // The bar counts bytes: with a total of 2000000 and 500000 received it stands at
                // 25 percent.
                m_progress->setRange(0, int(total));
                m_progress->setValue(int(received));
            } else {
                m_progress->setRange(0, 0); // busy until the size is known
            }
        });
        connect(m_downloader, &Downloader::finished, this, &TFrmUrlDownLoad::downloadFinished);
    }
    m_downloader->setProgramFile(m_programFile);
    m_downloader->setPublicKey(Downloader::makerPublicKey(m_dm.install()));
    m_btnDownload->setEnabled(false);
    // Clears the byte range or the busy state left by an earlier attempt.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_downloader->start(QUrl(wwwURL), TargetFileName);
}

void TFrmUrlDownLoad::downloadFinished(bool ok)
{
    m_btnDownload->setEnabled(true);
    if (ok) {
        m_progress->setValue(m_progress->maximum());
        accept();
        return;
    }
    // The exact cause goes to the log; the operator gets the general message below.
    qWarning().noquote() << "download of" << wwwURL << "failed:" << m_downloader->errorText();
    m_dm.asker().warning(u"오류"_s, u"서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."_s);
    reject();
}

void TFrmUrlDownLoad::done(int result)
{
    // Closing while a transfer runs drops it; nothing is written then.
    if (m_downloader)
        m_downloader->abort();
    QDialog::done(result);
}
