/*
 * Lets the operator pick one supplier from a grid read out of the database. The constructor builds
 * an empty grid, so load() has to run before there is anything to choose. Activating a row keeps
 * its id and accepts the dialog, after which the caller reads chosenId().
 */
#include "goods/ui/uFindCompany.h"

#include "controls/ui/DataGrid.h"
#include "goods/Suppliers.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmFindCompany::TFrmFindCompany(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"거래처 선택"_s);
    resize(760, 420);

    using Kind = GridColumn::Kind;
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grdList"_s);
    m_grid->setColumns(m_grid->fittedColumns({
        {u"COMPANYIDNO"_s, u"No."_s, Kind::Integer, 50},
        {u"SANGHO"_s, u"상호"_s, Kind::Text, 160},
        {u"SANO"_s, u"사업자 등록번호"_s, Kind::Text, 110},
        {u"CEONAME"_s, u"대표자"_s, Kind::Text, 80},
        {u"TEL"_s, u"전화번호"_s, Kind::Text, 100},
        {u"JUSO"_s, u"주소"_s, Kind::Text, 240},
    }));
    connect(m_grid, &DataGrid::rowActivated, this, &TFrmFindCompany::chooseRow);

    m_btnCancel = new QPushButton(u"취소"_s, this);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    // Without this a QDialog lets Enter press the button, which would cancel instead of choosing a
    // row.
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

bool TFrmFindCompany::load()
{
    try {
        const GridRows rows = Suppliers(m_dm.Database()).list();
        QStringList fields;
        // Fields are picked in the grid's own column order, so each value lands under its caption.
        for (const GridColumn &c : m_grid->columns())
            fields << c.field;
        m_grid->setRows(rows.pick(fields));
    } catch (const fb::Error &e) {
        // Rows of an earlier load must not stay selectable after a failed one.
        m_grid->setRows({});
        m_dm.ShowError(e, u"오류 메세지"_s);
        return false;
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
    m_grid->view()->setFocus();
    return true;
}

void TFrmFindCompany::chooseRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // A cell that is no number reads as 0, which means no choice, so the dialog stays open.
    m_chosenId = m_grid->value(row, u"COMPANYIDNO"_s).toInt();
    if (m_chosenId > 0)
        accept();
}
