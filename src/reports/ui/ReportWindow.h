#pragma once

// The report screen every list report is built on: a choice of selections
// ("원하는 보고서를 선택하세요.."), the period (first to last day of the
// current month), "열기", and the one grid with sorting by several columns,
// the filter row, the search dialog, footer totals, hidden columns and column
// layouts kept with "고정" under the report's key and the selection number
// written with three digits ("CUSTREPORT001"). "저장", "출력", "문자" and
// "라벨" act on the list as shown (reports/ui/ListActions.h).
//
// A report screen derives from ReportWindow, hands over its selections and
// captions, and reads the rows of a selection from its data service:
//
//   class TFrmCustReport : public ReportWindow
//   {
//       GridTable readSelection(int index) override
//       { return MemberReports(m_dm.Database()).select(index, startDate(), endDate()); }
//   };

#include "controls/GridTable.h"
#include "controls/ui/ChildWindow.h"
#include "reports/ReportSelection.h"
#include "reports/ui/ListActions.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class TDm;

class ReportWindow : public ChildWindow
{
    Q_OBJECT

public:
    struct Setup
    {
        QString windowTitle;      // "회원 목록"
        QString countCaption;     // the caption after a reading, %1 the row count: "회원목록  [인원 : %1 명]"
        QString layoutKey;        // "CUSTREPORT": the column layouts' sections in pomispt.ini
        QString placementSection; // "FrmCustReport": the window's size and position
        QString placementFile;    // the settings file of the placement; pomispt.ini when empty
        QHash<QString, QString> captions; // the captions of the fields, for every selection
        QStringList hidden;       // fields no selection shows
        QHash<QString, QString> samples; // the widest text of a field, for its column's width (document codes)
        QList<ReportSelection> selections;
        // Which parts of the tool bar the screen has.
        bool period = true;
        bool print = true;
        bool labels = true;
        // "출력" prints the period the list was read for under the title
        // ("기간: 2026-12-01 ~ 2026-12-31").
        bool printPeriod = false;
    };

    ReportWindow(TDm &dm, Setup setup, QWidget *parent = nullptr);
    ~ReportWindow() override;

    DataGrid *grid() const { return m_grid; }
    // The selection chosen; -1 before the first choice.
    int selection() const { return m_selection; }
    // Chooses a selection and reads it, as choosing it in the list does.
    void choose(int index);
    QDate startDate() const;
    QDate endDate() const;
    void setPeriod(const QDate &start, const QDate &end);
    // The hand-offs' dialogs and peers; tests point them elsewhere.
    void setHooks(ListActionHooks hooks) { m_hooks = std::move(hooks); }

    QComboBox *cbReport;
    QDateEdit *edtStart;
    QDateEdit *edtEnd;
    QPushButton *btnOpen;
    QPushButton *btnKeep;
    QPushButton *btnSave;
    QPushButton *btnPrint;
    QPushButton *btnSms;
    QPushButton *btnLabel;
    QPushButton *btnClose;
    QProgressBar *progress;

public slots:
    // "열기": reads the chosen selection again.
    void btnOpenClick();
    // "고정": keeps the column layout of the selection shown.
    void btnKeepClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnSmsClick();
    void btnLabelClick();

protected:
    // Asks what a selection needs before it is read (a number of days);
    // false when the operator cancelled, which leaves the list as it was.
    virtual bool prepareSelection(int index)
    {
        Q_UNUSED(index);
        return true;
    }
    // The rows of a selection. Database errors are thrown as fb::Error and
    // shown by the window.
    virtual GridTable readSelection(int index) = 0;
    // Shows rows read by a screen's own search (the dormant list's name
    // search) under the selection given, as a reading of it would.
    void showRows(int index, GridTable rows);
    // The tool bar, for a screen's own controls.
    QHBoxLayout *toolBar() const { return m_toolBar; }
    // An entry of the list's context menu, above "필드 감추기", that acts on
    // the current row (connect its triggered()). It is enabled while a
    // selection is shown and a row is current for which enabledFor(selection,
    // row) is true, and follows the current row and every reading.
    QAction *addRowAction(const QString &text, const QString &name,
                          std::function<bool(int selection, int row)> enabledFor);
    // True when the entry's rule allows it on the current row now.
    bool rowActionAllowed(const QAction *action) const;
    // The section of the selection's column layout ("CUSTREPORT001").
    virtual QString layoutSection(int index) const;

    TDm &m_dm;
    Setup m_setup;

private:
    QList<GridColumn> columnsOf(const GridTable &table, const ReportSelection &selection) const;
    void updateButtons();
    void updateRowActions();

    DataGrid *m_grid;
    QHBoxLayout *m_toolBar;
    ListActionHooks m_hooks;
    QList<std::pair<QAction *, std::function<bool(int, int)>>> m_rowActions;
    int m_selection = -1;
    QDate m_readFrom; // the period of the last reading
    QDate m_readTo;
};
