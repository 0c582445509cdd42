#pragma once

// The split payment of the sale screens ("복합 결제"): points used, card,
// cash, unpaid and other, filled from the top. Enter in a field puts what is
// still open into the next one and moves there; points beyond the member's
// balance are asked about first ("적립잔액 부족 알림"), and No takes them
// back and keeps the cursor on them. "적용" and "취소" are the owner's to act on;
// "적용" reaches the owner only when every field and the amount to be paid
// are amounts a sale can store, else the first that is not is named
// ("현금입금액이(가) 너무 큽니다.") and keeps the cursor.

#include "members/PointRule.h"
#include "store/Money.h"

#include <QGroupBox>

#include <functional>

class Asker;
class QLabel;
class QLineEdit;
class QPushButton;

class SplitPaymentPanel : public QGroupBox
{
    Q_OBJECT

public:
    SplitPaymentPanel(Asker &asker, QWidget *parent = nullptr);

    // The amount to be paid, read at every Enter (a basket changes).
    void setAmount(std::function<Money()> amount);
    // The member's points, shown beside the points field and asked against.
    void setPointBalance(Money balance);

    SplitPayment split() const;
    void showSplit(const SplitPayment &split);
    // Shows the panel with the cursor on the points.
    void open();

signals:
    void applyClicked();
    void cancelClicked();

private:
    void fieldEntered(SplitField field);
    // Warns about the first field (or the amount) a sale cannot store and puts
    // the cursor there; true when everything is storable.
    bool amountsStorable();

    Asker &m_asker;
    std::function<Money()> m_amount;
    Money m_balance;
    QLineEdit *edtUsePoint;
    QLabel *lblPointBalance;
    QLineEdit *edtSplitCard;
    QLineEdit *edtSplitCash;
    QLineEdit *edtSplitMiPay;
    QLineEdit *edtSplitEtc;
    QPushButton *btnSplitApply;
    QPushButton *btnSplitCancel;
};
