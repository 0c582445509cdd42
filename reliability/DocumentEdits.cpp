// The desk's edits and deletes of stored documents, as the kind's screen
// opens, changes and stores or deletes them; another desk may have got there
// first.

#include "Desk.h"

#include "DeskParts.h"
#include "devices/VisitRules.h"
#include "devices/VisitStore.h"
#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "goods/Purchases.h"
#include "goods/SaleRules.h"
#include "goods/Suppliers.h"
#include "lockers/LockerCodes.h"
#include "lockers/Lockers.h"
#include "members/CustGroups.h"
#include "office/AccountTitles.h"
#include "office/CashBook.h"
#include "programs/ProgramPauseRefund.h"
#include "programs/ProgramRules.h"
#include "programs/ProgramSales.h"
#include "store/AppPaths.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <QUrl>

using namespace Qt::StringLiterals;
using desk::shownRental;
using desk::units;

namespace {

// The texts a service throws when another desk deleted or changed the
// document the screen opened.
bool isGoneText(const QString &text)
{
    // Built on the first call and kept. contains() compares whole strings, so a text with anything
    // added to it is not recognised and act() passes that error on.
    static const QStringList gone = {
        ProgramSales::goneText(), ProgramPauseRefund::goneText(), GoodsSales::goneText(), CustInpay::goneText(),
        Lockers::rentalGoneText(), CashBook::goneText(), VisitStore::goneText(), Purchases::goneText()};
    return gone.contains(text);
}

bool isChangedText(const QString &text)
{
    // Lockers is absent because a changed rental arrives as LockerChangedError, which act()
    // catches by type.
    static const QStringList changed = {ProgramSales::changedText(), ProgramPauseRefund::changedText(),
                                        GoodsSales::changedText(), CustInpay::changedText(),
                                        Purchases::changedText(), CashBook::changedText()};
    return changed.contains(text);
}

} // namespace

// The stored document as the kind's screen holds it after opening it.
struct OpenedDocument
{
    DocKind kind = DocKind::ProgramSale;
    DocAction action = DocAction::Edit;
    // Which part of the key counts depends on the kind: goods sales, payments and purchases are
    // loaded by code, the others by id. Deleting a goods sale or a payment uses the id, so their
    // keys need both.
    DocumentKey key;
    // Filled for program sales, goods sales and payments. open() throws if the member cannot be
    // read, so actOne() may use it there without a test.
    std::optional<TCustInfo> cust;
    std::optional<ProgramSaleRecord> programSale;
    // Set just for an edit of a PauseRefund, and its presence sends actOne() to the refund screen
    // instead of the sale screen.
    std::optional<ProgramSaleRow> refunded;
    std::optional<GoodsSaleRecord> goodsSale;
    std::optional<CustPayment> payment;
    // Stays empty for a delete, which needs no more than the rental's id.
    std::optional<LockerRental> locker;
    std::optional<PurchaseRecord> purchase;
    std::optional<CashEntry> cash;
};

// --- Edits and deletes of stored documents -------------------------------------------

// The change of the rental dialog: a month longer, a higher rent, more owing.
LockerRentalEntry DocumentDesk::longerRental(const LockerRental &opened)
{
    LockerRentalEntry e = shownRental(opened);
    e.end = e.end.addMonths(1);
    e.rent = e.rent + units(amount(1000, 5000));
    e.miPay = e.miPay + units(amount(0, 1000));
    // Card, points and other payments stay as they were and cash takes the rest. If the rent goes
    // up by 3000 and the owing by 500, cash goes up by 2500. The rent rises by at least 1000 and
    // the owing by at most 1000, so a balanced rental never loses cash.
    e.cash = e.rent - e.usePoint - e.miPay - e.card - e.etc;
    return e;
}

// A figure of this desk's own that an edit adds, so that two desks' edits of
// one document never store the same amounts.
qint64 DocumentDesk::editStep()
{
    // The hundreds mark the desk and the thousands are random: desk 0 draws 100, 1100 up to 9100,
    // desk 1 draws 200 up to 9200. The figures of two desks stay apart for desk numbers 0 to 9.
    return 100 * (m_deskNo + 1) + amount(0, 9000, 1000);
}

QDateTime DocumentDesk::editedAt(const QDateTime &stored) const
{
    // An edit keeps the document on its stored date and moves just the time of day.
    return QDateTime(stored.date(), m_dm.clock().now().time());
}

std::shared_ptr<OpenedDocument> DocumentDesk::open(DocKind kind, DocAction action, const DocumentKey &key)
{
    // A null result means that the document is no longer there to open, which actOnAny() counts as
    // Gone. Errors are thrown instead.
    auto o = std::make_shared<OpenedDocument>();
    o->kind = kind;
    o->action = action;
    o->key = key;
    switch (kind) {
    case DocKind::ProgramSale:
    case DocKind::PauseRefund:
        // An edit works on the refund, so the refunded row is loaded. A delete removes the whole
        // sale and takes the same path as a program sale.
        if (kind == DocKind::PauseRefund && action == DocAction::Edit) {
            o->refunded = ProgramPauseRefund(m_db).load(key.id);
            if (!o->refunded)
                return nullptr;
        } else {
            o->programSale = ProgramSales(m_db).load(key.id);
            if (!o->programSale)
                return nullptr;
            o->cust = CustGroups(m_db).readCustInfo(o->programSale->custNo, CustInfoFor::ProgramSale);
        }
        break;
    case DocKind::GoodsSale:
        o->goodsSale = GoodsSales(m_db).load(key.code);
        if (!o->goodsSale)
            return nullptr;
        o->cust = CustGroups(m_db).readCustInfo(o->goodsSale->custNo, CustInfoFor::GoodsSaleOrPayment);
        break;
    case DocKind::Payment:
        o->payment = CustInpay(m_db).load(key.code);
        if (!o->payment)
            return nullptr;
        o->cust = CustGroups(m_db).readCustInfo(o->payment->custNo, CustInfoFor::GoodsSaleOrPayment);
        break;
    case DocKind::Locker:
        // A returned rental is deleted from the member's history list by its id.
        if (action != DocAction::Delete) {
            // Here the key's id is the locker's number, whereas for a delete it is the id of the
            // rental.
            o->locker = Lockers(m_db).load(m_f.lockerKind, key.id);
            // A locker that exists but is free again has no rental to change or give back, so it
            // counts as gone too.
            if (!o->locker || !o->locker->used)
                return nullptr;
        }
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        o->purchase = Purchases(m_db).load(key.code);
        if (!o->purchase)
            return nullptr;
        break;
    case DocKind::CashBook: {
        // The row of the cash book's list that the change dialog opens.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT ACTGJIDNO, ACTDATETIME, ACTINPAY, ACTOUTPAY, ACTBIGO FROM TB_ACCOUNT "
                             "WHERE ACTIDNO = :id"_s);
        const auto row = st.set(u"id"_s, key.id).executeReturning();
        // The read ends here, so no transaction of this desk stays open while it thinks over the
        // entry.
        tr.commit();
        if (!row)
            return nullptr;
        CashEntry e;
        e.id = key.id;
        // The positions follow the column order of the SELECT above, so both must be changed
        // together.
        e.titleId = row->at(0).toInt();
        e.at = row->at(1).toDateTime();
        e.income = row->at(2).toMoney();
        e.expense = row->at(3).toMoney();
        e.remark = row->at(4).toText();
        o->cash = e;
        break;
    }
    case DocKind::Visit:
        // Nothing is loaded, as a visit is deleted by its id alone.
        break;
    }
    // The document was found but its member was not. This is an error of the run and not a contest
    // between desks, so it is thrown rather than reported as Gone.
    if ((o->programSale || o->goodsSale || o->payment) && !o->cust)
        throw fb::Error(u"%1 %2: its member is gone"_s.arg(kindName(kind)).arg(key.id));
    return o;
}

ActOutcome DocumentDesk::act(const OpenedDocument &opened)
{
    // Stands unless the store refuses. Refusals that a contest between desks can cause become
    // outcomes, and an error of another sort is thrown on without being counted.
    ActOutcome outcome = ActOutcome::Stood;
    try {
        outcome = actOne(opened);
    } catch (const LockerChangedError &) {
        outcome = ActOutcome::Changed;
    } catch (const fb::Error &e) {
        if (e.isLockConflict())
            outcome = ActOutcome::Conflict;
        else if (isGoneText(e.text()))
            outcome = ActOutcome::Gone;
        else if (isChangedText(e.text()))
            outcome = ActOutcome::Changed;
        else if (e.text().contains(u"cannot update erased record"_s))
            outcome = ActOutcome::EngineText;
        else
            throw;
    }
    // One counter for each mix of kind, action and outcome. Edits and deletes are counted here
    // alone and add nothing to the members' expected totals.
    ++m_report.acts[u"%1 %2 %3"_s.arg(kindName(opened.kind), actionName(opened.action), outcomeName(outcome))];
    return outcome;
}

ActOutcome DocumentDesk::actOne(const OpenedDocument &o)
{
    const TLogInInfo by = deskOperator();
    // False does not always mean delete: for a locker there is a third action, giving back.
    const bool edit = o.action == DocAction::Edit;
    switch (o.kind) {
    case DocKind::ProgramSale:
    case DocKind::PauseRefund:
        if (o.refunded) {
            // The refund screen on a refunded sale: a higher refund, or the
            // refund taken back once it is large.
            RefundRecord r;
            r.isEdit = true;
            r.SALESCODE = o.key.id;
            // The refund as opened goes along with the new one, so that the store has both the old
            // and the new figure.
            r.orgrefundPay = o.refunded->refundPay;
            ProgramPauseRefund screen(m_db);
            // New refunds are 20000 at most, so a refund from pauseAndRefund() is raised at least
            // once before it is taken back. One of 19000 raised by 2100 becomes 21100, and the
            // next edit cancels it.
            if (r.orgrefundPay > units(20000)) {
                screen.cancelRefund(r, m_f.day, u"환불취소"_s, by);
            } else {
                r.refundPay = r.orgrefundPay + units(editStep());
                screen.applyRefund(r, m_f.day, u"환불수정"_s, by);
            }
        } else if (edit) {
            // The sale screen on a stored sale: a dearer program, the
            // difference paid in cash.
            const ProgramSaleRecord &sale = *o.programSale;
            ProgramSaleEntry e;
            // The sale's id is not passed to the store separately, so the pay info taken from the
            // stored sale is what ties this entry to it. It must come before applySplitPayment()
            // fills in the new figures.
            e.pay = editPayInfo(sale);
            const Money price = sale.salePay + units(editStep());
            SplitPayment split;
            split.usePoint = sale.usePoint;
            split.card = sale.cardPay;
            split.etc = sale.etcPay;
            split.miPay = sale.miPay;
            // The other parts keep their stored values, so the whole rise lands in cash. A sale of
            // 50000 with 37700 in cash raised by 1100 becomes 51100 with 38800 in cash.
            split.cash = price - split.usePoint - split.card - split.etc - split.miPay;
            applySplitPayment(e.pay, split, price, *o.cust);
            e.custNo = sale.custNo;
            e.lastOrdDate = o.cust->LastOrdDate;
            e.saleDateTime = editedAt(sale.saleDateTime);
            e.startDate = sale.startDate;
            e.endDate = sale.endDate;
            e.startTime = sale.startTime;
            e.endTime = sale.endTime;
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            ProgramSales(m_db).store(e, by);
        } else {
            ProgramSales(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::GoodsSale:
        if (edit) {
            // One more of the first line, the difference paid in cash.
            const GoodsSaleRecord &sale = *o.goodsSale;
            GoodsSaleEntry e;
            e.pay = editPayInfo(sale);
            e.lines = basketOf(sale);
            // Tested before first() below, which must not be called on an empty list.
            if (e.lines.isEmpty())
                throw fb::Error(u"goods sale %1 has no lines"_s.arg(sale.code));
            // The added quantity depends on the desk, 1 for desk 0 and 3 for desk 2, so two desks
            // editing the same sale store different baskets.
            e.lines.first().qty += 1 + m_deskNo;
            const Money total = saleTotal(e.lines);
            SplitPayment split;
            split.usePoint = sale.usePoint;
            split.card = sale.cardPay;
            split.etc = sale.etcPay;
            split.miPay = sale.miPay;
            split.cash = total - split.usePoint - split.card - split.etc - split.miPay;
            applyGoodsSplitPayment(e.pay, split, total, *o.cust);
            e.custNo = sale.custNo;
            e.lastOrdDate = o.cust->LastOrdDate;
            e.saleDateTime = editedAt(sale.saleDateTime);
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            GoodsSales(m_db).update(e, by);
        } else {
            GoodsSales(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::Payment:
        if (edit) {
            CustPayment p = *o.payment;
            p.cashPay = p.cashPay + units(editStep());
            // The points earned depend on the amounts, so they are worked out again after the cash
            // has been raised.
            p.bonusPoint = paymentBonusPoint(p, *o.cust, true);
            p.payDateTime = editedAt(p.payDateTime);
            p.lastOrdDate = o.cust->LastOrdDate;
            p.damdang = by.FUserName;
            // This update can also report a missing payment by returning false instead of
            // throwing, so the result is turned into Gone here. The payment as opened is passed
            // along beside the edited copy.
            if (!CustInpay(m_db).update(p, by, *o.payment))
                return ActOutcome::Gone;
        } else {
            CustInpay(m_db).remove(o.key.id, by);
        }
        break;
    case DocKind::Locker:
        // Must be tested first, because o.locker is empty for a delete and the two branches below
        // read it.
        if (o.action == DocAction::Delete)
            Lockers(m_db).removeRental(o.key.id, by);
        else if (edit)
            Lockers(m_db).change(*o.locker, longerRental(*o.locker));
        else
            Lockers(m_db).giveBack(*o.locker, shownRental(*o.locker), m_dm.clock().now());
        break;
    case DocKind::Purchase:
    case DocKind::SupplierPayment:
        if (edit) {
            const PurchaseRecord &r = *o.purchase;
            PurchaseEntry e;
            e.code = r.code;
            e.companyId = r.companyId;
            e.at = editedAt(r.at);
            e.paid = r.paid + units(editStep());
            e.memo = u"수정"_s;
            e.damdang = by.FUserName;
            e.lines = r.lines;
            // A supplier payment has no lines, so there just the paid amount goes up.
            if (!e.lines.isEmpty())
                e.lines.first().qty += 1 + m_deskNo;
            // The record as opened goes with the edit, beside the new entry.
            Purchases(m_db).update(by, e, o.purchase);
        } else {
            Purchases(m_db).remove(by, o.key.code);
        }
        break;
    case DocKind::CashBook:
        if (edit) {
            CashEntry e = *o.cash;
            e.income = e.income + units(editStep());
            CashBook(m_db).update(by, e, *o.cash);
        } else {
            // The hook is optional and runs before the removal, so it is also called for a delete
            // that is then refused.
            if (m_beforeDelete)
                m_beforeDelete(o.kind, o.key.part);
            CashBook(m_db).remove(by, o.key.id);
        }
        break;
    case DocKind::Visit:
        if (m_beforeDelete)
            m_beforeDelete(o.kind, o.key.part);
        VisitStore(m_db).remove(o.key.id, by);
        break;
    }
    // Reached when no store threw, which is what Stood means.
    return ActOutcome::Stood;
}

bool DocumentDesk::actOnAny(DocKind kind, DocAction action)
{
    // False tells the caller that there was nothing to act on. A document that vanished after
    // being listed still gives true, because the attempt was made and counted.
    const QList<DocumentKey> keys = documentsFor(m_db, kind, action, m_f);
    if (keys.isEmpty())
        return false;
    const DocumentKey key = keys[int(m_random.bounded(quint32(keys.size())))];
    const std::shared_ptr<OpenedDocument> opened = open(kind, action, key);
    if (!opened) {
        // Counted here because act(), which does the counting otherwise, is not called for a
        // document that could not be opened.
        ++m_report.acts[u"%1 %2 %3"_s.arg(kindName(kind), actionName(action), outcomeName(ActOutcome::Gone))];
        return true;
    }
    // The pause comes after opening and before storing, so another desk can change or delete the
    // document in between.
    think();
    act(*opened);
    return true;
}
