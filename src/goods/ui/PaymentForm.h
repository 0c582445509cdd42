#pragma once

// The form of a payment screen: a date, the amounts paid, a memo, "적용" and
// "취소", and the ticks under them that pomispt.ini keeps. The payment on
// account (TFrmCustInpay, a member pays off a receivable) and the supplier
// payment (TFrmCompanyOutpay, the centre pays a supplier) are this form with
// their party: the setup names the fields and ticks, and the screen stores
// the payment with its own service (storePayment).
//
// Enter and Down move to the next field, Up to the one before; an amount
// leaves its field in the form "12,345", negative "(12,345)". A new payment
// is dated today, an edited one keeps the moment it was stored at unless its
// day is changed (DocumentDate). "적용" stores at once, and finished() says
// whether the owner closes too (the tick marked closesOwner).

#include "goods/ui/EmbeddedSale.h"
#include "store/AppSettings.h"
#include "store/DocumentDate.h"
#include "store/FbError.h"
#include "store/Money.h"

#include <QList>
#include <QString>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TDm;

struct PaymentField
{
    QString caption; // the label in the form
    QString name;    // the object name
};

struct PaymentOption
{
    QString caption;
    QString name;
    QString section;          // [section] ENABLED in pomispt.ini
    bool IniOptions::*value;  // what IniOptions reads from there
    bool closesOwner = false; // ticked: the owner closes after the payment
};

struct PaymentFormSetup
{
    QString title;                // window title and caption
    PaymentField date;            // the payment day
    QList<PaymentField> amounts;  // in the order of the form; the first has the cursor
    QList<PaymentOption> options; // in a row under the buttons
};

class PaymentForm : public EmbeddedSale
{
    Q_OBJECT

public:
    ~PaymentForm() override;

    bool isEdit() const { return m_isEdit; }

    // The amount as the fields show it: "12,345", negative "(12,345)".
    static QString amountText(Money amount);
    // Reads what amountText() writes, plain numbers and "-1,234" too; nullopt for anything else.
    static std::optional<Money> amountOf(const QString &text);
    // The field's text in amountText's format, when it gives an amount.
    static void showInFormat(QLineEdit *edit);

public slots:
    void btnApplyClick();
    void btnCancelClick();

protected:
    PaymentForm(TDm &dm, const PaymentFormSetup &setup, QWidget *parent);

    // Stores the payment of the fields with the party's service, the code
    // drawn first for a new one; false when nothing was stored (the operator
    // has been told why).
    virtual bool storePayment() = 0;

    // A new payment dated today.
    void showNew();
    // The stored payment being edited: its code, day and memo; the amounts
    // with showAmount().
    void showStored(const QString &code, const QDate &day, const QString &memo);
    // Reads a stored payment for an edit; the error of a failed read is shown.
    template <class Load>
    auto readStored(Load load) -> decltype(load())
    {
        try {
            return load();
        } catch (const fb::Error &e) {
            showReadError(e);
            return std::nullopt;
        }
    }

    const QString &code() const { return m_code; }
    QDateTime savingMoment() const;
    Money amount(int index) const;
    void showAmount(int index, Money amount);
    QString memo() const;
    QCheckBox *option(int index) const { return m_options.at(index); }
    // Warns about the first amount a payment cannot store and puts the cursor
    // there; true when one was refused.
    bool refuseUnstorableAmounts();

    void firstShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TDm &m_dm;

private:
    void showReadError(const fb::Error &e);
    void finish(SaleFinish how);
    void readOptions();
    void writeOptions();

    PaymentFormSetup m_setup;
    bool m_isEdit = false;
    QString m_code;
    bool m_optionsRead = false;
    bool m_finished = false;

    QDateEdit *m_date;
    DocumentDate m_payDay; // what m_date was filled with
    QList<QLineEdit *> m_amounts;
    QLineEdit *edtMemo;
    QPushButton *btnApply;
    QPushButton *btnCancel;
    QList<QCheckBox *> m_options;
};
