#pragma once

// The member list ("회원 목록"): four ready-made selections of the active
// members (all, owing, birthdays and anniversaries in the period) on the
// shared report window, with export, print, bulk SMS and address labels.

#include "reports/ui/ReportWindow.h"

class TFrmCustReport : public ReportWindow
{
    Q_OBJECT

public:
    explicit TFrmCustReport(TDm &dm, QWidget *parent = nullptr);

protected:
    std::unique_ptr<GridTableReader> openSelection(int index) override;
};

// The captions of the member columns the member lists show, by field.
QHash<QString, QString> memberListCaptions();
