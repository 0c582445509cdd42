// Suppliers, purchases and payments against a real embedded database: a
// supplier's account with its opening and running balance, purchases stored
// and edited line by line, the deletes, and stores that fail half-way.

#include "goods/GoodsStock.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "support/EmbeddedDbTest.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Tests Purchases, Suppliers and GoodsStock together on the database that EmbeddedDbTest supplies.
// SetUp stores two suppliers and two goods, add() stores documents on top of them, and the tests
// read the result back through the classes or count table rows directly. Stock is derived from the
// goods' initial quantity and the purchase lines, so several tests use stockOf() to see whether
// lines arrived or went. The two logins differ in their level, and a delete with level 2 throws
// NoRightError.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kClerk{QStringLiteral("직원"), 2, true};

SupplierRecord supplier(const QString &name, const QString &sano = QString(), const QString &zipcode = QString())
{
    SupplierRecord r;
    r.sangho = name;
    r.sano = sano;
    r.zipcode = zipcode;
    return r;
}

// Uses a read-only transaction of its own, so it counts what the calls under test have committed.
// It gives -1 if the query returns no row, which no check here expects.
qint64 count(const fb::Attachment &db, const QString &sql)
{
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, sql);
    auto rs = st.query();
    return rs.next() ? rs.value(0).toInt64() : -1;
}

class PurchasesTest : public EmbeddedDbTest
{
protected:
    void SetUp() override
    {
        // save() returns the id of the stored supplier, and the documents below refer to it.
        supplierA = Suppliers(db).save(supplier(u"가나 상사"_s, u"123-45-67891"_s));
        supplierB = Suppliers(db).save(supplier(u"다라 유통"_s));
        // The goods are inserted directly. Item 1 starts with a stock of 2 and an automatic
        // barcode, item 2 with 0 and without one; later checks rely on these figures. Without the
        // commit the other transactions would not see them.
        fb::Transaction tr(db);
        tr.execute(u"INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDINITQTY, "
                   "GDUYN, AUTOBARCODE) VALUES (1, '수모', '8801', '대', 1500, 3000, 2, 0, 1)"_s);
        tr.execute(u"INSERT INTO TB_GOODSCODE (GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDINITQTY, "
                   "GDUYN, AUTOBARCODE) VALUES (2, '수경', '8802', '', 4000, 9000, 0, 1, 0)"_s);
        tr.commit();
    }

    // A document dated at that moment; lines make it a purchase.
    QString add(int supplier, const QDateTime &at, qint64 paid, QList<PurchaseLine> lines = {})
    {
        // Gives B0000000000001, B0000000000002 and so on. The counter belongs to the fixture
        // object, which is made anew for each test, so codes are unique within a test.
        const QString code = u"B%1"_s.arg(++m_serial, 13, 10, QChar(u'0'));
        Purchases(db).store({code, supplier, at, won(paid), u"메모"_s, u"직원"_s, lines});
        return code;
    }

    // goodsId 0 stands for goods without a goods row, and name is then the text kept. For a
    // registered item the name read back comes from the goods row.
    static PurchaseLine line(int goodsId, qint64 price, int qty, const QString &name = QString())
    {
        PurchaseLine l;
        l.goodsId = goodsId;
        l.name = name;
        l.unitPrice = won(price);
        l.qty = qty;
        return l;
    }

    // Looks the item up in the stock list as of the end of that day. The result -999 marks an item
    // missing from the list, a figure no case expects.
    qint64 stockOf(int goodsId, const QDate &day)
    {
        const GridRows rows = GoodsStock(db).asOf(day);
        for (int r = 0; r < rows.rows.size(); ++r) {
            if (rows.value(r, u"GDIDNO"_s).toInt() == goodsId)
                return rows.value(r, u"JQTY"_s).toLongLong();
        }
        return -999;
    }

    int supplierA = 0;
    int supplierB = 0;

private:
    int m_serial = 0;
};

TEST_F(PurchasesTest, AccountStartsFromWhatWasOwedBeforeThePeriodAndRunsRowByRow)
{
    // The documents lie on both edges of the period. Owed before it: 100,000 + 50,000 - 120,000 =
    // 30,000, the payment falling in the last second of February. Midnight on 1 March and 23:59:59
    // on 31 March count as inside, midnight on 1 April as outside. The documents of supplierB must
    // not enter the sums.
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    add(supplierA, QDateTime(QDate(2026, 1, 5), QTime(10, 0)), 0, {line(1, 100'000, 1)});
    add(supplierA, QDateTime(QDate(2026, 2, 5), QTime(10, 0)), 0, {line(1, 50'000, 1)});
    add(supplierA, QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), 120'000);
    add(supplierB, QDateTime(QDate(2026, 2, 1), QTime(9, 0)), 0, {line(1, 70'000, 1)});
    add(supplierB, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), 0, {line(1, 90'000, 1)});
    add(supplierA, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 0, {line(1, 2'000, 10)});
    // A payment above what is owed is taken as it is.
    add(supplierA, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), 80'000);
    add(supplierA, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 0, {line(1, 1'000, 1)});

    const SupplierAccount a = Purchases(db).account(supplierA, from, to);
    EXPECT_EQ(a.opening, won(30'000));
    // ASSERT rather than EXPECT, because the loop below reads both rows.
    ASSERT_EQ(a.rows.rows.size(), 2);
    // The balance runs on from the opening: 30,000 + 20,000 = 50,000, then 50,000 - 80,000 =
    // -30,000. A negative balance is kept as it is.
    const struct { qint64 buy, paid, balance; int items; } expected[] = {{20'000, 0, 50'000, 1}, {0, 80'000, -30'000, 0}};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(a.rows.value(r, u"BUYPAY"_s).value<Money>(), won(expected[r].buy));
        EXPECT_EQ(a.rows.value(r, u"BOUTPAY"_s).value<Money>(), won(expected[r].paid));
        EXPECT_EQ(a.rows.value(r, u"BALANCE"_s).value<Money>(), won(expected[r].balance));
        EXPECT_EQ(a.rows.value(r, u"BITEMS"_s).toInt(), expected[r].items);
    }
    EXPECT_EQ(a.buyTotal, won(20'000));
    EXPECT_EQ(a.paidTotal, won(80'000));
    // 31 March 2026 is a Tuesday.
    EXPECT_EQ(a.rows.value(1, u"BYOIL"_s).toString(), u"화"_s);

    // A period before the first document has neither an opening nor rows, although the supplier
    // has documents later on.
    const SupplierAccount empty = Purchases(db).account(supplierA, QDate(2025, 1, 1), QDate(2025, 1, 31));
    EXPECT_EQ(empty.opening, Money());
    EXPECT_TRUE(empty.rows.rows.isEmpty());
}

TEST_F(PurchasesTest, PurchaseStoresItsAmountsAndRaisesTheStock)
{
    const QDate day(2026, 3, 10);
    // Before any purchase, the stock is the initial quantity from SetUp.
    EXPECT_EQ(stockOf(1, day), 2);
    PurchaseLine l = line(1, 1'500, 10);
    const QString code = add(supplierA, QDateTime(day, QTime(14, 5, 7)), 5'000, {l});
    const auto stored = Purchases(db).load(code);
    ASSERT_TRUE(stored);
    // 1,500 * 10. What was paid is stored beside it and does not reduce it.
    EXPECT_EQ(stored->buyPay, won(15'000));
    EXPECT_EQ(stored->paid, won(5'000));
    EXPECT_EQ(stored->items, 1);
    EXPECT_EQ(stored->yoil, u"화"_s);
    EXPECT_EQ(stored->at, QDateTime(day, QTime(14, 5, 7)));
    ASSERT_EQ(stored->lines.size(), 1);
    EXPECT_EQ(stored->lines[0].barcode, u"8801"_s);
    EXPECT_TRUE(stored->lines[0].autoBarcode);
    // 2 at the start plus 10 bought. The day before must still show 2, so the stock follows the
    // date of the document.
    EXPECT_EQ(stockOf(1, day), 12);
    EXPECT_EQ(stockOf(1, day.addDays(-1)), 2);
}

TEST_F(PurchasesTest, EditDeletesUpdatesAndInsertsLinesByTheirNumber)
{
    // Fewer lines, more lines and the same number, so that an edit has to delete, insert or merely
    // update.
    const struct { int before, after; } cases[] = {{3, 1}, {1, 3}, {2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(u"%1 -> %2"_s.arg(c.before).arg(c.after).toStdString());
        QList<PurchaseLine> lines;
        for (int i = 0; i < c.before; ++i)
            lines << line(1, 1'000, i + 1);
        const QString code = add(supplierA, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 0, lines);
        QList<PurchaseLine> edited;
        // The last line is always a free item at 333 * 3 and those before it are item 2 at 4,000 *
        // 2. All of them differ from the stored lines of item 1, so a line left unchanged shows
        // up. The quotes in the name check that it is stored as typed.
        for (int i = 0; i < c.after; ++i)
            edited << (i == c.after - 1 ? line(0, 333, 3, u"낱개 \"수건\""_s) : line(2, 4'000, 2));
        Purchases(db).update(kManager, {code, supplierA, QDateTime(QDate(2026, 3, 11), QTime(8, 0)), won(100), u"수정"_s,
                              u"마스터"_s, edited});

        const auto stored = Purchases(db).load(code);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->lines.size(), c.after);
        for (int i = 0; i < c.after; ++i) {
            const PurchaseLine &l = stored->lines[i];
            EXPECT_EQ(l.goodsId, edited[i].goodsId);
            // Registered goods read their name and barcode from the goods row.
            EXPECT_EQ(l.name, l.goodsId == 2 ? u"수경"_s : edited[i].name);
            EXPECT_EQ(l.barcode, l.goodsId == 2 ? u"8802"_s : QString());
            EXPECT_EQ(l.unitPrice, edited[i].unitPrice);
            EXPECT_EQ(l.qty, edited[i].qty);
        }
        EXPECT_EQ(stored->items, c.after);
        // With three lines: 999 + 8,000 * 2 = 16,999.
        EXPECT_EQ(stored->buyPay, won(999 + 8'000 * (c.after - 1)));
        // The date moved from Tuesday to Wednesday, and the stored weekday has to follow.
        EXPECT_EQ(stored->yoil, u"수"_s);
        // Together with the total below, this shows that no line is numbered outside 1 to c.after,
        // so leftovers of a longer document are gone.
        EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = '%1' AND BDINDX BETWEEN 1 AND %2"_s
                                .arg(code).arg(c.after)),
                  c.after);
        EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = '%1'"_s.arg(code)), c.after);
    }
    // An unknown code must raise an error and not pass as an update of nothing.
    EXPECT_THROW(Purchases(db).update(kManager, {u"NOSUCHCODE"_s, supplierA, QDateTime::currentDateTime(), {}, {}, {}, {}}),
                 fb::Error);
}

TEST_F(PurchasesTest, StoresThatFailLeaveNothing)
{
    // Taken before the failing calls, so the closing check shows that no document head stayed
    // behind.
    const qint64 before = count(db, u"SELECT COUNT(*) FROM TB_BUY"_s);
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 0));
    // No code drawn.
    EXPECT_THROW(Purchases(db).store({QString(), supplierA, at, {}, {}, {}, {line(1, 1, 1)}}), fb::Error);
    // A memo longer than the screen allows.
    EXPECT_THROW(Purchases(db).store({u"C1"_s, supplierA, at, {}, QString(101, u'가'), {}, {line(1, 1, 1)}}),
                 fb::Error);
    // The third line is refused by the database.
    {
        // The exception is committed in a transaction of its own, because the trigger created next
        // refers to it.
        fb::Transaction tr(db);
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(db);
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_BUY_DETAIL BEFORE INSERT AS BEGIN "
                   "IF (NEW.BDINDX = 3) THEN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    EXPECT_THROW(Purchases(db).store({u"C2"_s, supplierA, at, {}, {}, {}, {line(1, 1, 1), line(1, 1, 1), line(1, 1, 1)}}),
                 fb::Error);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY"_s), before);
    // The two lines accepted before the refusal must be gone too.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL"_s), 0);
}

TEST_F(PurchasesTest, DeletesAreForLevelOneAndTakeTheLinesAlong)
{
    const QDateTime at(QDate(2026, 3, 10), QTime(9, 0));
    const QString a1 = add(supplierA, at, 0, {line(1, 1'000, 4), line(1, 1'000, 1)});
    // A payment without lines, which has to survive the delete of a1.
    const QString a2 = add(supplierA, at, 3'000);
    add(supplierA, at, 0, {line(1, 500, 2)});
    const QString b1 = add(supplierB, at, 0, {line(1, 700, 3)});
    EXPECT_EQ(stockOf(1, at.date()), 2 + 4 + 1 + 2 + 3);

    EXPECT_THROW(Purchases(db).remove(kClerk, a1), NoRightError);
    EXPECT_THROW(Suppliers(db).remove(kClerk, supplierA), NoRightError);
    // 2 + 1 + 1 lines: the refused deletes have taken nothing.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL"_s), 4);

    Purchases(db).remove(kManager, a1);
    EXPECT_FALSE(Purchases(db).load(a1));
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = '%1'"_s.arg(a1)), 0);
    EXPECT_TRUE(Purchases(db).load(a2));
    // The 5 pieces of a1 have left the stock, which falls from 12 to 7.
    EXPECT_EQ(stockOf(1, at.date()), 2 + 2 + 3);

    // Deleting a supplier takes its documents and their lines along, so the stock loses the 2
    // pieces of the third document and keeps the 3 of supplierB.
    Suppliers(db).remove(kManager, supplierA);
    EXPECT_FALSE(Suppliers(db).load(supplierA));
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY WHERE BCOMPIDNO = %1"_s.arg(supplierA)), 0);
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCOMPIDNO = %1"_s.arg(supplierA)), 0);
    EXPECT_TRUE(Purchases(db).load(b1));
    EXPECT_EQ(stockOf(1, at.date()), 2 + 3);
}

TEST_F(PurchasesTest, SupplierRecordIsCheckedBeforeItIsStored)
{
    SupplierRecord r = *Suppliers(db).load(supplierA);
    EXPECT_EQ(r.sano, u"123-45-67891"_s);
    r.tel = u"02-123-4567"_s;
    r.memo = u"it's \"quoted\""_s;
    // The record carries an id from load(), so save() must update that row and return the same id,
    // not add a supplier.
    EXPECT_EQ(Suppliers(db).save(r), supplierA);
    // Compares the whole record, which covers the apostrophe and the double quotes in the memo.
    EXPECT_EQ(*Suppliers(db).load(supplierA), r);

    // A name made of blanks counts as missing, and a postal code of 8 characters is one over the
    // limit. The messages are compared word for word, so changing the wording means changing it
    // here.
    const struct { SupplierRecord record; QString message; } refused[] = {
        {supplier(u"  "_s), u"상호는 반드시 입력해야합니다."_s},
        {supplier(u"상사"_s, QString(), u"12345678"_s), u"우편번호은(는) 7자까지 입력할 수 있습니다."_s},
    };
    for (const auto &c : refused) {
        try {
            Suppliers(db).save(c.record);
            // Reached only if save() did not throw.
            ADD_FAILURE() << "stored";
        } catch (const fb::Error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.message);
        }
    }
    // Still the two suppliers of SetUp: the refused records were not added, and the update made no
    // second row.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_COMPANY"_s), 2);

    const GridRows list = Suppliers(db).list();
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.value(0, u"SANGHO"_s).toString(), u"가나 상사"_s);
    EXPECT_EQ(list.columns, (QStringList{u"COMPANYIDNO"_s, u"SANGHO"_s, u"SANO"_s, u"CEONAME"_s, u"TEL"_s, u"JUSO"_s}));
}

// Both goods names contain "수", so a single hit by name shows that the other item was filtered
// out. Item 2 is found by its barcode with its purchase price, and a barcode of blanks finds
// nothing.
TEST_F(PurchasesTest, GoodsSearchesOfThePurchase)
{
    // By name only goods in use; by barcode every goods item.
    EXPECT_EQ(Purchases(db).findByName(u"수"_s).size(), 1);
    const QList<BuyGoodsRow> scanned = Purchases(db).findByBarcode(u"8802"_s);
    ASSERT_EQ(scanned.size(), 1);
    EXPECT_EQ(scanned[0].inPay, won(4'000));
    EXPECT_TRUE(Purchases(db).findByBarcode(u" "_s).isEmpty());
}

} // namespace

// Plays two desks on one document. Passing the document as it was opened lets update() notice that
// the stored one has changed since; the edit after the delete passes none and must still be
// refused.
TEST_F(PurchasesTest, AnEditOrDeleteOfADocumentChangedOrDeletedElsewhereStoresNothingAndSaysSo)
{
    const QString code = add(supplierA, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), 0, {line(1, 1'000, 2)});
    const std::optional<PurchaseRecord> opened = Purchases(db).load(code);
    ASSERT_TRUE(opened);
    // Builds an edit from the opened document with nothing changed but the quantity of its first
    // line, so the desks differ in that one figure.
    const auto editOf = [&](int qty) {
        PurchaseEntry e{code, supplierA, opened->at, opened->paid, opened->memo, u"마스터"_s, opened->lines};
        e.lines.first().qty = qty;
        return e;
    };
    // Returns the text of the error, or an empty string if the action went through, which then
    // fails the comparison with the expected text.
    const auto refusal = [&](const std::function<void()> &act) {
        try {
            act();
        } catch (const fb::Error &e) {
            return e.text();
        }
        return QString();
    };

    // The other desk's edit lands first: this desk's edit from the same opened
    // document is refused and the other's figures stay.
    Purchases(db).update(kManager, editOf(3), opened);
    // The opened copy still says 2 while the database holds 3 from the first edit, so the quantity
    // 5 must not be stored.
    EXPECT_EQ(refusal([&] { Purchases(db).update(kManager, editOf(5), opened); }), Purchases::changedText());
    EXPECT_EQ(Purchases(db).load(code)->lines.first().qty, 3);

    // Deleted at the other desk: neither an edit nor a second delete stores anything.
    Purchases(db).remove(kManager, code);
    EXPECT_EQ(refusal([&] { Purchases(db).update(kManager, editOf(5)); }), Purchases::goneText());
    EXPECT_EQ(refusal([&] { Purchases(db).remove(kManager, code); }), Purchases::goneText());
    // The refused edit must not have written lines for a document that no longer exists.
    EXPECT_EQ(count(db, u"SELECT COUNT(*) FROM TB_BUY_DETAIL WHERE BDCODE = '%1'"_s.arg(code)), 0);
}
