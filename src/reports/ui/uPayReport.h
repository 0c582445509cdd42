#pragma once

// The sales report ("매출 보고서"): what the centre took in over a period by
// item, per day of the start date's month and per month of its year, across
// programs, goods sales with payments on account and lockers. The grid has two
// header rows (the group captions of a HeaderBand over the column captions)
// and ends with the "합계" row; "저장" writes a workbook, "출력" prints the
// grid in landscape through the print preview, with the group captions and
// the days the report covers ("기간: ...") under the title. A child window of the main
// window that exists once.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/GridPrint.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class DataGrid;
class HeaderBand;
class QComboBox;
class QDateEdit;
class QPrinter;
class QPushButton;
class TDm;

class TFrmPayReport : public ChildWindow
{
    Q_OBJECT

public:
    enum Report { PeriodReport = 0, DailyReport = 1, MonthlyReport = 2 };

    // Where "저장" and "출력" go; tests point them at files.
    struct Hooks
    {
        // The workbook to write; an empty name cancels. The save dialog when not set.
        std::function<QString(QWidget *parent)> chooseSaveFile;
        // Shows the job on the printer set up in landscape; the print preview when not set.
        std::function<void(QPrinter &printer, const GridPrintJob &job)> preview;
    };

    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmPayReport(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmPayReport() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    DataGrid *grid() const { return grdReport; }
    HeaderBand *band() const { return m_band; }
    // The report shown; -1 before the first.
    int report() const { return m_report; }
    // Chooses a report and runs it, as choosing it in the list does.
    void choose(int index);
    void setPeriod(const QDate &start, const QDate &end);

    QComboBox *cbReport;
    QDateEdit *edtStart;
    QDateEdit *edtEnd;
    QPushButton *btnOpen;
    QPushButton *btnSave;
    QPushButton *btnPrint;
    QPushButton *btnClose;

public slots:
    void btnOpenClick();
    void btnSaveClick();
    void btnPrintClick();

private:
    void showPeriod();
    void showCalendar(bool perMonth);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    Hooks m_hooks;
    int m_report = -1;
    // The days the report shown covers, printed under its title.
    QDate m_shownFrom;
    QDate m_shownTo;

    DataGrid *grdReport;
    HeaderBand *m_band;
};
