#pragma once

// The account of one supplier (caption: the supplier's name): the supplier's
// data on top, the purchases and payments of a period below with the balance
// still owed after each. Purchases and payments are entered here: their
// screens take the place of the supplier's data while open.

#include "controls/ui/ChildWindow.h"
#include "goods/Suppliers.h"
#include "goods/ui/EmbeddedSale.h"
#include "store/Money.h"

#include <QPointer>
#include <QWidget>

class DataGrid;
class QAction;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDm;
class TFrmCompanyInfo;

class TFrmCompanyBuyInfo : public ChildWindow
{
    Q_OBJECT

public:
    // mainWindow receives the requests posted to the main window.
    TFrmCompanyBuyInfo(TDm &dm, QObject *mainWindow, QWidget *parent = nullptr);
    ~TFrmCompanyBuyInfo() override;

    // Reads the supplier and the documents of the period; false when there
    // is no such supplier (the caller drops the screen).
    bool openCompany(int companyId);
    int companyId() const { return m_company.id; }
    const SupplierRecord &company() const { return m_company; }
    // What was owed before the period.
    Money openingBalance() const { return m_opening; }

    DataGrid *grid() const { return grdBuy; }
    // The purchase or payment screen, if one is open.
    EmbeddedSale *embedded() const { return m_embedded; }
    bool isHeaderVisible() const;
    // The supplier record opened by "수정", while it is open.
    TFrmCompanyInfo *recordScreen() const { return m_record; }

    // The buttons.
    void btnOpenClick();
    void btnBuyClick();
    void btnPayClick();
    void btnDeleteClick();
    void btnDeleteCompanyClick();
    void btnEditClick();
    // "내역 수정": the purchase or payment of the current row.
    void editRow();
    // Closes the child window (or the screen itself when it stands alone).

protected:
    void closeEvent(QCloseEvent *event) override;
    void firstShown() override;

private:
    void buildHeader();
    void buildToolbar();
    void buildList();
    bool readCompany();
    void readList();
    void updateButtons();
    void viewLines(int row);
    void embed(EmbeddedSale *screen);
    void screenFinished(SaleFinish how);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    SupplierRecord m_company;
    Money m_opening;
    bool m_closing = false;
    QPointer<EmbeddedSale> m_embedded;
    QPointer<TFrmCompanyInfo> m_record;

    QWidget *pnlHeader = nullptr;
    QWidget *pnlToolbar = nullptr;
    QLineEdit *edtSangho = nullptr;
    QLineEdit *edtSano = nullptr;
    QLineEdit *edtTel = nullptr;
    QLineEdit *edtHp1 = nullptr;
    QLineEdit *edtHp2 = nullptr;
    QLineEdit *edtFax = nullptr;
    QLineEdit *edtCeoName = nullptr;
    QLineEdit *edtDamdang = nullptr;
    QLineEdit *edtUptae = nullptr;
    QLineEdit *edtJongmok = nullptr;
    QLineEdit *edtJuso = nullptr;
    QLineEdit *edtMemo = nullptr;
    QPushButton *btnDeleteCompany = nullptr;
    QPushButton *btnEdit = nullptr;

    QDateEdit *dtFrom = nullptr;
    QDateEdit *dtTo = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnBuy = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnPay = nullptr;
    QPushButton *btnClose = nullptr;

    DataGrid *grdBuy = nullptr;
    QAction *actEditRow = nullptr;
};
