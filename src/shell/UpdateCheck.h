#pragma once

// Asks the maker's update server, in the background, whether a newer version
// of a program is out (the information file of UpdateInfo.h).
//
//   auto *check = new UpdateCheck(this);
//   connect(check, &UpdateCheck::finished, this, [check](UpdateCheck::Outcome o) { ... check->info() ... });
//   check->start(updateInfoUrl(install, u"pomispt.inf"_s), kDeskProgramVersion);
//
// Nothing waits for it: start() returns at once and finished() comes later
// (never before start returns). The text is small (at most 16 KiB) and must
// arrive within a deadline; any failure ends as Outcome::Failed with a log
// line, and nobody is told.

#include "shell/UpdateInfo.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Failed, Current, Newer };

    explicit UpdateCheck(QObject *parent = nullptr);
    ~UpdateCheck() override;

    // The whole check, redirects included, ends within this time (10 s unless told).
    void setDeadline(int ms) { m_deadlineMs = ms; }

    void start(const QUrl &infoUrl, int ownVersion);
    bool isRunning() const { return m_running; }

    Outcome outcome() const { return m_outcome; }
    // What the server published; meaningful unless the check failed.
    const UpdateInfo &info() const { return m_info; }

signals:
    void finished(UpdateCheck::Outcome outcome);

private:
    void replyFinished();
    void end(Outcome outcome, const QString &logText = {});

    QNetworkAccessManager *m_net;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_deadline;
    int m_deadlineMs = 10000;
    bool m_running = false;
    int m_ownVersion = 0;
    QUrl m_url;
    Outcome m_outcome = Outcome::Failed;
    UpdateInfo m_info;
};
