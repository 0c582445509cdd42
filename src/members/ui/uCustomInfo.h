#pragma once

// "고객정보": registers a new member and edits, photographs or deletes an
// existing one. A child window of the main window, one per member.

#include "controls/ui/ChildWindow.h"
#include "members/Members.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class MemberPhotoPanel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDm;

class TFrmCustomInfo : public ChildWindow
{
    Q_OBJECT

public:
    // mainWindow receives the requests posted to the main window (focus the
    // search box when this screen goes).
    TFrmCustomInfo(TDm &dm, QObject *mainWindow, QWidget *parent = nullptr);
    ~TFrmCustomInfo() override;

    // New-member mode: an unsaved row with the name and card number filled in.
    void openNew(const QString &name, const QString &cardNo);
    // Edits the member; false when it does not exist (the caller drops the screen).
    bool openExisting(int memberId);

    // "등록": after the new member was first stored, closes the screen and
    // opens the member's account screen through this hook. Empty: disabled.
    void setOpenAccount(std::function<void(int memberId)> open);
    // Set by a member account screen that opened this one: after a save it is
    // told the member's (new) name and this screen closes.
    void setSavedHandler(std::function<void(int memberId, const QString &name)> saved);
    // The barcode screen and the SMS hand-off (defaults: the real ones).
    void setBarcodeOpener(std::function<void(const QString &cardNo, const QString &name, const QString &hp)> open);
    void setSmsHandOff(std::function<void(const QString &name, const QString &hp)> handOff);
    // The photo panel ("사진", "캠", "삭제").
    MemberPhotoPanel *photoPanel() const { return m_photoPanel; }

    int memberId() const { return m_member.id; }
    bool isNewCust() const { return m_isNewCust; }
    bool isCardChanged() const { return m_isCardChanged; }
    // The record as the fields hold it now.
    MemberRecord record() const;

    // The buttons.
    void btnSaveClick();
    void btnCardNoClick();
    void btnDeleteClick();
    void btnRegisterClick();
    void btnBarcodeClick();
    void btnSmsClick();
    // Closes the child window (or the screen itself when it stands alone).

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFields();
    void limitFieldsToColumns();
    void buildButtons();
    QLineEdit *line(const QString &column, bool tabStop = true);
    QLineEdit *telLine(const QString &column);
    std::vector<std::pair<QLineEdit *, QString MemberRecord::*>> textFields() const;
    std::vector<std::pair<QLineEdit *, QDate MemberRecord::*>> dateFields() const;
    std::vector<std::pair<QLineEdit *, Money MemberRecord::*>> amountFields() const;
    void showRecord(const MemberRecord &m);
    void loadGroups();
    void setChanged(bool changed = true);
    void applyLevel();
    void afterFirstSave();
    void cardFieldLeft();
    void telChanged(QLineEdit *edit);
    void calendarChanged(QComboBox *choice, QLineEdit *date, QLineEdit *derived);

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    MemberRecord m_member;
    bool m_isNewCust = false;
    bool m_isCardChanged = false;
    bool m_isShowSalesForm = false;
    bool m_loading = false;
    bool m_closing = false;
    int m_cardNoLength = 7;

    std::function<void(int)> m_openAccount;
    std::function<void(int, const QString &)> m_saved;
    std::function<void(const QString &, const QString &, const QString &)> m_openBarcode;
    std::function<void(const QString &, const QString &)> m_smsHandOff;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_custName = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_hp = nullptr;
    QLineEdit *m_homeTel = nullptr;
    QLineEdit *m_homeZip = nullptr;
    QLineEdit *m_homeJuso1 = nullptr;
    QLineEdit *m_homeJuso2 = nullptr;
    QLineEdit *m_carNumber = nullptr;
    QLineEdit *m_birthday = nullptr;
    QComboBox *m_bsl = nullptr;
    QLineEdit *m_yBirthday = nullptr;
    QLineEdit *m_marryDay = nullptr;
    QComboBox *m_msl = nullptr;
    QLineEdit *m_yMarryDay = nullptr;
    QLineEdit *m_nai = nullptr;
    QComboBox *m_fm = nullptr;
    QLineEdit *m_email = nullptr;
    QCheckBox *m_dmSms = nullptr;
    QCheckBox *m_dmEmail = nullptr;
    QCheckBox *m_dmPost = nullptr;
    QComboBox *m_dmTo = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLineEdit *m_officeName = nullptr;
    QLineEdit *m_offPosition = nullptr;
    QLineEdit *m_officeTel = nullptr;
    QLineEdit *m_officeEx = nullptr;
    QLineEdit *m_officeZip = nullptr;
    QLineEdit *m_officeJuso1 = nullptr;
    QLineEdit *m_officeJuso2 = nullptr;
    QLineEdit *m_totAmount = nullptr;
    QLineEdit *m_misuPay = nullptr;
    QLineEdit *m_bonusPoint = nullptr;
    QLineEdit *m_issuedCnt = nullptr;
    QLineEdit *m_ordCnt = nullptr;
    QLineEdit *m_regDate = nullptr;
    QLineEdit *m_lastOrder = nullptr;
    MemberPhotoPanel *m_photoPanel = nullptr;

    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnRegister = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnCardNo = nullptr;
    QPushButton *m_btnBarcode = nullptr;
    QPushButton *m_btnSms = nullptr;
    QPushButton *m_btnHomeSearch = nullptr;
    QPushButton *m_btnOfficeSearch = nullptr;
};
