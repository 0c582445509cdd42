// pomibench (f): the goods sale.

#include "BenchHarness.h"

#include "goods/GoodsSales.h"
#include "goods/GoodsStock.h"
#include "goods/SaleRules.h"
#include "members/CustGroups.h"
#include "store/AppPaths.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/DateText.h"
#include "store/DocumentCodes.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The bench's operator: messages go to standard error, every question is
// answered No.
class BenchAsker final : public Asker
{
public:
    // Writing to standard error keeps messages out of the results stream.
    void tell(Icon, const QString &title, const QString &text) override
    {
        QTextStream(stderr) << title << u": "_s << text << u'\n';
    }
    // Returning at once means that no question can hold up a timed run.
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askText(const QString &, const QString &, QString &) override { return false; }
};

// A desk program over the bench's database, started from a program folder of
// its own, so that the sales codes are drawn by the data module as the sale
// screens draw them. Embedded, the folder's standalone database is a link to
// the file; on a server the desk reaches only the alias "pomispt".
struct BenchDesk
{
    // The order of these members matters: they are destroyed from the last to the first, so the
    // data module goes while its asker, clock and folder still exist, and the temporary folder is
    // removed at the end.
    QTemporaryDir root;
    BenchAsker asker;
    SystemClock clock;
    std::unique_ptr<TDm> dm;
};

// Builds the program folder, writes its two settings files, starts the data module there and
// checks that it is on the bench's database. Each failed step returns null, and timeGoods then
// draws its codes with drawCodeByHand instead.
std::unique_ptr<BenchDesk> openDesk(const fb::ConnectParams &params, const fb::Attachment &db)
{
    // The same phrase encrypts the password for pomispt.conf and is written to install.conf, so
    // the two files must be made from one value.
    const QString keyPhrase = u"00112233445566778899AABBCCDDEEFF"_s;
    auto desk = std::make_unique<BenchDesk>();
    const QString bin = desk->root.filePath(u"bin"_s);
    QDir().mkpath(bin);
    QDir().mkpath(desk->root.filePath(u"data"_s));
    // True only if the file opened and the text was accepted. The file closes when the lambda
    // returns, so its contents are on hand before the data module starts.
    const auto write = [](const QString &path, const QString &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    QString conf;
    if (params.embedded) {
        // The path is made absolute because a relative link target would be looked up from the
        // link's own folder, not from the bench's working directory.
        if (!QFile::link(QFileInfo(params.database).absoluteFilePath(), AppPaths(bin).standaloneDatabase()))
            return nullptr;
        conf = u"[APP]\nTYPE=1\n"_s;
    } else {
        // Takes apart a name of the form host/port:pomispt. The part before the slash is the host,
        // the part between slash and colon is the port, and the part after the last colon is the
        // alias. Without a slash the port comes out empty and no desk is opened.
        const QString host = params.database.section(u'/', 0, 0);
        const QString port = params.database.section(u'/', 1).section(u':', 0, 0);
        if (params.database.section(u':', -1) != u"pomispt"_s || host.isEmpty() || port.isEmpty())
            return nullptr;
        // All four values are filled in by one arg() call, so a percent sign followed by a digit
        // in the user name is not taken for another place marker.
        conf = u"[APP]\nTYPE=0\n[DBMS]\nIP=%1\nPORT=%2\nID=%3\nPW=%4\n"_s.arg(
            host, port, params.user, EncryptSetting(params.password, keyPhrase));
    }
    // An empty password is written as a fixed word, so the entry in install.conf is not left
    // blank.
    const QString password = params.password.isEmpty() ? u"embedded"_s : params.password;
    if (!write(bin + u"/install.conf"_s, u"[Database]\nEmbeddedUser=%1\nEmbeddedPassword=%2\n[Cipher]\nKeyPhrase=%3\n"_s
                                             .arg(params.user, password, keyPhrase))
        || !write(bin + u"/pomispt.conf"_s, conf))
        return nullptr;
    // The desk lives on the heap, so its asker and clock keep their addresses when the pointer to
    // it is handed to the caller.
    desk->dm = std::make_unique<TDm>(AppPaths(bin), desk->asker, desk->clock);
    if (!desk->dm->DataModuleCreate())
        return nullptr;
    // The desk must share the bench's database, not open the file a second
    // time under the link's name.
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    // MON$ATTACHMENTS lists the connections to the database it is queried in. The bench's own
    // connection and the system's are left out, so a count of 0 means that the desk is not
    // connected to this database, and it is given up.
    fb::Statement st(tr, u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                         "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s);
    auto rs = st.query();
    if (!rs.next() || rs.value(0).toInt() < 1)
        return nullptr;
    return desk;
}

// A member's running totals as stored, to be written back exactly.
std::vector<fb::Value> memberTotals(fb::Transaction &tr, int custId)
{
    // undoSale picks the values by position, so this column order and its indexes 0 to 4 must
    // change together. A missing member throws, since there would be nothing to write back.
    fb::Statement st(tr, u"SELECT TOTAMOUNT, MISUPAY, BONUSPOINT, ORDCNT, LASTORDER FROM TB_CUSTOMER "
                         "WHERE CUSTOMERIDNO = :c"_s);
    auto rs = st.set(u"c"_s, custId).query();
    if (!rs.next())
        throw fb::Error(u"member %1 not found"_s.arg(custId));
    return rs.row();
}

// Removes a stored sale and gives the member the totals read before it.
void undoSale(fb::Transaction &tr, const QString &code, int custId, const std::vector<fb::Value> &totals)
{
    // Deletes by sale code and leaves the commit to the caller. The totals are overwritten, not
    // reduced by the sale's amounts, so they must have been read before the sale. The day's code
    // counter is left alone here; timeGoods restores it once, after all sales.
    fb::Statement lines(tr, u"DELETE FROM TB_SALES_DETAIL WHERE SDCODE = :code"_s);
    lines.set(u"code"_s, code).execute();
    fb::Statement sale(tr, u"DELETE FROM TB_SALES WHERE SALECODE = :code"_s);
    sale.set(u"code"_s, code).execute();
    fb::Statement member(tr, u"UPDATE TB_CUSTOMER SET TOTAMOUNT = :t, MISUPAY = :m, BONUSPOINT = :b, ORDCNT = :o, "
                             "LASTORDER = :l WHERE CUSTOMERIDNO = :c"_s);
    member.set(u"t"_s, totals[0])
        .set(u"m"_s, totals[1])
        .set(u"b"_s, totals[2])
        .set(u"o"_s, totals[3])
        .set(u"l"_s, totals[4])
        .set(u"c"_s, custId)
        .execute();
}

// The scan takes only the first row, so the order by name and then id settles which goods wins
// when several share a barcode.
const QString kGoodsByBarcodeSql =
    u"SELECT GDIDNO, GOODSNAME, GDBARCODE, GDSPEC, GDINPAY, GDOUTPAY1, GDOUTPAY2, GDOUTPAY3 FROM TB_GOODSCODE "
    "WHERE GDUYN = 0 AND GDBARCODE = :GDBARCODE ORDER BY GOODSNAME, GDIDNO"_s;

// The stock list as the service reads it: each document table summed once
// by goods, the goods apart, put together by goods id.
const QString kStockBoughtSql = u"SELECT BD.BDGDCODE, SUM(BD.BDQTY) FROM TB_BUY BU JOIN TB_BUY_DETAIL BD "
                                "ON BD.BDCODE = BU.BCODE WHERE BU.BDATE < :EDATE GROUP BY BD.BDGDCODE"_s;
const QString kStockSoldSql = u"SELECT SD.SDGDCODE, SUM(SD.SDQTY) FROM TB_SALES SA JOIN TB_SALES_DETAIL SD "
                              "ON SD.SDCODE = SA.SALECODE WHERE SA.SDATETIME < :EDATE GROUP BY SD.SDGDCODE"_s;
// Read apart from the purchases and sales, so goods that were never bought or sold still appear in
// the list.
const QString kStockGoodsSql =
    u"SELECT GDIDNO, GOODSNAME, GDSPEC, GDINPAY, GDINITQTY FROM TB_GOODSCODE ORDER BY GDIDNO"_s;

// The floor of the goods sale: the statements of the scan, of drawing a code
// and storing a sale, and of the stock list, each prepared once in one
// transaction that commits (retaining) where the desk commits.
class RawGoods
{
public:
    // With a no-wait transaction, a counter row locked by another transaction raises an error at
    // once, and no waiting time slips into the measurements.
    explicit RawGoods(const fb::Attachment &db)
        : m_tr(db, fb::TxOptions::noWait()),
          m_scan(m_tr, kGoodsByBarcodeSql),
          m_lock(m_tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day WITH LOCK"_s),
          m_bump(m_tr, u"UPDATE TB_SALESCODE SET SQTY = SQTY + 1 WHERE SYMDCODE = :day"_s),
          m_start(m_tr, u"INSERT INTO TB_SALESCODE (SYMDCODE, SQTY) VALUES (:day, 1)"_s),
          m_sale(m_tr, u"INSERT INTO TB_SALES (SALESIDNO, SALECODE, SCUSTIDNO, SGJONG, SDATETIME, SYOIL, SSALEPAY, "
                       "SCASHPAY, SCARDPAY, SETCPAY, SUSEPOINT, SMIPAY, SBONUSPOINT, SBIGO, SDAMDANG, SITEMS) "
                       "VALUES (GEN_ID(GEN_TB_SALES_IDNO, 1), :code, :cust, '판매', :at, :yoil, :pay, :cash, 0, 0, "
                       "0, 0, :bonus, '', :damdang, :items) RETURNING SALESIDNO"_s),
          m_member(m_tr, u"UPDATE TB_CUSTOMER SET TOTAMOUNT = TOTAMOUNT + :pay, MISUPAY = MISUPAY + :mi, "
                         "BONUSPOINT = BONUSPOINT + :bonus, ORDCNT = ORDCNT + 1, LASTORDER = CASE WHEN LASTORDER "
                         "IS NULL OR LASTORDER < :day THEN :day ELSE LASTORDER END WHERE CUSTOMERIDNO = :cust"_s),
          m_line(m_tr, u"INSERT INTO TB_SALES_DETAIL (SDIDNO, SDCODE, SDGDCODE, SDANGA, SDQTY, SDSALEPAY, SDBIGO, "
                       "SDCUSTIDNO, SDINDX) VALUES (GEN_ID(GEN_TB_SALES_DETAIL_IDNO, 1), :code, :goods, :price, "
                       ":qty, :amount, '', :cust, :idx)"_s),
          m_stockBought(m_tr, kStockBoughtSql),
          m_stockSold(m_tr, kStockSoldSql),
          m_stockGoods(m_tr, kStockGoodsSql)
    {
    }

    // Looks up one barcode and picks the price for the given price type with tierPrice. When
    // nothing matches, the row is returned as constructed, and timeGoods treats an id of 0 as not
    // found.
    SaleGoodsRow scan(const QString &barcode, int dangaType)
    {
        SaleGoodsRow g;
        auto rs = m_scan.set(u"GDBARCODE"_s, barcode).query();
        if (rs.next()) {
            g.id = rs.value(0).toInt();
            g.name = rs.value(1).toText();
            g.barcode = rs.value(2).toText();
            g.standard = rs.value(3).toText();
            g.inPay = rs.value(4).toMoney();
            g.prices = {rs.value(5).toMoney(), rs.value(6).toMoney(), rs.value(7).toMoney()};
            g.outPay = tierPrice(g.prices, dangaType);
        }
        return g;
    }

    // Takes the next serial of the day from the counter row and formats it with the date. The row
    // lock keeps two desks from reading the same count: a stored 41 gives serial 42 and leaves 42
    // in the row. The first code of a day finds no row, inserts one with 1 and uses serial 1.
    QString drawCode(const QDate &day)
    {
        qint64 serial = 1;
        auto rs = m_lock.set(u"day"_s, day).query();
        if (rs.next()) {
            serial = rs.value(0).toInt64() + 1;
            rs.close();
            m_bump.set(u"day"_s, day).execute();
        } else {
            rs.close();
            m_start.set(u"day"_s, day).execute();
        }
        // Committed before the sale is stored, which frees the counter row for other desks. A
        // serial drawn for a sale that then fails is not used again.
        m_tr.commitRetaining();
        return FormatDocumentCode(day, serial);
    }

    // Stores the sale, the member's totals and the lines, and commits them together. The insert
    // writes fixed zeros for card, points and the other kinds of payment, so it suits only a sale
    // paid wholly in cash, as timeGoods prepares it.
    void store(const GoodsSaleEntry &e)
    {
        const auto whole = [](Money m) { return Money::fromUnits(m.wholeUnits()); };
        m_sale.set(u"code"_s, e.pay.SALESCODE)
            .set(u"cust"_s, e.custNo)
            .set(u"at"_s, e.saleDateTime)
            .set(u"yoil"_s, WeekdayLetter(e.saleDateTime.date()))
            .set(u"pay"_s, whole(e.pay.Salepay))
            .set(u"cash"_s, whole(e.pay.CashPay))
            .set(u"bonus"_s, whole(e.pay.BonusPoint))
            .set(u"damdang"_s, e.damdang)
            .set(u"items"_s, int(e.lines.size()))
            .executeReturning();
        // Adds to the stored totals inside the database instead of writing computed sums.
        // LASTORDER only moves forward: an earlier sale date leaves it as it is, and a null takes
        // the sale's date.
        m_member.set(u"pay"_s, whole(e.pay.Salepay))
            .set(u"mi"_s, whole(e.pay.MiPay))
            .set(u"bonus"_s, whole(e.pay.BonusPoint))
            .set(u"day"_s, e.saleDateTime.date())
            .set(u"cust"_s, e.custNo)
            .execute();
        // Raised before it is bound, so five lines are numbered 1 to 5.
        int index = 0;
        for (const GoodsSaleLine &l : e.lines) {
            m_line.set(u"code"_s, e.pay.SALESCODE)
                .set(u"goods"_s, l.goodsId)
                .set(u"price"_s, whole(l.unitPrice))
                .set(u"qty"_s, l.qty)
                .set(u"amount"_s, whole(lineAmount(l)))
                .set(u"cust"_s, e.custNo)
                .set(u"idx"_s, ++index)
                .execute();
        }
        m_tr.commitRetaining();
    }

    // Works out each goods' quantity as the initial quantity plus purchases minus sales: 10 at the
    // start, 5 bought and 3 sold make 12. Returns the number of goods read.
    qint64 stock(const QDate &day)
    {
        // The queries ask for less than this moment, so midnight of the next day takes in the
        // whole of the given day.
        const QDateTime end(day.addDays(1), QTime(0, 0));
        QHash<int, qint64> qty;
        // One loop serves both sums: the sign adds bought quantities and subtracts sold ones under
        // the same goods id.
        for (auto [st, sign] : {std::pair<fb::Statement *, int>{&m_stockBought, 1}, {&m_stockSold, -1}}) {
            auto rs = st->set(u"EDATE"_s, end).query();
            while (rs.next())
                qty[rs.value(0).toInt()] += sign * rs.value(1).toInt64();
        }
        auto rs = m_stockGoods.query();
        qint64 rows = 0;
        qint64 units = 0;
        while (rs.next()) {
            // Goods without any document are not in the hash, and value() gives 0 for them. The
            // name, specification and price are read only so that their conversion is timed too.
            units += rs.value(4).toInt64() + qty.value(rs.value(0).toInt());
            (void)rs.value(1).toText();
            (void)rs.value(2).toText();
            (void)rs.value(3).toMoney();
            ++rows;
        }
        // Multiplying by 0 uses the summed quantities without changing the result, which stays the
        // row count.
        return rows + 0 * units;
    }

    fb::Transaction &transaction() { return m_tr; }
    void finish() { m_tr.commit(); }

private:
    fb::Transaction m_tr;
    fb::Statement m_scan, m_lock, m_bump, m_start, m_sale, m_member, m_line, m_stockBought, m_stockSold, m_stockGoods;
};

// The code of the day as the data module draws it (the counter row locked
// without waiting, in a transaction of its own), for a desk that cannot be
// started on the bench's database.
QString drawCodeByHand(const fb::Attachment &db, const QDate &day)
{
    // Opens a transaction and prepares its statements on every call, so the time measured with it
    // includes that work, unlike RawGoods::drawCode, which reuses prepared ones.
    fb::Transaction tr(db, fb::TxOptions::noWait());
    fb::Statement find(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day WITH LOCK"_s);
    auto rs = find.set(u"day"_s, day).query();
    qint64 serial = 1;
    if (rs.next()) {
        serial = rs.value(0).toInt64() + 1;
        rs.close();
        fb::Statement update(tr, u"UPDATE TB_SALESCODE SET SQTY = SQTY + 1 WHERE SYMDCODE = :day"_s);
        update.set(u"day"_s, day).execute();
    } else {
        rs.close();
        fb::Statement insert(tr, u"INSERT INTO TB_SALESCODE (SYMDCODE, SQTY) VALUES (:day, 1)"_s);
        insert.set(u"day"_s, day).execute();
    }
    // The counter is committed before the code is returned, so the sale that follows runs in a
    // transaction of its own.
    tr.commit();
    return FormatDocumentCode(day, serial);
}

} // namespace

// Times the scan, the sale and the stock list first through the services and then as bare
// statements, and prints them side by side. The counter and the member's totals are read before
// the first sale, because they are what gets written back. An unknown member or too few barcodes
// ends it before anything is written.
void timeGoods(QTextStream &out, const fb::ConnectParams &params, const fb::Attachment &db, const QDateTime &now,
               int custId, int runs)
{
    const QDate today = now.date();
    const GoodsSales sales(db);
    const std::optional<TCustInfo> found = CustGroups(db).readCustInfo(custId, CustInfoFor::GoodsSaleOrPayment);
    if (!found) {
        out << u"(f) goods: member %1 not found\n"_s.arg(custId);
        return;
    }
    const TCustInfo cust = *found;
    QStringList barcodes;
    // Stays empty when the day has no counter row yet, which is different from a row holding 0: at
    // the end an empty value means deleting the row.
    std::optional<qint64> counterBefore;
    std::vector<fb::Value> totalsBefore;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT GDBARCODE FROM TB_GOODSCODE WHERE GDUYN = 0 AND GDBARCODE > '' "
                             "ORDER BY GDIDNO"_s);
        auto rs = st.query();
        while (rs.next())
            barcodes << rs.value(0).toText();
        rs.close();
        fb::Statement counter(tr, u"SELECT SQTY FROM TB_SALESCODE WHERE SYMDCODE = :day"_s);
        auto cs = counter.set(u"day"_s, today).query();
        if (cs.next())
            counterBefore = cs.value(0).toInt64();
        cs.close();
        totalsBefore = memberTotals(tr, custId);
        tr.commit();
    }
    // The sale below takes barcodes 0 to 4, so five must exist.
    if (barcodes.size() < 5) {
        out << u"(f) goods: fewer than 5 goods with a barcode\n"_s;
        return;
    }

    // (i) scan -> line.
    const auto lineOf = [&cust](const SaleGoodsRow &g) {
        return GoodsSaleLine{g.id, g.name, g.standard, goodsLinePrice(g.prices, cust), 1};
    };
    std::vector<double> scanMs, rawScanMs;
    {
        QList<GoodsSaleLine> basket;
        // The rounds from -3 to -1 are warm-ups and are not recorded. Adding 3 makes the barcode
        // index start at 0, and the remainder brings it back to the first one after the last.
        for (int i = -3; i < runs; ++i) {
            // Emptied before the clock starts, so the basket stays short and the cost of adding a
            // line does not grow with the number of runs.
            if (basket.size() >= 10)
                basket.clear();
            QElapsedTimer t;
            t.start();
            const QList<SaleGoodsRow> rows = sales.findByBarcode(barcodes[(i + 3) % barcodes.size()], cust.DangaType);
            if (!rows.isEmpty())
                addToBasket(basket, lineOf(rows.front()));
            if (i >= 0)
                scanMs.push_back(msSince(t));
        }
    }

    // The sale: five goods, one piece each, paid in cash.
    GoodsSaleEntry entry;
    entry.custNo = custId;
    entry.lastOrdDate = cust.LastOrdDate;
    entry.saleDateTime = now;
    entry.damdang = u"관리자"_s;
    // The goods are looked up once, outside the clock, so the service and the floor store the same
    // lines at the same prices.
    for (int i = 0; i < 5; ++i) {
        const QList<SaleGoodsRow> rows = sales.findByBarcode(barcodes[i], cust.DangaType);
        if (!rows.isEmpty())
            addToBasket(entry.lines, lineOf(rows.front()));
    }
    // Must follow the loop, because the payment is worked out from the total of the finished
    // lines.
    applyGoodsWholePayment(entry.pay, PayKind::Cash, saleTotal(entry.lines), cust);

    // (ii) draw the code and store the sale, committed as a desk commits it;
    // the sale removed and the member's totals written back untimed.
    const std::unique_ptr<BenchDesk> desk = openDesk(params, db);
    std::vector<double> codeMs, storeMs, saleMs, rawCodeMs, rawStoreMs, rawSaleMs;
    for (int i = -2; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // Each round works on a copy, so the code of one sale does not reach the next. The floor
        // copies inside its clock as well, which keeps the two comparable.
        GoodsSaleEntry e = entry;
        e.pay.SALESCODE = desk ? desk->dm->CreateSalesCode(today) : drawCodeByHand(db, today);
        const double code = msSince(t);
        // Stops before storing, because undoSale finds a sale by its code alone.
        if (e.pay.SALESCODE.isEmpty())
            throw fb::Error(u"no sales code drawn"_s);
        sales.store(e);
        // Both readings come from the same clock, so the storing time is their difference: 2 ms at
        // the code and 9 ms at the end give 7 ms for storing.
        const double all = msSince(t);
        if (i >= 0) {
            codeMs.push_back(code);
            storeMs.push_back(all - code);
            saleMs.push_back(all);
        }
        // Warm-up sales are removed as well, and the removal is committed before the next round,
        // so each sale starts from the same totals.
        fb::Transaction tr(db);
        undoSale(tr, e.pay.SALESCODE, custId, totalsBefore);
        tr.commit();
    }

    // (iii) the stock list as of the day.
    std::vector<double> stockMs, rawStockMs;
    qsizetype stockRows = 0;
    for (int i = -1; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // The service object is built anew in every round, so its construction is part of the
        // time.
        stockRows = GoodsStock(db).asOf(today).rows.size();
        if (i >= 0)
            stockMs.push_back(msSince(t));
    }

    // The floor of all three.
    {
        // The counter has not been reset since the service's sales, so the floor goes on with
        // higher serials and its codes do not repeat theirs.
        RawGoods raw(db);
        QList<GoodsSaleLine> basket;
        for (int i = -3; i < runs; ++i) {
            if (basket.size() >= 10)
                basket.clear();
            QElapsedTimer t;
            t.start();
            const SaleGoodsRow g = raw.scan(barcodes[(i + 3) % barcodes.size()], cust.DangaType);
            if (g.id != 0)
                addToBasket(basket, lineOf(g));
            if (i >= 0)
                rawScanMs.push_back(msSince(t));
        }
        for (int i = -2; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            GoodsSaleEntry e = entry;
            e.pay.SALESCODE = raw.drawCode(today);
            const double code = msSince(t);
            raw.store(e);
            const double all = msSince(t);
            if (i >= 0) {
                rawCodeMs.push_back(code);
                rawStoreMs.push_back(all - code);
                rawSaleMs.push_back(all);
            }
            // raw.store() has already committed, so this separate transaction can see the sale and
            // delete it.
            fb::Transaction tr(db);
            undoSale(tr, e.pay.SALESCODE, custId, totalsBefore);
            tr.commit();
        }
        for (int i = -1; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // All test sales are gone by now, so the floor sums the same documents as the service
            // did.
            raw.stock(today);
            if (i >= 0)
                rawStockMs.push_back(msSince(t));
        }
        raw.finish();
    }

    // The day's code counter as it was.
    {
        fb::Transaction tr(db);
        // The parameter q exists only in the UPDATE text, which is why it is bound only when there
        // was a counter row before.
        fb::Statement st(tr, counterBefore ? u"UPDATE TB_SALESCODE SET SQTY = :q WHERE SYMDCODE = :day"_s
                                           : u"DELETE FROM TB_SALESCODE WHERE SYMDCODE = :day"_s);
        st.set(u"day"_s, today);
        if (counterBefore)
            st.set(u"q"_s, *counterBefore);
        st.execute();
        tr.commit();
    }

    qint64 saleCount = 0, lineCount = 0;
    {
        fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
        // Counted after the removals, so the figures describe the database itself and not the
        // bench's own sales.
        fb::Statement st(tr, u"SELECT (SELECT COUNT(*) FROM TB_SALES WHERE SGJONG = '판매'), "
                             "(SELECT COUNT(*) FROM TB_SALES_DETAIL) FROM RDB$DATABASE"_s);
        auto rs = st.query();
        if (rs.next()) {
            saleCount = rs.value(0).toInt64();
            lineCount = rs.value(1).toInt64();
        }
    }
    // Prints one line of the table, with the service's median and p95 beside the floor's. The
    // label is padded to 14 characters so that the columns line up.
    const auto row = [&out](const QString &what, const std::vector<double> &service, const std::vector<double> &floor) {
        const Figures s = figuresOf(service), f = figuresOf(floor);
        out << u"    %1 service median %2 ms  p95 %3 ms   floor median %4 ms  p95 %5 ms\n"_s.arg(what, -14)
                   .arg(s.median, 0, 'f', 3)
                   .arg(s.p95, 0, 'f', 3)
                   .arg(f.median, 0, 'f', 3)
                   .arg(f.p95, 0, 'f', 3);
    };
    out << u"(f) goods: %1 goods sales, %2 lines; member %3 (tier %4), %5 runs each\n"_s.arg(saleCount)
               .arg(lineCount)
               .arg(custId)
               .arg(priceTier(cust.DangaType))
               .arg(runs);
    row(u"scan -> line"_s, scanMs, rawScanMs);
    row(u"sales code"_s, codeMs, rawCodeMs);
    row(u"store 5 lines"_s, storeMs, rawStoreMs);
    // Has a series of its own because medians do not add up: the median of code and store together
    // need not equal the sum of the two lines above.
    row(u"code + store"_s, saleMs, rawSaleMs);
    row(u"stock list"_s, stockMs, rawStockMs);
    out << u"    stock list: %1 goods as of %2\n"_s.arg(stockRows).arg(today.toString(Qt::ISODate))
        << (desk ? u"    codes drawn by the data module (TDm::CreateSalesCode) of a desk on this database\n"_s
                 : u"    codes drawn by the floor's statements (the data module reaches a server only as "
                   "\"pomispt\")\n"_s)
        << u"    sales committed; each removed again untimed (rows deleted, the member's totals and the day's "
           "code counter written back as read before)\n"_s;
    out.flush();
}
