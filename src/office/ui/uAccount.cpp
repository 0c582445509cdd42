/*
 * Shows the cash book as two pages, the entries of a period and one of three summaries, both read
 * through CashBook for the dates in the two date fields. readEntries and showSummary fill the
 * pages and record success in m_loaded and m_summary; the buttons consult these before they edit,
 * delete, print, export or save a layout. Changes to entries go through dialogs or CashBook and
 * are followed by a new read. Database errors end in a message, with the page left empty.
 */
#include "office/ui/uAccount.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/FigureWidths.h"
#include "controls/ui/MainMessage.h"
#include "office/ui/uAccountEdit.h"
#include "office/ui/uAccountInput.h"
#include "office/ui/uGaejung.h"
#include "reports/ui/ListActions.h"
#include "store/AppSettings.h"
#include "store/Clock.h"
#include "store/DateText.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"금전출납부"_s;
const QString kErrorTitle = u"오류 알림"_s;
const QString kEntriesSection = u"ACCOUNT"_s;
const QString kSizeSection = u"TIMESHEET"_s;

using Kind = GridColumn::Kind;

GridColumn sumColumn(const QString &field, const QString &caption)
{
    return {field, caption, Kind::Money, 90, true, true};
}

// Works on a copy, so a column definition shared by several summaries does not get the caption
// everywhere: ACTGJIDNO carries it per title but not in the summary per day and title, where the
// day does.
GridColumn totalCaption(GridColumn column)
{
    column.footerCaption = u"합계"_s;
    return column;
}

// The position in summaries() is the summary's number: the menu, m_summary and summarySection use
// it. Reordering the entries would hand a saved column layout to a different summary.
struct SummaryDef
{
    QString menu;         // the item of the "결산" menu
    QString printCaption; // before the period on paper
    CashBook::Summary kind;
    QList<GridColumn> columns;
};

const std::array<SummaryDef, 3> &summaries()
{
    // Built on the first call and kept until the program ends, so callers may hold references into
    // the array.
    static const GridColumn title{u"ACTGJIDNO"_s, u"계정코드"_s, Kind::Integer, 70};
    static const GridColumn titleName{u"GJNAME"_s, u"계정명"_s, Kind::Text, 160};
    static const GridColumn day{u"CDATE"_s, u"거래일"_s, Kind::Date, 90};
    static const GridColumn income = sumColumn(u"ACTINPAY"_s, u"수입합계"_s);
    static const GridColumn expense = sumColumn(u"ACTOUTPAY"_s, u"지출합계"_s);
    static const std::array<SummaryDef, 3> defs{{
        {u"기간 계정별 수입/지출 내역"_s, u"계정별 수입/지출 내역"_s, CashBook::Summary::ByTitle,
         {totalCaption(title), titleName, income, expense}},
        {u"기간 일별 수입/지출 내역"_s, u"일별 수입/지출 내역"_s, CashBook::Summary::ByDay,
         {totalCaption(day), income, expense}},
        {u"기간 일별, 계정별 수입/지출 내역"_s, u"일,계정별 수입/지출 내역"_s, CashBook::Summary::ByDayAndTitle,
         {totalCaption(day), title, titleName, income, expense}},
    }};
    return defs;
}

QString summarySection(int index)
{
    // Counts from 1 with two digits: index 0 gives ACCREPORT01, index 2 gives ACCREPORT03.
    return u"ACCREPORT%1"_s.arg(index + 1, 2, 10, QChar(u'0'));
}

QList<GridColumn> entryColumns()
{
    // The field names must match those of cashBookListRows, since the rows are picked by them.
    // JANPAY does not use sumColumn, because adding up running balances means nothing.
    return {{.field = u"ACTIDNO"_s, .caption = u"일련번호"_s, .kind = Kind::Integer, .width = 70,
             .footerCaption = u"소계"_s},
            {.field = u"ACTDATETIME"_s, .caption = u"거래일시"_s, .kind = Kind::DateTime, .width = 140,
             .format = u"yyyy.MM.dd hh:mm:ss"_s},
            {u"GJNAME"_s, u"계정명"_s, Kind::Text, 140},
            {u"GJGUBUN"_s, u"구분"_s, Kind::Text, 50},
            sumColumn(u"ACTINPAY"_s, u"수입금액"_s),
            sumColumn(u"ACTOUTPAY"_s, u"지출금액"_s),
            {u"JANPAY"_s, u"잔액"_s, Kind::Money, 100},
            {u"ACTBIGO"_s, u"비고"_s, Kind::Text, 200},
            {u"ACTDAMDANG"_s, u"담당자"_s, Kind::Text, 80}};
}

// Used to pick the row values in the order of the columns, so that both lists line up.
QStringList fieldsOf(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &c : columns)
        fields << c.field;
    return fields;
}

// Override cursors form a stack in Qt, so one set needs exactly one restore. The destructor gives
// it on early returns and exceptions too, and copying is barred because a copy would restore
// twice.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The bar runs while the rows are read.
class BusyBar
{
public:
    explicit BusyBar(QProgressBar *bar) : m_bar(bar)
    {
        // A range of 0 to 0 makes the bar show activity without a percentage, as the number of
        // rows is not known beforehand.
        m_bar->setRange(0, 0);
        m_bar->show();
        // Lets the bar be painted before the read blocks the event loop. User input is held back
        // so that a click cannot start a second read inside the first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyBar() { m_bar->hide(); }
    BusyBar(const BusyBar &) = delete;
    BusyBar &operator=(const BusyBar &) = delete;

private:
    QProgressBar *m_bar;
};

} // namespace

TFrmAccount::TFrmAccount(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(kTitle);

    const auto dateField = [this](const QString &name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        keepDateWhole(edit);
        return edit;
    };
    edtStart = dateField(u"edtStart"_s);
    edtEnd = dateField(u"edtEnd"_s);
    // From the first day of the month of a week ago to the end of this month.
    const QDate today = m_dm.clock().today();
    // On 3 March 2024 a week ago is 25 February, so the period runs from 1 February to 31 March;
    // on 20 March it starts on 1 March. Early in a month the previous one is thus still in view.
    const QDate weekAgo = today.addDays(-7);
    setPeriod(QDate(weekAgo.year(), weekAgo.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));

    const auto button = [this](const QString &name, const QString &caption, void (TFrmAccount::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        letButtonShrink(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    btnGaejung = button(u"btnGaejung"_s, u"계정"_s, &TFrmAccount::btnGaejungClick);
    btnAdd = button(u"btnAdd"_s, u"추가"_s, &TFrmAccount::btnAddClick);
    btnEdit = button(u"btnEdit"_s, u"수정"_s, &TFrmAccount::btnEditClick);
    btnDelete = button(u"btnDelete"_s, u"삭제"_s, &TFrmAccount::btnDeleteClick);
    btnPrint = button(u"btnPrint"_s, u"출력"_s, &TFrmAccount::btnPrintClick);
    btnSave = button(u"btnSave"_s, u"저장"_s, &TFrmAccount::btnSaveClick);
    btnOpen = button(u"btnOpen"_s, u"열기"_s, &TFrmAccount::btnOpenClick);
    btnFix = button(u"btnFix"_s, u"고정"_s, &TFrmAccount::btnFixClick);
    btnClose = button(u"btnClose"_s, u"닫기"_s, &TFrmAccount::closeWindow);

    btnSummary = new QToolButton(this);
    btnSummary->setObjectName(u"btnSummary"_s);
    btnSummary->setText(u"결산"_s);
    btnSummary->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnSummary);
    for (int i = 0; i < int(summaries().size()); ++i) {
        QAction *item = menu->addAction(summaries()[i].menu);
        item->setObjectName(u"actSummary%1"_s.arg(i + 1));
        // The number is captured by value, because the loop variable is gone when the item is
        // chosen.
        connect(item, &QAction::triggered, this, [this, i] { showSummary(i); });
    }
    btnSummary->setMenu(menu);

    grdAccount = new DataGrid(this);
    grdAccount->setObjectName(u"grdAccount"_s);
    grdAccount->setColumns(entryColumns());
    // Gets its columns from showSummary, as they differ from one summary to the next.
    grdReport = new DataGrid(this);
    grdReport->setObjectName(u"grdReport"_s);
    pages = new QTabWidget(this);
    pages->setObjectName(u"pages"_s);
    pages->addTab(grdAccount, u"거래내역"_s);
    pages->addTab(grdReport, u"결산"_s);

    progress = new QProgressBar(this);
    progress->setObjectName(u"progress"_s);
    progress->hide();

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnGaejung, btnAdd, btnEdit, btnDelete, btnPrint, btnSave})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(edtStart);
    bar->addWidget(new QLabel(u"~"_s, this));
    bar->addWidget(edtEnd);
    for (QWidget *w : std::initializer_list<QWidget *>{btnOpen, btnFix, btnSummary})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(pages, 1);
    layout->addWidget(progress);
}

TFrmAccount::~TFrmAccount()
{
    // m_mainWindow is a QPointer, so it reads as null, not as a dangling address, if the main
    // window is destroyed first.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

// Changes the date fields without reading anything; the rows follow with the next open or summary.
void TFrmAccount::setPeriod(const QDate &start, const QDate &end)
{
    edtStart->setDate(start);
    edtEnd->setDate(end);
}

void TFrmAccount::btnOpenClick()
{
    readEntries();
}

// The default id 0 matches the carried-over row, whose missing id reads as 0. An id that is not
// among the rows read leaves the current row as the grid set it.
void TFrmAccount::readEntries(int currentId)
{
    pages->setCurrentWidget(grdAccount);
    const BusyCursor busy;
    const BusyBar running(progress);
    try {
        m_period = CashBook(m_dm.Database()).entries(edtStart->date(), edtEnd->date());
    } catch (const fb::Error &e) {
        // Old entries must not stay behind under the new dates, and with m_loaded false the edit,
        // delete, print, export and layout buttons do nothing on this page.
        m_period = CashBookPeriod();
        m_loaded = false;
        grdAccount->setRows({});
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    m_loaded = true;
    // The grid receives the displayed fields alone, while m_period keeps the full rows;
    // btnEditClick needs them for ACTGJIDNO, which is not a column.
    grdAccount->setRows(cashBookListRows(m_period).pick(fieldsOf(entryColumns())));
    grdAccount->restoreLayoutFrom(m_dm.paths().iniFile(), kEntriesSection);
    for (int r = 0; r < grdAccount->rowCount(); ++r)
        if (grdAccount->value(r, u"ACTIDNO"_s).toInt() == currentId)
            grdAccount->setCurrentRow(r);
}

void TFrmAccount::showSummary(int index)
{
    if (index < 0 || index >= int(summaries().size()))
        return;
    const SummaryDef &def = summaries()[index];
    pages->setCurrentWidget(grdReport);
    // Emptied before the columns change, so rows of the previous summary never stand under the new
    // headings.
    grdReport->setRows({});
    grdReport->setColumns(def.columns);
    // Stays -1 until the rows are in, so after a failed read shownGrid offers nothing to print,
    // export or save a layout for.
    m_summary = -1;
    const BusyCursor busy;
    const BusyBar running(progress);
    try {
        const GridRows rows = CashBook(m_dm.Database()).summary(def.kind, edtStart->date(), edtEnd->date());
        grdReport->setRows(rows.pick(fieldsOf(def.columns)));
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    m_summary = index;
    // Done after the columns are set, since the layout belongs to this summary's own section.
    grdReport->restoreLayoutFrom(m_dm.paths().iniFile(), summarySection(index));
}

int TFrmAccount::runDialog(QDialog &dialog)
{
    return m_hooks.runDialog ? m_hooks.runDialog(dialog) : dialog.exec();
}

void TFrmAccount::btnGaejungClick()
{
    TFrmGaejung dialog(m_dm, this);
    runDialog(dialog);
}

void TFrmAccount::btnAddClick()
{
    TFrmAccountInput dialog(m_dm, this);
    if (runDialog(dialog) == QDialog::Accepted)
        readEntries();
}

void TFrmAccount::btnEditClick()
{
    if (!m_loaded)
        return;
    const int row = grdAccount->currentRow();
    if (row < 0)
        return;
    // The carried-over row is no entry and has no id: nothing to change.
    const int id = grdAccount->value(row, u"ACTIDNO"_s).toInt();
    if (id <= 0)
        return;
    // The entry is found by its id, not by the grid's row number, because the grid shows the list
    // made by cashBookListRows and not these rows.
    const GridRows &rows = m_period.rows;
    for (int r = 0; r < rows.rows.size(); ++r) {
        if (rows.value(r, u"ACTIDNO"_s).toInt() != id)
            continue;
        // A value that is not a Money, such as a NULL, counts as amount zero.
        const auto amount = [&rows, r](const QString &field) {
            const QVariant v = rows.value(r, field);
            return v.canConvert<Money>() ? v.value<Money>() : Money();
        };
        const CashEntry entry{id, rows.value(r, u"ACTGJIDNO"_s).toInt(), rows.value(r, u"ACTDATETIME"_s).toDateTime(),
                              amount(u"ACTINPAY"_s), amount(u"ACTOUTPAY"_s), rows.value(r, u"ACTBIGO"_s).toString()};
        TFrmAccountEdit dialog(m_dm, entry, rows.value(r, u"GJNAME"_s).toString(),
                               rows.value(r, u"GJGUBUN"_s).toString(), this);
        // The id is passed on so that the changed entry is current again after the read.
        if (runDialog(dialog) == QDialog::Accepted)
            readEntries(id);
        // readEntries has replaced m_period, to which rows refers, so the loop must not go on
        // after the dialog.
        return;
    }
}

void TFrmAccount::btnDeleteClick()
{
    if (!m_loaded)
        return;
    const int row = grdAccount->currentRow();
    if (row < 0)
        return;
    // The carried-over row is no entry and has no id: nothing to delete.
    const int id = grdAccount->value(row, u"ACTIDNO"_s).toInt();
    if (id <= 0)
        return;
    if (!m_dm.asker().confirmLoss(u"삭제 확인"_s, u"선택한 내역을 삭제합니다.\r\n정말로 삭제할까요?"_s))
        return;
    // A missing right has a message of its own; after either error the entries stay as shown,
    // without a new read.
    try {
        CashBook(m_dm.Database()).remove(m_dm.LogInInfo(), id);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // The whole period is read again, because the running balances after the deleted entry change
    // with it.
    readEntries();
}

bool TFrmAccount::entriesShown() const
{
    return pages->currentWidget() == grdAccount;
}

// Section and caption are optional outputs. On the entries page they are filled even when nullptr
// is returned, so callers must test the grid before using them.
DataGrid *TFrmAccount::shownGrid(QString *section, QString *caption) const
{
    if (entriesShown()) {
        if (section)
            *section = kEntriesSection;
        if (caption)
            *caption = kTitle;
        return m_loaded ? grdAccount : nullptr;
    }
    // No summary has been read successfully, so there is neither a section nor a caption to give.
    if (m_summary < 0)
        return nullptr;
    if (section)
        *section = summarySection(m_summary);
    if (caption)
        *caption = summaries()[m_summary].printCaption;
    return grdReport;
}

void TFrmAccount::btnPrintClick()
{
    QString caption;
    DataGrid *grid = shownGrid(nullptr, &caption);
    if (!grid)
        return;
    GridPrintJob job;
    // The caption and the two dates form the heading, as in "금전출납부 [start~end]" for the entries
    // page.
    job.title = u"%1 [%2~%3]"_s.arg(caption, edtStart->date().toString(kDateFormat),
                                    edtEnd->date().toString(kDateFormat));
    job.printDate = m_dm.clock().today();
    // Columns, rows and footer are taken from the grid, so the same steps print either page as it
    // is displayed.
    job.columns = grid->shownColumns();
    job.rows = grid->shownRows();
    job.footer = grid->shownFooter();
    job.docName = kTitle;
    previewGrid(this, job, m_hooks.preview);
}

void TFrmAccount::btnSaveClick()
{
    DataGrid *grid = shownGrid();
    if (!grid)
        return;
    ListActionHooks hooks;
    // Left empty when no hook is set, in which case the save dialog is used.
    hooks.chooseExportFile = m_hooks.chooseExportFile;
    exportList(m_dm, *grid, this, hooks, progress);
}

void TFrmAccount::btnFixClick()
{
    QString section;
    // The entries go to ACCOUNT and the second summary to ACCREPORT02, the sections from which
    // readEntries and showSummary restore the layout.
    if (DataGrid *grid = shownGrid(&section))
        grid->saveLayoutTo(m_dm.paths().iniFile(), section);
}

void TFrmAccount::restorePlacement(QWidget *frame)
{
    // A frame maximised in its tab keeps filling the window area (see restoreChildPlacement).
    if (frame->isMaximized())
        return;
    // When the window sits inside a separate frame, that frame goes to the top left corner;
    // without one the position is left alone and just the size is set.
    if (frame != this)
        frame->move(0, 0);
    frame->resize(IniOptions::read(m_dm.paths().iniFile()).timeSheetSize);
}

void TFrmAccount::savePlacement(QWidget *frame)
{
    // The section must stay the one behind timeSheetSize, or restorePlacement would not find the
    // saved size. The position is not kept, as a frame is placed at the corner anyway.
    saveChildSize(frame, m_dm.paths().iniFile(), kSizeSection);
}
