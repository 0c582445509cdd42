#pragma once

// The locker report ("사물함 보고서"): the lockers rented now, the rentals
// that end within the period and the lockers given back within it, with their
// renters, on the shared report window (export, print, bulk SMS with the
// locker's end date, address labels).

#include "reports/ui/ReportWindow.h"

class TFrmLockerReport : public ReportWindow
{
    Q_OBJECT

public:
    explicit TFrmLockerReport(TDm &dm, QWidget *parent = nullptr);

protected:
    std::unique_ptr<GridTableReader> openSelection(int index) override;
};
