#pragma once

// The program sale screen ("프로그램 판매/수정"): sells a membership program to
// the member of the account screen that embeds it, or edits a stored sale.
// The operator picks a program from the list, sets the period, and pays with
// one of the four payment buttons; the sale is stored at once, a receipt is
// printed when that option is ticked, and finished() tells the owner how to go on.

#include "goods/ReceiptLayout.h"
#include "goods/ui/EmbeddedSale.h"
#include "goods/ui/ReceiptHook.h"
#include "members/CustInfo.h"
#include "programs/ProgramRules.h"
#include "programs/ProgramSales.h"
#include "store/DocumentDate.h"

#include <QDateTime>
#include <QList>

class DataGrid;
class PayButtons;
class QCheckBox;
class SplitPaymentPanel;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class TDm;

class TFrmProgramSales : public EmbeddedSale, public ReceiptHook<TPrnProgramInfo>
{
    Q_OBJECT

public:
    explicit TFrmProgramSales(TDm &dm, QWidget *parent = nullptr);
    ~TFrmProgramSales() override;

    // Before showing; the account screen fills it (group terms included).
    void setCustInfo(const TCustInfo &info);
    const TCustInfo &custInfo() const { return m_cust; }
    // Edit mode: loads the stored sale into the screen; false if no row.
    bool loadSale(int salesCode);

    // The receipt printer (setReceiptPrinter) is none by default (no
    // receipt); the member account screen gives the desk's receipt printer
    // (setProgramReceiptPrinter).

    const TPayInfo &payInfo() const { return m_pay; }
    DataGrid *grid() const { return grdProgram; }

public slots:
    void edtSearchReturnPressed();
    void grdProgramActivated(int row);
    void dtStartDateChanged();
    void btnSplitApplyClick();
    void btnCancelClick();

protected:
    void firstShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readPrograms();
    Money price() const;
    void payWhole(PayKind kind);
    // Stores the sale of the payment record; on success prints and finishes.
    void storeSale(const TPayInfo &pay);
    void printReceipt(const QDateTime &saleDateTime);
    void finish(SaleFinish how);
    void readOptions();
    void writeOptions();

    TDm &m_dm;
    TCustInfo m_cust;
    TPayInfo m_pay;
    QList<SaleProgramRow> m_programs;
    int m_months = 0; // PROGMONTHS of the chosen program
    QString m_programName;
    bool m_optionsRead = false;
    bool m_finished = false;

    QLineEdit *edtSearch;
    DataGrid *grdProgram;
    QLineEdit *edtProgramName;
    QLineEdit *edtMonths;
    QLineEdit *edtPrice;
    QDateEdit *dtStart;
    QDateEdit *dtEnd;
    QTimeEdit *tmStart;
    QTimeEdit *tmEnd;
    QDateEdit *dtSaleDate;
    DocumentDate m_saleDay; // what dtSaleDate was filled with
    QLineEdit *edtMemo;
    QGroupBox *pnlPauseRefund;
    QCheckBox *chkPauseState;
    QDateEdit *dtPauseStart;
    QDateEdit *dtPauseEnd;
    QDateEdit *dtRefundDate;
    QLineEdit *edtRefundPay;
    PayButtons *m_payButtons;
    SplitPaymentPanel *pnlSplit;
    QCheckBox *chkPrintReceipt;
    QCheckBox *chkCloseParent;
    QPushButton *btnCancel;
};
