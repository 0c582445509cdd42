#pragma once

// The main window: a frame of child windows with tabs, the main menu and the
// side menu locked or unlocked by the operator's level, the status bar, the
// card/telephone search box, the list of recent calls and the device log.

#include "devices/DeviceTypes.h"
#include "shell/CardReads.h"
#include "shell/MenuRules.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>

class DataGrid;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QToolBox;
class QToolButton;
class TCidInfo;
class TDm;
class TMyMenu;
class TReaderInfo;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The morning board in the empty work area, for a level-1 operator whose
    // board opens at start; the cursor stays in the search box.
    void openBoardAtStart();
    // What the window asks of the world around it; tests replace them.
    struct Hooks
    {
        // The member holding a card (0: nobody), and the member of a telephone number.
        std::function<int(const QString &cardNo)> findCustomerByCard;
        std::function<int(const QString &tel)> findCustomerByTel;
        // Picks a JPEG file for the background; empty when cancelled.
        std::function<QString()> chooseBackground;
        // Shows the call notice of an unknown number.
        std::function<void(const QString &title, const QString &text)> showCallNotice;
        // The serial lines of the card reader and the caller-ID unit (real ports unless set).
        TransportFactory transports;
    };

    explicit TFrmMain(TDm &dm, QWidget *parent = nullptr);
    ~TFrmMain() override;

    Hooks &hooks() { return m_hooks; }
    TMyMenu &navigator() { return *m_nav; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // Everything that needs the connection: status panes, login, level rules,
    // business information, call list. False when the operator chose to end
    // the program at the login.
    bool startUp(bool connected);
    // Shows the login dialog; false when the operator chose "종료".
    bool Login();
    void ApplyLevel(bool enabled);

    // Device events.
    void ReaderReadData(const QString &cardNo, int memberId);
    void CidCallData(const QDateTime &time, const QString &tel, int memberId);
    void appendDeviceLog(const QString &line);

    // The card/telephone search box pressed Enter.
    void edtCardFindEnter();
    void setBackgroundPicture(const QString &bmpFile);
    void changeBackground();

    // Looked at by tests.
    QAction *menuAction(MenuAction action, const QString &menu = {}) const;
    QToolButton *sideButton(const QString &caption) const;
    QLineEdit *searchBox() const { return m_search; }
    QWidget *callListPanel() const { return m_callPanel; }
    DataGrid *callList() const { return m_calls; }
    QDockWidget *logPanel() const { return m_logDock; }
    QLabel *statusPane(int index) const;
    bool menusUnlocked() const { return m_unlocked; }
    TReaderInfo *reader() const { return m_reader; }
    TCidInfo *cid() const { return m_cid; }

signals:
    // A login has set the operator; open screens apply its level again.
    void operatorChanged();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void buildSidePanel();
    void buildStatusBar();
    void run(MenuAction action);
    bool isAvailable(MenuAction action) const;
    void refreshCallList();
    void fitSidePanelToCalls();
    void showMemberOrNotice(const QString &tel, int memberId, bool bringToFront);
    void focusSearch();
    // The cursor was last in a child window that is on screen.
    bool childWindowHasInput() const;
    void bringToFront();
    void askNewMember(const QString &cardNo);
    // A card from the reader or typed by a keyboard-type reader, in order.
    void cardRead(const QString &cardNo, int memberId);
    void createDevices();
    // "장비:" with the models and ports, and the state of a line that went away.
    void showDevicePane();

    TDm &m_dm;
    Hooks m_hooks;
    QMdiArea *m_mdi = nullptr;
    TMyMenu *m_nav = nullptr;
    QLineEdit *m_search = nullptr;
    QToolBox *m_sideMenu = nullptr;
    QWidget *m_callPanel = nullptr;
    DataGrid *m_calls = nullptr;
    QDockWidget *m_logDock = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QList<QLabel *> m_panes;
    std::vector<std::pair<QAction *, MainMenuEntry>> m_actions;
    std::vector<std::pair<QToolButton *, SideMenuEntry>> m_sideButtons;
    TReaderInfo *m_reader = nullptr;
    std::unique_ptr<CardReads> m_cardReads;
    TCidInfo *m_cid = nullptr;
    QString m_readerLine; // what became of the reader's line, for the status line
    QString m_cidLine;
    bool m_unlocked = false;
    bool m_callListOn = false;
};
