#include "office/ui/uEmployee.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "office/Employees.h"
#include "office/ui/uEmployeeInput.h"
#include "store/FbError.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmEmployee"_s;
const QString kErrorTitle = u"오류 알림"_s;

using Kind = GridColumn::Kind;

QList<GridColumn> employeeColumns()
{
    GridColumn retired{u"EMPRETIRED"_s, u"퇴직"_s, Kind::Check, 40};
    retired.readOnly = true;
    return {{u"EMPIDNO"_s, u"일련번호"_s, Kind::Integer, 70},
            {u"EMPNAME"_s, u"성명"_s, Kind::Text, 100},
            {u"EMPTEL"_s, u"전화번호"_s, Kind::Text, 110},
            {u"EMPHP"_s, u"이동전화"_s, Kind::Text, 110},
            {u"EMPJUSO"_s, u"주소"_s, Kind::Text, 220},
            {u"EMPWTYPE"_s, u"고용형태"_s, Kind::Text, 70},
            {u"EMPPAY"_s, u"시급"_s, Kind::Money, 90},
            retired,
            {u"EMPSDATE"_s, u"입사일"_s, Kind::Date, 90},
            {u"EMPEDATE"_s, u"퇴사일"_s, Kind::Date, 90}};
}

} // namespace

TFrmEmployee::TFrmEmployee(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"사원 정보 관리"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection);

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button(u"btnAdd"_s, u"추가"_s);
    btnEdit = button(u"btnEdit"_s, u"수정"_s);
    btnDelete = button(u"btnDelete"_s, u"삭제"_s);
    btnRefresh = button(u"btnRefresh"_s, u"새로고침"_s);
    btnClose = button(u"btnClose"_s, u"닫기"_s);

    grdEmployee = new DataGrid(this);
    grdEmployee->setObjectName(u"grdEmployee"_s);
    grdEmployee->setColumns(employeeColumns());

    auto *bar = new QHBoxLayout;
    bar->addWidget(btnAdd);
    bar->addWidget(btnEdit);
    bar->addWidget(btnDelete);
    bar->addWidget(btnRefresh);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grdEmployee, 1);
    resize(900, 500);

    connect(btnAdd, &QPushButton::clicked, this, &TFrmEmployee::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmEmployee::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmEmployee::btnDeleteClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TFrmEmployee::btnRefreshClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmEmployee::closeWindow);
    connect(grdEmployee, &DataGrid::rowActivated, this, [this](int) { btnEditClick(); });

    loadList();
}

TFrmEmployee::~TFrmEmployee()
{
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

void TFrmEmployee::loadList(int currentId)
{
    try {
        const GridRows rows = Employees(m_dm.Database()).list();
        QStringList fields;
        for (const GridColumn &c : grdEmployee->columns())
            fields << c.field;
        grdEmployee->setRows(rows.pick(fields));
    } catch (const fb::Error &e) {
        grdEmployee->setRows({});
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    if (currentId > 0) {
        for (int row = 0; row < grdEmployee->rowCount(); ++row) {
            if (grdEmployee->value(row, u"EMPIDNO"_s).toInt() == currentId) {
                grdEmployee->setCurrentRow(row);
                return;
            }
        }
    }
    if (grdEmployee->rowCount() > 0 && grdEmployee->currentRow() < 0)
        grdEmployee->setCurrentRow(0);
}

int TFrmEmployee::currentId() const
{
    const int row = grdEmployee->currentRow();
    return row < 0 ? 0 : grdEmployee->value(row, u"EMPIDNO"_s).toInt();
}

void TFrmEmployee::openInput(int id)
{
    EmployeeRecord record;
    if (id > 0) {
        try {
            const std::optional<EmployeeRecord> found = Employees(m_dm.Database()).load(id);
            if (!found) {
                loadList();
                return;
            }
            record = *found;
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, kErrorTitle);
            return;
        }
    }
    TFrmEmployeeInput dialog(m_dm, record, this);
    const int result = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        loadList(dialog.storedId());
}

void TFrmEmployee::btnAddClick()
{
    openInput(0);
}

void TFrmEmployee::btnEditClick()
{
    const int id = currentId();
    if (id > 0)
        openInput(id);
}

void TFrmEmployee::btnDeleteClick()
{
    const int id = currentId();
    if (id <= 0)
        return;
    // Only level 1 deletes: tell it before asking.
    if (!hasLevel1(m_dm.LogInInfo())) {
        m_dm.ShowNoRight();
        return;
    }
    if (!m_dm.asker().confirmLoss(u"삭제 확인"_s, u"선택한 사원을 삭제할까요?\r\r근태 기록도 삭제됩니다."_s))
        return;
    try {
        Employees(m_dm.Database()).remove(m_dm.LogInInfo(), id);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    const int row = grdEmployee->currentRow();
    loadList();
    if (grdEmployee->rowCount() > 0)
        grdEmployee->setCurrentRow(qMin(row, grdEmployee->rowCount() - 1));
}

void TFrmEmployee::btnRefreshClick()
{
    loadList(currentId());
}
