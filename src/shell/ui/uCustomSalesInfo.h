#pragma once

// "고객정보" of one member: the member's details, balances and photo on top,
// the member's history in five lists below (program sales, goods sales and
// payments on account, lockers held and locker rentals, visits). Every sale of
// a member starts here: the sale screens are shown embedded in this screen's
// client area while the top panel is hidden. Documents are edited, paused,
// refunded or deleted from the lists' context menus. The parts are the top
// panel (MemberHeaderPanel), the lists (MemberDocumentLists) and the host of
// the sale screens (EmbeddedSaleHost); this screen reads the member and joins
// them.

#include "controls/ui/ChildWindow.h"
#include "goods/ui/EmbeddedSale.h"
#include "members/CustInfo.h"
#include "members/Members.h"
#include "programs/ui/EmbeddedSaleHost.h"
#include "programs/ui/uProgramSales.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class MemberDocumentLists;
class MemberHeaderPanel;
class TDm;
class TFrmCustomInfo;
class TMyMenu;

class TFrmCustomSalesInfo : public ChildWindow
{
    Q_OBJECT

public:
    using ProgramScreenFactory = EmbeddedSaleHost::ProgramScreenFactory;
    using GoodsScreenFactory = EmbeddedSaleHost::GoodsScreenFactory;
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
    EmbeddedSale *embedded() const;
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
    void showEvent(QShowEvent *event) override;
    void firstShown() override;

private:
    bool readMember();
    void showMember();
    void loadPhoto();
    void updateEntries();
    bool isManager() const;
    // Tells an operator without level 1 "권한이 없습니다." and returns true.
    bool refusedWithoutLevel1();
    void saleFinished(SaleFinish how);

    TDm &m_dm;
    TMyMenu &m_nav;
    QPointer<QObject> m_mainWindow;
    int m_memberId = 0;
    MemberRecord m_member;

    std::function<void(int, const QString &)> m_lockerRoom;
    std::function<void(const QString &)> m_saleLines;
    std::function<void(const QString &, const QString &)> m_smsHandOff;
    CaptureRunner m_runCapture;
    std::function<void(TFrmCustomInfo &)> m_recordSetUp;

    MemberHeaderPanel *m_top = nullptr;
    MemberDocumentLists *m_tabs = nullptr;
    EmbeddedSaleHost *m_sales = nullptr;
};
