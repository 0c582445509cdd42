/*
 * Builds the attendance window and turns its clicks into calls on a TimeSheets object created for
 * each operation. The current row of the employee grid and the two dates decide what loadRecords()
 * reads, and it refills the record grid, its total and the state of the context actions together.
 * Clocking in or out, a correction and a deletion each end in loadRecords(), so the grid shows
 * what the database holds. Corrections run in steps: openInput() notes the record and field and
 * locks both grids, btnApplyClick() stores the value, and closeInput() clears the note and unlocks
 * the grids.
 */
#include "office/ui/uTimeSheet.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/MainMessage.h"
#include "office/TimeSheets.h"
#include "store/AppSettings.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/uDm.h"
#include "store/uGlobalConst.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 알림"_s;
const QString kSizeSection = u"TIMESHEET"_s;
// Shared by the two time columns and the input strip, so a time is typed in the form in which the
// grid shows it.
const QString kDateTimeFormat = u"yyyy.MM.dd hh:mm:ss"_s;
const int kRemarkLength = 100;

using Kind = GridColumn::Kind;

// Hours as "##,##0.00".
QString hoursText(double hours)
{
    // The English locale is named so that the separators do not follow the machine's settings:
    // 1234.5 gives "1,234.50" everywhere.
    return QLocale(QLocale::English).toString(hours, 'f', 2);
}

// The order of the columns matters: loadRecords() picks its values in the same order and reaches
// the hours by position 4, both in the column list and in each row. A column inserted before the
// hours has to be followed there.
QList<GridColumn> recordColumns()
{
    GridColumn id{u"WTIDNO"_s, u"일련번호"_s, Kind::Integer, 80};
    id.footerCaption = u"합계(시간)"_s;
    GridColumn day{u"WTYMD"_s, u"연월일"_s, Kind::Date, 90};
    day.format = u"yyyy.MM.dd"_s;
    GridColumn in{u"WTINDATETIME"_s, u"출근시간"_s, Kind::DateTime, 150};
    in.format = kDateTimeFormat;
    GridColumn out{u"WTOUTDATETIME"_s, u"퇴근시간"_s, Kind::DateTime, 150};
    out.format = kDateTimeFormat;
    // The hours go in as their "##,##0.00" text; the footer carries the sum in the same form.
    GridColumn hours{u"WTIME"_s, u"근무시간"_s, Kind::Real, 80};
    return {id, day, in, out, hours, {u"WTBIGO"_s, u"비고"_s, Kind::Text, 200}};
}

} // namespace

// Widgets come first, then the connections, then the first load. The dates get their values before
// dateChanged is connected, so setting up the period does not read the database.
TFrmTimeSheet::TFrmTimeSheet(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"출퇴근기록부"_s);

    const QDate today = m_dm.clock().today();
    const auto dateField = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        return edit;
    };
    const QDate first(today.year(), today.month(), 1);
    // The period opens on the whole current month. Its last day is the first of the next month
    // less one day, which copes with month lengths: 2024-02-15 gives 02-01, then 03-01, then
    // 02-29.
    edtStart = dateField(u"edtStart"_s, first);
    edtEnd = dateField(u"edtEnd"_s, first.addMonths(1).addDays(-1));

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // An auto-default button in a dialog answers the Enter key; with this off, Enter in a date
        // field does not record a time or close the window.
        b->setAutoDefault(false);
        return b;
    };
    btnIn = button(u"btnIn"_s, u"출근"_s);
    btnOut = button(u"btnOut"_s, u"퇴근"_s);
    btnPrint = button(u"btnPrint"_s, u"출력"_s);
    btnClose = button(u"btnClose"_s, u"닫기"_s);

    grdEmployee = new DataGrid(this);
    grdEmployee->setObjectName(u"grdEmployee"_s);
    grdEmployee->setColumns({{u"EMPIDNO"_s, u"번호"_s, Kind::Integer, 50}, {u"EMPNAME"_s, u"성명"_s, Kind::Text, 100}});
    grdEmployee->setFooterVisible(false);

    grdWork = new DataGrid(this);
    grdWork->setObjectName(u"grdWork"_s);
    grdWork->setColumns(recordColumns());
    grdWork->setFooterVisible(true);

    // The actions live in the context menu of the record grid; updateActions() decides when they
    // can be chosen.
    const auto action = [this](const QString &name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        grdWork->addContextAction(a);
        return a;
    };
    actInTime = action(u"actInTime"_s, u"출근시간 입력"_s);
    actOutTime = action(u"actOutTime"_s, u"퇴근시간 입력"_s);
    actRemark = action(u"actRemark"_s, u"비고 입력"_s);
    actDelete = action(u"actDelete"_s, u"기록 삭제"_s);

    // One strip serves all three corrections. It holds both a time editor and a text editor, and
    // openInput() shows the one that fits; until then the strip stays hidden.
    pnlInput = new QFrame(this);
    pnlInput->setObjectName(u"pnlInput"_s);
    pnlInput->setFrameShape(QFrame::StyledPanel);
    lblInput = new QLabel(pnlInput);
    lblInput->setObjectName(u"lblInput"_s);
    edtDateTime = new QDateTimeEdit(pnlInput);
    edtDateTime->setObjectName(u"edtDateTime"_s);
    edtDateTime->setDisplayFormat(kDateTimeFormat);
    edtDateTime->setCalendarPopup(true);
    edtRemark = new QLineEdit(pnlInput);
    edtRemark->setObjectName(u"edtRemark"_s);
    edtRemark->setMaxLength(kRemarkLength);
    btnApply = new QPushButton(u"적용"_s, pnlInput);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    btnCancel = new QPushButton(u"취소"_s, pnlInput);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    auto *strip = new QHBoxLayout(pnlInput);
    strip->addWidget(lblInput);
    strip->addWidget(edtDateTime);
    strip->addWidget(edtRemark, 1);
    strip->addWidget(btnApply);
    strip->addWidget(btnCancel);
    pnlInput->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(edtStart);
    bar->addWidget(new QLabel(u"부터"_s, this));
    bar->addWidget(edtEnd);
    bar->addWidget(new QLabel(u"까지"_s, this));
    bar->addWidget(btnIn);
    bar->addWidget(btnOut);
    bar->addWidget(btnPrint);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(grdWork, 1);
    rightLayout->addWidget(pnlInput);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(grdEmployee);
    splitter->addWidget(right);
    // Extra width goes to the records side; the employee list starts at 200 of 1000 parts.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    resize(IniOptions::read(m_dm.paths().iniFile()).timeSheetSize);

    connect(btnIn, &QPushButton::clicked, this, &TFrmTimeSheet::btnInClick);
    connect(btnOut, &QPushButton::clicked, this, &TFrmTimeSheet::btnOutClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmTimeSheet::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmTimeSheet::closeWindow);
    connect(btnApply, &QPushButton::clicked, this, &TFrmTimeSheet::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmTimeSheet::btnCancelClick);
    // Each action is handed over along with its field, because openInput() checks whether it is
    // enabled and uses its text as the label of the strip.
    connect(actInTime, &QAction::triggered, this, [this] { openInput(EditField::In, actInTime); });
    connect(actOutTime, &QAction::triggered, this, [this] { openInput(EditField::Out, actOutTime); });
    connect(actRemark, &QAction::triggered, this, [this] { openInput(EditField::Remark, actRemark); });
    connect(actDelete, &QAction::triggered, this, &TFrmTimeSheet::actDeleteClick);
    // The strip is closed before the records change, since the record id it remembers belongs to
    // the employee just left.
    connect(grdEmployee, &DataGrid::currentRowChanged, this, [this] {
        closeInput();
        loadRecords();
    });
    // The dates stay usable while the strip is open, so a reload may move or drop the record being
    // corrected; btnApplyClick() looks it up again for that reason.
    connect(edtStart, &QDateEdit::dateChanged, this, [this] { loadRecords(); });
    connect(edtEnd, &QDateEdit::dateChanged, this, [this] { loadRecords(); });

    // Must come last: it goes on to loadRecords(), which uses both grids, both dates and the four
    // actions.
    loadEmployees();
}

TFrmTimeSheet::~TFrmTimeSheet()
{
    // The main window is held in a QPointer, which turns null if that window is destroyed first,
    // so no dangling pointer is passed here.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

int TFrmTimeSheet::employeeId() const
{
    // Without a current row the id is 0, which the callers take as "nobody chosen" and then
    // neither read nor write records.
    const int row = grdEmployee->currentRow();
    return row < 0 ? 0 : grdEmployee->value(row, u"EMPIDNO"_s).toInt();
}

QString TFrmTimeSheet::employeeName() const
{
    const int row = grdEmployee->currentRow();
    return row < 0 ? QString() : grdEmployee->value(row, u"EMPNAME"_s).toString();
}

int TFrmTimeSheet::currentRecordId() const
{
    const int row = grdWork->currentRow();
    return row < 0 ? 0 : grdWork->value(row, u"WTIDNO"_s).toInt();
}

// Refills the employee list and then the records. The chosen id is noted before the rows are
// replaced and searched for afterwards: with 7 chosen and 3, 7, 9 read, row 1 becomes current. If
// 7 is gone the first row is taken, and -1 if the list is empty.
void TFrmTimeSheet::loadEmployees()
{
    const int chosen = employeeId();
    try {
        const GridRows rows = TimeSheets(m_dm.Database()).activeEmployees();
        // The grid is kept silent while its rows and current row change; otherwise its signal
        // would load the records as well as the call at the end.
        const QSignalBlocker block(grdEmployee);
        grdEmployee->setRows(rows.pick({u"EMPIDNO"_s, u"EMPNAME"_s}));
        int current = grdEmployee->rowCount() > 0 ? 0 : -1;
        for (int row = 0; row < grdEmployee->rowCount(); ++row) {
            if (chosen > 0 && grdEmployee->value(row, u"EMPIDNO"_s).toInt() == chosen)
                current = row;
        }
        grdEmployee->setCurrentRow(current);
    } catch (const fb::Error &e) {
        // After a failed read the list is emptied, so that no employees from an earlier read
        // remain on display.
        const QSignalBlocker block(grdEmployee);
        grdEmployee->setRows({});
        m_dm.ShowError(e, kErrorTitle);
    }
    loadRecords();
}

// Reads the chosen employee's records for the period and rebuilds the grid. currentId names the
// record to stand on afterwards, 0 meaning no preference. With nobody chosen, or after a failed
// read, the grid is filled with no rows and a total of 0.00.
void TFrmTimeSheet::loadRecords(int currentId)
{
    const int id = employeeId();
    QList<QVariantList> shown;
    double sum = 0;
    if (id > 0) {
        try {
            const GridRows rows = TimeSheets(m_dm.Database())
                                      .records(id, edtStart->date(), edtEnd->date());
            shown = rows.pick({u"WTIDNO"_s, u"WTYMD"_s, u"WTINDATETIME"_s, u"WTOUTDATETIME"_s, u"WTIME"_s,
                               u"WTBIGO"_s});
            for (QVariantList &row : shown) {
                // Position 4 is WTIME in the list picked above. A record without hours stays blank
                // and adds nothing to the sum.
                QVariant &hours = row[4];
                if (hours.isValid()) {
                    // The number is added before it is replaced by its text, so the sum is made of
                    // unrounded values: 8.5 and 7.25 give "15.75" in the footer.
                    sum += hours.toDouble();
                    hours = hoursText(hours.toDouble());
                }
            }
        } catch (const fb::Error &e) {
            m_dm.ShowError(e, kErrorTitle);
        }
    }
    // The total is part of the column description, so the columns are built afresh and set again
    // on each load, together with the rows they sum up.
    QList<GridColumn> columns = recordColumns();
    columns[4].footerCaption = hoursText(sum);
    grdWork->setColumns(columns);
    grdWork->setRows(shown);
    // A wanted record that lies outside the period is not found here; the fallback below then
    // makes the first row current if the grid has none.
    if (currentId > 0) {
        for (int row = 0; row < grdWork->rowCount(); ++row) {
            if (grdWork->value(row, u"WTIDNO"_s).toInt() == currentId)
                grdWork->setCurrentRow(row);
        }
    }
    if (grdWork->currentRow() < 0 && grdWork->rowCount() > 0)
        grdWork->setCurrentRow(0);
    // Comes after the rows are set, because the actions depend on whether there are any.
    updateActions();
}

void TFrmTimeSheet::updateActions()
{
    // The login is read at each call, so a change of operator counts from the next call on. The
    // service can still refuse with NoRightError, which the callers handle separately.
    const bool allowed = grdWork->rowCount() > 0 && hasLevel1(m_dm.LogInInfo());
    for (QAction *a : {actInTime, actOutTime, actRemark, actDelete})
        a->setEnabled(allowed);
}

// Clocks the chosen employee in at the program clock's time, then reloads with the returned id so
// that the record just written becomes current.
void TFrmTimeSheet::btnInClick()
{
    const int id = employeeId();
    if (id <= 0)
        return;
    try {
        const int record = TimeSheets(m_dm.Database()).clockIn(id, m_dm.clock().now());
        loadRecords(record);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

void TFrmTimeSheet::btnOutClick()
{
    const int id = employeeId();
    if (id <= 0)
        return;
    try {
        // The shown period goes along with the time, so the dates set on the screen take part in
        // clocking out, unlike clocking in.
        const int record =
            TimeSheets(m_dm.Database()).clockOut(id, edtStart->date(), edtEnd->date(), m_dm.clock().now());
        loadRecords(record);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

// Starts a correction of the current record. Rights and rows are checked again first, so an action
// left enabled from an earlier state does not open the strip.
void TFrmTimeSheet::openInput(EditField field, QAction *action)
{
    updateActions();
    const int row = grdWork->currentRow();
    if (!action->isEnabled() || row < 0)
        return;
    m_editField = field;
    // The record is remembered by id and not by row, since a changed date can reload the grid
    // while the strip is open.
    m_editId = currentRecordId();
    lblInput->setText(action->text());
    const bool remark = field == EditField::Remark;
    edtDateTime->setVisible(!remark);
    edtRemark->setVisible(remark);
    if (remark) {
        edtRemark->setText(grdWork->value(row, u"WTBIGO"_s).toString());
    } else {
        const QDateTime shown =
            grdWork->value(row, field == EditField::In ? u"WTINDATETIME"_s : u"WTOUTDATETIME"_s).toDateTime();
        // A time already stored is offered for correction; a missing one, such as the leaving time
        // of someone not yet clocked out, starts at the present moment.
        edtDateTime->setDateTime(shown.isValid() ? shown : m_dm.clock().now());
    }
    pnlInput->show();
    // With both grids locked, the user cannot move to another employee or record while the strip
    // still refers to this one.
    grdEmployee->setEnabled(false);
    grdWork->setEnabled(false);
    if (remark)
        edtRemark->setFocus();
    else
        edtDateTime->setFocus();
}

// Ends a correction without storing anything. It is also called on each change of employee, when
// the strip is often closed already, and then simply sets the same state again.
void TFrmTimeSheet::closeInput()
{
    m_editField = EditField::None;
    m_editId = 0;
    pnlInput->hide();
    grdEmployee->setEnabled(true);
    grdWork->setEnabled(true);
}

// Stores the strip's value. The service takes both times and the remark together, so the two
// fields not being corrected are filled from the grid row.
void TFrmTimeSheet::btnApplyClick()
{
    if (m_editField == EditField::None)
        return;
    int row = -1;
    // Finds the record again by its id, as its row may have changed since the strip was opened.
    for (int r = 0; r < grdWork->rowCount(); ++r) {
        if (grdWork->value(r, u"WTIDNO"_s).toInt() == m_editId)
            row = r;
    }
    // The record has left the list, for example because the period was changed, so the input is
    // dropped without being stored.
    if (row < 0) {
        closeInput();
        return;
    }
    WorkTimeEdit edit;
    edit.id = m_editId;
    // A time that is empty in the grid becomes an invalid QDateTime and is passed on as such.
    edit.in = grdWork->value(row, u"WTINDATETIME"_s).toDateTime();
    edit.out = grdWork->value(row, u"WTOUTDATETIME"_s).toDateTime();
    edit.remark = grdWork->value(row, u"WTBIGO"_s).toString();
    if (m_editField == EditField::In)
        edit.in = edtDateTime->dateTime();
    else if (m_editField == EditField::Out)
        edit.out = edtDateTime->dateTime();
    else
        edit.remark = edtRemark->text();
    try {
        // On either failure the strip stays open with what was typed, so the user can try again or
        // cancel.
        TimeSheets(m_dm.Database()).correct(m_dm.LogInInfo(), edit);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // Copied first because closeInput() sets m_editId to 0, and the reload would then lose its
    // place.
    const int id = m_editId;
    closeInput();
    loadRecords(id);
}

void TFrmTimeSheet::btnCancelClick()
{
    closeInput();
}

// Deletes the current record after checking the right and the selection again and asking the user;
// declining leaves everything as it was.
void TFrmTimeSheet::actDeleteClick()
{
    updateActions();
    const int id = currentRecordId();
    if (!actDelete->isEnabled() || id <= 0)
        return;
    if (!m_dm.asker().confirmLoss(u"삭제 확인"_s, u"선택한 기록을 삭제할까요?"_s))
        return;
    try {
        TimeSheets(m_dm.Database()).remove(m_dm.LogInInfo(), id);
    } catch (const NoRightError &) {
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    }
    // No id is passed, as the record the cursor stood on has just been removed.
    loadRecords();
}

// Prints what the grid holds without reading the database again, so hours and total appear on
// paper in their formatted text. Nothing is printed when no employee is chosen.
void TFrmTimeSheet::btnPrintClick()
{
    const QString name = employeeName();
    if (employeeId() <= 0)
        return;
    GridPrintJob job;
    // For March 2024 the part in brackets reads [24.03.01~24.03.31]; the document name leaves the
    // period out.
    job.title = name + u" 출퇴근 기록부 ["_s + edtStart->date().toString(u"yy.MM.dd"_s) + u"~"_s
                + edtEnd->date().toString(u"yy.MM.dd"_s) + u"]"_s;
    job.printDate = m_dm.clock().today();
    job.columns = grdWork->shownColumns();
    job.rows = grdWork->shownRows();
    job.footer = grdWork->shownFooter();
    job.docName = name + u" 출퇴근 기록부"_s;
    previewGrid(this, job, m_hooks.preview);
}

// When the frame is this window itself nothing is done here, and the size set in the constructor
// stands.
void TFrmTimeSheet::restorePlacement(QWidget *frame)
{
    // At the top left of the main window, in the size kept; a frame maximised
    // in its tab keeps filling the window area (see restoreChildPlacement).
    if (frame != this && !frame->isMaximized()) {
        frame->move(0, 0);
        frame->resize(IniOptions::read(m_dm.paths().iniFile()).timeSheetSize);
    }
}

// The size is written but not the position, since restorePlacement() puts the frame at the top
// left anyway.
void TFrmTimeSheet::savePlacement(QWidget *frame)
{
    saveChildSize(frame, m_dm.paths().iniFile(), kSizeSection);
}
