// The basket of a stored goods sale opened for an edit: what stays as stored
// while nothing changes, and what is worked out again once a line changes,
// is added or goes. The lines are stored in whole won, so a line worked out
// again from its stored price can come to a different amount.

#include "goods/Basket.h"
#include "goods/SaleRules.h"
#include "support/Won.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A tier-3 sale at 10 % off, stored: water 1,234 → 1,110.6, two of them
// 2,221.2 (stored 1,111 and 2,221), and two cups at 100.6 (stored 101 each).
// SSALEPAY is the exact sum 2,422.4 truncated: 2,422, though the stored
// lines add up to 2,423.
Basket<GoodsSaleLine> storedSale()
{
    Basket<GoodsSaleLine> basket;
    basket.setStored({withStoredAmount(GoodsSaleLine{1, u"생수"_s, {}, won(1'111), 2}, won(2'221)),
                      withStoredAmount(GoodsSaleLine{2, u"컵"_s, {}, won(101), 1}, won(101)),
                      withStoredAmount(GoodsSaleLine{3, u"빨대"_s, {}, won(101), 1}, won(101))},
                     won(2'422));
    return basket;
}

QList<qint64> amounts(const Basket<GoodsSaleLine> &basket)
{
    QList<qint64> out;
    for (qsizetype i = 0; i < basket.size(); ++i)
        out.append(basket.row(i).amount.wholeUnits());
    return out;
}

} // namespace

TEST(StoredBasket, AnUnchangedEditKeepsTheStoredFiguresAndAChangedLineIsWorkedOutAgain)
{
    struct Case
    {
        const char *what;
        std::function<void(Basket<GoodsSaleLine> &)> edit;
        QList<qint64> lines;
        qint64 total;
    } const cases[] = {
        {"nothing touched", [](auto &) {}, {2'221, 101, 101}, 2'422},
        {"the price typed again as it was", [](auto &b) { EXPECT_EQ(b.setPrice(0, won(1'111)), LineEdit::Unchanged); },
         {2'221, 101, 101}, 2'422},
        {"the quantity typed again as it was", [](auto &b) { EXPECT_EQ(b.setQty(0, 2), LineEdit::Unchanged); },
         {2'221, 101, 101}, 2'422},
        {"a quantity beyond what a line holds", [](auto &b) { EXPECT_EQ(b.setQty(0, 100'000), LineEdit::Refused); },
         {2'221, 101, 101}, 2'422},
        {"one more water", [](auto &b) { EXPECT_EQ(b.changeQty(0, 1), LineEdit::Changed); }, {3'333, 101, 101},
         3'535},
        {"the water scanned again", [](auto &b) { EXPECT_EQ(b.add({1, u"생수"_s, {}, won(1'110), 1}), 0); },
         {3'333, 101, 101}, 3'535},
        {"a new price for the water", [](auto &b) { EXPECT_EQ(b.setPrice(0, won(1'000)), LineEdit::Changed); },
         {2'000, 101, 101}, 2'202},
        {"a goods item added", [](auto &b) { EXPECT_EQ(b.add({9, u"수건"_s, {}, won(500), 1}), 3); },
         {2'221, 101, 101, 500}, 2'923},
        {"a line removed", [](auto &b) { b.remove(2); }, {2'221, 101}, 2'322},
        {"a new document", [](auto &b) { b.clear(); }, {}, 0},
    };
    for (const Case &c : cases) {
        Basket<GoodsSaleLine> basket = storedSale();
        c.edit(basket);
        EXPECT_EQ(amounts(basket), c.lines) << c.what;
        EXPECT_EQ(basket.total(), won(c.total)) << c.what;
        // What the store writes per line agrees with the basket.
        for (qsizetype i = 0; i < basket.size(); ++i)
            EXPECT_EQ(lineAmount(basket.at(i)), basket.row(i).amount) << c.what;
    }
}

TEST(StoredBasket, AStoredAmountIsKeptOnlyWherePriceTimesQuantityDoesNotGiveIt)
{
    const GoodsSaleLine water{1, u"생수"_s, {}, won(1'111), 2};
    EXPECT_EQ(withStoredAmount(water, won(2'221)).storedAmount, won(2'221));
    EXPECT_EQ(withStoredAmount(water, won(2'222)), water);
    EXPECT_EQ(lineAmount(withStoredAmount(water, won(2'221))), won(2'221));
    // A purchase line carries no stored amount: price × quantity.
    struct PlainLine
    {
        int goodsId = 0;
        QString name;
        QString standard;
        Money unitPrice;
        int qty = 1;
    };
    EXPECT_EQ(basketLineAmount(PlainLine{1, {}, {}, Money::fromRaw(1'110'6000), 2}), Money::fromRaw(2'221'2000));
}
