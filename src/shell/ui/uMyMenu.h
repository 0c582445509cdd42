#pragma once

// The navigator: the one object through which every screen is opened. It
// decides whether a screen is a modal dialog or a child window with a tab,
// keeps screens that exist once from opening twice, opens member and supplier
// screens once per record, and runs the name prompt and duplicate check that
// start a new member or supplier.
//
// Each subsystem wires the operations whose screens it owns; an operation
// that nobody wired does nothing, and the main window keeps its menu entry
// disabled.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TDm;

enum class MenuOp {
    ViewCustomer, FindCustomer, VisitCustomer, FindCompany, ViewCompany, NoneCustSales,
    CustGroupCode, GoodsCode, GoodsReport, ReportJaego, PayReport, ProgramCode, ProgReport,
    LockerCode, LockerRoom, LockerReport, CustReport, DormancyReport, ZipcodeFJuso, Employee,
    TimeSheet, Schedule, Account, ReCalculateDays, Reader, UserInfo, UserList, Login, About,
    LocalBackup, Backup, Restore, DownloadUtil, ProgUpdate, Help, GotoBlog, DayBoard, MemberImport,
};
// The last operation, for walking all of them.
constexpr MenuOp kLastMenuOp = MenuOp::MemberImport;
QString menuOpName(MenuOp op);

class TMyMenu : public QObject
{
    Q_OBJECT

public:
    // A child window that exists once.
    struct SingleChild
    {
        QString caption;
        int tabIcon = 0;
        std::function<QWidget *(QWidget *parent)> create;
    };
    // The screens of a kind of record (members, suppliers).
    struct RecordScreens
    {
        // The account window of an existing record; nullptr when there is no such record.
        std::function<QWidget *(int id, QWidget *parent)> openExisting;
        // The record screen of a new record with the name (and card number) filled in.
        std::function<QWidget *(const QString &name, const QString &cardNo, QWidget *parent)> openNew;
        int tabIcon = 0;
        int newTabIcon = 0;
    };
    using ModalFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;
    // Runs a modal dialog; QDialog::exec() unless a test says otherwise.
    using DialogRunner = std::function<int(QDialog &)>;
    // Starts another program without waiting; false when it could not be started.
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &args, const QString &folder)>;
    using UrlOpener = std::function<bool(const QString &url)>;

    // A modal dialog that sets this property to true asks to end the program
    // (the login's "종료"); open() then returns kExitProgram.
    static constexpr const char *kExitProgramProperty = "pomiExitProgram";
    static constexpr int kExitProgram = -1;

    TMyMenu(TDm &dm, QMdiArea *mdiArea, QWidget *owner);
    ~TMyMenu() override;

    // Wiring, done once by the subsystems.
    void wireSingle(MenuOp op, SingleChild child);
    void wireModal(MenuOp op, ModalFactory factory);
    void wireMembers(RecordScreens screens);
    void wireSuppliers(RecordScreens screens);
    // Member search and supplier choice: modal, giving the chosen id (0 = none).
    void wireFinder(MenuOp op, std::function<int(const QString &text, QWidget *owner)> finder);
    // Check-in windows and non-member sales: a new window per call.
    void wireVisit(std::function<QWidget *(int memberId, QWidget *owner)> open);
    void wireNoneCustSales(std::function<QWidget *(QWidget *parent)> create);
    // Fetches a file of the maker's download server into the program folder.
    using Downloader = std::function<void(const QString &url, const QString &targetFile, const QString &explanation,
                                          bool programFile)>;
    void wireDownload(Downloader download);
    // The download flow, for screens that fetch a helper program of their own.
    const Downloader &downloader() const { return m_download; }
    bool isWired(MenuOp op) const;
    QList<MenuOp> wiredOperations() const;

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // Called when the program must end (the update replaces the program file).
    void setQuitter(std::function<void()> quit) { m_quit = std::move(quit); }

    // The operations.
    void ViewCustomer(int id, const QString &cardNo = {});
    void FindCustomer(const QString &tel = {});
    // A new visit screen for the member, in front of the main window.
    void VisitCustomer(int id);
    // Brings the member's last visit screen to the front; false when it has closed.
    bool raiseVisit(int id);
    void FindCompany();
    void ViewCompany(int id);
    void NoneCustSales();
    void Backup();
    // A modal dialog that needs the database to itself (the backups, the
    // restore): every child window is closed first, after a question.
    void runAlone(MenuOp op);
    void ProgUpdate();
    void Help();
    void GotoBlog();
    void DownloadUtil();
    // Every other operation: single child windows and modal dialogs. Returns
    // the dialog's result for modal ones (0 when not wired).
    int open(MenuOp op);

    // Keeps the tab of a member's account window named after the member.
    void CustFormCaptionChanged(int memberId, const QString &name);
    // The member record screen of an existing member as a child window, one
    // per member: an open one is brought to the front, otherwise create() makes
    // it (nullptr: nothing opens). Returns the child window, or nullptr.
    QMdiSubWindow *openMemberRecord(int memberId, const std::function<QWidget *(QWidget *parent)> &create);

    QMdiArea *mdiArea() const { return m_mdi; }
    // The child window of a single screen or of a record, if it is open.
    QMdiSubWindow *findChild(MenuOp op, int recordId = 0) const;
    int runDialog(QDialog &dialog) { return m_runDialog(dialog); }

    // File names in the program folder.
    static QString utilityProgram();
    static QString manualFile();

private:
    QMdiSubWindow *addChild(QWidget *widget, MenuOp op, int recordId, const QString &caption, int tabIcon);
    bool bringToFront(MenuOp op, int recordId);
    void openRecord(MenuOp op, RecordScreens &screens, int id, const QString &cardNo);
    void showDownload(const QString &serverPath, const QString &target, const QString &explanation);

    TDm &m_dm;
    QMdiArea *m_mdi;
    QWidget *m_owner;
    std::map<MenuOp, SingleChild> m_single;
    std::map<MenuOp, ModalFactory> m_modal;
    std::map<MenuOp, std::function<int(const QString &, QWidget *)>> m_finders;
    RecordScreens m_members;
    RecordScreens m_suppliers;
    std::function<QWidget *(int, QWidget *)> m_visit;
    std::map<int, QPointer<QWidget>> m_visits; // member -> the last visit screen opened
    std::function<QWidget *(QWidget *)> m_noneCustSales;
    Downloader m_download;
    DialogRunner m_runDialog;
    ProgramStarter m_startProgram;
    UrlOpener m_openUrl;
    std::function<void()> m_quit;
};
