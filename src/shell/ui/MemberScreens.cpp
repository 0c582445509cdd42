#include "shell/ui/MemberScreens.h"

#include "controls/ui/MainMessage.h"
#include "goods/ui/uCustInpay.h"
#include "goods/ui/uMiniPrn.h"
#include "goods/ui/uSales.h"
#include "goods/ui/uViewSales.h"
#include "members/ui/uCustGroupCode.h"
#include "members/ui/uCustNoBarcode.h"
#include "members/ui/uCustReport.h"
#include "members/ui/uCustomInfo.h"
#include "members/ui/uDorMancyReport.h"
#include "members/ui/uFindCustomer.h"
#include "members/ui/uReCalculateDays.h"
#include "reports/uSendSms.h"
#include "shell/ui/LockerScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"

#include <QMdiArea>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The goods screens of the member account (goods sale, payment on account,
// the lines of a sale) and the receipt printer of its program sales.
void wireAccountGoodsScreens(TFrmCustomSalesInfo &account, TDm &dm)
{
    account.setGoodsSaleFactory([&dm](const TCustInfo &info, const QString &saleCode, QWidget *owner) -> EmbeddedSale * {
        auto screen = std::make_unique<TFrmSales>(dm, owner);
        screen->setCustInfo(info);
        if (!saleCode.isEmpty() && !screen->loadSale(saleCode))
            return nullptr;
        return screen.release();
    });
    account.setPaymentFactory(
        [&dm, &account](const TCustInfo &info, const QString &saleCode, QWidget *owner) -> EmbeddedSale * {
            auto screen = std::make_unique<TFrmCustInpay>(dm, owner);
            screen->setCustInfo(info);
            if (saleCode.isEmpty())
                screen->setReceivable(account.member().misuPay);
            else if (!screen->loadPayment(saleCode))
                return nullptr;
            return screen.release();
        });
    account.setSaleLinesViewer([&dm, &account](const QString &saleCode) {
        auto *viewer = new TFrmViewSales(dm, &account);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        if (viewer->showSale(saleCode))
            viewer->show();
        else
            viewer->close();
    });
    account.setProgramReceiptPrinter(deskReceiptPrinter<TPrnProgramInfo>(dm));
}

TSendSms::Hooks smsHooks(TMyMenu &nav)
{
    TSendSms::Hooks hooks;
    hooks.download = nav.downloader();
    return hooks;
}

// The member card and the text messages go through the navigator's download
// flow when the sender program is missing.
void setUpRecordScreen(TFrmCustomInfo &screen, TMyMenu &nav, TDm &dm)
{
    screen.setSmsHandOff([&nav, &dm](const QString &name, const QString &hp) {
        TSendSms(dm, smsHooks(nav)).SendOneceSms(name, hp);
    });
    screen.setBarcodeOpener([&nav, &dm](const QString &cardNo, const QString &name, const QString &hp) {
        TFrmCustNoBarcode card(dm, nav.mdiArea()->window());
        card.setMember(cardNo, name, hp);
        card.setSmsHandOff([&nav, &dm](const QString &custName, const QString &custTel, const QString &companyName,
                                       const QString &companyTel) {
            TSendSms(dm, smsHooks(nav)).SendCustNoBarcode(custName, custTel, companyName, companyTel);
        });
        nav.runDialog(card);
    });
}

// The list screens hand their members to the SMS sender through the
// navigator's download flow as well.
template <class Report>
QWidget *reportScreen(TMyMenu &nav, TDm &dm, QWidget *parent)
{
    auto *screen = new Report(dm, parent);
    screen->setHooks(downloadingListHooks(nav.downloader()));
    return screen;
}

} // namespace

void wireMemberScreens(TMyMenu &nav, TDm &dm, QObject *mainWindow)
{
    nav.wireSingle(MenuOp::CustReport, {u"회원 목록"_s, 1, [&nav, &dm](QWidget *parent) {
                                            return reportScreen<TFrmCustReport>(nav, dm, parent);
                                        }});
    nav.wireSingle(MenuOp::DormancyReport, {u"휴면고객목록"_s, 1, [&nav, &dm](QWidget *parent) {
                                                return reportScreen<TFrmDorMancyReport>(nav, dm, parent);
                                            }});
    nav.wireModal(MenuOp::CustGroupCode, [&dm](QWidget *owner) { return std::make_unique<TFrmCustGroupCode>(dm, owner); });
    nav.wireModal(MenuOp::ReCalculateDays,
                  [&dm](QWidget *owner) { return std::make_unique<TFrmReCalculateDays>(dm, owner); });
    nav.wireFinder(MenuOp::FindCustomer, [&dm, &nav](const QString &text, QWidget *owner) {
        return TFrmFindCustomer::findMember(dm, text, owner, [&nav](QDialog &d) { return nav.runDialog(d); });
    });

    // A new member opens in the member record; its "등록" asks the main window
    // to open the member's account window once the record has closed. An
    // existing member opens in the account window, one per member.
    TMyMenu::RecordScreens members;
    members.tabIcon = 3;
    members.newTabIcon = 0;
    members.openNew = [&dm, &nav, mainWindow](const QString &name, const QString &cardNo, QWidget *parent) {
        auto *screen = new TFrmCustomInfo(dm, mainWindow, parent);
        setUpRecordScreen(*screen, nav, dm);
        screen->setOpenAccount([mainWindow = QPointer<QObject>(mainWindow)](int memberId) {
            postMainMessage(mainWindow, MainMessageEvent::ViewMember, memberId);
        });
        screen->openNew(name, cardNo);
        return screen;
    };
    members.openExisting = [&dm, &nav, mainWindow](int id, QWidget *parent) -> QWidget * {
        auto screen = std::make_unique<TFrmCustomSalesInfo>(dm, nav, mainWindow, parent);
        wireAccountGoodsScreens(*screen, dm);
        screen->setSmsHandOff([&nav, &dm](const QString &name, const QString &hp) {
            TSendSms(dm, smsHooks(nav)).SendOneceSms(name, hp);
        });
        screen->setRecordSetUp([&nav, &dm](TFrmCustomInfo &record) { setUpRecordScreen(record, nav, dm); });
        screen->setLockerRoomOpener(
            [&nav](int memberId, const QString &name) { openLockerRoomFor(nav, memberId, name); });
        if (!screen->openMember(id))
            return nullptr;
        return screen.release();
    };
    nav.wireMembers(members);
}
