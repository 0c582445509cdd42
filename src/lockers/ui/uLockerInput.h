#pragma once

// The rental dialog ("사물함 대여/수정/반환") of one locker, opened modally by
// the locker room: a free locker is rented to a member ("대여"), a rented
// one gets new terms ("적용") or is given back ("반환"). What the locker held
// when the dialog opened is kept, so that a change or a return only goes
// through while the locker still holds that rental.

#include "lockers/Lockers.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TDm;

// A member chosen in the member search; id 0 when none was chosen.
struct LockerMember
{
    int id = 0;
    QString name;
};

class TFrmLockerInput : public QDialog
{
    Q_OBJECT

public:
    // Opens the member search over the owner and gives the chosen member.
    using MemberFinder = std::function<LockerMember(QWidget *owner)>;
    // Runs a modal dialog and gives its result; QDialog::exec() when empty.
    using DialogRunner = std::function<int(QDialog &)>;

    // The locker as Lockers::load gave it: new-rental mode for a free one
    // (the presets from the room's member and the kind in `info`), change
    // mode for a rented one.
    TFrmLockerInput(TDm &dm, TLockerInfo &info, const LockerRental &locker, QWidget *parent = nullptr);
    ~TFrmLockerInput() override;

    // The member search behind "선택/변경"; the search dialog by default.
    void setMemberFinder(MemberFinder find) { m_findMember = std::move(find); }
    // The member search dialog (TFrmFindCustomer), run through `run`.
    static MemberFinder searchDialog(TDm &dm, DialogRunner run = {});

    bool isEdit() const { return m_isEdit; }

    // Whole amounts an amount field accepts: -999,999,999,999 … 999,999,999,999.
    static constexpr qint64 kAmountLimit = 999'999'999'999;

public slots:
    // "대여" or "적용".
    void btnRentClick();
    // "반환".
    void btnReturnClick();
    // "선택/변경".
    void btnFindClick();

private:
    QLineEdit *amountEdit(const QString &name);
    void showAmount(QLineEdit *edit, Money amount);
    bool refuseUnreadableAmounts();
    void showLocker();
    LockerRentalEntry entry() const;

    TDm &m_dm;
    TLockerInfo &m_info;
    LockerRental m_opened; // the locker as the dialog was opened on it
    bool m_isEdit = false;
    int m_custNo = 0;
    MemberFinder m_findMember;


    QLineEdit *edtCustNo;
    QLineEdit *edtCustName;
    QLineEdit *edtDeposit;
    QLineEdit *edtRentpay;
    QDateEdit *dtpStart;
    QDateEdit *dtpEnd;
    QLineEdit *edtMiPay;
    QLineEdit *edtUsePoint;
    QLineEdit *edtCash;
    QLineEdit *edtCard;
    QLineEdit *edtEtc;
    QPushButton *btnRent;
    QPushButton *btnReturn;
    QPushButton *btnFind;
    QPushButton *btnCancel;
};
