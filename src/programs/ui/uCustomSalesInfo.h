#pragma once

// "고객정보" of one member: the member's details, balances and photo on top,
// the member's history in five lists below (program sales, goods sales and
// payments on account, lockers held and locker rentals, visits). Every sale of
// a member starts here: the sale screens are shown embedded in this screen's
// client area while the top panel is hidden. Documents are edited, paused,
// refunded or deleted from the lists' context menus.

#include "controls/ui/EmbeddedSale.h"
#include "members/CustInfo.h"
#include "members/Members.h"
#include "programs/ui/uProgramSales.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DataGrid;
class MemberAccount;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDm;
class TFrmCustomInfo;
class TMyMenu;

class TFrmCustomSalesInfo : public QWidget
{
    Q_OBJECT

public:
    // A program screen for the member context: salesCode 0 for a new sale,
    // otherwise the PROGSALESIDNO loaded for editing. nullptr: nothing opens.
    using ProgramScreenFactory = std::function<EmbeddedSale *(const TCustInfo &info, int salesCode, QWidget *parent)>;
    // A goods sale or payment on account screen: an empty saleCode for a new
    // document, otherwise the SALECODE loaded for editing.
    using GoodsScreenFactory =
        std::function<EmbeddedSale *(const TCustInfo &info, const QString &saleCode, QWidget *parent)>;
    // Runs the capture screen; a null image when it closed without a picture.
    using CaptureRunner = std::function<QImage(QWidget *parent)>;

    // mainWindow receives the requests posted to the main window.
    TFrmCustomSalesInfo(TDm &dm, TMyMenu &nav, QObject *mainWindow, QWidget *parent = nullptr);
    ~TFrmCustomSalesInfo() override;

    // Reads the member and all lists; false when no single member has the id.
    bool openMember(int id);
    int memberId() const { return m_memberId; }
    const MemberRecord &member() const { return m_member; }

    // The screens this one opens. The program sale, pause and refund start as
    // the real screens (a test may put its own in their place); the goods
    // sale, the payment on account and the sale lines viewer are goods
    // screens, given by the caller (wireMemberScreens). A factory set empty
    // disables its buttons and menu entries. The locker room has no default:
    // "사물함" stays disabled until the caller gives an opener.
    void setProgramSaleFactory(ProgramScreenFactory factory);
    void setProgramPauseFactory(ProgramScreenFactory factory);
    void setProgramRefundFactory(ProgramScreenFactory factory);
    void setGoodsSaleFactory(GoodsScreenFactory factory);
    void setPaymentFactory(GoodsScreenFactory factory);
    // The receipt printer of the program sale screens it opens (none: no receipt).
    void setProgramReceiptPrinter(TFrmProgramSales::ReceiptPrinter print);
    // "사물함": presets the locker room to this member and opens it.
    void setLockerRoomOpener(std::function<void(int memberId, const QString &name)> open);
    // Double click on a goods sale with lines: the lines of that SALECODE.
    void setSaleLinesViewer(std::function<void(const QString &saleCode)> view);
    void setSmsHandOff(std::function<void(const QString &name, const QString &hp)> handOff);
    void setCaptureRunner(CaptureRunner runner);
    // Applied to every member record screen this screen opens ("수정").
    void setRecordSetUp(std::function<void(TFrmCustomInfo &)> setUp);

    // The embedded sale screen, if one is open.
    EmbeddedSale *embedded() const { return m_embedded; }
    bool isTopPanelVisible() const;

    // Buttons of the top panel.
    void btnEditClick();
    void btnDormancyClick();
    void btnSmsClick();
    void btnProgramClick();
    void btnGoodsClick();
    void btnPaymentClick();
    void btnLockerClick();
    void btnVisitClick();
    void btnRefreshClick();
    void imgPhotoDblClick();
    // Closes the child window (or the screen itself when it stands alone).
    void closeWindow();

    // Context menu entries.
    void programEdit();
    void programDelete();
    void programPause();
    void programRefund();
    void salesEdit();
    void salesDelete();
    void lockerSalesDelete();
    void visitDelete();
    // "필드 위치 고정": stores the layouts of all lists.
    void saveLayouts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTop();
    void buildLists();
    QLineEdit *field(const QString &name);
    DataGrid *grid(const QString &name, const QString &section);
    QAction *entry(DataGrid *grid, const QString &text, const QString &name, void (TFrmCustomSalesInfo::*slot)());
    bool readMember();
    void showMember();
    void readLists();
    void restoreLayouts();
    void loadPhoto();
    void updateEntries();
    bool isManager() const;
    // Tells an operator without level 1 "권한이 없습니다." and returns true.
    bool refusedWithoutLevel1();

    TCustInfo memberInfo() const;
    int currentId(DataGrid *grid, const QString &column) const;
    // Asks, has the document's owning service delete it with its reversal
    // (remove(id, operator)), and re-reads the member with all lists.
    // kind names the document in a lost-connection notice.
    void deleteDocument(DataGrid *grid, const QString &idField, const QString &kind, const QString &question,
                        const std::function<void(int, const TLogInInfo &)> &remove);
    bool refusedWhenRefunded();
    void embed(EmbeddedSale *screen);
    void saleFinished(SaleFinish how);

    void restorePlacement();
    void savePlacement();
    QWidget *frameWidget();

    TDm &m_dm;
    TMyMenu &m_nav;
    QPointer<QObject> m_mainWindow;
    int m_memberId = 0;
    MemberRecord m_member;
    bool m_placed = false;
    bool m_closing = false;

    ProgramScreenFactory m_programSale;
    ProgramScreenFactory m_programPause;
    ProgramScreenFactory m_programRefund;
    GoodsScreenFactory m_goodsSale;
    GoodsScreenFactory m_payment;
    std::function<void(int, const QString &)> m_lockerRoom;
    std::function<void(const QString &)> m_saleLines;
    TFrmProgramSales::ReceiptPrinter m_programReceipt;
    std::function<void(const QString &, const QString &)> m_smsHandOff;
    CaptureRunner m_runCapture;
    std::function<void(TFrmCustomInfo &)> m_recordSetUp;

    QWidget *m_top = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPointer<EmbeddedSale> m_embedded;
    QLabel *m_photo = nullptr;

    QLineEdit *m_custName = nullptr;
    QLineEdit *m_hp = nullptr;
    QLineEdit *m_homeTel = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_misuPay = nullptr;
    QLineEdit *m_regDate = nullptr;
    QLineEdit *m_lastOrder = nullptr;
    QLineEdit *m_ordCnt = nullptr;
    QLineEdit *m_totAmount = nullptr;
    QLineEdit *m_bonusPoint = nullptr;
    QLineEdit *m_homeJuso1 = nullptr;
    QLineEdit *m_homeJuso2 = nullptr;
    QLineEdit *m_yBirthday = nullptr;
    QLineEdit *m_yMarryDay = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_groupName = nullptr;

    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnDormancy = nullptr;
    QPushButton *m_btnSms = nullptr;
    QPushButton *m_btnProgram = nullptr;
    QPushButton *m_btnGoods = nullptr;
    QPushButton *m_btnPayment = nullptr;
    QPushButton *m_btnLocker = nullptr;
    QPushButton *m_btnVisit = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnClose = nullptr;

    DataGrid *m_programs = nullptr;
    DataGrid *m_sales = nullptr;
    DataGrid *m_lockRent = nullptr;
    DataGrid *m_lockSales = nullptr;
    DataGrid *m_visits = nullptr;

    QAction *m_actProgramEdit = nullptr;
    QAction *m_actProgramDelete = nullptr;
    QAction *m_actProgramPause = nullptr;
    QAction *m_actProgramRefund = nullptr;
    QAction *m_actSalesEdit = nullptr;
    QAction *m_actSalesDelete = nullptr;
    QAction *m_actLockSalesDelete = nullptr;
    QAction *m_actVisitDelete = nullptr;
};
