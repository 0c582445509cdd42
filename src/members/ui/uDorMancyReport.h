#pragma once

// The dormant members ("휴면고객목록"): the members made dormant on the
// member account screen, found by name, made active again ("활성화") or
// deleted for good with everything that belongs to them ("영구삭제", level 1).
// On the shared report window: export, bulk SMS, hidden columns, "고정".

#include "reports/ui/ReportWindow.h"

class QLineEdit;

class TFrmDorMancyReport : public ReportWindow
{
    Q_OBJECT

public:
    explicit TFrmDorMancyReport(TDm &dm, QWidget *parent = nullptr);

    QLineEdit *edtName;
    QPushButton *btnSearch;
    QPushButton *btnActive;
    QPushButton *btnDelete;

public slots:
    // "성명검색" (or Enter in the name field).
    void btnSearchClick();
    // "활성화": the current member active again.
    void btnActiveClick();
    // "영구삭제": the current member deleted for good.
    void btnDeleteClick();

protected:
    std::unique_ptr<GridTableReader> openSelection(int index) override;
    QString layoutSection(int index) const override;

private:
    // Searches again and makes the row above `row` current.
    void searchAgainAbove(int row);
};
