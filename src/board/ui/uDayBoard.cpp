/*
 * Shows the day's figures in three charts and a list of things to follow up, with a way from each
 * to the report behind it. The constructor only builds the widgets; figures appear once refresh()
 * has run. refresh() reads them into m_figures, and the charts, the lists and the links are all
 * made from that one copy, so a link opens the period on display even when the date has changed
 * since. The window opens no report itself: it emits openReport with a BoardLink.
 */
#include "board/ui/uDayBoard.h"

#include "controls/ui/DataGrid.h"
#include "lockers/LockerReports.h"
#include "members/MemberReports.h"
#include "programs/ProgramReports.h"
#include "reports/ui/uPayReport.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"오늘의 현황"_s;
const QString kToday = u"오늘"_s;
const QString kUsual = u"평소(지난 8주 같은 요일)"_s;
const QString kSection = u"DAYBOARD"_s;
const QString kAtStartKey = u"OPENATSTART"_s;

QString won(Money amount) { return amount.display() + u"원"_s; }

// Follows a click anywhere on a chart.
class ClickFilter : public QObject
{
public:
    ClickFilter(QObject *parent, std::function<void()> clicked) : QObject(parent), m_clicked(std::move(clicked)) {}

protected:
    // Acts when the left button is released and then lets the event go on, so the chart view still
    // handles the mouse as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_clicked();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

QChartView *makeChartView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 200);
    view->setCursor(Qt::PointingHandCursor);
    view->setToolTip(u"누르면 보고서를 엽니다"_s);
    return view;
}

// A fresh chart in the view: the old one and its series go with it.
QChart *freshChart(QChartView *view, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // setChart leaves the previous chart to the caller, so it is deleted here, after the new one
    // has taken its place. Without this each refresh would leave a chart and its series behind.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
    return chart;
}

// Bars of one set against a line of the usual figures, on categories.
void barsAgainstUsual(QChart *chart, const QStringList &categories, const QList<double> &bars,
                      const QList<double> &usual)
{
    auto *set = new QBarSet(kToday);
    for (double v : bars)
        *set << v;
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *line = new QLineSeries;
    line->setName(kUsual);
    // A category axis puts its first category at 0, the next at 1 and so on, so a point at x = i
    // lies over the middle of bar i. The usual figures must therefore come in the order of the
    // categories.
    for (int i = 0; i < usual.size(); ++i)
        line->append(i, usual[i]);
    chart->addSeries(line);

    auto *x = new QBarCategoryAxis;
    x->append(categories);
    // A series can be attached to an axis only when both belong to the chart, so the series and
    // the axis are added first.
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    line->attachAxis(x);
    auto *y = new QValueAxis;
    double top = 0;
    for (double v : bars)
        top = std::max(top, v);
    for (double v : usual)
        top = std::max(top, v);
    // Leaves about 15 per cent free above the highest bar or point: a top of 30 gives 34.5,
    // rounded up to 35. The lower limit of 5 keeps a usable scale when there are no visits at all.
    y->setRange(0, std::max(5.0, std::ceil(top * 1.15)));
    y->setLabelFormat(u"%.0f"_s);
    // Widens the range to round numbers and sets the ticks to match, so it has to follow setRange.
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    line->attachAxis(y);
}

} // namespace

TFrmDayBoard::TFrmDayBoard(TDm &dm, QWidget *parent) : ChildWindow(parent), m_dm(dm)
{
    setObjectName(u"TFrmDayBoard"_s);
    setWindowTitle(kTitle);
    keepPlacement(dm.paths().iniFile(), u"FrmDayBoard"_s, FirstPlace::TopLeftThenKept);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    m_headline = new QLabel(this);
    m_headline->setObjectName(u"lblHeadline"_s);
    m_headline->setWordWrap(true);
    root->addWidget(m_headline);

    auto *panels = new QGridLayout;
    root->addLayout(panels, 1);
    m_hourChart = makeChartView(this, u"chtHours"_s);
    m_weekChart = makeChartView(this, u"chtWeek"_s);
    m_salesChart = makeChartView(this, u"chtSales"_s);
    panels->addWidget(m_hourChart, 0, 0);
    panels->addWidget(m_weekChart, 0, 1);
    panels->addWidget(m_salesChart, 1, 0);
    // Mouse events of a chart view arrive at its viewport, so the filter is installed there and
    // not on the view. The link is made at the click, from the figures of the latest refresh.
    m_hourChart->viewport()->installEventFilter(new ClickFilter(this, [this] { emit openReport(hourLink()); }));
    m_weekChart->viewport()->installEventFilter(new ClickFilter(this, [this] { emit openReport(weekLink()); }));
    m_salesChart->viewport()->installEventFilter(new ClickFilter(this, [this] { emit openReport(salesLink()); }));

    auto *lists = new QGroupBox(u"오늘 챙길 일"_s, this);
    auto *listLayout = new QVBoxLayout(lists);
    m_endingCaption = new QLabel(lists);
    m_endingCaption->setObjectName(u"lblEnding"_s);
    listLayout->addWidget(m_endingCaption);
    m_ending = new DataGrid(lists);
    m_ending->setObjectName(u"grdEnding"_s);
    // showLists picks the report's columns by these field names. PGENDDATE is also named by the
    // sort there and by sendEndingSms, so a change of that name has to be made in all three
    // places.
    m_ending->setColumns({
        {u"CUSTNAME"_s, u"고객성명"_s, GridColumn::Kind::Text, 64},
        {u"PROGRAMNAME"_s, u"프로그램명"_s, GridColumn::Kind::Text, 96},
        {u"PGENDDATE"_s, u"만료일"_s, GridColumn::Kind::Date, 80},
        {u"HP"_s, u"이동전화"_s, GridColumn::Kind::Text, 100},
        {u"DMSMS"_s, u"문자거부"_s, GridColumn::Kind::Check, 40, false, false, {}, {}, true},
    });
    listLayout->addWidget(m_ending, 1);
    auto *endingButtons = new QHBoxLayout;
    m_btnSms = new QPushButton(u"문자"_s, lists);
    m_btnSms->setObjectName(u"btnSms"_s);
    m_btnEnding = new QPushButton(u"보고서"_s, lists);
    m_btnEnding->setObjectName(u"btnEnding"_s);
    endingButtons->addStretch();
    endingButtons->addWidget(m_btnSms);
    endingButtons->addWidget(m_btnEnding);
    listLayout->addLayout(endingButtons);
    m_btnOwing = new QPushButton(lists);
    m_btnOwing->setObjectName(u"btnOwing"_s);
    m_btnLockersEnding = new QPushButton(lists);
    m_btnLockersEnding->setObjectName(u"btnLockersEnding"_s);
    m_btnLockersOverdue = new QPushButton(lists);
    m_btnLockersOverdue->setObjectName(u"btnLockersOverdue"_s);
    // Flat and left-aligned, these buttons look like lines of the list yet can be clicked;
    // showLists gives them their texts.
    for (QPushButton *b : {m_btnOwing, m_btnLockersEnding, m_btnLockersOverdue}) {
        b->setFlat(true);
        b->setStyleSheet(u"text-align: left;"_s);
        b->setCursor(Qt::PointingHandCursor);
        listLayout->addWidget(b);
    }
    panels->addWidget(lists, 1, 1);

    auto *bottom = new QHBoxLayout;
    m_chkAtStart = new QCheckBox(u"시작할 때 열기"_s, this);
    m_chkAtStart->setObjectName(u"chkAtStart"_s);
    // Set before toggled is connected further down, so showing the stored choice does not write it
    // back to the file.
    m_chkAtStart->setChecked(opensAtStart(dm.paths().iniFile()));
    bottom->addWidget(m_chkAtStart);
    m_btnRefresh = new QPushButton(u"새로 고침"_s, this);
    m_btnRefresh->setObjectName(u"btnRefresh"_s);
    m_btnClose = new QPushButton(u"닫기"_s, this);
    m_btnClose->setObjectName(u"btnClose"_s);
    bottom->addStretch();
    bottom->addWidget(m_btnRefresh);
    bottom->addWidget(m_btnClose);
    root->addLayout(bottom);

    connect(m_btnSms, &QPushButton::clicked, this, &TFrmDayBoard::sendEndingSms);
    connect(m_btnEnding, &QPushButton::clicked, this, [this] { emit openReport(endingLink()); });
    connect(m_btnOwing, &QPushButton::clicked, this, [this] { emit openReport(owingLink()); });
    connect(m_btnLockersEnding, &QPushButton::clicked, this, [this] { emit openReport(lockersEndingLink()); });
    connect(m_btnLockersOverdue, &QPushButton::clicked, this, [this] { emit openReport(lockersOverdueLink()); });
    connect(m_btnRefresh, &QPushButton::clicked, this, &TFrmDayBoard::refresh);
    connect(m_chkAtStart, &QCheckBox::toggled, this, [this](bool on) {
        const QString file = m_dm.paths().iniFile();
        // The file is loaded again at each toggle, so entries written elsewhere since the window
        // opened are not replaced by older ones.
        IniFile ini = IniFile::fromFile(file);
        ini.writeInteger(kSection, kAtStartKey, on ? 1 : 0);
        ini.save(file);
    });
    connect(m_btnClose, &QPushButton::clicked, this, &TFrmDayBoard::closeWindow);
}

// Without a stored value the answer is yes, so the board opens at the start until the box is
// unticked. Any number other than 0 means yes.
bool TFrmDayBoard::opensAtStart(const QString &iniFile)
{
    return IniFile::fromFile(iniFile).readInteger(kSection, kAtStartKey, 1) != 0;
}

// Reads the figures and draws them; false means that nothing was redrawn. read() throws before the
// assignment takes place, so after an error m_figures and the window still show the same earlier
// state.
bool TFrmDayBoard::refresh()
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_figures = DayBoard(m_dm.Database()).read(m_dm.clock().today());
        QApplication::restoreOverrideCursor();
    } catch (const fb::Error &e) {
        // The wait cursor is taken off before the message, so the operator does not answer it
        // under an hourglass.
        QApplication::restoreOverrideCursor();
        // A lost connection brings up no message here; the caller learns of it only through the
        // false result.
        if (!e.isLostConnection())
            m_dm.ShowError(e, u"오류 알림"_s);
        return false;
    }
    showCharts();
    showLists();
    return true;
}

void TFrmDayBoard::showCharts()
{
    const DayBoardFigures &f = m_figures;
    // Each arg call fills the lowest markers still open: the title and the date take %1 and %2,
    // the two visit counts %3 and %4, the four amounts %5 to %8. Changing the order of the calls
    // would put figures beside the wrong words.
    m_headline->setText(u"<b>%1</b> (%2)　오늘 방문 <b>%3명</b> · 평소 %4명　오늘 매출 <b>%5</b>　이번 달 <b>%6</b> · "
                        "지난달 같은 기간 %7 (지난달 전체 %8)"_s.arg(
                            kTitle, QLocale().toString(f.today, u"yyyy-MM-dd ddd"_s))
                            .arg(f.visitsToday())
                            .arg(QLocale().toString(f.usualToday(), 'f', 0))
                            .arg(won(f.salesToday.total()), won(f.salesThisMonth.total()),
                                 won(f.salesLastMonthSoFar.total()), won(f.salesLastMonth.total())));

    // The hours the centre is used in: those with a visit today or usually,
    // at least 06 to 22.
    int first = 6;
    int last = 22;
    for (int h = 0; h < 24; ++h) {
        // The span can only grow from 6 to 22: a visit at 5 moves first to 5, one at 23 moves last
        // to 23. The usual figures count too, so an hour that is normally used stays in view on a
        // day without visits in it.
        if (f.visitsByHour[size_t(h)] > 0 || f.usualByHour[size_t(h)] > 0) {
            first = std::min(first, h);
            last = std::max(last, h);
        }
    }
    // A bar per hour of the day (the bar's place is its hour) on a value axis
    // that shows the hours used, every second one named: eighteen names do
    // not fit a narrow panel.
    QChart *hourChart = freshChart(m_hourChart, u"시간대별 방문 (시, 명)"_s);
    // The set gets all 24 hours, even those out of view, because a bar stands at its index:
    // without hours 0 to 5 the visits of 6 o'clock would be drawn at 0. The axis range hides the
    // hours not wanted.
    auto *todayBars = new QBarSet(kToday);
    auto *usualLine = new QLineSeries;
    usualLine->setName(kUsual);
    double top = 0;
    for (int h = 0; h < 24; ++h) {
        *todayBars << f.visitsByHour[size_t(h)];
        // The points of the line carry their own hour, so the line can be cut to the span shown
        // without shifting.
        if (h >= first && h <= last)
            usualLine->append(h, f.usualByHour[size_t(h)]);
        top = std::max({top, double(f.visitsByHour[size_t(h)]), f.usualByHour[size_t(h)]});
    }
    auto *hourBars = new QBarSeries;
    hourBars->append(todayBars);
    hourChart->addSeries(hourBars);
    hourChart->addSeries(usualLine);
    auto *hourAxis = new QValueAxis;
    // Half an hour more on each side shows the outer bars in full width: 6 to 22 becomes 5.5 to
    // 22.5.
    hourAxis->setRange(first - 0.5, last + 0.5);
    // Dynamic ticks are counted from the anchor, so 0 with a step of 2 names the even hours,
    // whatever the first hour shown is. Ticks spread evenly over 5.5 to 22.5 would fall between
    // the hours.
    hourAxis->setTickType(QValueAxis::TicksDynamic);
    hourAxis->setTickAnchor(0);
    hourAxis->setTickInterval(2);
    hourAxis->setLabelFormat(u"%.0f"_s);
    hourAxis->setGridLineVisible(false);
    hourChart->addAxis(hourAxis, Qt::AlignBottom);
    hourBars->attachAxis(hourAxis);
    usualLine->attachAxis(hourAxis);
    auto *countAxis = new QValueAxis;
    countAxis->setRange(0, std::max(5.0, std::ceil(top * 1.15)));
    countAxis->setLabelFormat(u"%.0f"_s);
    countAxis->applyNiceNumbers();
    hourChart->addAxis(countAxis, Qt::AlignLeft);
    hourBars->attachAxis(countAxis);
    usualLine->attachAxis(countAxis);

    QStringList days;
    QList<double> week;
    QList<double> usualWeek;
    for (int d = 0; d < 7; ++d) {
        const QDate day = f.monday.addDays(d);
        days << QLocale().toString(day, u"ddd"_s);
        // Days after today are drawn as 0 even if visits are already dated on them; the line of
        // usual figures still runs on to Sunday.
        week << (day <= f.today ? f.weekVisits[size_t(d)] : 0);
        usualWeek << f.usualWeek[size_t(d)];
    }
    barsAgainstUsual(freshChart(m_weekChart, u"이번 주 방문 (%1 ~ %2, 명)"_s.arg(f.monday.toString(u"M/d"_s),
                                                                             f.monday.addDays(6).toString(u"M/d"_s))),
                     days, week, usualWeek);

    QChart *sales = freshChart(m_salesChart, u"매출 (만원)"_s);
    auto *thisMonth = new QBarSet(u"이번 달"_s);
    auto *lastMonth = new QBarSet(u"지난달 같은 기간"_s);
    auto *todaySet = new QBarSet(kToday);
    // Brings an amount to tens of thousands, rounded to the nearest: 1,234,567 becomes 123, and an
    // amount under 5,000 becomes 0.
    const auto tenThousands = [](Money m) { return std::round(double(m.wholeUnits()) / 10'000.0); };
    // Each tuple is one category, and its place decides the name it stands over. The order
    // programs, goods, lockers has to match the names appended to the axis below.
    for (const auto &[now, before, day] :
         {std::tuple{f.salesThisMonth.programs, f.salesLastMonthSoFar.programs, f.salesToday.programs},
          std::tuple{f.salesThisMonth.goods, f.salesLastMonthSoFar.goods, f.salesToday.goods},
          std::tuple{f.salesThisMonth.lockers, f.salesLastMonthSoFar.lockers, f.salesToday.lockers}}) {
        *thisMonth << tenThousands(now);
        *lastMonth << tenThousands(before);
        *todaySet << tenThousands(day);
    }
    auto *series = new QBarSeries;
    // Goods and lockers are small beside the programs: every bar names its figure.
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(u"@value"_s);
    // The figures stand above the bars, on the chart's background, and need a colour that can be
    // read there.
    for (QBarSet *set : {todaySet, thisMonth, lastMonth})
        set->setLabelColor(Qt::black);
    // The order of appending is the order of the bars within a category, from left to right.
    series->append(todaySet);
    series->append(thisMonth);
    series->append(lastMonth);
    sales->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append({u"프로그램"_s, u"상품"_s, u"사물함"_s});
    sales->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    double highest = 0;
    // Reads the values back from the sets, so the scale fits the rounded figures that are drawn. A
    // highest bar of 500 makes the axis reach at least 600; with no sales it starts from a top of
    // 10.
    for (const QBarSet *set : {todaySet, thisMonth, lastMonth})
        for (int i = 0; i < set->count(); ++i)
            highest = std::max(highest, set->at(i));
    auto *y = new QValueAxis;
    y->setLabelFormat(u"%.0f"_s);
    // Room above the highest bar for its figure.
    y->setRange(0, std::max(10.0, std::ceil(highest * 1.2)));
    y->applyNiceNumbers();
    sales->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

void TFrmDayBoard::showLists()
{
    const DayBoardFigures &f = m_figures;
    // The grid's columns, by name, out of the report's.
    QStringList fields;
    // The names are taken from the grid, so a column added in the constructor is filled here
    // without further change, provided the report has a field of that name.
    for (const GridColumn &c : m_ending->columns())
        fields << c.field;
    QList<QVariantList> rows;
    rows.reserve(f.endingMemberships.rowCount());
    for (int r = 0; r < f.endingMemberships.rowCount(); ++r) {
        QVariantList row;
        for (const QString &field : fields)
            row << f.endingMemberships.value(r, field);
        rows << row;
    }
    m_ending->setTable(GridTable::fromRows(fields, rows));
    // Sorted after the new table is set, so the memberships that end first stand at the top.
    m_ending->sortBy({{u"PGENDDATE"_s, Qt::AscendingOrder}});
    m_endingCaption->setText(u"만료 예정 회원 (%1 ~ %2): %3명"_s.arg(f.today.toString(u"MM-dd"_s),
                                                                  f.endingUntil().toString(u"MM-dd"_s))
                                 .arg(f.endingMemberships.rowCount()));
    // With an empty list there is nobody to write to. The report buttons stay usable at 0, since
    // they only open a report.
    m_btnSms->setEnabled(f.endingMemberships.rowCount() > 0);
    m_btnOwing->setText(u"미수 회원 %1명 · 합계 %2"_s.arg(f.owingMembers).arg(won(f.owingTotal)));
    m_btnLockersEnding->setText(u"사물함 만료 예정 (7일 안) %1개"_s.arg(f.lockersEnding));
    m_btnLockersOverdue->setText(u"사물함 기간 지남 %1개"_s.arg(f.lockersOverdue));
}

void TFrmDayBoard::sendEndingSms()
{
    // Passes on the grid and not the figures, so its columns, the mobile number and DMSMS among
    // them, are what the sending has to work with.
    sendListSms(m_dm, *m_ending, ListSmsFields{.anniversaries = false, .endField = u"PGENDDATE"_s}, m_hooks);
}

BoardLink TFrmDayBoard::hourLink() const
{
    // The same day as start and end: the chart covers a single day.
    return {BoardLink::Report::Program, ProgramReports::VisitsInPeriod, m_figures.today, m_figures.today};
}

BoardLink TFrmDayBoard::weekLink() const
{
    // Ends on Sunday, like the period read() asks for, but leaves out the eight earlier weeks
    // behind the line of usual figures.
    return {BoardLink::Report::Program, ProgramReports::VisitsPerDay, m_figures.monday, m_figures.monday.addDays(6)};
}

BoardLink TFrmDayBoard::salesLink() const
{
    // The report starts on the first of the month shown: figures of 15 May open 1 to 15 May. The
    // bars of last month are not part of that period.
    const QDate first(m_figures.today.year(), m_figures.today.month(), 1);
    return {BoardLink::Report::Sales, TFrmPayReport::DailyReport, first, m_figures.today};
}

BoardLink TFrmDayBoard::endingLink() const
{
    // The same report and period as in DayBoard::read, so the report lists the memberships shown
    // in the grid.
    return {BoardLink::Report::Program, ProgramReports::EndingInPeriod, m_figures.today, m_figures.endingUntil()};
}

BoardLink TFrmDayBoard::owingLink() const
{
    // read() also passes today for both dates, so the report is asked in the way the count was
    // made.
    return {BoardLink::Report::Members, MemberReports::Owing, m_figures.today, m_figures.today};
}

BoardLink TFrmDayBoard::lockersEndingLink() const
{
    return {BoardLink::Report::Lockers, LockerReports::EndingInPeriod, m_figures.today, m_figures.endingUntil()};
}

BoardLink TFrmDayBoard::lockersOverdueLink() const
{
    // The same report as lockersEndingLink, told apart only by the period: on 10 May that one
    // covers 10 to 16 May, and this one ends on 9 May.
    return {BoardLink::Report::Lockers, LockerReports::EndingInPeriod, m_figures.overdueSince(),
            m_figures.today.addDays(-1)};
}
