#pragma once

#include <QDialog>

class QNetworkAccessManager;
class QTextBrowser;
class TDm;

// The maker's news page ([Maker] NewsUrl), shown beside the main window when
// it can be fetched. Nothing shows when the address is not set or the PC is
// offline.
class TFrmNews : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmNews(TDm &dm, QWidget *parent = nullptr);

    // Fetches the page and shows the window once it arrived. The window frees
    // itself when closed or when the page cannot be had.
    static void showNews(TDm &dm, QWidget *parent);

    QTextBrowser *page() const { return m_page; }

private:
    void fetch(const QUrl &url);

    QTextBrowser *m_page;
    QNetworkAccessManager *m_net;
};
