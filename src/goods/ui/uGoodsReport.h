#pragma once

// The purchase and sales report ("매입/매출 보고서"): the suppliers, the
// purchases and goods sales of a period with and without their lines, and the
// goods bought and sold per item, on the shared report window. The sales
// lists hand their customers to the SMS sender and the address labels; the
// sales list shows the lines of a sale ("상세 품목 보기") and deletes a
// walk-in sale ("비고객 매출 삭제"). A child window of the main window that
// exists once.

#include "reports/ui/ReportWindow.h"

#include <QPointer>

class QAction;

class TFrmGoodsReport : public ReportWindow
{
    Q_OBJECT

public:
    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmGoodsReport(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmGoodsReport() override;

    QAction *actViewSale;       // "상세 품목 보기"
    QAction *actDeleteWalkIn;   // "비고객 매출 삭제"

public slots:
    // Opens the lines of the current sale in the sale lines viewer.
    void viewSaleLines();
    // Asks, deletes the current walk-in sale and reads the list again.
    void deleteWalkInSale();

protected:
    std::unique_ptr<GridTableReader> openSelection(int index) override;
    GridTable readSelection(int index) override;

private:
    QPointer<QObject> m_mainWindow;
};
