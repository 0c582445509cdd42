#pragma once

// "오늘의 현황": the board a manager opens in the morning. Four panels: the
// visits of today per hour and of this week per day, each against the
// average of the last eight same weekdays; the sales of today and of this
// month by kind against last month; and the lists that ask for action today:
// the memberships ending within a week (with the "문자" hand-off), the owing
// members and the lockers ending or past their end. Every chart and every
// figure opens the report behind it (openReport), where the navigator shows
// it with the board's period and selection.

#include "board/DayBoard.h"
#include "controls/ui/ChildWindow.h"
#include "reports/ui/ListActions.h"

#include <QDate>

class DataGrid;
class QCheckBox;
class QChartView;
class QLabel;
class QPushButton;
class TDm;

// A report the board links to, with the selection and period to show.
struct BoardLink
{
    enum class Report { Program, Sales, Members, Lockers };
    Report report = Report::Program;
    int selection = 0;
    QDate from;
    QDate to;
    bool operator==(const BoardLink &) const = default;
};

class TFrmDayBoard : public ChildWindow
{
    Q_OBJECT

public:
    explicit TFrmDayBoard(TDm &dm, QWidget *parent = nullptr);

    // Whether the board opens when a level-1 operator starts the program
    // ("시작할 때 열기", [DAYBOARD] OPENATSTART of pomispt.ini; on unless
    // switched off).
    static bool opensAtStart(const QString &iniFile);

    // The SMS hand-off's dialogs and peers; tests point them elsewhere.
    void setListHooks(ListActionHooks hooks) { m_hooks = std::move(hooks); }

    // Reads the figures of today (the desk's clock) and shows them; false
    // when the database refused (the error has been shown).
    bool refresh();
    const DayBoardFigures &figures() const { return m_figures; }

    // The links of the panels, as clicking them follows them.
    BoardLink hourLink() const;
    BoardLink weekLink() const;
    BoardLink salesLink() const;
    BoardLink endingLink() const;
    BoardLink owingLink() const;
    BoardLink lockersEndingLink() const;
    BoardLink lockersOverdueLink() const;

    QChartView *hourChart() const { return m_hourChart; }
    QChartView *weekChart() const { return m_weekChart; }
    QChartView *salesChart() const { return m_salesChart; }
    DataGrid *endingGrid() const { return m_ending; }

signals:
    void openReport(const BoardLink &link);

private:
    void buildCharts();
    void showCharts();
    void showLists();
    void sendEndingSms();

    TDm &m_dm;
    DayBoardFigures m_figures;
    ListActionHooks m_hooks;

    QLabel *m_headline = nullptr;
    QChartView *m_hourChart = nullptr;
    QChartView *m_weekChart = nullptr;
    QChartView *m_salesChart = nullptr;
    DataGrid *m_ending = nullptr;
    QLabel *m_endingCaption = nullptr;
    QPushButton *m_btnSms = nullptr;
    QPushButton *m_btnEnding = nullptr;
    QPushButton *m_btnOwing = nullptr;
    QPushButton *m_btnLockersEnding = nullptr;
    QPushButton *m_btnLockersOverdue = nullptr;
    QCheckBox *m_chkAtStart = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnClose = nullptr;
};
