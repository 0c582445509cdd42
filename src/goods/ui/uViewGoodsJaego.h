#pragma once

// The stock view ("상품재고 현황"): the stock quantity and value of every goods
// item as of the day in "기준일", computed on "계산", saved to a file or
// printed. A child window of the main window that exists once.

#include "controls/ui/ChildWindow.h"
#include "reports/ui/ListActions.h"

#include <QPointer>
#include <QWidget>

class DataGrid;
class QDateEdit;
class QPushButton;
class TDm;

class TFrmViewGoodsJaego : public ChildWindow
{
    Q_OBJECT

public:
    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmViewGoodsJaego(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmViewGoodsJaego() override;

    // Where "저장" and "출력" go (dialogs and preview unless set).
    void setHooks(ListActionHooks hooks) { m_hooks = std::move(hooks); }
    DataGrid *grid() const { return grdJaego; }
    QDate day() const;
    void setDay(const QDate &day);

public slots:
    void btnCalcClick();
    void btnSaveClick();
    void btnPrintClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    ListActionHooks m_hooks;
    bool m_hasResult = false;

    QDateEdit *dtpDate;
    QPushButton *btnCalc;
    QPushButton *btnSave;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    DataGrid *grdJaego;
};
