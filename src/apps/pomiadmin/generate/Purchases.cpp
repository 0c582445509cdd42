// Suppliers, purchases from them and payments to them.

#include "generate/Generator.h"

#include "store/DateText.h"
#include "store/DocumentCodes.h"

using namespace Qt::StringLiterals;

namespace generate {

// Two purchases a month from every supplier over the whole history, and now
// and then a payment of what is owed. A purchase buys the supplier's goods
// that would run out before its purchase after next (the most urgent first,
// at most six lines) in lots of ten, enough for the sales of the next months,
// and tops the lines up with goods chosen at random. The sales are planned
// already, so the stock of every goods item stays at or above zero on every
// day of the history.
void Generator::planPurchases()
{
    constexpr qint64 kCoverDays = 120;
    constexpr size_t kMaxLines = 6;
    const size_t goodsCount = goods().size();
    const size_t baseCount = baseGoods().size();
    // sold[g][i]: pieces of goods id g + 1 sold on the days before m_first + i.
    std::vector<std::vector<qint64>> sold(goodsCount, std::vector<qint64>(size_t(m_days) + 1, 0));
    for (const SaleDoc &d : m_sales) {
        for (const SaleLine &l : d.lines) {
            if (l.goodsId > 0)
                sold[size_t(l.goodsId - 1)][size_t(m_first.daysTo(d.at.date())) + 1] += l.qty;
        }
    }
    for (std::vector<qint64> &row : sold) {
        for (size_t i = 1; i < row.size(); ++i)
            row[i] += row[i - 1];
    }
    const auto soldBefore = [&](size_t g, qint64 day) { return sold[g][size_t(std::clamp<qint64>(day, 0, m_days))]; };
    std::vector<qint64> bought(goodsCount, 0);
    const auto roundUp10 = [](qint64 q) { return (q + 9) / 10 * 10; };

    for (size_t supplier = 0; supplier < suppliers().size(); ++supplier) {
        std::vector<size_t> own; // indexes into goods()
        for (size_t variant = 0; variant * baseCount < goodsCount; ++variant) {
            for (int base : suppliers()[supplier].baseGoods)
                own.push_back(variant * baseCount + size_t(base));
        }
        // The days of the supplier's purchases: the first day of the history,
        // then one in each half of a month.
        std::vector<QDate> days = {m_first};
        for (QDate month(m_first.year(), m_first.month(), 1); month <= m_today; month = month.addMonths(1)) {
            const QDate early = month.addDays(m_buyDice.between(0, 13));
            const QDate late = month.addDays(m_buyDice.between(14, 27));
            for (const QDate &day : {early, late}) {
                if (day > m_first && day <= m_today)
                    days.push_back(day);
            }
        }
        qint64 owed = 0;
        for (size_t i = 0; i < days.size(); ++i) {
            const qint64 day = m_first.daysTo(days[i]);
            const qint64 afterNext = i + 2 < days.size() ? m_first.daysTo(days[i + 2]) : m_days;
            if (owed > 0 && m_buyDice.chance(40)) {
                BuyDoc pay;
                pay.supplier = int(supplier);
                pay.at = at(days[i], 9 * 60 + m_buyDice.below(60));
                pay.paid = m_buyDice.chance(70) ? owed : std::clamp<qint64>(roundDownTo(owed / 2, 1000), 1, owed);
                owed -= pay.paid;
                m_buys.push_back(std::move(pay));
                ++m_counts.supplierPayments;
            }
            // Stock at the start of the day, and what runs short before the purchase after next.
            struct Need
            {
                size_t goods;
                qint64 stock;
                qint64 shortBy;
            };
            std::vector<Need> needs;
            for (size_t g : own) {
                const qint64 stock = openingStock(int(g + 1)) + bought[g] - soldBefore(g, day);
                needs.push_back({g, stock, soldBefore(g, afterNext) - soldBefore(g, day) - stock});
            }
            std::stable_sort(needs.begin(), needs.end(),
                             [](const Need &a, const Need &b) { return a.shortBy > b.shortBy; });
            size_t urgent = 0;
            while (urgent < needs.size() && needs[urgent].shortBy > 0)
                ++urgent;
            size_t lines = std::min(kMaxLines, std::max(urgent, size_t(m_buyDice.between(1, int(kMaxLines)))));
            // The goods topped up at random come from the rest, in random order.
            for (size_t j = urgent; j + 1 < needs.size(); ++j)
                std::swap(needs[j], needs[j + size_t(m_buyDice.below(qint64(needs.size() - j)))]);
            lines = std::min(lines, needs.size());

            BuyDoc doc;
            doc.supplier = int(supplier);
            doc.at = at(days[i], 10 * 60 + m_buyDice.below(7 * 60));
            for (size_t j = 0; j < lines; ++j) {
                const Need &n = needs[j];
                const qint64 cover = soldBefore(n.goods, day + kCoverDays) - soldBefore(n.goods, day) - n.stock;
                const qint64 qty =
                    roundUp10(std::max({n.shortBy, cover, qint64(10) * m_buyDice.between(1, 3)}));
                bought[n.goods] += qty;
                const qint64 price = goods()[n.goods].in;
                doc.lines.push_back({int(n.goods + 1), price, int(qty)});
                doc.total += price * qty;
            }
            const int r = m_buyDice.below(100);
            doc.paid = r < 70 ? doc.total : r < 85 ? roundDownTo(doc.total * m_buyDice.between(20, 80) / 100, 1000) : 0;
            owed += doc.total - doc.paid;
            m_counts.purchaseLines += qint64(doc.lines.size());
            m_buys.push_back(std::move(doc));
            ++m_counts.purchases;
        }
    }
    std::stable_sort(m_buys.begin(), m_buys.end(), [](const BuyDoc &a, const BuyDoc &b) { return a.at < b.at; });
}

void Generator::writePurchases(Session &s)
{
    static const QStringList banks = {u"국민은행"_s, u"신한은행"_s, u"우리은행"_s,
                                      u"하나은행"_s, u"농협은행"_s, u"기업은행"_s};
    static const QStringList contacts = {u"김성호"_s, u"이은주"_s, u"박정훈"_s, u"최민아"_s, u"정하늘"_s, u"서지원"_s};
    {
        BatchInsert ins(s, u"TB_COMPANY"_s,
                        {u"COMPANYIDNO"_s, u"SANGHO"_s, u"SANO"_s, u"UPTAE"_s, u"JONGMOK"_s, u"CEONAME"_s,
                         u"ZIPCODE"_s, u"JUSO1"_s, u"JUSO2"_s, u"TEL"_s, u"FAX"_s, u"CDAMDANG"_s, u"HP1"_s,
                         u"EMAIL1"_s, u"ONLINENO"_s, u"BANKNAME"_s, u"ONLINENAME"_s},
                        1);
        int id = 0;
        for (const SupplierDef &d : suppliers()) {
            ++id;
            // Office number, the kind of business (81: a company), serial.
            std::array<int, 9> digits{};
            const int office = m_buyDice.between(101, 899);
            const int kind = d.name.startsWith(u"(주)"_s) ? 81 : m_buyDice.between(1, 79);
            const int serial = m_buyDice.between(0, 9999);
            const QString text = u"%1%2%3"_s.arg(office).arg(kind, 2, 10, QChar(u'0')).arg(serial, 4, 10, QChar(u'0'));
            for (size_t i = 0; i < digits.size(); ++i)
                digits[i] = text[qsizetype(i)].digitValue();
            const QString tel = u"%1-%2-%3"_s.arg(d.area).arg(m_buyDice.between(200, 9999)).arg(
                m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString fax = u"%1-%2-%3"_s.arg(d.area).arg(m_buyDice.between(200, 9999)).arg(
                m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString hp =
                u"010-%1-%2"_s.arg(m_buyDice.between(2000, 9999)).arg(m_buyDice.below(10000), 4, 10, QChar(u'0'));
            const QString account = u"%1-%2-%3"_s.arg(m_buyDice.between(100, 999))
                                        .arg(m_buyDice.below(1000000), 6, 10, QChar(u'0'))
                                        .arg(m_buyDice.below(100), 2, 10, QChar(u'0'));
            ins.add({id, d.name, businessNumber(digits), d.uptae, d.jongmok, d.ceo,
                     u"%1"_s.arg(m_buyDice.between(10000, 63999)), d.juso1,
                     u"%1-%2"_s.arg(m_buyDice.between(1, 999)).arg(m_buyDice.between(1, 30)), tel, fax,
                     contacts[m_buyDice.below(contacts.size())], hp, u"order%1@example.co.kr"_s.arg(id), account,
                     banks[m_buyDice.below(banks.size())], d.name});
        }
        ins.finish();
        m_counts.suppliers = ins.written();
    }
    BatchInsert head(s, u"TB_BUY"_s,
                     {u"BUYIDNO"_s, u"BCODE"_s, u"BCOMPIDNO"_s, u"BDATE"_s, u"BYOIL"_s, u"BUYPAY"_s, u"BOUTPAY"_s,
                      u"BBIGO"_s, u"BDAMDANG"_s, u"BITEMS"_s},
                     20);
    BatchInsert lines(s, u"TB_BUY_DETAIL"_s,
                      {u"BDIDNO"_s, u"BDCODE"_s, u"BDGDCODE"_s, u"BDANGA"_s, u"BDQTY"_s, u"BDBUYPAY"_s, u"BDBIGO"_s,
                       u"BDCOMPIDNO"_s, u"BDINDX"_s},
                      40);
    BatchInsert counters(s, u"TB_BUYCODE"_s, {u"BYMDCODE"_s, u"BQTY"_s}, 50);
    int id = 0;
    int lineId = 0;
    QDate day;
    int serial = 0;
    for (const BuyDoc &d : m_buys) {
        if (d.at.date() != day) {
            if (day.isValid())
                counters.add({day, serial});
            day = d.at.date();
            serial = 0;
        }
        const QString code = FormatDocumentCode(day, ++serial);
        const int company = d.supplier + 1;
        head.add({++id, code, company, d.at, WeekdayLetter(day), money(d.total), money(d.paid),
                  d.lines.empty() ? u"대금 결제"_s : QString(), u"관리자"_s, int(d.lines.size())});
        int index = 0;
        for (const SaleLine &l : d.lines)
            lines.add({++lineId, code, l.goodsId, money(l.price), l.qty, money(l.price * l.qty), QString(), company,
                       ++index});
    }
    if (day.isValid())
        counters.add({day, serial});
    head.finish();
    lines.finish();
    counters.finish();
}

} // namespace generate
