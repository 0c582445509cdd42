// The desk's new documents, one of each kind as its screen saves it.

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

// Copies the rental field by field, with the stored rentpay becoming the entry's rent. A give back
// passes the result on unchanged, and longerRental() starts from it, so a field left out here
// would reach the store as a default value instead of what the dialog showed.
LockerRentalEntry desk::shownRental(const LockerRental &opened)
{
    LockerRentalEntry shown;
    shown.custId = opened.custId;
    shown.start = opened.start;
    shown.end = opened.end;
    shown.deposit = opened.deposit;
    shown.rent = opened.rentpay;
    shown.cash = opened.cash;
    shown.card = opened.card;
    shown.etc = opened.etc;
    shown.usePoint = opened.usePoint;
    shown.miPay = opened.miPay;
    return shown;
}

DocumentDesk::DocumentDesk(TDm &dm, const Fixture &fixture, quint32 seed, int deskNo)
    : m_dm(dm), m_db(dm.Database()), m_f(fixture), m_random(seed), m_deskNo(deskNo)
{
    // Each visit gets a second of its own: a desk starts after the last visit
    // stored (a crashed desk's included) and clear of the other desks.
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // MAX over no rows still returns one row holding NULL, which is why the value is tested with
    // isNull() as well as the row itself.
    fb::Statement st(tr, u"SELECT MAX(PUDATETIME) FROM TB_PROGUSED WHERE PUCUSTIDNO = :c"_s);
    const auto row = st.set(u"c"_s, m_f.visitMember).executeReturning();
    const QDateTime start = m_f.day.startOfDay();
    // Desk numbers are 200000 seconds apart, a little over two of the 86000-second days used here.
    // Desk 1 starts at second 200000, which visit() turns into day 2 after the fixture's day at
    // 07:46:40.
    qint64 second = qint64(deskNo) * 200000;
    if (row && !row->at(0).isNull()) {
        const QDateTime last = row->at(0).toDateTime();
        // The inverse of the split in visit(): whole days times 86000 plus the second of the day.
        // Both places must use the same day length, or a restarted desk would land on seconds
        // already stored.
        const qint64 lastSecond = (start.daysTo(last) * 86000) + last.time().msecsSinceStartOfDay() / 1000;
        // The later of the two wins: the desk's own starting point on a fresh database, or the
        // second after the last stored visit.
        second = std::max(second, lastSecond + 1);
    }
    m_visitSecond = second;
    tr.commit();
}

int DocumentDesk::anyMember()
{
    // bounded() excludes its upper bound, so the index stays inside the list. The fixture must
    // have at least one member.
    return m_f.members[int(m_random.bounded(quint32(m_f.members.size())))];
}

qint64 DocumentDesk::amount(qint64 from, qint64 to, qint64 step)
{
    // Draws a step count and scales it, so both ends can come up when the range is a multiple of
    // the step. With 0, 9000 and 1000 the bound is 9000 / 1000 + 1 = 10, the draw is 0 to 9 and
    // the result is 0 to 9000 in thousands.
    return from + qint64(m_random.bounded(quint32((to - from) / step + 1))) * step;
}

void DocumentDesk::think()
{
    // The pause lies between reading a document and storing it, which gives other desks time to
    // change the same rows. The + 1 makes m_thinkMs itself a possible pause, and zero turns pauses
    // off.
    if (m_thinkMs > 0)
        QThread::msleep(ulong(m_random.bounded(quint32(m_thinkMs) + 1)));
}

QDateTime DocumentDesk::now() const
{
    // The date is the fixture's day and just the time of day comes from the clock, so a run that
    // passes midnight still books on the same day.
    return QDateTime(m_f.day, m_dm.clock().now().time());
}

void DocumentDesk::save(DocKind kind)
{
    try {
        saveOne(kind);
    } catch (const fb::Error &e) {
        // A lock conflict is an expected result of several desks working at once and is counted as
        // refused. Other errors go up to the caller. The report's figures are added after a store
        // returns, so a refused store leaves no expected change behind.
        if (!e.isLockConflict())
            throw;
        ++m_report.refused[kindName(kind)];
    }
}

void DocumentDesk::saveOne(DocKind kind)
{
    switch (kind) {
    case DocKind::ProgramSale:
        programSale(anyMember());
        break;
    case DocKind::PauseRefund:
        pauseAndRefund();
        break;
    case DocKind::GoodsSale:
        goodsSale();
        break;
    case DocKind::Payment:
        payment();
        break;
    case DocKind::Locker:
        lockerStep();
        break;
    case DocKind::Purchase:
        purchase(true);
        break;
    case DocKind::SupplierPayment:
        purchase(false);
        break;
    case DocKind::CashBook:
        cashBook();
        break;
    case DocKind::Visit:
        visit();
        break;
    }
}

// The program sale screen: the program's price split over points used, card,
// cash and an unpaid part, points earned by the group's rates.
int DocumentDesk::programSale(int custNo)
{
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::ProgramSale);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    // The lowest price is 30000, while points, card and the unpaid part come to 25500 at most. The
    // cash worked out below is therefore at least 4500 and the parts add up to the price exactly.
    const qint64 price = amount(30000, 90000);
    SplitPayment split;
    split.usePoint = units(amount(0, 500));
    split.card = units(amount(0, 20000));
    split.miPay = units(amount(0, 5000));
    split.cash = units(price) - split.usePoint - split.card - split.miPay;
    ProgramSaleEntry e;
    e.pay.programcode = m_f.program;
    applySplitPayment(e.pay, split, units(price), *cust);
    e.custNo = custNo;
    e.lastOrdDate = cust->LastOrdDate;
    e.saleDateTime = now();
    e.startDate = m_f.day;
    // One month with both ends counted: a start on 15 March ends on 14 April.
    e.endDate = m_f.day.addMonths(1).addDays(-1);
    e.memo = u"신뢰성"_s;
    e.damdang = deskOperator().FUserName;
    think();
    const int id = ProgramSales(m_db).store(e, deskOperator());
    // Booked from the same pay info that was stored and with the last order date read before the
    // store, because the sale itself may move that date on.
    m_report.members[custNo].add(programSaleChange(e.pay, e.saleDateTime.date(), e.lastOrdDate));
    ++m_report.documents[kindName(DocKind::ProgramSale)];
    return id;
}

// A sale, then its pause on the pause screen, then its refund on the refund
// screen: three stores, each a document of its own.
void DocumentDesk::pauseAndRefund()
{
    const int custNo = anyMember();
    // This sale is stored, booked and counted by programSale() on its own. If the pause or the
    // refund then meets a lock conflict, the sale stays in the report and save() counts a refused
    // PauseRefund.
    const int id = programSale(custNo);
    ProgramPauseRefund screens(m_db);
    PauseEntry pause;
    pause.paused = true;
    pause.pauseStart = m_f.day.addDays(3);
    pause.pauseEnd = m_f.day.addDays(9);
    // Both end days count: day 3 to day 9 is 9 - 3 + 1 = 7 days.
    pause.pauseDays = 7;
    pause.memo = u"보류"_s;
    screens.applyPause(id, pause);
    RefundRecord refund;
    // At most 20000, below the lowest program price of 30000, so the refund stays smaller than the
    // sale. orgrefundPay is not set, since this sale has had no refund before.
    refund.refundPay = units(amount(1000, 20000));
    refund.SALESCODE = id;
    screens.applyRefund(refund, m_f.day, u"환불"_s, deskOperator());
    m_report.members[custNo].add(refundChange(refund.orgrefundPay, refund.refundPay));
    ++m_report.documents[kindName(DocKind::PauseRefund)];
}

// The goods sale screen: a basket of one to three goods at the member's
// price, paid in parts; the code drawn first.
void DocumentDesk::goodsSale()
{
    const int custNo = anyMember();
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::GoodsSaleOrPayment);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    GoodsSaleEntry e;
    // One to three lines, taken from the front of the goods list, so the fixture needs at least
    // three goods.
    const int lines = 1 + int(m_random.bounded(3u));
    const GoodsSales sales(m_db);
    for (int i = 0; i < lines; ++i) {
        // The search uses the member's price type, so the row found carries the prices that
        // goodsLinePrice() then chooses from. The barcode is the letter R followed by the goods
        // number.
        const QList<SaleGoodsRow> rows = sales.findByBarcode(u"R%1"_s.arg(m_f.goods[i]), cust->DangaType);
        if (rows.isEmpty())
            throw fb::Error(u"goods %1 not found"_s.arg(m_f.goods[i]));
        GoodsSaleLine line{rows.front().id, rows.front().name, rows.front().standard,
                           goodsLinePrice(rows.front().prices, *cust), 1 + int(m_random.bounded(4u))};
        addToBasket(e.lines, line);
    }
    const Money total = saleTotal(e.lines);
    SplitPayment split;
    split.usePoint = units(amount(0, 300));
    split.card = units(amount(0, 1000));
    split.miPay = units(amount(0, 1000));
    // Cash takes what the other parts leave, so the split adds up to the basket's total.
    split.cash = total - split.usePoint - split.card - split.miPay;
    applyGoodsSplitPayment(e.pay, split, total, *cust);
    e.custNo = custNo;
    e.lastOrdDate = cust->LastOrdDate;
    e.saleDateTime = now();
    e.damdang = deskOperator().FUserName;
    e.pay.SALESCODE = m_dm.CreateSalesCode(m_f.day);
    // An empty code means that none could be drawn. The sale is dropped before anything is stored
    // and counted as a code failure, not as a refused document.
    if (e.pay.SALESCODE.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    sales.store(e);
    // The code is listed after the store has returned, so a code drawn for a sale that was then
    // refused does not appear among the stored ones.
    m_report.salesCodes << e.pay.SALESCODE;
    m_report.members[custNo].add(goodsSaleChange(e.pay, e.saleDateTime.date(), e.lastOrdDate));
    ++m_report.documents[kindName(DocKind::GoodsSale)];
}

// The payment on account: cash, card and points used, points earned with
// "포인트적립" ticked.
void DocumentDesk::payment()
{
    const int custNo = anyMember();
    const std::optional<TCustInfo> cust = CustGroups(m_db).readCustInfo(custNo, CustInfoFor::GoodsSaleOrPayment);
    if (!cust)
        throw fb::Error(u"member %1 not found"_s.arg(custNo));
    CustPayment p;
    p.custNo = custNo;
    p.payDateTime = now();
    p.cashPay = units(amount(0, 5000));
    // The card part is at least 100, so the payment is never for nothing even when cash and points
    // are both drawn as zero.
    p.cardPay = units(amount(100, 3000));
    p.usePoint = units(amount(0, 200));
    // Worked out from the payment itself, so cash, card and used points must be filled in before
    // this call.
    p.bonusPoint = paymentBonusPoint(p, *cust, true);
    p.damdang = deskOperator().FUserName;
    p.lastOrdDate = cust->LastOrdDate;
    p.saleCode = m_dm.CreateSalesCode(m_f.day);
    if (p.saleCode.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    CustInpay(m_db).store(p);
    PaySplit split;
    split.cash = p.cashPay;
    split.card = p.cardPay;
    split.etc = p.etcPay;
    split.usePoint = p.usePoint;
    m_report.salesCodes << p.saleCode;
    m_report.members[custNo].add(newSaleChange(SaleKind::Payment, SaleFigures::payment(split, p.bonusPoint),
                                               p.payDateTime.date(), p.lastOrdDate));
    ++m_report.documents[kindName(DocKind::Payment)];
}

// The rental dialog of a locker picked at random: a free locker is rented, a
// rented one changed or given back, as the dialog opened it.
void DocumentDesk::lockerStep()
{
    // Locker numbers run from 1 to m_f.lockers, so the zero-based draw is moved up by one.
    const int number = 1 + int(m_random.bounded(quint32(m_f.lockers)));
    const Lockers lockers(m_db);
    const std::optional<LockerRental> opened = lockers.load(m_f.lockerKind, number);
    if (!opened)
        throw fb::Error(u"locker %1 not found"_s.arg(number));
    LockerMoves &moves = m_report.lockers[number];
    // The locker has been read but not yet changed. A desk that takes it during this pause makes
    // the store below throw LockerChangedError.
    think();
    // Unlike the other documents, a rental takes its date from the clock as well, not from the
    // fixture's day.
    const QDateTime at = m_dm.clock().now();
    try {
        if (!opened->used) {
            LockerRentalEntry e;
            e.custId = anyMember();
            e.start = at.date();
            e.end = Lockers::proposedEnd(e.start);
            e.deposit = units(10000);
            e.rent = units(amount(10000, 20000));
            e.usePoint = units(amount(0, 300));
            e.miPay = units(amount(0, 2000));
            e.card = units(amount(0, 3000));
            // Points, owing and card come to 5300 at most against a rent of at least 10000, so
            // cash is at least 4700. The deposit is kept out of this sum.
            e.cash = e.rent - e.usePoint - e.miPay - e.card;
            lockers.rent(m_f.lockerKind, number, e, at);
            MemberTotalsChange c;
            // The member's totals move by whole units. A rent of 15000 with 200 points and 1000
            // owing adds 15000 to the total and 1000 to the unpaid part, and takes 200 points
            // away. The deposit does not count.
            c.totAmount = units(e.rent.wholeUnits());
            c.misuPay = units(e.miPay.wholeUnits());
            c.bonusPoint = -units(e.usePoint.wholeUnits());
            m_report.members[e.custId].add(c);
            ++moves.rents;
        } else {
            const LockerRentalEntry shown = shownRental(*opened);
            if (m_random.bounded(2u) == 0) {
                const LockerRentalEntry e = longerRental(*opened);
                lockers.change(*opened, e);
                MemberTotalsChange c;
                // A change books the difference between new and opened figures, as the rental was
                // already booked when it began: from 15000 to 18000 adds 3000. longerRental()
                // leaves the points alone, so their difference is zero.
                c.totAmount = units(e.rent.wholeUnits() - opened->rentpay.wholeUnits());
                c.misuPay = units(e.miPay.wholeUnits() - opened->miPay.wholeUnits());
                c.bonusPoint = -units(e.usePoint.wholeUnits() - opened->usePoint.wholeUnits());
                m_report.members[opened->custId].add(c);
                ++moves.changes;
            } else {
                // Giving back sends the figures as they were opened and books no change for the
                // member.
                lockers.giveBack(*opened, shown, at);
                ++moves.returns;
            }
        }
        ++m_report.documents[kindName(DocKind::Locker)];
    } catch (const LockerChangedError &) {
        // Another desk changed the locker after it was opened. This counts as a taken locker and
        // not as a document, since the count above is skipped.
        ++moves.taken;
    }
}

// The purchase screen (lines of two goods) or the supplier payment screen (no
// lines), each under a buy code drawn first.
void DocumentDesk::purchase(bool withLines)
{
    PurchaseEntry e;
    e.companyId = m_f.supplier;
    e.at = now();
    e.damdang = deskOperator().FUserName;
    if (withLines) {
        for (int i = 0; i < 2; ++i) {
            PurchaseLine line;
            line.goodsId = m_f.goods[i];
            line.name = u"상품%1"_s.arg(m_f.goods[i]);
            line.unitPrice = units(amount(500, 3000));
            line.qty = 1 + int(m_random.bounded(10u));
            e.lines << line;
        }
        e.paid = units(amount(0, 5000));
    } else {
        // With no lines the payment is the whole document, so it starts at 1000, while a purchase
        // with goods may be paid with zero.
        e.paid = units(amount(1000, 50000));
    }
    e.code = m_dm.CreateBuyCode(m_f.day);
    if (e.code.isEmpty()) {
        ++m_report.codeFailures;
        return;
    }
    Purchases(m_db).store(e);
    m_report.buyCodes << e.code;
    ++m_report.documents[kindName(withLines ? DocKind::Purchase : DocKind::SupplierPayment)];
}

// The cash book's batch entry: three prepared entries stored together; the
// remark names the batch so that the checker finds its entries.
void DocumentDesk::cashBook()
{
    // Desk number, process id and a running count make the remark, as in "batch 1-4321-7". The
    // count goes up before the store, so a refused batch does not hand its name to the next one.
    const QString batch = u"batch %1-%2-%3"_s.arg(m_deskNo).arg(QCoreApplication::applicationPid()).arg(++m_batch);
    QList<CashEntry> entries;
    for (int i = 0; i < 3; ++i) {
        CashEntry e;
        e.titleId = m_f.title;
        e.at = now();
        e.income = units(amount(100, 10000));
        // Just the third entry has an expense, so a batch holds entries with income alone and one
        // with both sides.
        e.expense = i == 2 ? units(amount(100, 1000)) : Money();
        e.remark = batch;
        entries << e;
    }
    CashBook(m_db).store(deskOperator(), entries);
    ++m_report.documents[kindName(DocKind::CashBook)];
}

// The visit screen: the member's valid programs decided by the rules, the
// ticked rows recorded as one entry.
void DocumentDesk::visit()
{
    // The second is used up before anything can fail, so a refused visit leaves a gap and its time
    // is not tried again.
    const qint64 second = m_visitSecond++;
    // A day is cut to 86000 seconds, so the latest time is 23:53:19 and addSecs() cannot wrap past
    // midnight.
    const QDateTime at(m_f.day.addDays(second / 86000), QTime(0, 0).addSecs(int(second % 86000)));
    const VisitStore store(m_db);
    const int custId = m_f.visitMember;
    QList<VisitEntryRow> rows;
    for (const VisitProgram &p : store.validPrograms(custId, at.date())) {
        const VisitVerdict verdict = decideBeforeCount(p, at);
        VisitRow row;
        // Earlier uses are counted in the database just when the verdict depends on them; the
        // other verdicts give their row directly.
        if (verdict == VisitVerdict::NeedsCount) {
            const auto [from, to] = countWindow(p, at.date());
            row = rowWithCount(p, store.usesBetween(custId, p.salesId, from, to));
        } else {
            row = rowForVerdict(verdict, p);
        }
        if (row.ticked)
            rows.push_back({p.salesId, p.progCode, row.lastUse});
    }
    // The fixture's visit member is expected to have two usable programs at each visit. Another
    // number means that the rules or the stored data are not as expected, so nothing is recorded.
    if (rows.size() != 2)
        throw fb::Error(u"visit at %1: %2 programs ticked, 2 expected"_s.arg(at.toString(Qt::ISODate)).arg(rows.size()));
    store.recordEntry(custId, rows, at);
    ++m_report.documents[kindName(DocKind::Visit)];
}
