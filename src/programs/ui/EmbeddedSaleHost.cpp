/*
 * Shows one sale screen at a time inside the account screen and clears it away when it is done.
 * The public methods first check that a factory is set and that the place is free, then hand the
 * member context to the factory and its result to embed(), which puts the screen into the layout.
 * The screen's finished signal leads to saleFinished(), which frees the place and passes the
 * result on. m_embedded carries the state between these steps: while it is set, a further request
 * does nothing.
 */
#include "programs/ui/EmbeddedSaleHost.h"

#include "controls/ui/DataGrid.h"
#include "members/CustInfo.h"
#include "members/MemberContext.h"
#include "members/Members.h"
#include "programs/ui/MemberDocumentLists.h"
#include "programs/ui/uProgramPause.h"
#include "programs/ui/uProgramRefund.h"
#include "store/uDm.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kRefunded = u"환불"_s;

} // namespace

EmbeddedSaleHost::EmbeddedSaleHost(TDm &dm, QWidget &screen, const MemberRecord &member,
                                   const MemberDocumentLists &lists)
    : QObject(&screen), m_dm(dm), m_screen(screen), m_member(member), m_lists(lists)
{
    // Default factories for the three program screens; goodsSale and payment stay empty, and their
    // entries do nothing until one is assigned. programReceipt is read when a screen is made, so a
    // printer set later than this constructor still counts.
    programSale = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        // The unique_ptr deletes a screen whose sale could not be loaded; after release() the
        // screen belongs to its Qt parent.
        auto sale = std::make_unique<TFrmProgramSales>(m_dm, owner);
        sale->setReceiptPrinter(programReceipt);
        sale->setCustInfo(info);
        if (salesCode != 0 && !sale->loadSale(salesCode))
            return nullptr;
        return sale.release();
    };
    programPause = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        auto pause = std::make_unique<TFrmProgramPause>(m_dm, owner);
        pause->setCustInfo(info);
        return pause->loadSale(salesCode) ? pause.release() : nullptr;
    };
    programRefund = [this](const TCustInfo &info, int salesCode, QWidget *owner) -> EmbeddedSale * {
        auto refund = std::make_unique<TFrmProgramRefund>(m_dm, owner);
        refund->setCustInfo(info);
        return refund->loadSale(salesCode) ? refund.release() : nullptr;
    };
}

TCustInfo EmbeddedSaleHost::memberInfo() const
{
    return memberCustInfo(m_member.id, m_member.cardNo, m_member.custName, m_member.lastOrder, m_member.bonusPoint);
}

bool EmbeddedSaleHost::refusedWithoutLevel1()
{
    if (hasLevel1(m_dm.LogInInfo()))
        return false;
    m_dm.ShowNoRight();
    return true;
}

bool EmbeddedSaleHost::refusedWhenRefunded()
{
    const DataGrid *programs = m_lists.programs();
    const int row = programs->currentRow();
    if (row < 0 || programs->value(row, u"PGSGJONG"_s).toString() != kRefunded)
        return false;
    m_dm.asker().information(u"알림"_s, u"환불처리된 거래건입니다."_s);
    return true;
}

void EmbeddedSaleHost::embed(EmbeddedSale *screen)
{
    if (!screen)
        return;
    m_embedded = screen;
    screen->setParent(&m_screen);
    // Qt::Widget makes the screen a plain child instead of a window. Qt hides a widget whose flags
    // change, so showInOwner() has to come last.
    screen->setWindowFlags(Qt::Widget);
    connect(screen, &EmbeddedSale::finished, this, &EmbeddedSaleHost::saleFinished);
    // Emitted before the screen enters the layout, so that the account's panels can make room
    // first.
    emit opened();
    // The cast expects the account screen's layout to be a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_screen.layout())->addWidget(screen, 1);
    screen->showInOwner();
}

void EmbeddedSaleHost::saleFinished(SaleFinish how)
{
    // The signal comes from the screen itself, so deleteLater() keeps it alive until its own code
    // has returned. The pointer is cleared before finished() goes out, which lets a listener open
    // the next screen at once.
    if (m_embedded) {
        m_screen.layout()->removeWidget(m_embedded);
        m_embedded->hide();
        m_embedded->deleteLater();
        m_embedded = nullptr;
    }
    emit finished(how);
}

// ---------------------------------------------------------------- new documents

void EmbeddedSaleHost::startProgramSale()
{
    if (!programSale || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::ProgramSale);
    embed(programSale(info, 0, &m_screen));
}

void EmbeddedSaleHost::startGoodsSale()
{
    if (!goodsSale || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    embed(goodsSale(info, QString(), &m_screen));
}

void EmbeddedSaleHost::startPayment()
{
    if (!payment || m_embedded)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    embed(payment(info, QString(), &m_screen));
}

// ---------------------------------------------------------------- stored documents

void EmbeddedSaleHost::editProgram()
{
    const int id = MemberDocumentLists::currentId(m_lists.programs(), u"PROGSALESIDNO"_s);
    // The conditions run from left to right with the silent ones first, so an operator without
    // level 1 gets that refusal alone and not the refund message as well.
    if (id == 0 || !programSale || m_embedded || refusedWithoutLevel1() || refusedWhenRefunded())
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::ProgramSale, true);
    embed(programSale(info, id, &m_screen));
}

void EmbeddedSaleHost::pauseProgram()
{
    const int id = MemberDocumentLists::currentId(m_lists.programs(), u"PROGSALESIDNO"_s);
    if (id == 0 || !programPause || m_embedded || refusedWhenRefunded())
        return;
    embed(programPause(memberInfo(), id, &m_screen));
}

void EmbeddedSaleHost::refundProgram()
{
    const int id = MemberDocumentLists::currentId(m_lists.programs(), u"PROGSALESIDNO"_s);
    if (id == 0 || !programRefund || m_embedded || refusedWithoutLevel1())
        return;
    embed(programRefund(memberInfo(), id, &m_screen));
}

void EmbeddedSaleHost::editSale()
{
    const DataGrid *sales = m_lists.sales();
    const int row = sales->currentRow();
    if (row < 0 || m_embedded || refusedWithoutLevel1())
        return;
    // Goods sales and payments share this list; the type of the row chooses the factory.
    const GoodsScreenFactory &factory = m_lists.isPaymentRow(row) ? payment : goodsSale;
    if (!factory)
        return;
    TCustInfo info = memberInfo();
    fillGroupTerms(m_dm, info, m_member.groupId, CustInfoFor::GoodsSaleOrPayment);
    embed(factory(info, sales->value(row, u"SALECODE"_s).toString(), &m_screen));
}
