#include "members/ui/uDorMancyReport.h"

#include "controls/ui/DataGrid.h"
#include "members/MemberRemoval.h"
#include "members/MemberReports.h"
#include "members/Members.h"
#include "members/ui/uCustReport.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

ReportWindow::Setup dormantSetup(const TDm &dm)
{
    ReportWindow::Setup setup;
    setup.windowTitle = u"휴면고객목록"_s;
    setup.countCaption = u"휴면고객목록  [인원 : %1 명]"_s;
    setup.layoutKey = u"DORMANREPORT"_s;
    setup.placementSection = u"FrmDorMancyReport"_s;
    setup.placementFile = dm.paths().dormantIniFile();
    setup.captions = memberListCaptions();
    setup.captions.insert(u"DMEMAIL"_s, u"메일거부"_s);
    setup.period = false;
    setup.print = false;
    setup.labels = false;
    // One list, read by the name search rather than chosen.
    ReportSelection list;
    list.caption = setup.windowTitle;
    list.smsAnniversaries = true;
    list.labels = false;
    // The only entry sits at index 0, the index btnSearchClick selects.
    setup.selections = {list};
    return setup;
}

} // namespace

TFrmDorMancyReport::TFrmDorMancyReport(TDm &dm, QWidget *parent)
    : ReportWindow(dm, dormantSetup(dm), parent)
{
    // Hidden but still in use: btnSearchClick sets its index before opening the list.
    cbReport->hide();
    btnOpen->hide();
    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    edtName->setPlaceholderText(u"성명"_s);
    btnSearch = new QPushButton(u"성명검색"_s, this);
    btnSearch->setObjectName(u"btnSearch"_s);
    btnActive = new QPushButton(u"활성화"_s, this);
    btnActive->setObjectName(u"btnActive"_s);
    btnDelete = new QPushButton(u"영구삭제"_s, this);
    btnDelete->setObjectName(u"btnDelete"_s);
    toolBar()->insertWidget(0, edtName);
    toolBar()->insertWidget(1, btnSearch);
    toolBar()->insertWidget(2, btnActive);
    toolBar()->insertWidget(3, btnDelete);
    connect(edtName, &QLineEdit::returnPressed, this, &TFrmDorMancyReport::btnSearchClick);
    connect(btnSearch, &QPushButton::clicked, this, &TFrmDorMancyReport::btnSearchClick);
    connect(btnActive, &QPushButton::clicked, this, &TFrmDorMancyReport::btnActiveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmDorMancyReport::btnDeleteClick);
}

QString TFrmDorMancyReport::layoutSection(int) const
{
    return m_setup.layoutKey;
}

std::unique_ptr<GridTableReader> TFrmDorMancyReport::openSelection(int)
{
    return MemberReports(m_dm.Database()).openDormant(edtName->text());
}

void TFrmDorMancyReport::btnSearchClick()
{
    cbReport->setCurrentIndex(0);
    btnOpenClick();
}

// The new list may be shorter, so the target is clamped: row 4 leads to row 3, row 0 stays at 0,
// and row 8 in a list of 3 ends at 2. An empty list is skipped because std::clamp needs its upper
// bound not below the lower.
void TFrmDorMancyReport::searchAgainAbove(int row)
{
    btnSearchClick();
    if (grid()->rowCount() > 0)
        grid()->setCurrentRow(std::clamp(row - 1, 0, grid()->rowCount() - 1));
}

void TFrmDorMancyReport::btnActiveClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    if (!m_dm.asker().askYesNo(u"확인"_s, u"선택한 고객을 정말로 활성화 하시겠습니까?"_s))
        return;
    try {
        MemberReports(m_dm.Database())
            .reactivate(grid()->value(row, u"CUSTOMERIDNO"_s).toInt(), m_dm.LogInInfo(), m_dm.clock().now());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"고객 활성화 오류"_s);
        return;
    }
    searchAgainAbove(row);
}

void TFrmDorMancyReport::btnDeleteClick()
{
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    const QString name = grid()->value(row, u"CUSTNAME"_s).toString();
    if (!m_dm.asker().confirmLoss(u"확인"_s, u"[%1] 고객을 정말로 삭제 하시겠습니까?"_s.arg(name)))
        return;
    try {
        MemberRemoval(m_dm.Database()).remove(grid()->value(row, u"CUSTOMERIDNO"_s).toInt(), m_dm.LogInInfo());
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"고객 삭제 오류"_s, Asker::Icon::Warning);
        return;
    }
    searchAgainAbove(row);
}
