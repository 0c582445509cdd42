/*
 * Carries a report screen from the choice of a selection to the hand-offs. btnOpenClick() asks
 * prepareSelection(), ends a running reading, takes rows from openSelection()'s reader or, without
 * one, from readSelection(), and gives them to showRows(). While the reader has more, a timer
 * calls readMore() slice by slice. m_selection, m_reader and m_stopped hold the state: isWhole()
 * is computed from them, and updateButtons() and refusePartial() open the hand-offs by it. Code
 * that changes one of the three has to refresh the buttons and the caption itself.
 */
#include "reports/ui/ReportWindow.h"

#include "controls/ui/DataGrid.h"
#include "controls/ui/FigureWidths.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QCloseEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QPushButton *toolButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // In a dialog an auto-default button is pressed by Enter in another field.
    button->setAutoDefault(false);
    letButtonShrink(button);
    return button;
}

QDateEdit *dateField(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    keepDateWhole(edit);
    return edit;
}

// Busy cursor while a selection is read.
struct BusyCursor
{
    // Override cursors form a stack, so a set needs exactly one restore. The destructor does it on
    // an exception too, and a copy would restore twice, hence no copying.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// Widgets the setup leaves out are created as well and only hidden, so their pointers can be used
// without a check.
ReportWindow::ReportWindow(TDm &dm, Setup setup, QWidget *parent)
    : ChildWindow(parent)
    , m_dm(dm)
    , m_setup(std::move(setup))
{
    // The argument has been moved from by now; only m_setup holds the values.
    setWindowTitle(m_setup.windowTitle);
    keepPlacement(m_setup.placementFile.isEmpty() ? m_dm.paths().iniFile() : m_setup.placementFile,
                  m_setup.placementSection, FirstPlace::TopLeftThenKept);

    cbReport = new QComboBox(this);
    cbReport->setObjectName(u"cbReport"_s);
    cbReport->setPlaceholderText(u"원하는 보고서를 선택하세요.."_s);
    cbReport->setToolTip(u"원하는 보고서를 선택하세요.."_s);
    cbReport->setMinimumContentsLength(24);
    // Every selection gets an entry, separators too, so an index in the box is the same index in
    // m_setup.selections.
    for (const ReportSelection &s : std::as_const(m_setup.selections))
        cbReport->addItem(s.caption);
    // With no entry current the placeholder shows, and btnOpenClick() returns without reading.
    cbReport->setCurrentIndex(-1);

    const QDate today = m_dm.clock().today();
    edtStart = dateField(u"edtStart"_s, this);
    edtEnd = dateField(u"edtEnd"_s, this);
    // For a today of 2028-02-10 this gives 2028-02-01 to 2028-02-29.
    setPeriod(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));

    btnOpen = toolButton(u"열기"_s, u"btnOpen"_s, this);
    btnKeep = toolButton(u"고정"_s, u"btnKeep"_s, this);
    btnSave = toolButton(u"저장"_s, u"btnSave"_s, this);
    btnPrint = toolButton(u"출력"_s, u"btnPrint"_s, this);
    btnSms = toolButton(u"문자"_s, u"btnSms"_s, this);
    btnLabel = toolButton(u"라벨"_s, u"btnLabel"_s, this);
    btnClose = toolButton(u"닫기"_s, u"btnClose"_s, this);
    btnStop = toolButton(u"중지"_s, u"btnStop"_s, this);
    btnStop->hide();
    progress = new QProgressBar(this);
    progress->setObjectName(u"progress"_s);
    progress->setMaximumWidth(160);
    progress->hide();

    m_toolBar = new QHBoxLayout;
    // Without a period the date fields stay alive but hidden, as btnOpenClick() still takes
    // startDate() and endDate() from them.
    if (m_setup.period) {
        m_toolBar->addWidget(edtStart);
        m_toolBar->addWidget(new QLabel(u"~"_s, this));
        m_toolBar->addWidget(edtEnd);
    } else {
        edtStart->hide();
        edtEnd->hide();
    }
    if (!m_setup.selections.isEmpty()) {
        m_toolBar->addWidget(cbReport);
        m_toolBar->addWidget(btnOpen);
    } else {
        cbReport->hide();
        btnOpen->hide();
    }
    m_toolBar->addWidget(btnKeep);
    m_toolBar->addWidget(btnSave);
    m_toolBar->addWidget(btnPrint);
    m_toolBar->addWidget(btnSms);
    m_toolBar->addWidget(btnLabel);
    m_toolBar->addWidget(progress);
    m_toolBar->addWidget(btnStop);
    m_toolBar->addStretch(1);
    m_toolBar->addWidget(btnClose);
    btnPrint->setVisible(m_setup.print);
    btnLabel->setVisible(m_setup.labels);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grdReport"_s);
    m_grid->setFilterRowVisible(true);
    m_grid->setColumnHidingMenu(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_toolBar);
    layout->addWidget(m_grid, 1);

    connect(m_grid, &DataGrid::currentRowChanged, this, &ReportWindow::updateRowActions);
    // activated comes from the operator only, also when the current entry is picked again, which
    // reads the list anew.
    connect(cbReport, &QComboBox::activated, this, &ReportWindow::choose);
    connect(btnOpen, &QPushButton::clicked, this, &ReportWindow::btnOpenClick);
    connect(btnKeep, &QPushButton::clicked, this, &ReportWindow::btnKeepClick);
    connect(btnSave, &QPushButton::clicked, this, &ReportWindow::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &ReportWindow::btnPrintClick);
    connect(btnSms, &QPushButton::clicked, this, &ReportWindow::btnSmsClick);
    connect(btnLabel, &QPushButton::clicked, this, &ReportWindow::btnLabelClick);
    connect(btnClose, &QPushButton::clicked, this, &ReportWindow::closeWindow);
    connect(btnStop, &QPushButton::clicked, this, &ReportWindow::btnStopClick);
    // One slice a turn of the event loop: the window and the desk answer
    // between the slices.
    m_readTimer = new QTimer(this);
    // Single shot, because readMore() starts the timer again only after its slice is in the grid
    // and more is to come.
    m_readTimer->setSingleShot(true);
    m_readTimer->setInterval(0);
    connect(m_readTimer, &QTimer::timeout, this, &ReportWindow::readMore);
    resize(1000, 600);
    updateButtons();
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // Drops the timer and the reader first, so no slice is read for a window that has been closed
    // but not yet destroyed.
    stopReading();
    ChildWindow::closeEvent(event);
}

QDate ReportWindow::startDate() const
{
    return edtStart->date();
}

QDate ReportWindow::endDate() const
{
    return edtEnd->date();
}

void ReportWindow::setPeriod(const QDate &start, const QDate &end)
{
    edtStart->setDate(start);
    edtEnd->setDate(end);
}

QString ReportWindow::layoutSection(int index) const
{
    // Index 12 gives the key followed by "012". The number is the position in m_setup.selections,
    // so reordering the selections ties the kept layouts to other lists.
    return m_setup.layoutKey + u"%1"_s.arg(index, 3, 10, QChar(u'0'));
}

void ReportWindow::choose(int index)
{
    if (index < 0 || index >= m_setup.selections.size())
        return;
    // setCurrentIndex() does not emit activated, so this does not lead back into choose().
    if (cbReport->currentIndex() != index)
        cbReport->setCurrentIndex(index);
    btnOpenClick();
}

void ReportWindow::btnOpenClick()
{
    const int index = cbReport->currentIndex();
    if (index < 0 || index >= m_setup.selections.size() || m_setup.selections.at(index).separator)
        return;
    // A question the operator cancels leaves the list as it was; the list
    // keeps the selection it shows for "고정" and the hand-offs.
    if (!prepareSelection(index))
        return;
    // A list still being read stops before another reading starts: none of
    // its rows come into the new one.
    stopReading();
    // Another selection starts without the filters and rows of the last one,
    // which are let go before the new rows are read.
    if (index != m_selection) {
        // Reading the same selection again skips this and keeps its filters. For another one
        // m_selection stays -1 until showRows(), so a failed reading leaves no selection shown.
        m_grid->clearFilters();
        m_grid->setColumns({});
        m_selection = -1;
        updateButtons();
    }
    GridTable rows;
    std::unique_ptr<GridTableReader> reader;
    try {
        // Ends with the try block, before the error message opens in the catch.
        const BusyCursor busy;
        reader = openSelection(index);
        rows = reader ? reader->read(kFirstRows) : readSelection(index);
        // Kept only after a successful read: if it throws, the dates still belong to the rows in
        // the grid.
        m_readFrom = startDate();
        m_readTo = endDate();
    } catch (const fb::Error &e) {
        // Still set only when the same selection was being read again. Its old rows remain, and
        // stopReading() may just have made them a partial list, which the caption has to say.
        if (m_selection >= 0)
            updateCaption();
        m_dm.ShowError(e, windowTitle());
        return;
    }
    showRows(index, std::move(rows));
    if (reader && !reader->atEnd()) {
        // Handed over only after showRows(), which calls stopReading() and would let go a reader
        // already in m_reader. Until this line the list counts as whole, so the buttons and the
        // caption are refreshed once more below.
        m_reader = std::move(reader);
        m_sliceRows = kSliceRows;
        m_grid->setLoading(true);
        // An empty range makes the bar run without a percentage, as the number of rows to come is
        // not known.
        progress->setRange(0, 0);
        progress->show();
        btnStop->show();
        updateButtons();
        updateCaption();
        m_readTimer->start();
    }
}

void ReportWindow::readMore()
{
    if (!m_reader)
        return;
    GridTable rows;
    try {
        rows = m_reader->read(m_sliceRows);
        // Doubles up to the limit: with full slices, 30,000 rows come as 200 first, then 2000,
        // 4000, 8000, 8000 and 7800.
        m_sliceRows = std::min(2 * m_sliceRows, kLargestSlice);
    } catch (const fb::Error &e) {
        // The rows read so far stay, marked as a part of the list.
        stopReading();
        // Set by hand after stopReading(), which goes by atEnd() alone; a failed read leaves a
        // partial list whatever the reader reports.
        m_stopped = true;
        updateCaption();
        m_dm.ShowError(e, m_setup.windowTitle);
        return;
    }
    // Appended before the end is checked, so the last rows are in the grid when stopReading()
    // enables the hand-offs.
    m_grid->appendTable(std::move(rows));
    if (m_reader->atEnd())
        stopReading();
    else
        m_readTimer->start();
    updateCaption();
}

// Without a reader only the timer is stopped and m_stopped keeps its value, so a list stopped
// earlier stays partial. The caption is left to the caller.
void ReportWindow::stopReading()
{
    m_readTimer->stop();
    if (!m_reader)
        return;
    // Has to be asked before the reader goes. At the end it gives false, and the list becomes
    // whole.
    m_stopped = !m_reader->atEnd();
    m_reader.reset();
    m_grid->setLoading(false);
    progress->hide();
    // The export and the text messages use the same bar, so it does not keep the endless range.
    progress->setRange(0, 100);
    btnStop->hide();
    // Comes after the reset, because isWhole() looks at m_reader.
    updateButtons();
}

void ReportWindow::btnStopClick()
{
    if (!m_reader)
        return;
    stopReading();
    updateCaption();
}

bool ReportWindow::refusePartial()
{
    // True tells the caller to give up. With no selection there is no message; past this method
    // m_selection is a valid index. The slots ask here even though their buttons are disabled,
    // since they are public and can be called directly.
    if (m_selection < 0)
        return true;
    if (isWhole())
        return false;
    m_dm.asker().information(u"알림"_s, isLoading() ? u"목록을 다 읽은 다음에 하세요."_s
                                                    : u"목록을 다 읽지 않았습니다. [열기]로 다시 읽으세요."_s);
    return true;
}

void ReportWindow::updateCaption()
{
    // The count is grouped: 12345 rows give "12,345" in place of %1.
    const QString count = QLocale(QLocale::Korean).toString(m_grid->table().rowCount());
    QString caption = m_setup.countCaption.arg(count);
    if (isLoading())
        caption += u"  (읽는 중)"_s;
    else if (m_stopped)
        caption += u"  (읽다가 중지)"_s;
    setWindowTitle(caption);
}

QList<GridColumn> ReportWindow::columnsOf(const GridTable &table, const ReportSelection &selection) const
{
    using Kind = GridColumn::Kind;
    QList<GridColumn> columns;
    // Called with the first rows of a streamed list. Later slices are appended without coming
    // through here, so the kinds suggested now hold for the whole list.
    for (int i = 0; i < table.columnCount(); ++i) {
        GridColumn c;
        c.field = table.columns().at(i);
        // The selection's own caption wins over the one for all selections; a field with neither
        // shows its name.
        c.caption = selection.captions.value(c.field, m_setup.captions.value(c.field, c.field));
        c.kind = table.suggestedKind(i);
        // Whole numbers show with thousands separators, as amounts do.
        if (c.kind == Kind::Integer)
            c.kind = Kind::Money;
        c.readOnly = true;
        c.visible = !selection.hidden.contains(c.field) && !m_setup.hidden.contains(c.field);
        c.footerSum = selection.footerSums.contains(c.field);
        if (c.field == selection.footerCaption)
            c.footerCaption = u"합계"_s;
        c.width = c.kind == Kind::Text ? 110 : 80;
        columns.append(c);
    }
    return m_grid->fittedColumns(columns, m_setup.samples);
}

void ReportWindow::showRows(int index, GridTable rows)
{
    // A screen's own search may come in while a list streams; without this the remaining slices
    // would be appended to its rows. m_stopped is cleared afterwards because stopReading() may set
    // it.
    stopReading();
    m_stopped = false;
    const ReportSelection &selection = m_setup.selections.at(index);
    m_selection = index;
    // Worked out before the rows are moved into the grid below.
    const QList<GridColumn> columns = columnsOf(rows, selection);
    m_grid->setColumns(columns);
    m_grid->setFooterVisible(!selection.footerCaption.isEmpty() || !selection.footerSums.isEmpty());
    m_grid->setTable(std::move(rows));
    const QString ini = m_dm.paths().iniFile();
    // The kept layout goes over the default columns, so it is restored after they are set.
    if (QFileInfo::exists(ini))
        m_grid->restoreLayoutFrom(ini, layoutSection(index));
    updateCaption();
    updateButtons();
}

void ReportWindow::updateButtons()
{
    // The hand-offs act on the whole list only.
    const bool open = isWhole();
    // Null unless the list is whole; the conditions below test open first and so never follow the
    // null pointer.
    const ReportSelection *selection = open ? &m_setup.selections.at(m_selection) : nullptr;
    // Keeping a layout needs only the columns, so it works on a partial list too.
    btnKeep->setEnabled(m_selection >= 0);
    btnSave->setEnabled(open);
    btnPrint->setEnabled(open);
    btnSms->setEnabled(open && selection->sms);
    btnLabel->setEnabled(open && selection->labels);
    updateRowActions();
}

QAction *ReportWindow::addRowAction(const QString &text, const QString &name,
                                    std::function<bool(int selection, int row)> enabledFor)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    // Entered before updateRowActions(), so the rule is applied to the new entry at once. The
    // window owns the action as its parent.
    m_rowActions.append({action, std::move(enabledFor)});
    m_grid->addContextAction(action);
    updateRowActions();
    return action;
}

bool ReportWindow::rowActionAllowed(const QAction *action) const
{
    const int row = m_grid->currentRow();
    // A rule is called only with a shown selection and a current row, so it need not check for -1.
    if (m_selection < 0 || row < 0)
        return false;
    for (const auto &[a, enabledFor] : m_rowActions) {
        if (a == action)
            return enabledFor(m_selection, row);
    }
    return false;
}

void ReportWindow::updateRowActions()
{
    // Runs on each change of row and from updateButtons(), so the rules should be quick and change
    // nothing.
    for (const auto &entry : std::as_const(m_rowActions))
        entry.first->setEnabled(rowActionAllowed(entry.first));
}

void ReportWindow::btnKeepClick()
{
    // The same file and section that showRows() restores from, even when the placement has a file
    // of its own.
    if (m_selection >= 0)
        m_grid->saveLayoutTo(m_dm.paths().iniFile(), layoutSection(m_selection));
}

void ReportWindow::btnSaveClick()
{
    if (!refusePartial())
        exportList(m_dm, *m_grid, this, m_hooks, progress);
}

void ReportWindow::btnPrintClick()
{
    if (refusePartial())
        return;
    // Prints the dates the list was read for, not those now in the fields. They are invalid until
    // a first reading succeeds, and then no period is printed.
    const QString period = m_setup.printPeriod && m_readFrom.isValid()
        ? u"기간: %1 ~ %2"_s.arg(m_readFrom.toString(u"yyyy-MM-dd"_s), m_readTo.toString(u"yyyy-MM-dd"_s))
        : QString();
    printList(*m_grid, this, m_setup.selections.at(m_selection).caption, m_dm.clock().today(), m_hooks, period);
}

void ReportWindow::btnSmsClick()
{
    // refusePartial() has to come first: it makes sure m_selection can be used as an index.
    if (refusePartial() || !m_setup.selections.at(m_selection).sms)
        return;
    const ReportSelection &selection = m_setup.selections.at(m_selection);
    sendListSms(m_dm, *m_grid, {selection.smsAnniversaries, selection.smsEndField}, m_hooks, progress);
}

void ReportWindow::btnLabelClick()
{
    if (!refusePartial() && m_setup.selections.at(m_selection).labels)
        printListLabels(m_dm, *m_grid, this, m_hooks);
}
