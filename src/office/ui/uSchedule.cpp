/*
 * Draws a month calendar and keeps one selected day, from which the shown year and month are
 * derived. Buttons, arrow keys, mouse clicks and the month menu all change the day through
 * selectDate, which reads holidays and memos again when the year or month changes and then
 * repaints. ScheduleCalendar holds no data of its own: it paints from the form's selection,
 * holidays and memos and passes input back to the form. Memo changes go to the database first, and
 * loadMemos then refreshes the cells.
 */
#include "office/ui/uSchedule.h"

#include "controls/ui/ChildPlacement.h"
#include "controls/ui/MainMessage.h"
#include "office/Schedule.h"
#include "office/ui/uMemo.h"
#include "store/AppSettings.h"
#include "store/Clock.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 알림"_s;
const QString kSizeSection = u"SCHEDULE"_s;
constexpr int kHeaderHeight = 22;

// Weeks start on Sunday: column 0 is Sunday, 6 Saturday.
int columnOf(const QDate &d)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder turns Sunday into 0 and leaves Saturday at
    // 6.
    return d.dayOfWeek() % 7;
}

// The day an arrow key selects from the day: it leaves the month from its
// first and last days (Left on the 1st and Up in the first seven days go to
// the previous month's last day, Right on the last day and Down in the last
// seven days to the next month's first day).
QDate movedBy(int key, const QDate &d)
{
    const QDate first(d.year(), d.month(), 1);
    const QDate last = first.addDays(d.daysInMonth() - 1);
    switch (key) {
    case Qt::Key_Left: return d.addDays(-1);
    case Qt::Key_Right: return d.addDays(1);
    // Up from the 7th goes to the previous month's last day, from the 8th to the 1st. In a month
    // of 31 days, Down from the 24th gives the 31st, and from the 25th the 1st of the next month.
    case Qt::Key_Up: return d.day() <= 7 ? first.addDays(-1) : d.addDays(-7);
    case Qt::Key_Down: return d.day() > d.daysInMonth() - 7 ? last.addDays(1) : d.addDays(7);
    default: return d;
    }
}

} // namespace

// The month grid: a header row of weekday names and the week rows of the
// month shown, drawn from what the screen read.
class ScheduleCalendar : public QWidget
{
public:
    explicit ScheduleCalendar(TFrmSchedule &form)
        : QWidget(&form)
        , m_form(form)
    {
        setObjectName(u"calendar"_s);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(350, 250);
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int rows() const { return calendarRows(m_form.shownYear(), m_form.shownMonth()); }
    // At least 1, because dayAt divides by it. With a height of 300 and 6 rows it is 300 / 6 - 4 =
    // 46.
    int rowHeight() const { return std::max(1, height() / rows() - 4); }
    // Multiplying before dividing spreads the rounding over the columns and makes columnLeft(7)
    // the full width. At 352 pixels the edges are 0, 50, 100, 150, 201, 251, 301 and 352. Cell
    // widths are taken as the difference of two edges, so neighbours meet without a gap.
    int columnLeft(int column) const { return width() * column / 7; }
    QRect cellRect(int row, int column) const
    {
        return QRect(columnLeft(column), kHeaderHeight + row * rowHeight(), columnLeft(column + 1) - columnLeft(column),
                     rowHeight());
    }
    QDate dayAt(const QPoint &pos) const;
    void paintDay(QPainter &p, const QDate &day, const QRect &cell);

    TFrmSchedule &m_form;
};

// Returns an invalid date for the header, for the blank cells before the 1st and after the last
// day, and below the last week. The mouse handlers rely on that to ignore such clicks.
QDate ScheduleCalendar::dayAt(const QPoint &pos) const
{
    if (pos.y() < kHeaderHeight)
        return {};
    const int row = (pos.y() - kHeaderHeight) / rowHeight();
    int column = 0;
    // Walks the same edges that the painting uses, so a click agrees with the drawn cell despite
    // the rounding. A position beyond the right edge counts as Saturday.
    while (column < 6 && pos.x() >= columnLeft(column + 1))
        ++column;
    const QDate first(m_form.shownYear(), m_form.shownMonth(), 1);
    // The cell index less the blank cells before the 1st. If the 1st is a Wednesday (column 3),
    // row 1, column 0 gives 7 + 0 - 3 = 4 days after it, the 5th.
    const QDate day = first.addDays(row * 7 + column - columnOf(first));
    return day.month() == first.month() && row < rows() ? day : QDate();
}

void ScheduleCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());

    // Header row: the short weekday names on silver.
    QFont headerFont = font();
    headerFont.setPointSize(10);
    p.setFont(headerFont);
    for (int c = 0; c < 7; ++c) {
        const QRect cell(columnLeft(c), 0, columnLeft(c + 1) - columnLeft(c), kHeaderHeight);
        p.fillRect(cell, QColor(0xC0, 0xC0, 0xC0));
        p.setPen(c == 0 ? QColor(Qt::red) : c == 6 ? QColor(Qt::blue) : QColor(Qt::black));
        p.drawText(cell, Qt::AlignCenter, TFrmSchedule::weekdayCaption(c));
    }

    const QDate first(m_form.shownYear(), m_form.shownMonth(), 1);
    const int lead = columnOf(first);
    const int n = rows();
    for (int i = 0; i < first.daysInMonth(); ++i) {
        const QDate day = first.addDays(i);
        // The reverse of dayAt: with 3 blank cells in front, the 15th (i = 14) has index 17 and
        // lands in row 2, column 3.
        paintDay(p, day, cellRect((lead + i) / 7, (lead + i) % 7));
    }

    // Thin silver lines between the day cells, a 3-pixel line under the last week.
    const int bottom = kHeaderHeight + n * rowHeight();
    // The lines come after the days, since the highlight of the selected cell would otherwise
    // paint over them.
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    for (int r = 1; r < n; ++r)
        p.drawLine(0, kHeaderHeight + r * rowHeight(), width(), kHeaderHeight + r * rowHeight());
    for (int c = 1; c < 7; ++c)
        p.drawLine(columnLeft(c), kHeaderHeight, columnLeft(c), bottom);
    p.fillRect(QRect(0, bottom - 1, width(), 3), QColor(0xC0, 0xC0, 0xC0));
}

void ScheduleCalendar::paintDay(QPainter &p, const QDate &day, const QRect &cell)
{
    const bool selected = day == m_form.selectedDate();
    const QPalette &pal = palette();
    if (selected)
        p.fillRect(cell, pal.highlight());
    const QRect inner = cell.adjusted(3, 2, -3, -2);
    // The matching restore lifts the clip again; without it the grid lines that paintEvent draws
    // afterwards would be cut to the last day's cell.
    p.save();
    p.setClipRect(cell);

    const HolidayMarks marks = m_form.holidays().value(day);
    const int column = columnOf(day);
    QColor numberColour = selected ? pal.highlightedText().color() : pal.text().color();
    // Red is tested first, so a Saturday marked red is red and not blue. Both colours also replace
    // the highlighted text colour on the selected day.
    if (column == 0 || marks.red)
        numberColour = Qt::red;
    else if (column == 6)
        numberColour = Qt::blue;

    // The number: 14 points bold; today's underlined too (on a Saturday not bold).
    const bool today = day == m_form.m_dm.clock().today();
    QFont numberFont = font();
    numberFont.setPointSize(14);
    numberFont.setBold(!(today && column == 6));
    numberFont.setUnderline(today);
    p.setFont(numberFont);
    p.setPen(numberColour);
    const QString number = QString::number(day.day());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, number);
    const QFontMetrics numberMetrics(numberFont);

    // Beside it, in green: the holiday names, then the lunar date.
    QFont small = font();
    small.setPointSize(9);
    small.setBold(false);
    small.setUnderline(false);
    p.setFont(small);
    const QFontMetrics smallMetrics(small);
    const QString note = dayNote(day, m_form.holidays());
    if (!note.isEmpty()) {
        p.setPen(selected ? pal.highlightedText().color() : QColor(0x00, 0x80, 0x00));
        // The note gets the width left over by the number and is shortened with an ellipsis to fit
        // it.
        const QRect beside(inner.left() + numberMetrics.horizontalAdvance(number), inner.top(),
                           inner.width() - numberMetrics.horizontalAdvance(number), numberMetrics.height());
        p.drawText(beside, Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(note, Qt::ElideRight, beside.width()));
    }

    // Below, the memo's lines as far as the cell holds them.
    p.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    int y = inner.top() + numberMetrics.height();
    const QStringList lines = m_form.memoOf(day).split(u'\n');
    for (const QString &line : lines) {
        // A line is drawn only if its full height fits. QRect::bottom() is one less than top plus
        // height, hence the + 1: in an inner height of 60 with a 24-pixel number and 12-pixel
        // lines, the third line ends at exactly 60 and is still drawn, the fourth is not.
        if (y + smallMetrics.height() > inner.bottom() + 1)
            break;
        p.drawText(QRect(inner.left(), y, inner.width(), smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(line, Qt::ElideRight, inner.width()));
        y += smallMetrics.height();
    }
    p.restore();
}

void ScheduleCalendar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_form.btnMemoClick();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_form.selectDate(movedBy(event->key(), m_form.selectedDate()));
        return;
    default:
        // The base class ignores the event, so keys not handled here travel on to the parent
        // window.
        QWidget::keyPressEvent(event);
    }
}

void ScheduleCalendar::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QDate day = dayAt(event->position().toPoint());
    if (day.isValid() && event->button() == Qt::LeftButton)
        m_form.selectDate(day);
}

void ScheduleCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QDate day = dayAt(event->position().toPoint());
    if (!day.isValid() || event->button() != Qt::LeftButton)
        return;
    // The selection comes first because btnMemoClick opens the memo of the selected day.
    m_form.selectDate(day);
    m_form.btnMemoClick();
}

TFrmSchedule::TFrmSchedule(TDm &dm, QObject *mainWindow, QWidget *parent)
    : ChildWindow(parent)
    , m_dm(dm)
    , m_mainWindow(mainWindow)
{
    setWindowTitle(u"일정관리"_s);

    lblYear = new QLabel(this);
    lblYear->setObjectName(u"lblYear"_s);
    lblMonth = new QLabel(this);
    lblMonth->setObjectName(u"lblMonth"_s);
    QFont big = lblMonth->font();
    big.setPointSize(16);
    big.setBold(true);
    lblYear->setFont(big);
    lblMonth->setFont(big);

    const auto button = [this](const QString &name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        // Clicking a button leaves the keyboard focus in the calendar, so the arrow keys go on
        // working.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btnPrev = button(u"btnPrev"_s, u"이전달"_s, u"이전 달"_s);
    btnToday = button(u"btnToday"_s, u"오늘"_s, u"오늘로"_s);
    btnNext = button(u"btnNext"_s, u"다음달"_s, u"다음 달"_s);
    btnRefresh = button(u"btnRefresh"_s, u"새로고침"_s, QString());
    btnMemo = button(u"btnMemo"_s, u"메모 "_s, u"메모 편집"_s);
    btnDelete = button(u"btnDelete"_s, u"삭제"_s, u"메모 삭제"_s);
    btnClose = button(u"btnClose"_s, u"닫기"_s, QString());
    connect(btnPrev, &QPushButton::clicked, this, &TFrmSchedule::btnPrevClick);
    connect(btnToday, &QPushButton::clicked, this, &TFrmSchedule::btnTodayClick);
    connect(btnNext, &QPushButton::clicked, this, &TFrmSchedule::btnNextClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TFrmSchedule::btnRefreshClick);
    connect(btnMemo, &QPushButton::clicked, this, &TFrmSchedule::btnMemoClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmSchedule::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmSchedule::closeWindow);

    // The months of the shown year, on a right-click of either month button.
    m_monthMenu = new QMenu(this);
    m_monthMenu->setObjectName(u"monthMenu"_s);
    auto *months = new QActionGroup(m_monthMenu);
    for (int m = 1; m <= 12; ++m) {
        QAction *a = m_monthMenu->addAction(QString::number(m));
        a->setCheckable(true);
        a->setData(m);
        months->addAction(a);
        connect(a, &QAction::triggered, this, [this, m] {
            const QDate first(shownYear(), m, 1);
            // The day is cut to the length of the chosen month: from the 31st, choosing 4 selects
            // 30 April.
            selectDate(QDate(first.year(), m, std::min(m_selected.day(), first.daysInMonth())));
        });
    }
    for (QPushButton *b : {btnPrev, btnNext}) {
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint &pos) { showMonthMenu(b, pos); });
    }

    // Must exist before the first selectDate, which calls its update().
    m_calendar = new ScheduleCalendar(*this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(lblYear);
    bar->addWidget(lblMonth);
    bar->addStretch();
    for (QPushButton *b : {btnPrev, btnToday, btnNext, btnRefresh, btnMemo, btnDelete, btnClose})
        bar->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_calendar, 1);

    // No day is selected yet, so this counts as a change of month and fills the labels, holidays
    // and memos for the first time.
    selectDate(m_dm.clock().today());
    m_calendar->setFocus();
}

// QLocale numbers the days 1 for Monday to 7 for Sunday, so column 0 is mapped to 7 and the
// columns 1 to 6 fit as they are.
QString TFrmSchedule::weekdayCaption(int column)
{
    // The program's locale (Korean, see prepareApplication), not the system's.
    return QLocale().dayName(column == 0 ? 7 : column, QLocale::ShortFormat);
}

TFrmSchedule::~TFrmSchedule()
{
    postMainMessage(m_mainWindow, MainMessageEvent::FocusSearch);
}

QWidget *TFrmSchedule::calendar() const
{
    return m_calendar;
}

// An invalid day leaves the selection as it was. Within the same month only a repaint follows; a
// new month also reads its memos, and a new year its holidays.
void TFrmSchedule::selectDate(const QDate &day)
{
    if (!day.isValid())
        return;
    const bool otherMonth = !m_selected.isValid() || day.year() != m_selected.year()
                            || day.month() != m_selected.month();
    // Set after the comparison with the old day and before loadMemos, which takes the year and
    // month from it.
    m_selected = day;
    if (otherMonth) {
        // The holidays are kept for a whole year, so moving from January to February does not work
        // them out again. The initial 0 matches no valid QDate year, which makes the first call
        // fill them.
        if (day.year() != m_holidayYear) {
            m_holidayYear = day.year();
            m_holidays = holidaysOf(m_holidayYear);
        }
        lblYear->setText(QString::number(day.year()) + u' ');
        lblMonth->setText(QString::number(day.month()));
        loadMemos();
    }
    m_calendar->update();
}

void TFrmSchedule::loadMemos()
{
    // Cleared first, so that a failed read leaves empty cells and not the memos of the month shown
    // before.
    m_memos.clear();
    try {
        m_memos = Schedule(m_dm.Database()).memosOf(shownYear(), shownMonth());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    m_calendar->update();
}

void TFrmSchedule::btnPrevClick()
{
    // addMonths cuts the day to the month's length: 31 March goes back to 28 or 29 February, and
    // the next step keeps that shorter day.
    selectDate(m_selected.addMonths(-1));
}

void TFrmSchedule::btnTodayClick()
{
    selectDate(m_dm.clock().today());
}

void TFrmSchedule::btnNextClick()
{
    selectDate(m_selected.addMonths(1));
}

void TFrmSchedule::btnRefreshClick()
{
    loadMemos();
}

void TFrmSchedule::btnMemoClick()
{
    // The dialog starts with the text as last read, empty for a day without a memo. It stores the
    // text itself, so an accepted result only calls for reading the month again.
    TFrmMemo memo(m_dm, m_selected, m_memos.value(m_selected), this);
    const int result = m_runMemo ? m_runMemo(memo) : memo.exec();
    if (result == QDialog::Accepted)
        loadMemos();
}

void TFrmSchedule::btnDeleteClick()
{
    if (!m_dm.asker().confirmLoss(QString(), u"메모 내용을 삭제 하시겠습니까?"_s))
        return;
    try {
        Schedule(m_dm.Database()).remove(m_selected);
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    }
    // Runs after a failed delete too, so the cells are read again from the database in either
    // case.
    loadMemos();
}

void TFrmSchedule::showMonthMenu(QPushButton *button, const QPoint &pos)
{
    // The month may have changed by other means since the menu was last open, so the check mark is
    // set anew each time.
    for (QAction *a : m_monthMenu->actions())
        a->setChecked(a->data().toInt() == shownMonth());
    // popup() wants screen coordinates and returns at once; the choice arrives later through the
    // action's triggered signal.
    m_monthMenu->popup(button->mapToGlobal(pos));
}

void TFrmSchedule::restorePlacement(QWidget *frame)
{
    // Restores the size alone and sets no position, matching what savePlacement stores.
    frame->resize(IniOptions::read(m_dm.paths().iniFile()).scheduleSize);
}

void TFrmSchedule::savePlacement(QWidget *frame)
{
    saveChildSize(frame, m_dm.paths().iniFile(), kSizeSection);
}
