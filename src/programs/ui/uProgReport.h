#pragma once

// The program report ("프로그램 보고서"): program sales sold, ending, valid,
// paused and refunded; visits in the period; valid members who have not come
// for some days; visits per day and per month. On the shared report window.

#include "reports/ui/ReportWindow.h"

class TFrmProgReport : public ReportWindow
{
    Q_OBJECT

public:
    explicit TFrmProgReport(TDm &dm, QWidget *parent = nullptr);

protected:
    bool prepareSelection(int index) override;
    std::unique_ptr<GridTableReader> openSelection(int index) override;
    GridTable readSelection(int index) override;

private:
    int m_days = 3; // the days of the not-visited selections
};
