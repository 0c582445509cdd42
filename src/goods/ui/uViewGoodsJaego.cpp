/*
 * Shows the stock of the goods on a chosen day in a grid and hands that grid to the shared save
 * and print actions. The calculation asks GoodsStock for the rows of the day, keeps five columns
 * of them and sets m_hasResult; saving and printing do nothing until that flag is set. A new
 * calculation and closing the window both drop the earlier rows together with the flag, so the two
 * stay in step. When the object is destroyed, the main window is told to put the cursor back into
 * its search box.
 */
#include "goods/ui/uViewGoodsJaego.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "goods/GoodsStock.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmViewGoodsJaego"_s;
const QString kTitle = u"상품 재고 현황"_s;

} // namespace

TFrmViewGoodsJaego::TFrmViewGoodsJaego(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"상품재고 현황"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    dtpDate = new QDateEdit(QDate::currentDate(), this);
    dtpDate->setObjectName(u"dtpDate"_s);
    dtpDate->setDisplayFormat(u"yyyy-MM-dd"_s);
    dtpDate->setCalendarPopup(true);
    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    btnCalc = button(u"btnCalc"_s, u"계산"_s);
    btnSave = button(u"btnSave"_s, u"저장"_s);
    btnPrint = button(u"btnPrint"_s, u"출력"_s);
    btnClose = button(u"btnClose"_s, u"닫기"_s);

    grdJaego = new DataGrid(this);
    grdJaego->setObjectName(u"grdJaego"_s);
    using Kind = GridColumn::Kind;
    // The field names are those btnCalcClick picks from the result, in the same order; a column
    // added here has to be added there too.
    grdJaego->setColumns({
        {u"GDIDNO"_s, u"코드"_s, Kind::Integer, 60},
        {u"GOODSNAME"_s, u"상품명"_s, Kind::Text, 200},
        {u"GDSPEC"_s, u"규격"_s, Kind::Text, 100},
        {u"JQTY"_s, u"재고수량"_s, Kind::Integer, 80},
        {u"JASAN"_s, u"재고 자산"_s, Kind::Money, 110},
    });
    grdJaego->setFilterRowVisible(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"기준일"_s, this));
    bar->addWidget(dtpDate);
    bar->addWidget(btnCalc);
    bar->addStretch();
    bar->addWidget(btnSave);
    bar->addWidget(btnPrint);
    bar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grdJaego);
    resize(640, 520);

    connect(btnCalc, &QPushButton::clicked, this, &TFrmViewGoodsJaego::btnCalcClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmViewGoodsJaego::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmViewGoodsJaego::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmViewGoodsJaego::closeWindow);
}

TFrmViewGoodsJaego::~TFrmViewGoodsJaego()
{
    // The QPointer reads null once the main window is destroyed, so no dangling pointer is passed
    // on here.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

QDate TFrmViewGoodsJaego::day() const
{
    return dtpDate->date();
}

void TFrmViewGoodsJaego::setDay(const QDate &day)
{
    dtpDate->setDate(day);
}

void TFrmViewGoodsJaego::btnCalcClick()
{
    // The old rows go before the query, so a calculation that fails leaves an empty grid instead
    // of the figures of an earlier one.
    grdJaego->setRows({});
    m_hasResult = false;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const GridRows rows = GoodsStock(m_dm.Database()).asOf(day());
        // Override cursors stack, so each set needs its restore. This line is skipped when asOf
        // throws; the catch block then restores before the error is shown.
        QApplication::restoreOverrideCursor();
        grdJaego->setRows(rows.pick({u"GDIDNO"_s, u"GOODSNAME"_s, u"GDSPEC"_s, u"JQTY"_s, u"JASAN"_s}));
        m_hasResult = true;
    } catch (const fb::Error &e) {
        QApplication::restoreOverrideCursor();
        m_dm.ShowError(e, u"오류 메세지"_s);
    }
}

void TFrmViewGoodsJaego::btnSaveClick()
{
    // An empty result is not exported, though btnPrintClick still passes it on to printing.
    if (m_hasResult && grdJaego->rowCount() > 0)
        exportList(m_dm, *grdJaego, this, m_hooks);
}

void TFrmViewGoodsJaego::btnPrintClick()
{
    if (!m_hasResult)
        return;
    printList(*grdJaego, this, kTitle + u"  [기준 :"_s + dtpDate->text() + u"]"_s, QDate::currentDate(), m_hooks);
}

void TFrmViewGoodsJaego::closeEvent(QCloseEvent *event)
{
    grdJaego->setRows({});
    m_hasResult = false;
    ChildWindow::closeEvent(event);
}
