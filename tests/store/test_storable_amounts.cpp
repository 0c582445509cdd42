// Amounts beyond what the money columns take (fourteen whole digits) are
// refused by every document store before any statement, with the field's own
// caption, and nothing of the document is written.

#include "goods/CustInpay.h"
#include "goods/GoodsSales.h"
#include "goods/Purchases.h"
#include "lockers/Lockers.h"
#include "office/CashBook.h"
#include "programs/ProgramSales.h"
#include "store/StorableAmount.h"
#include "support/EmbeddedDbTest.h"
#include "support/TestSupport.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
// The cash book is kept by level 1.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
} // namespace

namespace {

const QDateTime kAt(QDate(2026, 3, 14), QTime(10, 30, 15));
// Within the columns on its own; two of them are not.
const Money kSixtyTrillion = won(60'000'000'000'000);
// One won more than the largest amount of fourteen whole digits, 99,999,999,999,999, so the
// smallest whole amount that has to be refused.
const Money kTooLarge = won(100'000'000'000'000);

// Salepay is left as a new entry has it. A case that is about the sale amount sets it on the
// returned entry, so that otherwise only the lines and the two payments can cause the refusal.
GoodsSaleEntry goodsSale(QList<GoodsSaleLine> lines, Money cash, Money card)
{
    GoodsSaleEntry e;
    e.pay.SALESCODE = u"20260314000001"_s;
    e.pay.CashPay = cash;
    e.pay.CardPay = card;
    e.saleDateTime = kAt;
    e.lines = std::move(lines);
    return e;
}

// The sale screen's largest line: a 999,999,999 price times 99,999.
GoodsSaleLine largestLine()
{
    // The product is 99,998,999,900,001, still fourteen digits, so one such line passes. Ten of
    // them come to 999,989,999,000,010, fifteen digits, and only their total is refused.
    return {0, u"수건"_s, QString(), won(999'999'999), 99'999};
}

CustPayment payment(Money cash, Money card)
{
    CustPayment p;
    p.saleCode = u"20260314000002"_s;
    p.payDateTime = kAt;
    p.cashPay = cash;
    p.cardPay = card;
    return p;
}

PurchaseEntry purchase(QList<PurchaseLine> lines, Money paid)
{
    PurchaseEntry e;
    e.code = u"B20260314001"_s;
    e.companyId = 1;
    e.at = kAt;
    e.paid = paid;
    e.lines = std::move(lines);
    return e;
}

// Gives the first column of the first row, or -1 when the query has no row. A real count is not
// negative, so -1 cannot pass for the expected 0. Each call reads in a transaction of its own and
// so sees only what has been committed by then.
qint64 countOf(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

// Each test gets a new database from the base class, so the counts of zero below are not disturbed
// by the sale the other test stores, and both tests can use the same sale code.
class StorableAmounts : public EmbeddedDbTest
{
};

// Each case pairs a store call with the exact text it must throw. The caption in the text tells
// which check refused, so the cases also pin down which field is reported when several are too
// large.
TEST_F(StorableAmounts, DocumentStoresRefuseAmountsBeyondTheColumns)
{
    QList<GoodsSaleLine> tenLargest;
    for (int i = 0; i < 10; ++i)
        tenLargest.append(largestLine());
    // The single line is within the columns, so the refusal can only come from the sale amount set
    // next.
    GoodsSaleEntry sale = goodsSale({largestLine()}, Money(), Money());
    sale.pay.Salepay = kTooLarge;
    ProgramSaleEntry programSale;
    programSale.pay.Salepay = kTooLarge;
    // Both the sale amount and the cash are too large here. The expected text names the sale
    // amount, so that one has to be reported first.
    programSale.pay.CashPay = kTooLarge;
    programSale.saleDateTime = kAt;
    LockerRentalEntry rental;
    rental.custId = 1;
    rental.deposit = kTooLarge;
    // Cash and card fit one by one, but together they are 120,000,000,000,000. The refusal
    // therefore has to come from the check of the sum.
    LockerRentalEntry rentalPaid;
    rentalPaid.custId = 1;
    rentalPaid.rent = won(10000);
    rentalPaid.cash = kSixtyTrillion;
    rentalPaid.card = kSixtyTrillion;

    const struct
    {
        const char *what;
        std::function<void()> store;
        QString message;
    } cases[] = {
        {"goods sale: ten lines at the screen's maxima",
         [&] { GoodsSales(db).store(goodsSale(tenLargest, Money(), Money())); }, u"판매금액이(가) 너무 큽니다."_s},
        {"goods sale: the line beyond the columns",
         [&] { GoodsSales(db).store(goodsSale({{0, u"수건"_s, QString(), kTooLarge, 1}}, Money(), Money())); },
         u"단가이(가) 너무 큽니다."_s},
        {"goods sale: a price times a quantity beyond",
         [&] { GoodsSales(db).store(goodsSale({{0, u"수건"_s, QString(), kSixtyTrillion, 2}}, Money(), Money())); },
         u"금액이(가) 너무 큽니다."_s},
        {"goods sale: the sale amount itself", [&] { GoodsSales(db).store(sale); }, u"판매금액이(가) 너무 큽니다."_s},
        {"goods sale: 9 x 10^14 cash and card",
         [&] { GoodsSales(db).store(goodsSale({}, won(900'000'000'000'000), won(900'000'000'000'000))); },
         u"현금이(가) 너무 큽니다."_s},
        {"goods sale: cash and card each within, their sum beyond",
         [&] { GoodsSales(db).store(goodsSale({}, kSixtyTrillion, kSixtyTrillion)); },
         u"결제금액이(가) 너무 큽니다."_s},
        {"program sale", [&] { ProgramSales(db).store(programSale, TLogInInfo{u"직원"_s, 3, true}); },
         u"판매금액이(가) 너무 큽니다."_s},
        {"payment on account: card", [&] { CustInpay(db).store(payment(Money(), kTooLarge)); },
         u"카드이(가) 너무 큽니다."_s},
        {"payment on account: the sum of its parts",
         [&] { CustInpay(db).store(payment(kSixtyTrillion, kSixtyTrillion)); }, u"결제금액이(가) 너무 큽니다."_s},
        {"locker rental: deposit", [&] { Lockers(db).rent(1, 1, rental, kAt); }, u"보증금이(가) 너무 큽니다."_s},
        {"locker rental: the sum paid", [&] { Lockers(db).rent(1, 1, rentalPaid, kAt); },
         u"결제금액이(가) 너무 큽니다."_s},
        {"purchase: ten lines at the screen's maxima",
         [&] {
             // The same maxima as largestLine(), in the purchase's own line type: every line fits
             // and the total of the ten does not.
             QList<PurchaseLine> lines;
             for (int i = 0; i < 10; ++i)
                 lines.append({0, u"수건"_s, QString(), QString(), false, won(999'999'999), 99'999});
             Purchases(db).store(purchase(lines, Money()));
         },
         u"매입금액이(가) 너무 큽니다."_s},
        {"supplier payment", [&] { Purchases(db).store(purchase({}, kTooLarge)); }, u"결제금액이(가) 너무 큽니다."_s},
        {"cash book: income", [&] { CashBook(db).store(kManager, {{0, 1, kAt, kTooLarge, Money(), QString()}}); },
         u"수입금액이(가) 너무 큽니다."_s},
        {"cash book: an edit's expense",
         [&] { CashBook(db).update(kManager, {1, 1, kAt, Money(), -kTooLarge, QString()}); },
         u"지출금액이(가) 너무 큽니다."_s},
    };
    for (const auto &c : cases) {
        try {
            c.store();
            // Reached only when nothing was thrown. The failure does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << ": stored";
        } catch (const fb::Error &e) {
            // Only fb::Error counts as a refusal. An exception of another type leaves the loop and
            // fails the test as a whole.
            EXPECT_EQ(e.text(), c.message) << c.what;
        }
    }
    // Looked at once after all cases, so a row left by any of them shows up here, though not which
    // case wrote it.
    for (const QString &table : {u"TB_SALES"_s, u"TB_SALES_DETAIL"_s, u"TB_PROGSALES"_s, u"TB_BUY"_s,
                                 u"TB_BUY_DETAIL"_s, u"TB_ACCOUNT"_s})
        EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM "_s + table), 0) << table.toStdString();
    // Counts lockers marked as used instead of all rows, so that a row for a locker nobody rents
    // would not matter.
    EXPECT_EQ(countOf(db, u"SELECT COUNT(*) FROM TB_LOCKERUSED WHERE LKUSED = 1"_s), 0);
}

// The largest amounts the columns take go in and come back as they were.
TEST_F(StorableAmounts, TheLargestStorableAmountIsStored)
{
    const Money largest = won(Money::kMaxStorableUnits);
    // With a quantity of 1 the price, the line's amount and the total are all the largest amount,
    // and with no card payment the sum paid is too. Every check is thus met exactly at its limit.
    GoodsSaleEntry sale = goodsSale({{0, u"수건"_s, QString(), largest, 1}}, largest, Money());
    sale.pay.Salepay = largest;
    GoodsSales(db).store(sale);
    const auto stored = GoodsSales(db).load(sale.pay.SALESCODE);
    // Has to end the test when the sale is missing, since the lines below read through the
    // optional.
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->salePay, largest);
    EXPECT_EQ(stored->cashPay, largest);
}

} // namespace
