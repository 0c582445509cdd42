/*
 * Holds a member's stored documents in five grids on four tabs and offers their context entries.
 * read() fills the grids for one member and keeps the member's id and name for later deletes.
 * Edit, pause and refund entries just emit a request signal, whereas deletes run here after a
 * level check and a question. A change of the current row emits entriesChanged(), and
 * updateEntries() sets the entries from the current rows, the operator's level and the editors at
 * hand. Layouts are bound to the settings file during read() and written when the operator chooses
 * the layout entry.
 */
#include "programs/ui/MemberDocumentLists.h"

#include "controls/ui/DataGrid.h"
#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "lockers/Lockers.h"
#include "programs/MemberAccount.h"
#include "programs/ProgramSales.h"
#include "store/SavingDocument.h"
#include "store/uDm.h"

#include <QAction>
#include <QFileInfo>
#include <QSplitter>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
const QString kDeleteTitle = u"확인"_s;
// The SGJONG text that marks a payment on account among the goods sales; it has to equal the
// stored text, as isPaymentRow() compares the two.
const QString kPayment = u"입금"_s;

using Kind = GridColumn::Kind;

GridColumn column(const QString &field, const QString &caption, Kind kind = Kind::Text, int width = 80)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    return c;
}

// The times of a program sale are kept to the minute.
GridColumn timeColumn(const QString &field, const QString &caption)
{
    GridColumn c = column(field, caption, Kind::Time, 60);
    c.format = u"hh:mm"_s;
    return c;
}

// Keeps a field in the grid's rows without showing it, so that ids and flags can be read from the
// current row. The caption is just the field name, as it is not seen.
GridColumn hidden(const QString &field, Kind kind = Kind::Integer)
{
    GridColumn c = column(field, field, kind);
    c.visible = false;
    return c;
}

// The field names in column order, which read() passes to pick() so that the picked values line up
// with the grid's columns.
QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &c : columns)
        fields << c.field;
    return fields;
}

// The list is built at the first call and shared by reference afterwards. PROGSALESIDNO is the key
// for deletes, edits, pauses and refunds, and PGSGJONG also tells whether a sale is already
// refunded, so both fields have to stay.
const QList<GridColumn> &programColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"PROGSALESIDNO"_s),
        column(u"PGSGJONG"_s, u"구분"_s, Kind::Text, 50),
        column(u"PGSDATETIME"_s, u"매출일시"_s, Kind::DateTime, 140),
        column(u"PGSYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 120),
        column(u"PROGRAMSPEC"_s, u"규격"_s, Kind::Text, 100),
        column(u"PROGMONTHS"_s, u"기간(월)"_s, Kind::Integer, 60),
        column(u"PG"_s, u"이용합산"_s, Kind::Text, 60),
        column(u"PROGCNT"_s, u"허용횟수"_s, Kind::Integer, 60),
        column(u"PROGWEEKS"_s, u"허용요일"_s, Kind::Text, 100),
        column(u"PGSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"PGENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        timeColumn(u"PGSTARTTIME"_s, u"시작시간"_s),
        timeColumn(u"PGENDTIME"_s, u"종료시간"_s),
        column(u"PGSBIGO"_s, u"비고"_s, Kind::Text, 150),
        column(u"PGSSALEPAY"_s, u"판매금액"_s, Kind::Money),
        column(u"PGSCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"PGSCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"PGSETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"PGSUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"PGSMIPAY"_s, u"미수금액"_s, Kind::Money),
        column(u"PGSBONUSPOINT"_s, u"적립액"_s, Kind::Money),
        column(u"PGPAUSESTART"_s, u"보류시작"_s, Kind::Date, 85),
        column(u"PGPAUESEEND"_s, u"보류종료"_s, Kind::Date, 85),
        column(u"PGPAUSESTATE"_s, u"보류"_s, Kind::Integer, 40),
        column(u"PGREFUNDDATE"_s, u"취소일"_s, Kind::Date, 85),
        column(u"PGREFUNDPAY"_s, u"환불액"_s, Kind::Money),
        column(u"PGSDAMDANG"_s, u"처리자"_s, Kind::Text, 70),
    };
    return columns;
}

// Three hidden fields drive the entries: SALESIDNO is the key for deleting, SALECODE the key for
// editing and for showing the lines, and SITEMS tells whether there are lines to show. SALECODE is
// text, not a number.
const QList<GridColumn> &salesColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"SALESIDNO"_s),
        hidden(u"SALECODE"_s, Kind::Text),
        hidden(u"SITEMS"_s),
        column(u"SGJONG"_s, u"구분"_s, Kind::Text, 50),
        column(u"SDATETIME"_s, u"거래일시"_s, Kind::DateTime, 140),
        column(u"SYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"SSALEPAY"_s, u"판매금액"_s, Kind::Money),
        column(u"SCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"SCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"SETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"SUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"SMIPAY"_s, u"미수금액"_s, Kind::Money),
        column(u"SBONUSPOINT"_s, u"적립금액"_s, Kind::Money),
        column(u"SBIGO"_s, u"비고"_s, Kind::Text, 150),
        column(u"SDAMDANG"_s, u"담당자"_s, Kind::Text, 70),
    };
    return columns;
}

// No entry edits or deletes these rows; the grid just gets the layout entry.
const QList<GridColumn> &lockRentColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"LKUSEDIDNO"_s),
        column(u"LOCKERNAME"_s, u"사물함명"_s, Kind::Text, 100),
        column(u"LKNUMBER"_s, u"번호"_s, Kind::Integer, 50),
        column(u"LKSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"LKENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        column(u"LKDEPOSIT"_s, u"보증금"_s, Kind::Money),
        column(u"LKRENTPAY"_s, u"대여료"_s, Kind::Money),
    };
    return columns;
}

// LKSALESIDNO is what lockerSalesDelete() passes on to Lockers::removeRental(), so it stays in the
// list although it is not shown.
const QList<GridColumn> &lockSalesColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"LKSALESIDNO"_s),
        column(u"LSDATETIME"_s, u"대여일시"_s, Kind::DateTime, 140),
        column(u"LSYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"LOCKERNAME"_s, u"사물함명"_s, Kind::Text, 100),
        column(u"LSNUMBER"_s, u"번호"_s, Kind::Integer, 50),
        column(u"LSSTARTDATE"_s, u"시작일"_s, Kind::Date, 85),
        column(u"LSENDDATE"_s, u"종료일"_s, Kind::Date, 85),
        column(u"LSREDATETIME"_s, u"반환일"_s, Kind::DateTime, 140),
        column(u"LSDEPOSIT"_s, u"보증금"_s, Kind::Money),
        column(u"LSPAY"_s, u"대여료"_s, Kind::Money),
        column(u"LSCASHPAY"_s, u"현금"_s, Kind::Money),
        column(u"LSCARDPAY"_s, u"카드"_s, Kind::Money),
        column(u"LSETCPAY"_s, u"기타"_s, Kind::Money),
        column(u"LSUSEPOINT"_s, u"포인트사용"_s, Kind::Money),
        column(u"LSMIPAY"_s, u"미수금액"_s, Kind::Money),
    };
    return columns;
}

// The 500 in the caption is plain text and is not tied to the query: a change of the limit there
// has to be made here as well.
const QList<GridColumn> &visitColumns()
{
    static const QList<GridColumn> columns = {
        hidden(u"PROGUSEDIDNO"_s),
        column(u"PUDATETIME"_s, u"이용일시(최근500건)"_s, Kind::DateTime, 160),
        column(u"PUYOIL"_s, u"요일"_s, Kind::Text, 35),
        column(u"PROGRAMNAME"_s, u"프로그램명"_s, Kind::Text, 150),
    };
    return columns;
}

} // namespace

MemberDocumentLists::MemberDocumentLists(TDm &dm, QWidget *parent)
    : QTabWidget(parent), m_dm(dm)
{
    setObjectName(u"pgcList"_s);

    m_programs = grid(u"grdPrograms"_s, u"PROGRAMS"_s);
    m_programs->setColumns(m_programs->fittedColumns(programColumns()));
    m_sales = grid(u"grdSales"_s, u"SALES"_s);
    m_sales->setColumns(m_sales->fittedColumns(salesColumns()));
    m_lockRent = grid(u"grdLockRent"_s, u"LOCKRENT"_s);
    m_lockRent->setColumns(m_lockRent->fittedColumns(lockRentColumns()));
    m_lockSales = grid(u"grdLockSales"_s, u"LOCKSALES"_s);
    m_lockSales->setColumns(m_lockSales->fittedColumns(lockSalesColumns()));
    m_visits = grid(u"grdVisits"_s, u"VISITS"_s);
    m_visits->setColumns(m_visits->fittedColumns(visitColumns()));

    m_actProgramEdit = entry(m_programs, u"프로그램 수정"_s, u"actProgramEdit"_s);
    connect(m_actProgramEdit, &QAction::triggered, this, &MemberDocumentLists::programEditRequested);
    m_actProgramDelete = entry(m_programs, u"프로그램 삭제"_s, u"actProgramDelete"_s);
    connect(m_actProgramDelete, &QAction::triggered, this, &MemberDocumentLists::programDelete);
    m_actProgramPause = entry(m_programs, u"프로그램 보류"_s, u"actProgramPause"_s);
    connect(m_actProgramPause, &QAction::triggered, this, &MemberDocumentLists::programPauseRequested);
    m_actProgramRefund = entry(m_programs, u"프로그램 환불"_s, u"actProgramRefund"_s);
    connect(m_actProgramRefund, &QAction::triggered, this, &MemberDocumentLists::programRefundRequested);
    m_actSalesEdit = entry(m_sales, u"내역 수정"_s, u"actSalesEdit"_s);
    connect(m_actSalesEdit, &QAction::triggered, this, &MemberDocumentLists::salesEditRequested);
    m_actSalesDelete = entry(m_sales, u"내역삭제"_s, u"actSalesDelete"_s);
    connect(m_actSalesDelete, &QAction::triggered, this, &MemberDocumentLists::salesDelete);
    m_actLockSalesDelete = entry(m_lockSales, u"내역삭제"_s, u"actLockSalesDelete"_s);
    connect(m_actLockSalesDelete, &QAction::triggered, this, &MemberDocumentLists::lockerSalesDelete);
    m_actVisitDelete = entry(m_visits, u"내역삭제"_s, u"actVisitDelete"_s);
    connect(m_actVisitDelete, &QAction::triggered, this, &MemberDocumentLists::visitDelete);
    // Each grid gets actions of its own, but whichever is chosen saves the layouts of all five.
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        auto *store = new QAction(u"필드 위치 고정"_s, this);
        connect(store, &QAction::triggered, this, &MemberDocumentLists::saveLayouts);
        g->view()->addAction(separator);
        g->view()->addAction(store);
    }

    connect(m_sales, &DataGrid::rowActivated, this, [this](int row) {
        if (m_sales->value(row, u"SITEMS"_s).toInt() != 0)
            emit saleLinesRequested(m_sales->value(row, u"SALECODE"_s).toString());
    });

    auto *lockers = new QSplitter(Qt::Vertical, this);
    lockers->addWidget(m_lockRent);
    lockers->addWidget(m_lockSales);
    lockers->setStretchFactor(1, 2);

    addTab(m_programs, u"프로그램"_s);
    addTab(m_sales, u"상품 판매"_s);
    addTab(lockers, u"사물함"_s);
    addTab(m_visits, u"이용현황"_s);
}

// ActionsContextMenu makes Qt build the context menu from the view's own actions, so that entry()
// needs nothing more than addAction(). The section name travels with the grid as a property, for
// restoreLayouts() and saveLayouts() to find.
DataGrid *MemberDocumentLists::grid(const QString &name, const QString &section)
{
    auto *g = new DataGrid(this);
    g->setObjectName(name);
    g->setProperty("layoutSection", section);
    g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(g, &DataGrid::currentRowChanged, this, &MemberDocumentLists::entriesChanged);
    return g;
}

QAction *MemberDocumentLists::entry(DataGrid *g, const QString &text, const QString &name)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    g->view()->addAction(action);
    return action;
}

// ---------------------------------------------------------------- reading

void MemberDocumentLists::read(int memberId, const QString &custName)
{
    // Kept for later: the id for reading the visits again after a delete, the name for
    // SavingDocument.
    m_memberId = memberId;
    m_custName = custName;
    MemberAccount account(m_dm.Database());
    // Pointers to member functions let the five lists share one loop and one error path. The order
    // counts, since the layouts are restored after m_sales.
    const std::pair<DataGrid *, GridRows (MemberAccount::*)(int)> lists[] = {
        {m_programs, &MemberAccount::programSales}, {m_sales, &MemberAccount::goodsSales},
        {m_lockRent, &MemberAccount::lockersHeld},  {m_lockSales, &MemberAccount::lockerRentals},
        {m_visits, &MemberAccount::visits},
    };
    for (const auto &[g, read] : lists) {
        // The try block stands inside the loop, so a list that fails is reported and the rest are
        // still read.
        try {
            const GridRows rows = (account.*read)(m_memberId);
            g->setRows(rows.pick(fieldsOf(g->columns())));
        } catch (const fb::Error &e) {
            // Emptied, so that rows of the member shown before do not stay under the new one.
            g->setRows({});
            m_dm.ShowError(e, kErrorTitle);
        }
        // Runs once in a read, and also when the goods sales failed. It binds all five grids,
        // although three of them are filled after it.
        if (g == m_sales)
            restoreLayouts();
    }
    emit entriesChanged();
}

// Without a settings file the grids stay unbound, and saveLayouts() binds them later. With one,
// each read() brings the stored layouts back over column moves not yet saved.
void MemberDocumentLists::restoreLayouts()
{
    const QString ini = m_dm.paths().iniFile();
    if (!QFileInfo::exists(ini))
        return;
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        g->setLayoutSection(ini, g->property("layoutSection").toString());
        g->setProperty("layoutBound", true);
    }
}

void MemberDocumentLists::saveLayouts()
{
    const QString ini = m_dm.paths().iniFile();
    for (DataGrid *g : {m_programs, m_sales, m_lockRent, m_lockSales, m_visits}) {
        // Binding a grid to its section restores the stored layout: only a
        // grid not bound yet (no settings file when the lists were read) is.
        if (!g->property("layoutBound").toBool()) {
            g->setLayoutSection(ini, g->property("layoutSection").toString());
            g->setProperty("layoutBound", true);
        }
        g->saveLayout();
    }
}

// Returns 0 when no row is current, which callers take as nothing to do; a real id is therefore
// expected to be other than 0.
int MemberDocumentLists::currentId(const DataGrid *g, const QString &column)
{
    const int row = g->currentRow();
    return row < 0 ? 0 : g->value(row, column).toInt();
}

// Accepts -1, so callers can pass currentRow() unchecked; no row counts as no payment.
bool MemberDocumentLists::isPaymentRow(int row) const
{
    return row >= 0 && m_sales->value(row, u"SGJONG"_s).toString() == kPayment;
}

// Entries follow the operator's level (again at every login) and whether the
// list has a current row.
void MemberDocumentLists::updateEntries(bool manager, const Editors &editors)
{
    const bool program = m_programs->currentRow() >= 0;
    m_actProgramEdit->setEnabled(program && manager && editors.programEdit);
    m_actProgramDelete->setEnabled(program && manager);
    // Pausing does not depend on the operator's level, so manager is not asked here.
    m_actProgramPause->setEnabled(program && editors.programPause);
    m_actProgramRefund->setEnabled(program && manager && editors.programRefund);

    const int saleRow = m_sales->currentRow();
    // One entry serves two editors. Without a current row this falls to goodsEdit, but the test of
    // saleRow below still keeps the entry disabled.
    const bool editor = isPaymentRow(saleRow) ? editors.paymentEdit : editors.goodsEdit;
    m_actSalesEdit->setEnabled(saleRow >= 0 && manager && editor);
    m_actSalesDelete->setEnabled(saleRow >= 0 && manager);
    m_actLockSalesDelete->setEnabled(m_lockSales->currentRow() >= 0 && manager);
    m_actVisitDelete->setEnabled(m_visits->currentRow() >= 0 && manager);
}

// ---------------------------------------------------------------- deletes

bool MemberDocumentLists::refusedWithoutLevel1()
{
    if (hasLevel1(m_dm.LogInInfo()))
        return false;
    m_dm.ShowNoRight();
    return true;
}

void MemberDocumentLists::deleteDocument(DataGrid *grid, const QString &idField, const QString &kind,
                                         const QString &question,
                                         const std::function<void(int, const TLogInInfo &)> &remove)
{
    // Id, right and question are tested in this order: an operator without level 1 is not asked to
    // confirm, and nothing is asked without a row. The id is fixed before the question opens, so a
    // row change meanwhile cannot swap the document.
    const int id = currentId(grid, idField);
    if (id == 0 || refusedWithoutLevel1() || !m_dm.asker().confirmLoss(kDeleteTitle, question))
        return;
    try {
        // A connection lost in the middle names the document, to be checked later.
        const SavingDocument saving(m_custName, kind);
        remove(id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        // A document another desk deleted meanwhile: the lists show what is left.
        emit documentsChanged();
        return;
    }
    emit documentsChanged();
}

void MemberDocumentLists::programDelete()
{
    deleteDocument(m_programs, u"PROGSALESIDNO"_s, u"프로그램 판매 삭제"_s, u"선택한 매출을 정말로 삭제하시겠습니까?"_s,
                   [this](int id, const TLogInInfo &by) { ProgramSales(m_dm.Database()).remove(id, by); });
}

void MemberDocumentLists::salesDelete()
{
    // Settled before the question is shown and captured by value, so the kind matches the id that
    // deleteDocument() takes from the same row.
    const bool payment = isPaymentRow(m_sales->currentRow());
    deleteDocument(m_sales, u"SALESIDNO"_s, payment ? u"입금 삭제"_s : u"상품 판매 삭제"_s, u"선택한 매출을 정말로 삭제하시겠습니까?"_s,
                   [this, payment](int id, const TLogInInfo &by) {
                       // Payments and goods sales share the list and the id column, but each has a
                       // class of its own that removes it.
                       if (payment)
                           CustInpay(m_dm.Database()).remove(id, by);
                       else
                           GoodsSales(m_dm.Database()).remove(id, by);
                   });
}

void MemberDocumentLists::lockerSalesDelete()
{
    deleteDocument(m_lockSales, u"LKSALESIDNO"_s, u"사물함 매출 삭제"_s, u"선택한 사물함 매출을 정말로 삭제하시겠습니까?"_s,
                   [this](int id, const TLogInInfo &by) { Lockers(m_dm.Database()).removeRental(id, by); });
}

// Does not go through deleteDocument(): just the list of visits is read again, right here, and
// documentsChanged() is not emitted.
void MemberDocumentLists::visitDelete()
{
    const int id = currentId(m_visits, u"PROGUSEDIDNO"_s);
    if (id == 0 || refusedWithoutLevel1()
        || !m_dm.asker().confirmLoss(kDeleteTitle, u"선택한 이용내역을 정말로 삭제하시겠습니까?"_s))
        return;
    try {
        VisitStore(m_dm.Database()).remove(id, m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Runs after a failed delete as well, because another desk may have removed the visit. If the
    // reading fails, the old rows stay, unlike in read(), since setRows() is not reached.
    try {
        m_visits->setRows(MemberAccount(m_dm.Database()).visits(m_memberId).pick(fieldsOf(m_visits->columns())));
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Sent even if the delete or the reading failed, so that the entries can be set again for the
    // row now current.
    emit entriesChanged();
}
