#include "office/ui/uJuso.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "office/Favourites.h"
#include "office/ui/uJusoInput.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmJuso"_s;
const QString kErrorTitle = u"오류 메세지"_s;

} // namespace

TFrmJuso::TFrmJuso(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"자주 사용하는 주소"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnClose = button(u"btnClose"_s, u"닫기"_s);
    btnAdd = button(u"btnAdd"_s, u"추가"_s);
    btnEdit = button(u"btnEdit"_s, u"수정"_s);
    btnDelete = button(u"btnDelete"_s, u"삭제"_s);
    btnRefresh = button(u"btnRefresh"_s, u"새로고침"_s);

    grdJuso = new DataGrid(this);
    grdJuso->setObjectName(u"grdJuso"_s);
    grdJuso->setColumns({{u"NUM"_s, u"일련번호"_s, GridColumn::Kind::Integer, 70},
                         {u"ZIPCODE"_s, u"우편번호"_s, GridColumn::Kind::Text, 80},
                         {u"JUSO1"_s, u"주소1"_s, GridColumn::Kind::Text, 320},
                         {u"JUSO2"_s, u"주소2"_s, GridColumn::Kind::Text, 220}});
    grdJuso->view()->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {btnClose, btnAdd, btnEdit, btnDelete, btnRefresh})
        bar->addWidget(b);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grdJuso, 1);
    resize(760, 460);

    connect(btnClose, &QPushButton::clicked, this, &TFrmJuso::closeWindow);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmJuso::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmJuso::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmJuso::btnDeleteClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TFrmJuso::btnRefreshClick);

    loadList();
}

TFrmJuso::~TFrmJuso()
{
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

void TFrmJuso::loadList(int currentNum)
{
    QList<QVariantList> rows;
    try {
        for (const FavouriteAddress &f : Favourites(m_dm.Database()).list())
            rows.append({f.num, f.zipcode, f.juso1, f.juso2});
    } catch (const fb::Error &e) {
        grdJuso->setRows({});
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    grdJuso->setRows(rows);
    if (currentNum > 0) {
        for (int row = 0; row < grdJuso->rowCount(); ++row) {
            if (grdJuso->value(row, u"NUM"_s).toInt() == currentNum) {
                grdJuso->setCurrentRow(row);
                return;
            }
        }
    }
    if (grdJuso->rowCount() > 0 && grdJuso->currentRow() < 0)
        grdJuso->setCurrentRow(0);
}

int TFrmJuso::currentNum() const
{
    const int row = grdJuso->currentRow();
    return row < 0 ? 0 : grdJuso->value(row, u"NUM"_s).toInt();
}

void TFrmJuso::openInput(int row)
{
    FavouriteAddress address;
    if (row >= 0)
        address = {grdJuso->value(row, u"NUM"_s).toInt(), grdJuso->value(row, u"ZIPCODE"_s).toString(),
                   grdJuso->value(row, u"JUSO1"_s).toString(), grdJuso->value(row, u"JUSO2"_s).toString()};
    TFrmJusoInput dialog(m_dm, address, this);
    const int result = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        loadList(dialog.storedNum());
}

void TFrmJuso::btnAddClick()
{
    openInput(-1);
}

void TFrmJuso::btnEditClick()
{
    if (grdJuso->rowCount() > 0 && grdJuso->currentRow() >= 0)
        openInput(grdJuso->currentRow());
}

void TFrmJuso::btnDeleteClick()
{
    const int num = currentNum();
    if (grdJuso->rowCount() == 0 || num <= 0)
        return;
    if (!m_dm.asker().confirmLoss(u"확인"_s, u"선택한 주소를 삭제하시겠습니까?"_s))
        return;
    try {
        Favourites(m_dm.Database()).remove(num);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    const int row = grdJuso->currentRow();
    loadList();
    if (grdJuso->rowCount() > 0)
        grdJuso->setCurrentRow(qMin(row, grdJuso->rowCount() - 1));
}

void TFrmJuso::btnRefreshClick()
{
    loadList(currentNum());
}

bool TFrmJuso::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdJuso->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
