#pragma once
// The member's history below the top panel of the member account screen
// ("pgcList"): program sales, goods sales with payments on account, the
// lockers held over the locker rentals, and the visits, each a DataGrid with
// its context menu. The deletes run here, through each document's owning
// service; the edits, pauses and refunds are asked of the account screen,
// which shows them as embedded sale screens.
#include <QString>
#include <QTabWidget>

#include <functional>

class DataGrid;
class QAction;
class TDm;
struct TLogInInfo;

class MemberDocumentLists : public QTabWidget
{
    Q_OBJECT

public:
    // Which of the edits the account screen can open (a factory is set).
    struct Editors
    {
        bool programEdit = false;
        bool programPause = false;
        bool programRefund = false;
        bool goodsEdit = false;
        bool paymentEdit = false;
    };

    MemberDocumentLists(TDm &dm, QWidget *parent);

    // Reads all five lists of the member; custName names a deleted document
    // in a lost-connection notice.
    void read(int memberId, const QString &custName);
    // Enables the context entries for the operator's level and the current rows.
    void updateEntries(bool manager, const Editors &editors);
    // "필드 위치 고정": stores the layouts of all lists.
    void saveLayouts();

    DataGrid *programs() const { return m_programs; }
    DataGrid *sales() const { return m_sales; }
    // The id in the column of the grid's current row; 0 without one.
    static int currentId(const DataGrid *grid, const QString &column);
    // Whether the current goods row is a payment on account ("입금").
    bool isPaymentRow(int row) const;

    void programDelete();
    void salesDelete();
    void lockerSalesDelete();
    void visitDelete();

signals:
    // A current row moved, or a list was read again.
    void entriesChanged();
    // A document was deleted (or was gone already): the member is read again.
    void documentsChanged();
    void programEditRequested();
    void programPauseRequested();
    void programRefundRequested();
    void salesEditRequested();
    // Double click on a goods sale with lines.
    void saleLinesRequested(const QString &saleCode);

private:
    DataGrid *grid(const QString &name, const QString &section);
    QAction *entry(DataGrid *grid, const QString &text, const QString &name);
    void restoreLayouts();
    bool refusedWithoutLevel1();
    // Asks, has the document's owning service delete it with its reversal
    // (remove(id, operator)), and has the member read again.
    // kind names the document in a lost-connection notice.
    void deleteDocument(DataGrid *grid, const QString &idField, const QString &kind, const QString &question,
                        const std::function<void(int, const TLogInInfo &)> &remove);

    TDm &m_dm;
    int m_memberId = 0;
    QString m_custName;

    DataGrid *m_programs = nullptr;
    DataGrid *m_sales = nullptr;
    DataGrid *m_lockRent = nullptr;
    DataGrid *m_lockSales = nullptr;
    DataGrid *m_visits = nullptr;

    QAction *m_actProgramEdit = nullptr;
    QAction *m_actProgramDelete = nullptr;
    QAction *m_actProgramPause = nullptr;
    QAction *m_actProgramRefund = nullptr;
    QAction *m_actSalesEdit = nullptr;
    QAction *m_actSalesDelete = nullptr;
    QAction *m_actLockSalesDelete = nullptr;
    QAction *m_actVisitDelete = nullptr;
};
