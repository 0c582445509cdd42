#pragma once
// The sale screens that the member account screen shows in its own client
// area: it makes them through their factories (program sale, pause, refund,
// goods sale, payment on account) with the member context filled in, puts
// one at a time into the screen's layout while the account's own panels are
// hidden, and takes it out again when it reports finished().
#include "goods/ui/EmbeddedSale.h"
#include "programs/ui/uProgramSales.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MemberDocumentLists;
class QWidget;
class TDm;
struct MemberRecord;
struct TCustInfo;

class EmbeddedSaleHost : public QObject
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

    // screen: the account screen, whose layout takes the sale screen; member:
    // the member it shows, lists: its lists, whose current rows are edited.
    EmbeddedSaleHost(TDm &dm, QWidget &screen, const MemberRecord &member, const MemberDocumentLists &lists);

    ProgramScreenFactory programSale;
    ProgramScreenFactory programPause;
    ProgramScreenFactory programRefund;
    GoodsScreenFactory goodsSale;
    GoodsScreenFactory payment;
    // The receipt printer of the program sale screens made by default.
    TFrmProgramSales::ReceiptPrinter programReceipt;

    EmbeddedSale *embedded() const { return m_embedded; }

    // "등록", "판매", "입금": a new document of the member.
    void startProgramSale();
    void startGoodsSale();
    void startPayment();
    // The context entries of the lists, on their current rows.
    void editProgram();
    void pauseProgram();
    void refundProgram();
    void editSale();

signals:
    // A sale screen came in: the account's own panels go.
    void opened();
    // The sale screen is gone again.
    void finished(SaleFinish how);

private:
    TCustInfo memberInfo() const;
    bool refusedWithoutLevel1();
    bool refusedWhenRefunded();
    void embed(EmbeddedSale *screen);
    void saleFinished(SaleFinish how);

    TDm &m_dm;
    QWidget &m_screen;
    const MemberRecord &m_member;
    const MemberDocumentLists &m_lists;
    QPointer<EmbeddedSale> m_embedded;
};
