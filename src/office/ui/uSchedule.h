#pragma once

// The schedule ("일정관리"): a month calendar whose day cells show the day
// number, the holidays and memorial days, the lunar date on some days and the
// lines of the day's memo. The operator moves between months and days, and
// writes or deletes the selected day's memo in the memo dialog. A child window
// of the main window that exists once; its size is kept in pomispt.ini
// ([SCHEDULE] WIDTH, HEIGHT).

#include "controls/ui/ChildWindow.h"
#include "office/Holidays.h"

#include <QDate>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class ScheduleCalendar;
class TDm;

class TFrmSchedule : public ChildWindow
{
    Q_OBJECT

public:
    // Runs the memo dialog; QDialog::exec() unless a test says otherwise.
    using MemoRunner = std::function<int(QDialog &)>;

    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmSchedule(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmSchedule() override;

    void setMemoRunner(MemoRunner run) { m_runMemo = std::move(run); }

    QDate selectedDate() const { return m_selected; }
    // Selects the day, showing (and reading the memos of) its month.
    void selectDate(const QDate &day);
    int shownYear() const { return m_selected.year(); }
    int shownMonth() const { return m_selected.month(); }
    // The memo of a day of the month shown, as read.
    QString memoOf(const QDate &day) const { return m_memos.value(day); }
    const QMap<QDate, HolidayMarks> &holidays() const { return m_holidays; }
    // The menu of the months that a right-click on "이전달" or "다음달" opens.
    QMenu *monthMenu() const { return m_monthMenu; }
    QWidget *calendar() const;
    // The caption over a column of the calendar (0 Sunday to 6 Saturday): the
    // short weekday name in the program's locale.
    static QString weekdayCaption(int column);

    QLabel *lblYear;
    QLabel *lblMonth;
    QPushButton *btnPrev;
    QPushButton *btnToday;
    QPushButton *btnNext;
    QPushButton *btnRefresh;
    QPushButton *btnMemo;
    QPushButton *btnDelete;
    QPushButton *btnClose;

public slots:
    void btnPrevClick();
    void btnTodayClick();
    void btnNextClick();
    void btnRefreshClick();
    void btnMemoClick();
    void btnDeleteClick();

private:
    void restorePlacement(QWidget *frame) override;
    void savePlacement(QWidget *frame) override;
    friend class ScheduleCalendar;

    void loadMemos();
    void showMonthMenu(QPushButton *button, const QPoint &pos);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    MemoRunner m_runMemo;
    QDate m_selected;
    int m_holidayYear = 0;
    QMap<QDate, HolidayMarks> m_holidays;
    QMap<QDate, QString> m_memos;

    ScheduleCalendar *m_calendar;
    QMenu *m_monthMenu;
};
