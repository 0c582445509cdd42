#pragma once

// "거래처 정보": the record of one supplier. Opened by the navigator for a
// new supplier ("신규 거래처 등록", the name filled in) and by a supplier's
// account ("수정"), which reloads itself on saved() and closes the record.

#include "controls/ui/ChildWindow.h"
#include "goods/Suppliers.h"

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDm;

class TFrmCompanyInfo : public ChildWindow
{
    Q_OBJECT

public:
    // mainWindow receives the requests posted to the main window (focus the
    // search box when this screen goes).
    TFrmCompanyInfo(TDm &dm, QObject *mainWindow, QWidget *parent = nullptr);
    ~TFrmCompanyInfo() override;

    // A supplier not stored yet with the name filled in; the cursor waits in
    // the registration number.
    void openNew(const QString &name);
    // Edits the supplier; false when it does not exist (the caller drops the screen).
    bool openExisting(int companyId);

    int companyId() const { return m_company.id; }
    bool isNew() const { return m_isNew; }
    // The record as the fields hold it now.
    SupplierRecord record() const;

    void btnSaveClick();
    // Closes the child window (or the screen itself when it stands alone).

signals:
    // The supplier was stored.
    void saved(int companyId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFields();
    void limitFieldsToColumns();
    QLineEdit *line(const QString &column);
    QLineEdit *telLine(const QString &column);
    std::vector<std::pair<QLineEdit *, QString SupplierRecord::*>> textFields() const;
    void showRecord(const SupplierRecord &record);
    void setChanged(bool changed = true);
    // The registration number check when the field is left; false (after
    // the warning) when the number is not valid.
    bool registrationNoAccepted();

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    SupplierRecord m_company;
    bool m_isNew = false;
    bool m_loading = false;
    bool m_checkingNo = false;

    QLineEdit *m_sangho = nullptr;
    QLineEdit *m_sano = nullptr;
    QLineEdit *m_uptae = nullptr;
    QLineEdit *m_jongmok = nullptr;
    QLineEdit *m_ceoName = nullptr;
    QLineEdit *m_zipcode = nullptr;
    QLineEdit *m_juso1 = nullptr;
    QLineEdit *m_juso2 = nullptr;
    QLineEdit *m_tel = nullptr;
    QLineEdit *m_fax = nullptr;
    QLineEdit *m_damdang = nullptr;
    QLineEdit *m_hp1 = nullptr;
    QLineEdit *m_hp2 = nullptr;
    QLineEdit *m_email1 = nullptr;
    QLineEdit *m_email2 = nullptr;
    QLineEdit *m_onlineNo = nullptr;
    QLineEdit *m_bankName = nullptr;
    QLineEdit *m_onlineName = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnClose = nullptr;
};
