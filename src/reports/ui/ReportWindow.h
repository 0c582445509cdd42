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
//       std::unique_ptr<GridTableReader> openSelection(int index) override
//       { return MemberReports(m_dm.Database()).open(index, startDate(), endDate()); }
//   };
//
// A long list streams: the first rows (kFirstRows) show as soon as they are
// read, and the rest follow in slices between the turns of the event loop,
// with the progress bar running and "중지" to stop. Until the last row is in,
// the caption says so, sorting, filters, the search dialog and the footer
// sums wait, and "저장", "출력", "문자" and "라벨" are refused; closing the
// window or choosing again stops the reading and lets its transaction go.
// A reading stopped half way keeps the rows read and says so in the caption;
// the hand-offs stay refused until "열기" reads it whole.

#include "controls/GridRows.h"
#include "controls/GridTable.h"
#include "controls/ui/ChildWindow.h"
#include "reports/ReportSelection.h"
#include "reports/ui/ListActions.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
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
class QTimer;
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

    // The rows read and shown before the rest is read in the background;
    // the later slices start at kSliceRows and double up to kLargestSlice,
    // for fewer insertions into the grid in a long list.
    static constexpr int kFirstRows = 200;
    static constexpr int kSliceRows = 2000;
    static constexpr int kLargestSlice = 8000;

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
    // True while the rest of a list is being read.
    bool isLoading() const { return m_reader != nullptr; }
    // True when a selection is shown with every row of it.
    bool isWhole() const { return m_selection >= 0 && !m_reader && !m_stopped; }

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
    QPushButton *btnStop;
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
    // "중지": stops the reading; the rows read so far stay.
    void btnStopClick();

protected:
    // Asks what a selection needs before it is read (a number of days);
    // false when the operator cancelled, which leaves the list as it was.
    virtual bool prepareSelection(int index)
    {
        Q_UNUSED(index);
        return true;
    }
    // A reader of the rows of a selection, for a list read in slices; none
    // (the default) reads it whole through readSelection(). Database errors
    // are thrown as fb::Error and shown by the window, here and while reading.
    virtual std::unique_ptr<GridTableReader> openSelection(int index)
    {
        Q_UNUSED(index);
        return nullptr;
    }
    // The rows of a selection, read whole.
    virtual GridTable readSelection(int index)
    {
        Q_UNUSED(index);
        return {};
    }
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
    void closeEvent(QCloseEvent *event) override;

    TDm &m_dm;
    Setup m_setup;

private:
    QList<GridColumn> columnsOf(const GridTable &table, const ReportSelection &selection) const;
    void updateButtons();
    void updateRowActions();
    void updateCaption();
    // Reads the next slice of the list; the last one ends the reading.
    void readMore();
    // Ends the reading and lets the reader go.
    void stopReading();
    // False, after a message, while the list is not whole.
    bool refusePartial();

    DataGrid *m_grid;
    QHBoxLayout *m_toolBar;
    ListActionHooks m_hooks;
    QList<std::pair<QAction *, std::function<bool(int, int)>>> m_rowActions;
    int m_selection = -1;
    std::unique_ptr<GridTableReader> m_reader;
    QTimer *m_readTimer;
    int m_sliceRows = kSliceRows;
    bool m_stopped = false; // the reading of the list shown was stopped half way
    QDate m_readFrom; // the period of the last reading
    QDate m_readTo;
};
