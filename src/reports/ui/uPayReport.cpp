/*
 * Reads one of three payment reports into a single grid and saves or prints what the grid shows.
 * btnOpenClick() empties the grid, then showPeriod() or showCalendar() reads the rows and sets the
 * columns, the cells and the groups of the header band. m_report and the shown dates are set only
 * after that succeeds, and saving and printing do nothing while m_report is negative. Field names
 * tie the parts together: the band's groups are given by fields, and the export and the printout
 * look up a column's group by its field.
 */
#include "reports/ui/uPayReport.h"

#include "controls/GridExport.h"
#include "controls/ui/DataGrid.h"
#include "controls/ui/HeaderBand.h"
#include "controls/ui/MainMessage.h"
#include "reports/PayReports.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kPlacementSection = u"FrmPayReport"_s;
const QString kErrorTitle = u"오류 알림"_s;
// The positions are the report numbers that btnOpenClick() compares, and the texts are also the
// titles of the printouts.
const QStringList kReports{u"기간 매출 보고서"_s, u"일별 매출 합계(시작일 해당월)"_s, u"월별 매출 합계(시작일 해당연)"_s};

using Kind = GridColumn::Kind;

GridColumn moneyColumn(const QString &field, const QString &caption)
{
    return {field, caption, Kind::Money, 80};
}

QVariant money(const Money &m)
{
    return QVariant::fromValue(m);
}

// The six columns of a source of the calendar reports, in the grid's order.
QList<GridColumn> amountColumns(const QString &prefix, const QString &saleCaption)
{
    // "PG_" gives PG_SALE, PG_CASH, PG_CARD, PG_OTHER, PG_POINTS and PG_UNPAID. The prefix keeps
    // the fields apart where the captions repeat. appendAmounts() fills the cells by position, so
    // both have to keep the same order.
    return {moneyColumn(prefix + u"SALE"_s, saleCaption), moneyColumn(prefix + u"CASH"_s, u"현금"_s),
            moneyColumn(prefix + u"CARD"_s, u"카드"_s),   moneyColumn(prefix + u"OTHER"_s, u"기타"_s),
            moneyColumn(prefix + u"POINTS"_s, u"지급"_s), moneyColumn(prefix + u"UNPAID"_s, u"미수"_s)};
}

void appendAmounts(QVariantList &row, const PayAmounts &a)
{
    row << money(a.sale) << money(a.cash) << money(a.card) << money(a.other) << money(a.points) << money(a.unpaid);
}

// The grid's first column drawn once more over its left edge, so that the day,
// month or item stays in view while the columns scroll sideways: a second view
// over the same model and selection that shows that column alone and follows
// the grid's rows, row height and the column's width.
class FrozenColumn : public QTableView
{
public:
    // A child of the grid's view, which therefore deletes it. The view must already have its model
    // and selection model, as both are taken over here.
    explicit FrozenColumn(QTableView *main)
        : QTableView(main)
        , m_main(main)
    {
        setObjectName(u"frozenColumn"_s);
        setModel(main->model());
        // Comes after setModel(), which gives the view a new selection model of its own. With the
        // shared one, a row selected in either view is marked in both.
        setSelectionModel(main->selectionModel());
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setAlternatingRowColors(main->alternatingRowColors());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both views have to scroll in the same unit, as the raw scroll bar values are passed
        // between them.
        setVerticalScrollMode(main->verticalScrollMode());
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(main->verticalHeader()->defaultSectionSize());
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setFixedHeight(main->horizontalHeader()->height());
        // Puts the grid's viewport below this view, which would otherwise be covered by it.
        main->viewport()->stackUnder(this);
        // The two connections do not chase each other: valueChanged is emitted only when the value
        // really changes.
        connect(main->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, main->verticalScrollBar(), &QScrollBar::setValue);
        const auto refresh = [this] { place(); };
        // Resizing, moving or hiding a section, or new contents of the model, can change where the
        // first column is or whether it shows, so all of these lead to place().
        connect(main->horizontalHeader(), &QHeaderView::sectionResized, this, refresh);
        connect(main->horizontalHeader(), &QHeaderView::sectionMoved, this, refresh);
        connect(main->horizontalHeader(), &QHeaderView::geometriesChanged, this, refresh);
        connect(main->model(), &QAbstractItemModel::modelReset, this, refresh);
        connect(main->model(), &QAbstractItemModel::layoutChanged, this, refresh);
        connect(main->model(), &QAbstractItemModel::columnsInserted, this, refresh);
        connect(main->model(), &QAbstractItemModel::rowsInserted, this, refresh);
        main->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only watches: the event goes on to the grid as usual.
        if (watched == m_main && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QTableView::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QHeaderView *header = m_main->horizontalHeader();
        const int columns = m_main->model()->columnCount();
        // Only while the first column is shown as the first.
        const bool shown = columns > 0 && !header->isSectionHidden(0) && header->visualIndex(0) == 0;
        // Once the first column is hidden or dragged elsewhere, this view would cover a different
        // column, so it goes away until place() finds it first again.
        setVisible(shown);
        if (!shown)
            return;
        // Hiding is kept per view, so the grid's own columns stay as they are. It is done at each
        // call because a new report brings other columns.
        for (int c = 0; c < columns; ++c)
            setColumnHidden(c, c != 0);
        setColumnWidth(0, m_main->columnWidth(0));
        horizontalHeader()->setFixedHeight(header->height());
        verticalHeader()->setDefaultSectionSize(m_main->verticalHeader()->defaultSectionSize());
        const int frame = m_main->frameWidth();
        // Positions are relative to the grid's view including its frame. The height is the
        // viewport plus the header, so the column's header cell is covered along with its rows.
        setGeometry(frame, frame, m_main->columnWidth(0),
                    m_main->viewport()->height() + header->height());
        // Set last, when the new height has settled how far this view can scroll.
        verticalScrollBar()->setValue(m_main->verticalScrollBar()->value());
    }

    QTableView *m_main;
};

struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

TFrmPayReport::TFrmPayReport(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent), m_dm(dm), m_mainWindow(mainWindow)
{
    setWindowTitle(u"매출 보고서"_s);
    keepPlacement(dm.paths().iniFile(), kPlacementSection, FirstPlace::TopLeftThenKept);

    const QDate today = m_dm.clock().today();
    const auto dateField = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        return edit;
    };
    // From the first of the month to today, not to its end: on 2026-12-10 the period is 2026-12-01
    // to 2026-12-10.
    edtStart = dateField(u"edtStart"_s, QDate(today.year(), today.month(), 1));
    edtEnd = dateField(u"edtEnd"_s, today);

    cbReport = new QComboBox(this);
    cbReport->setObjectName(u"cbReport"_s);
    cbReport->setPlaceholderText(u"원하는 보고서를 선택하세요.."_s);
    cbReport->setMinimumContentsLength(24);
    cbReport->addItems(kReports);
    cbReport->setCurrentIndex(-1);

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnOpen = button(u"btnOpen"_s, u"열기"_s);
    btnSave = button(u"btnSave"_s, u"저장"_s);
    btnPrint = button(u"btnPrint"_s, u"출력"_s);
    btnClose = button(u"btnClose"_s, u"닫기"_s);

    grdReport = new DataGrid(this);
    grdReport->setObjectName(u"grdReport"_s);
    // The totals come as ordinary rows of the reports, so no footer is needed.
    grdReport->setFooterVisible(false);
    m_band = new HeaderBand(grdReport, this);
    m_band->setObjectName(u"bandReport"_s);
    // No pointer is kept, since the grid's view owns it. It takes the view's model at once, so the
    // grid has to exist first.
    new FrozenColumn(grdReport->view());
    m_band->setFirstColumnFixed(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(edtStart);
    bar->addWidget(new QLabel(u"~"_s, this));
    bar->addWidget(edtEnd);
    bar->addWidget(cbReport);
    bar->addWidget(btnOpen);
    bar->addWidget(btnSave);
    bar->addWidget(btnPrint);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // No gap, so that the band sits directly on the grid's header.
    layout->setSpacing(0);
    layout->addWidget(m_band);
    layout->addWidget(grdReport, 1);
    resize(1000, 600);

    // activated is not emitted by setCurrentIndex(), so choose() can set the box without being
    // called again.
    connect(cbReport, &QComboBox::activated, this, &TFrmPayReport::choose);
    connect(btnOpen, &QPushButton::clicked, this, &TFrmPayReport::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmPayReport::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmPayReport::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmPayReport::closeWindow);
}

TFrmPayReport::~TFrmPayReport()
{
    // In the destructor, so the message goes out whichever way the window ends.
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

void TFrmPayReport::setPeriod(const QDate &start, const QDate &end)
{
    edtStart->setDate(start);
    edtEnd->setDate(end);
}

void TFrmPayReport::choose(int index)
{
    if (index < 0 || index >= kReports.size())
        return;
    if (cbReport->currentIndex() != index)
        cbReport->setCurrentIndex(index);
    btnOpenClick();
}

void TFrmPayReport::btnOpenClick()
{
    const int index = cbReport->currentIndex();
    if (index < 0 || index >= kReports.size())
        return;
    // The old list goes before the new one is read: after an error the grid is empty and does not
    // show another report's rows under the name chosen.
    grdReport->setRows({});
    m_report = -1;
    m_band->setGroups({});
    try {
        // Gone when the try block is left, so the error message opens with the normal cursor.
        const BusyCursor busy;
        const QDate start = edtStart->date();
        if (index == PeriodReport) {
            showPeriod();
            m_shownFrom = start;
            m_shownTo = edtEnd->date();
        } else if (index == DailyReport) {
            showCalendar(false);
            // The daily report covers the whole month of the start date and ignores the end date:
            // 2026-02-17 gives 2026-02-01 to 2026-02-28, the day before 2026-03-01.
            m_shownFrom = QDate(start.year(), start.month(), 1);
            m_shownTo = m_shownFrom.addMonths(1).addDays(-1);
        } else {
            showCalendar(true);
            // Likewise the whole year of the start date.
            m_shownFrom = QDate(start.year(), 1, 1);
            m_shownTo = QDate(start.year(), 12, 31);
        }
        // Comes last, so an error on the way leaves -1 and nothing can be saved or printed.
        m_report = index;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
}

void TFrmPayReport::showPeriod()
{
    // Read before the columns are set, so a database error leaves the grid just as btnOpenClick()
    // emptied it.
    const std::vector<PayPeriodRow> rows = PayReports::periodDisplayRows(
        PayReports(m_dm.Database()).periodReport(edtStart->date(), edtEnd->date()));
    GridColumn name{u"ITEM"_s, u"품명"_s, Kind::Text, 160};
    grdReport->setColumns({name, moneyColumn(u"SALE"_s, u"판매"_s), moneyColumn(u"CASH"_s, u"현금"_s),
                           moneyColumn(u"CARD"_s, u"카드"_s), moneyColumn(u"OTHER"_s, u"기타"_s),
                           moneyColumn(u"DEPOSIT"_s, u"보증금"_s), moneyColumn(u"POINTS"_s, u"지급"_s),
                           moneyColumn(u"UNPAID"_s, u"미수"_s), moneyColumn(u"REFUND"_s, u"환불"_s),
                           {u"COUNT"_s, u"건수"_s, Kind::Integer, 60}});
    QList<QVariantList> shown;
    for (const PayPeriodRow &r : rows) {
        // A category's summary row carries the category's name; the total row "합계".
        const QString item = r.kind == PayPeriodRow::Kind::GroupSum ? r.category : r.item;
        // Cells follow the order of the columns above. The total row leaves the count empty.
        shown.append({item, money(r.sale), money(r.cash), money(r.card), money(r.other), money(r.deposit),
                      money(r.points), money(r.unpaid), money(r.refund),
                      r.kind == PayPeriodRow::Kind::Total ? QVariant() : QVariant(r.count)});
    }
    grdReport->setRows(shown);
    // One group from CASH to POINTS, so the deposit column between them stands under it as well.
    m_band->setGroups({{u"CASH"_s, u"POINTS"_s, u"입금"_s}});
}

void TFrmPayReport::showCalendar(bool perMonth)
{
    const QDate start = edtStart->date();
    const PayReports reports(m_dm.Database());
    // The monthly report needs only the year; the daily one gets the start date itself.
    const std::vector<PayCalendarRow> rows = perMonth ? reports.monthlyReport(start.year())
                                                      : reports.dailyReport(start);
    // A text column, because it holds padded numbers and, in the last row, "합계".
    QList<GridColumn> columns{{u"NUMBER"_s, perMonth ? u"월"_s : u"일"_s, Kind::Text, 60}};
    columns += amountColumns(u"PG_"_s, u"매출금액"_s);
    columns += amountColumns(u"GD_"_s, u"매출금액"_s);
    // Written out rather than taken from amountColumns(), because the locker deposit stands
    // between the rent and the cash.
    columns += {moneyColumn(u"LK_RENT"_s, u"대여금"_s),   moneyColumn(u"LK_DEPOSIT"_s, u"보증금"_s),
                moneyColumn(u"LK_CASH"_s, u"현금"_s),     moneyColumn(u"LK_CARD"_s, u"카드"_s),
                moneyColumn(u"LK_OTHER"_s, u"기타"_s),    moneyColumn(u"LK_POINTS"_s, u"지급"_s),
                moneyColumn(u"LK_UNPAID"_s, u"미수"_s),   moneyColumn(u"RF_PROGRAM"_s, u"프로그램"_s),
                moneyColumn(u"RF_LOCKER"_s, u"사물함"_s)};
    columns += amountColumns(u"T_"_s, u"매출+보증"_s);
    columns += moneyColumn(u"T_REFUND"_s, u"환불"_s);
    grdReport->setColumns(columns);

    // Fills the cells by position, 29 for the 29 columns: the number, 6 for programs, 6 for goods,
    // 7 for lockers, 2 refunds, 6 totals and the refund total. A column added above needs its cell
    // at the same place here.
    const auto rowOf = [](const QString &first, const PayCalendarRow &r) {
        QVariantList row{first};
        appendAmounts(row, r.program);
        appendAmounts(row, r.goods);
        row << money(r.locker.sale) << money(r.lockerDeposit) << money(r.locker.cash) << money(r.locker.card)
            << money(r.locker.other) << money(r.locker.points) << money(r.locker.unpaid);
        row << money(r.programRefund) << money(r.lockerRefund);
        appendAmounts(row, r.total());
        row << money(r.totalRefund());
        return row;
    };
    // Numbers are padded to two digits, so day 7 shows as "07" and also sorts before "10" as text.
    QList<QVariantList> shown;
    for (const PayCalendarRow &r : rows)
        shown.append(rowOf(u"%1"_s.arg(r.number, 2, 10, QChar(u'0')), r));
    shown.append(rowOf(u"합계"_s, PayReports::calendarTotal(rows)));
    grdReport->setRows(shown);

    const QString when = perMonth ? start.toString(u"yyyy"_s) : start.toString(u"yyyy.MM"_s);
    // A group names its first and last field, so renaming or moving a column has to be followed
    // here. The first group spans one column and shows the year, or year and month such as
    // "2026.12", over the numbers.
    m_band->setGroups({{u"NUMBER"_s, u"NUMBER"_s, when},
                       {u"PG_SALE"_s, u"PG_UNPAID"_s, u"프로그램"_s},
                       {u"GD_SALE"_s, u"GD_UNPAID"_s, u"상품판매"_s},
                       {u"LK_RENT"_s, u"LK_UNPAID"_s, u"사물함"_s},
                       {u"RF_PROGRAM"_s, u"RF_LOCKER"_s, u"환불"_s},
                       {u"T_SALE"_s, u"T_REFUND"_s, u"합계"_s}});
}

void TFrmPayReport::btnSaveClick()
{
    if (m_report < 0)
        return;
    GridExportType type;
    // The workbook type supplies both the dialog's filter and the extension added to the name.
    for (const GridExportType &t : gridExportTypes())
        if (t.format == GridExportFormat::Xlsx)
            type = t;
    QString name = m_hooks.chooseSaveFile
                       ? m_hooks.chooseSaveFile(this)
                       : QFileDialog::getSaveFileName(this, btnSave->text(), QString(), type.filter);
    // An empty name means the choice was cancelled.
    if (name.isEmpty())
        return;
    name = withExportExtension(name, type);
    // The workbook has one header row: a column under a group is captioned
    // with the group's caption before its own.
    QList<GridColumn> columns = grdReport->shownColumns();
    // Changes a copy, so the grid keeps its captions. "현금" under "프로그램" becomes "프로그램 현금", which
    // tells it from "상품판매 현금"; a column without a group keeps its caption alone.
    for (GridColumn &c : columns) {
        const QString group = m_band->groupCaption(c.field);
        if (!group.isEmpty())
            c.caption = group + u' ' + c.caption;
    }
    if (!exportGrid(name, GridExportFormat::Xlsx, columns, grdReport->shownRows()))
        m_dm.asker().warning(u"저장 오류"_s, u"[%1] 파일에 저장할 수 없습니다."_s.arg(name));
}

void TFrmPayReport::btnPrintClick()
{
    if (m_report < 0)
        return;
    GridPrintJob job;
    job.title = kReports.at(m_report);
    job.printDate = m_dm.clock().today();
    job.columns = grdReport->shownColumns();
    job.rows = grdReport->shownRows();
    // One entry for each column, empty where it has no group, so the two lists match by position.
    for (const GridColumn &c : std::as_const(job.columns))
        job.groups << m_band->groupCaption(c.field);
    // The dates the shown report covers, not those in the fields: a daily report started on
    // 2026-02-17 prints 2026-02-01 to 2026-02-28, even if the fields have changed since.
    job.subtitle = u"기간: %1 ~ %2"_s.arg(m_shownFrom.toString(u"yyyy-MM-dd"_s), m_shownTo.toString(u"yyyy-MM-dd"_s));
    job.orientation = QPageLayout::Landscape;
    previewGrid(this, job, m_hooks.preview);
}
