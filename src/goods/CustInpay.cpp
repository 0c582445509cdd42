/*
 * Writes payments on account as TB_SALES rows and moves the member's receivable and points along
 * with them. Storing, editing and deleting a single payment each touch the row and then hand
 * applyMemberTotals a change built from SaleFigures, in one transaction, so that row and totals
 * commit or fail together. An edit or a delete first reads the row under a lock and works from the
 * figures stored there, not from the screen's. Those three run in fb::committedWithRetry;
 * storeCarriedOver and removeAllOfMember work in the caller's transaction and leave the commit to
 * it.
 */
#include "goods/CustInpay.h"

#include "members/MemberTotals.h"
#include "members/PointRule.h"
#include "store/DateText.h"
#include "store/StorableAmount.h"

using namespace Qt::StringLiterals;

namespace {

// The SGJONG value of a payment. The reads below filter by it as well as by code or id, so a
// TB_SALES row of another kind counts as not found.
const QString kPaymentKind = u"입금"_s;

// The parts paid and the points earned; the owing a payment stores (SMIPAY)
// is minus the parts' sum, which is checked with them.
void checkAmounts(const CustPayment &p)
{
    requireStorablePayment({Money(), p.cashPay, p.cardPay, p.etcPay, p.usePoint, Money(), p.bonusPoint});
}

PaySplit splitOf(const CustPayment &p)
{
    PaySplit split;
    split.cash = p.cashPay;
    split.card = p.cardPay;
    split.etc = p.etcPay;
    split.usePoint = p.usePoint;
    return split;
}

// The payment's figures that the member's totals follow.
SaleFigures figuresOf(const CustPayment &p)
{
    // A new payment applies these figures whole; an edit sets them against the figures read back
    // from the row.
    return SaleFigures::payment(splitOf(p), p.bonusPoint);
}

// The columns a new payment and an edit both write.
void bindPayment(fb::Statement &st, const CustPayment &p)
{
    // The weekday is worked out from the same date, so an edit that moves the payment date
    // rewrites both columns together.
    st.set(u"SDATETIME"_s, toSeconds(p.payDateTime))
        .set(u"SYOIL"_s, WeekdayLetter(p.payDateTime.date()))
        .set(u"SCASHPAY"_s, p.cashPay.roundedToUnits())
        .set(u"SCARDPAY"_s, p.cardPay.roundedToUnits())
        .set(u"SETCPAY"_s, p.etcPay.roundedToUnits())
        .set(u"SUSEPOINT"_s, p.usePoint.roundedToUnits())
        .set(u"SMIPAY"_s, p.miPay().roundedToUnits())
        .set(u"SBONUSPOINT"_s, p.bonusPoint.roundedToUnits())
        .set(u"SBIGO"_s, p.memo)
        .set(u"SDAMDANG"_s, p.damdang);
}

} // namespace

// Neither store nor update calls this: they write bonusPoint as given, so the result has to be put
// into the payment beforehand.
Money paymentBonusPoint(const CustPayment &payment, const TCustInfo &cust, bool pointAdd)
{
    return saleBonusPoint(SaleKind::Payment, splitOf(payment), cust, pointAdd);
}

// Keeps only a reference, so the attachment must outlive this object.
CustInpay::CustInpay(const fb::Attachment &db) : m_db(db) {}

std::optional<CustPayment> CustInpay::load(const QString &saleCode) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT SALECODE, SCUSTIDNO, SDATETIME, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, "
                         "SBONUSPOINT, SBIGO, SDAMDANG FROM TB_SALES "
                         "WHERE SALECODE = :SALECODE AND SGJONG = :SGJONG"_s);
    st.set(u"SALECODE"_s, saleCode).set(u"SGJONG"_s, kPaymentKind);
    auto rs = st.query();
    if (!rs.next())
        return std::nullopt;
    // lastOrdDate stays a null date, as it belongs to the member and not to the row; update passes
    // it on as it stands, so it has to be filled in before an edit is stored.
    CustPayment p;
    p.saleCode = rs.value(u"SALECODE"_s).toText();
    p.custNo = rs.value(u"SCUSTIDNO"_s).toInt();
    p.payDateTime = rs.value(u"SDATETIME"_s).toDateTime();
    p.cashPay = rs.value(u"SCASHPAY"_s).toMoney();
    p.cardPay = rs.value(u"SCARDPAY"_s).toMoney();
    p.etcPay = rs.value(u"SETCPAY"_s).toMoney();
    p.usePoint = rs.value(u"SUSEPOINT"_s).toMoney();
    p.bonusPoint = rs.value(u"SBONUSPOINT"_s).toMoney();
    p.memo = rs.value(u"SBIGO"_s).toText();
    p.damdang = rs.value(u"SDAMDANG"_s).toText();
    rs.close();
    tr.commit();
    return p;
}

int CustInpay::store(const CustPayment &payment) const
{
    // load and update find a payment by its code alone, so one without a code could not be opened
    // again.
    if (payment.saleCode.isEmpty())
        throw fb::Error(u"TB_SALES: no sales code"_s);
    // Checked ahead of the transaction, so an amount that cannot be stored fails before the
    // database is touched.
    checkAmounts(payment);
    // A desk that stores a payment of a member while another desk stores a
    // document of the same member runs again after the update conflict.
    return fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // The body may run several times, so it writes only through tr and leaves the payment
        // untouched. A generator is not rolled back with its transaction, so a repeated attempt
        // draws a new SALESIDNO and leaves a gap.
        fb::Statement st(tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, "
                             "SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, "
                             "SDAMDANG, SITEMS) VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :SALECODE, :SCUSTIDNO, "
                             ":SGJONG, :SDATETIME, :SYOIL, 0, :SCASHPAY, :SCARDPAY, :SETCPAY, :SUSEPOINT, :SMIPAY, "
                             ":SBONUSPOINT, :SBIGO, :SDAMDANG, 0) RETURNING SALESIDNO"_s);
        st.set(u"SALECODE"_s, payment.saleCode)
            .set(u"SCUSTIDNO"_s, payment.custNo)
            .set(u"SGJONG"_s, kPaymentKind);
        bindPayment(st, payment);
        const auto row = st.executeReturning();
        if (!row || row->empty())
            throw fb::Error(u"TB_SALES: no id returned"_s);
        const int id = row->front().toInt();
        // A payment without a member (custNo 0) still gets its row, but there are no totals to
        // move. For a member, 30,000 in cash and 5,000 in points with 300 earned gives SMIPAY
        // −35,000: a receivable of 50,000 falls to 15,000, and the points change by 300 − 5,000 =
        // −4,700.
        if (payment.custNo >= 1) {
            applyMemberTotals(tr, payment.custNo,
                              newSaleChange(SaleKind::Payment, figuresOf(payment), payment.payDateTime.date(),
                                            payment.lastOrdDate));
        }
        return id;
    });
}

int CustInpay::storeCarriedOver(fb::Transaction &tr, const QString &saleCode, int custNo, Money owing, Money points,
                                const QDateTime &at, const QString &damdang, const QDate &lastOrdDate)
{
    if (saleCode.isEmpty())
        throw fb::Error(u"TB_SALES: no sales code"_s);
    // The owing is passed in its own place here, as there are no paid parts to derive it from. Its
    // sign is the reverse of a payment's: an owing of 20,000 is stored as SMIPAY 20,000 and raises
    // the receivable.
    requireStorablePayment({Money(), Money(), Money(), Money(), Money(), owing, points});
    fb::Statement st(tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, "
                         "SSALEPAY, SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, "
                         "SDAMDANG, SITEMS) VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :SALECODE, :SCUSTIDNO, "
                         ":SGJONG, :SDATETIME, :SYOIL, 0, 0, 0, 0, 0, :SMIPAY, :SBONUSPOINT, :SBIGO, :SDAMDANG, 0) "
                         "RETURNING SALESIDNO"_s);
    st.set(u"SALECODE"_s, saleCode)
        .set(u"SCUSTIDNO"_s, custNo)
        .set(u"SGJONG"_s, kPaymentKind)
        .set(u"SDATETIME"_s, toSeconds(at))
        .set(u"SYOIL"_s, WeekdayLetter(at.date()))
        .set(u"SMIPAY"_s, owing.roundedToUnits())
        .set(u"SBONUSPOINT"_s, points.roundedToUnits())
        .set(u"SBIGO"_s, carriedOverRemark())
        .set(u"SDAMDANG"_s, damdang);
    const auto row = st.executeReturning();
    if (!row || row->empty())
        throw fb::Error(u"TB_SALES: no id returned"_s);
    // Filled by hand because nothing was paid; the points used and the sale amount keep their
    // defaults.
    SaleFigures figures;
    figures.unpaid = owing;
    figures.earned = points;
    // Runs without the custNo test that store makes, so the caller must pass an existing member.
    applyMemberTotals(tr, custNo, newSaleChange(SaleKind::Payment, figures, at.date(), lastOrdDate));
    return row->front().toInt();
}

QString CustInpay::carriedOverRemark()
{
    return u"이월"_s;
}

QString CustInpay::changedText()
{
    // Tells the operator that this payment was edited elsewhere and has to be opened again.
    return u"다른 곳에서 이 입금 내역을 수정했습니다.\r\n\r\n내역을 다시 열어 확인하세요."_s;
}

bool CustInpay::update(const CustPayment &payment, const TLogInInfo &by, const std::optional<CustPayment> &opened) const
{
    requireLevel1(by);
    checkAmounts(payment);
    return fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // The differences are taken to the row as it is stored now, so that
        // the member's totals stay the sums of the stored rows.
        fb::Statement read(tr, u"SELECT SCUSTIDNO, SMIPAY, SBONUSPOINT, SUSEPOINT, SCASHPAY, SCARDPAY, SETCPAY, SBIGO "
                               "FROM TB_SALES WHERE SALECODE = :SALECODE AND SGJONG = :SGJONG WITH LOCK"_s);
        // The lock lasts until the transaction ends, so no other desk can change the row between
        // this read and the UPDATE.
        read.set(u"SALECODE"_s, payment.saleCode).set(u"SGJONG"_s, kPaymentKind);
        auto rs = read.query();
        if (!rs.next())
            return false;
        // The member comes from the row, not from payment.custNo: the UPDATE leaves SCUSTIDNO
        // alone, so the totals to move are those of the member the row belongs to.
        const qint64 custNo = rs.value(0).toInt64();
        SaleFigures stored;
        stored.unpaid = rs.value(1).toMoney();
        stored.earned = rs.value(2).toMoney();
        stored.used = rs.value(3).toMoney();
        // Compares the paid parts, the points and the memo; a different date or operator alone
        // does not count as a change. Without an opened payment there is nothing to compare and
        // the edit goes ahead.
        const bool unchanged = !opened
                               || (rs.value(4).toMoney() == opened->cashPay && rs.value(5).toMoney() == opened->cardPay
                                   && rs.value(6).toMoney() == opened->etcPay && stored.used == opened->usePoint
                                   && stored.earned == opened->bonusPoint && rs.value(7).toText() == opened->memo);
        rs.close();
        if (!unchanged)
            throw fb::Error(changedText());

        fb::Statement st(tr, u"UPDATE TB_SALES SET SDATETIME = :SDATETIME, SYOIL = :SYOIL, SCASHPAY = :SCASHPAY, "
                             "SCARDPAY = :SCARDPAY, SETCPAY = :SETCPAY, SUSEPOINT = :SUSEPOINT, SMIPAY = :SMIPAY, "
                             "SBONUSPOINT = :SBONUSPOINT, SBIGO = :SBIGO, SDAMDANG = :SDAMDANG "
                             "WHERE SALECODE = :SALECODE AND SGJONG = :SGJONG"_s);
        bindPayment(st, payment);
        st.set(u"SALECODE"_s, payment.saleCode).set(u"SGJONG"_s, kPaymentKind);
        st.execute();
        if (custNo >= 1) {
            // Only the difference moves: cash of 10,000 edited to 12,000 takes SMIPAY from −10,000
            // to −12,000, and the receivable falls by 2,000 more.
            applyMemberTotals(tr, custNo,
                              editSaleChange(SaleKind::Payment, stored, figuresOf(payment),
                                             payment.payDateTime.date(), payment.lastOrdDate));
        }
        return true;
    });
}

void CustInpay::remove(int salesId, const TLogInInfo &by) const
{
    requireLevel1(by);
    fb::committedWithRetry(m_db, [&](fb::Transaction &tr) {
        // COALESCE turns a missing member into 0, which skips the totals below.
        fb::Statement read(tr, u"SELECT COALESCE(SCUSTIDNO, 0), SMIPAY, SBONUSPOINT, SUSEPOINT, SSALEPAY, SITEMS "
                               "FROM TB_SALES WHERE SALESIDNO = :ID AND SGJONG = :SGJONG WITH LOCK"_s);
        read.set(u"ID"_s, salesId).set(u"SGJONG"_s, kPaymentKind);
        auto rs = read.query();
        if (!rs.next())
            throw fb::Error(goneText());
        const int custNo = rs.value(0).toInt();
        // The figures must be read before the DELETE, since they are what is taken back: SMIPAY
        // −35,000 with 300 earned and 5,000 used raises the receivable by 35,000 and the points by
        // 4,700.
        SaleFigures stored;
        stored.unpaid = rs.value(1).toMoney();
        stored.earned = rs.value(2).toMoney();
        stored.used = rs.value(3).toMoney();
        stored.saleAmount = rs.value(4).toMoney();
        const int items = rs.value(5).toInt();
        rs.close();
        // The id alone is enough here, as the locked read has already confirmed the kind.
        fb::Statement del(tr, u"DELETE FROM TB_SALES WHERE SALESIDNO = :ID"_s);
        del.set(u"ID"_s, salesId);
        del.execute();
        // A payment carries no sale amount and no lines: only MISUPAY and the points move.
        if (custNo >= 1)
            applyMemberTotals(tr, custNo, deleteSaleChange(SaleKind::Goods, stored, items));
    });
}

QString CustInpay::goneText()
{
    // Says that the payment was not found because it was deleted elsewhere.
    return u"입금 내역을 찾을 수 없습니다. 다른 곳에서 삭제되었습니다."_s;
}

// Leaves MISUPAY and the points as they are, which fits only because the member goes too; for a
// member who stays, the totals would no longer match the rows. The operator's level is not checked
// here, so that is up to the caller.
void CustInpay::removeAllOfMember(fb::Transaction &tr, int custNo)
{
    fb::Statement del(tr, u"DELETE FROM TB_SALES WHERE SCUSTIDNO = :CUST AND SGJONG = :SGJONG"_s);
    del.set(u"CUST"_s, custNo).set(u"SGJONG"_s, kPaymentKind);
    del.execute();
}
