#pragma once

// The cash book ("금전출납부"): the entries of a period with the running
// balance ("거래내역"), under the carried-over row "전월이월" that shows the
// balance before the period and is no entry (edit and delete leave it
// alone), and the sums of the period per title, per day, or per day and
// title ("결산"). Its dialogs keep the account titles, enter a batch
// of entries and change one entry; "삭제" deletes the current entry. "출력"
// and "저장" print and export the page shown, "고정" keeps its column layout.
// A child window of the main window that exists once; its size is kept in
// [TIMESHEET] WIDTH and HEIGHT of pomispt.ini.

#include "controls/ui/ChildWindow.h"
#include "controls/ui/GridPrint.h"
#include "office/CashBook.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class DataGrid;
class QAction;
class QDateEdit;
class QDialog;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDm;

class TFrmAccount : public ChildWindow
{
    Q_OBJECT

public:
    // Where the dialogs, "저장" and "출력" go; tests answer them.
    struct Hooks
    {
        // Runs a modal dialog; QDialog::exec() when not set.
        std::function<int(QDialog &dialog)> runDialog{};
        // The file to export to and the filter chosen; an empty name cancels.
        // The save dialog when not set.
        std::function<std::pair<QString, QString>(QWidget *parent)> chooseExportFile{};
        // Shows the job on the printer set up; the print preview when not set.
        std::function<void(QPrinter &printer, const GridPrintJob &job)> preview{};
    };

    // mainWindow receives the message that puts the cursor back into the
    // search box when the window goes.
    explicit TFrmAccount(TDm &dm, QObject *mainWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmAccount() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setPeriod(const QDate &start, const QDate &end);

    // The summary shown on the "결산" page (0..2); -1 before the first.
    int summaryShown() const { return m_summary; }
    // Runs a summary (0: per title, 1: per day, 2: per day and title).
    void showSummary(int index);

    QDateEdit *edtStart;
    QDateEdit *edtEnd;
    QPushButton *btnGaejung;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnSave;
    QPushButton *btnOpen;
    QPushButton *btnFix;
    QToolButton *btnSummary;
    QPushButton *btnClose;
    QTabWidget *pages;
    DataGrid *grdAccount;
    DataGrid *grdReport;
    QProgressBar *progress;

public slots:
    void btnOpenClick();
    void btnGaejungClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnSaveClick();
    void btnFixClick();

private:
    void restorePlacement(QWidget *frame) override;
    void savePlacement(QWidget *frame) override;
    // Reads the entries again and makes the entry with the id current (or the first).
    void readEntries(int currentId = 0);
    int runDialog(QDialog &dialog);
    bool entriesShown() const;
    // The grid of the page shown, with its layout section and print caption;
    // nullptr when that page has nothing loaded.
    DataGrid *shownGrid(QString *section = nullptr, QString *caption = nullptr) const;

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    Hooks m_hooks;
    CashBookPeriod m_period; // the entries shown
    bool m_loaded = false;
    int m_summary = -1;
};
