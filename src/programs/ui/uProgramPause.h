#pragma once

// The pause screen ("프로그램 이용 보류/수정"): pauses one program sale of a
// member and extends its period by the paused days, or changes a pause
// already stored. Embedded by the member account screen.
//
// The date fields are line edits holding "yyyy-MM-dd" text; a date counts
// when IsDateText accepts the text.

#include "goods/ui/EmbeddedSale.h"
#include "members/CustInfo.h"
#include "programs/ProgramPauseRefund.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDm;

// The part the pause and refund screens share: the member, the program sale
// shown read-only, and the memo.
class ProgramSaleSummary : public QWidget
{
public:
    explicit ProgramSaleSummary(QWidget *parent = nullptr);

    void setCustInfo(const TCustInfo &info);
    void showSale(const ProgramSaleRow &row);
    QString memo() const;
    QLineEdit *memoField() const { return edtMemo; }

private:
    QLabel *lblCustomer;
    QLineEdit *edtMemo;
    QLineEdit *edtProgramName;
    QLineEdit *edtMonths;
    QLineEdit *edtSalePay;
    QLineEdit *edtStartDate;
    QLineEdit *edtEndDate;
    QLineEdit *edtStartTime;
    QLineEdit *edtEndTime;
};

class TFrmProgramPause : public EmbeddedSale
{
    Q_OBJECT

public:
    explicit TFrmProgramPause(TDm &dm, QWidget *parent = nullptr);

    // The member whose sale is paused (id, name, card number).
    void setCustInfo(const TCustInfo &info);
    // Shows the sale for editing its pause; false when no row has the id (or
    // it could not be read, which has been reported).
    bool loadSale(int salesCode);

    const TCustInfo &custInfo() const { return m_custInfo; }
    const PauseRecord &pauseRecord() const { return m_pay; }

public slots:
    void btnApplyClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtPauseDaysChange();
    void edtPauseEndChange();

    TDm &m_dm;
    TCustInfo m_custInfo;
    PauseRecord m_pay;
    bool m_syncing = false; // days and end are being set from each other

    ProgramSaleSummary *pnlSale;
    QCheckBox *chkPause;
    QLineEdit *edtPauseStart;
    QLineEdit *edtPauseEnd;
    QSpinBox *edtPauseDays;
    QPushButton *btnApply;
    QPushButton *btnCancel;
};
