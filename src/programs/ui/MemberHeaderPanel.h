#pragma once
// The top panel of the member account screen ("pnlTop"): the member's
// details and balances in read-only fields, the photo ("imgPhoto", a double
// click asks for a new one), and the buttons of the screen. The panel shows;
// the account screen reads the member and acts on the buttons.
#include <QImage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
struct MemberRecord;

class MemberHeaderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MemberHeaderPanel(QWidget *parent);

    // The member's fields; group is the name of the member's group.
    void showMember(const MemberRecord &m, const QString &group);
    // The member's photo; a null image clears it.
    void showPhoto(const QImage &photo);

    QString custName() const;
    QString hp() const;

    QPushButton *btnEdit = nullptr;
    QPushButton *btnDormancy = nullptr;
    QPushButton *btnSms = nullptr;
    QPushButton *btnProgram = nullptr;
    QPushButton *btnGoods = nullptr;
    QPushButton *btnPayment = nullptr;
    QPushButton *btnLocker = nullptr;
    QPushButton *btnVisit = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnClose = nullptr;

signals:
    void photoDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *field(const QString &name);

    QLabel *m_photo = nullptr;
    QLineEdit *m_custName = nullptr;
    QLineEdit *m_hp = nullptr;
    QLineEdit *m_homeTel = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_misuPay = nullptr;
    QLineEdit *m_regDate = nullptr;
    QLineEdit *m_lastOrder = nullptr;
    QLineEdit *m_ordCnt = nullptr;
    QLineEdit *m_totAmount = nullptr;
    QLineEdit *m_bonusPoint = nullptr;
    QLineEdit *m_homeJuso1 = nullptr;
    QLineEdit *m_homeJuso2 = nullptr;
    QLineEdit *m_yBirthday = nullptr;
    QLineEdit *m_yMarryDay = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_groupName = nullptr;
};
