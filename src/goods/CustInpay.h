#pragma once

// Payments on account: a member pays off a receivable (MISUPAY) in cash, by
// card, by other means or with bonus points. A payment is one TB_SALES row of
// kind "입금" without lines; storing it and editing it move the member's
// receivable and points in the same transaction.

#include "members/CustInfo.h"
#include "store/FbClient.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// One payment on account as the payment screen holds it.
struct CustPayment
{
    QString saleCode;     // SALECODE: drawn for the payment date before a new payment is stored
    int custNo = 0;       // SCUSTIDNO
    QDateTime payDateTime; // SDATETIME: payment date with the time of day of the store
    Money cashPay;        // SCASHPAY
    Money cardPay;        // SCARDPAY
    Money etcPay;         // SETCPAY
    Money usePoint;       // SUSEPOINT
    Money bonusPoint;     // SBONUSPOINT: points earned by the payment
    QString memo;         // SBIGO
    QString damdang;      // SDAMDANG: the operator storing it
    QDate lastOrdDate;    // the member's LASTORDER when the screen opened (not stored in the row)

    // The whole payment: cash + card + other + points.
    Money inpay() const { return cashPay + cardPay + etcPay + usePoint; }
    // The change of the receivable, stored as SMIPAY: −inpay().
    Money miPay() const { return -inpay(); }
};

// The points a payment earns: cash, card and other at the member's rates when
// the "포인트적립" option is ticked, else nothing; points used earn nothing.
Money paymentBonusPoint(const CustPayment &payment, const TCustInfo &cust, bool pointAdd);

class CustInpay
{
public:
    explicit CustInpay(const fb::Attachment &db);

    // The payment with that sales code; nothing when no payment row has it.
    // Throws fb::Error.
    std::optional<CustPayment> load(const QString &saleCode) const;

    // Stores a new payment (its saleCode already drawn) and lowers the
    // member's receivable by everything paid, the points by the points used
    // and raised by the points earned, LASTORDER forward to the payment date;
    // TOTAMOUNT and ORDCNT stay. One transaction, run again after an update
    // conflict on the member row; after a failure nothing is stored. Returns
    // the SALESIDNO. Throws fb::Error.
    int store(const CustPayment &payment) const;

    // Updates the stored payment of payment.saleCode (SSALEPAY and SITEMS
    // stay) and moves the member's totals by the differences to the row as it
    // was stored. False when no payment has that code (nothing changed).
    // Editing is for level 1: any other operator (by) gets NoRightError.
    // Throws fb::Error.
    // With the payment as the screen opened it (opened), a payment another
    // desk changed since stores nothing and throws fb::Error(changedText()).
    bool update(const CustPayment &payment, const TLogInInfo &by,
                const std::optional<CustPayment> &opened = std::nullopt) const;
    static QString changedText();

    // A balance carried over from another system (the member import): one
    // payment row of kind "입금" with the remark "이월" whose SMIPAY is the
    // owing and SBONUSPOINT the points, nothing paid; the member's MISUPAY and
    // BONUSPOINT rise by them, LASTORDER moves forward to the date. In the
    // caller's transaction, without committing; the code drawn already.
    // Deleting it is remove() as for any payment. Returns the SALESIDNO.
    static int storeCarriedOver(fb::Transaction &tr, const QString &saleCode, int custNo, Money owing, Money points,
                                const QDateTime &at, const QString &damdang, const QDate &lastOrdDate);
    static QString carriedOverRemark();

    // Deletes the payment (kind "입금") with that SALESIDNO and takes it off
    // the member's totals as stored at the moment of the delete: MISUPAY −
    // SMIPAY, BONUSPOINT − (SBONUSPOINT − SUSEPOINT). For level 1
    // (NoRightError); a payment no longer there throws fb::Error(goneText())
    // and nothing changes.
    void remove(int salesId, const TLogInInfo &by) const;
    static QString goneText();
    // Part of deleting a member: every payment of the member, in the caller's
    // transaction.
    static void removeAllOfMember(fb::Transaction &tr, int custNo);

private:
    const fb::Attachment &m_db;
};
