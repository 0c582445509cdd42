#pragma once

// The basket of the goods sale and of the purchase entry: its lines, their
// amounts and the total, a repeated scan merged into its line, and what a line
// can hold. The two screens carry different lines (a sale line its price after
// the member discount, a purchase line the purchase price and the barcode for
// the labels), so the basket is a template over the line. A line type has
// goodsId (0 for unregistered goods), unitPrice (Money) and qty (int); a line
// read back from a stored document may also carry storedAmount.
//
// A stored document holds whole won: a line of 2 at 1,110.6 is stored as
// 1,111 and 2,221, and the total of the lines is truncated toward zero. Worked
// out again from the stored price, the line would be 2,222 and the total could
// move. So a stored line keeps the amount it was stored with (storedAmount)
// until its price or quantity is changed, and a basket loaded from a stored
// document keeps the stored total until any line is changed, added or removed:
// an edit that changes nothing moves no money. A changed or added line is
// worked out as a new line is, price × quantity.

#include "store/Money.h"

#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <utility>

// What a line can hold: a price up to 999,999,999 won, a quantity up to 99,999
// either way.
inline constexpr Money kMaxLinePrice = Money::fromUnits(999'999'999);
inline constexpr int kMaxLineQty = 99'999;
bool linePriceFits(Money price);
bool lineQtyFits(int qty);

// Whether a text typed into the name search is what a scanner sends: digits
// only, as many as a goods barcode has (EAN-8, UPC-A, EAN-13, GTIN-14).
bool looksLikeBarcode(const QString &text);

// The sum of line amounts as a document total: truncated toward zero to whole won.
Money basketTotalOf(Money sumOfLines);

template <class Line>
concept BasketLine = requires(Line line) {
    { line.goodsId } -> std::convertible_to<int>;
    { line.unitPrice } -> std::convertible_to<Money>;
    { line.qty } -> std::convertible_to<int>;
    { line.name } -> std::convertible_to<QString>;
    { line.standard } -> std::convertible_to<QString>;
};

template <class Line>
concept StoredBasketLine = BasketLine<Line> && requires(Line line) {
    { line.storedAmount } -> std::convertible_to<std::optional<Money>>;
};

// Qty × Danga, exact to four decimals; a stored line unchanged since it was
// read, the amount it was stored with.
template <BasketLine Line>
Money basketLineAmount(const Line &line)
{
    if constexpr (StoredBasketLine<Line>) {
        if (line.storedAmount)
            return *line.storedAmount;
    }
    return line.unitPrice * line.qty;
}

// The sum of the line amounts truncated toward zero to whole won.
template <BasketLine Line>
Money basketTotal(const QList<Line> &lines)
{
    Money sum;
    for (const Line &line : lines)
        sum += basketLineAmount(line);
    return basketTotalOf(sum);
}

// A line read back from a stored document with the amount stored for it. The
// amount is kept only where price × quantity does not give it again.
template <StoredBasketLine Line>
Line withStoredAmount(Line line, Money storedAmount)
{
    if (line.unitPrice * line.qty != storedAmount)
        line.storedAmount = storedAmount;
    return line;
}

// Adds a goods item to the basket: a registered goods item (id ≥ 1) already
// in the basket grows that line's quantity by 1 and keeps its price; anything
// else (unregistered goods are never merged) is appended with quantity 1.
// Returns the index of the line that was added or grown.
template <BasketLine Line>
qsizetype addToBasket(QList<Line> &basket, const Line &item)
{
    if (item.goodsId >= 1) {
        for (qsizetype i = 0; i < basket.size(); ++i) {
            if (basket[i].goodsId == item.goodsId) {
                ++basket[i].qty;
                if constexpr (StoredBasketLine<Line>)
                    basket[i].storedAmount.reset();
                return i;
            }
        }
    }
    Line line = item;
    line.qty = 1;
    if constexpr (StoredBasketLine<Line>)
        line.storedAmount.reset();
    basket.append(line);
    return basket.size() - 1;
}

// What a change of a line's price or quantity came to.
enum class LineEdit {
    Changed,   // the line has the new value
    Unchanged, // it had that value already
    Refused,   // beyond what a line holds: the line keeps its value
    TooLarge,  // the document's total would be beyond what it stores: the line keeps its value
};

// Whether the lines add up to a total that a money column takes
// (Money::isStorable), worked out without leaving the range of Money.
template <BasketLine Line>
bool basketTotalFits(const QList<Line> &lines)
{
    Money sum;
    for (const Line &line : lines) {
        const std::optional<Money> amount = [&]() -> std::optional<Money> {
            if constexpr (StoredBasketLine<Line>) {
                if (line.storedAmount)
                    return *line.storedAmount;
            }
            return checkedMul(line.unitPrice, line.qty);
        }();
        const std::optional<Money> grown = amount ? checkedAdd(sum, *amount) : std::nullopt;
        if (!grown || !grown->isStorable())
            return false;
        sum = *grown;
    }
    return true;
}

// The basket as a screen keeps it, seen through what every basket has: its
// rows as shown, the changes a panel makes, and the total.
class BasketAccess
{
public:
    struct Row
    {
        QString name;
        QString standard;
        Money unitPrice;
        int qty = 0;
        Money amount;
    };

    virtual ~BasketAccess() = default;
    virtual qsizetype size() const = 0;
    virtual Row row(qsizetype index) const = 0;
    virtual LineEdit setPrice(qsizetype index, Money price) = 0;
    virtual LineEdit setQty(qsizetype index, int qty) = 0;
    virtual void remove(qsizetype index) = 0;
    virtual Money total() const = 0;
    // Whether an add was refused since the last question because the total
    // would be beyond what the document stores (the basket is as it was).
    virtual bool takeAddRefusal() = 0;

    bool isEmpty() const { return size() == 0; }
    // The quantity buttons: one more or one less, within what a line holds.
    LineEdit changeQty(qsizetype index, int delta) { return setQty(index, row(index).qty + delta); }
};

template <BasketLine Line>
class Basket : public BasketAccess
{
public:
    // A new document: no lines.
    void clear()
    {
        m_lines.clear();
        m_storedTotal.reset();
    }
    // The lines as they are, for a document that has no stored total of its own.
    void setLines(QList<Line> lines)
    {
        m_lines = std::move(lines);
        m_storedTotal.reset();
    }
    // The lines of a stored document and the total it was stored with: the
    // total stands while no line is changed, added or removed.
    void setStored(QList<Line> lines, Money storedTotal)
    {
        m_lines = std::move(lines);
        m_storedTotal = storedTotal;
    }

    const QList<Line> &lines() const { return m_lines; }
    const Line &at(qsizetype index) const { return m_lines.at(index); }

    // The index of the line added or grown; -1, and nothing changed, when the
    // total would then be beyond what the document stores.
    qsizetype add(const Line &item)
    {
        QList<Line> grown = m_lines;
        const qsizetype index = addToBasket(grown, item);
        if (!basketTotalFits(grown)) {
            m_addRefused = true;
            return -1;
        }
        m_lines = std::move(grown);
        m_storedTotal.reset();
        return index;
    }
    bool takeAddRefusal() override { return std::exchange(m_addRefused, false); }

    qsizetype size() const override { return m_lines.size(); }
    Row row(qsizetype index) const override
    {
        const Line &l = m_lines.at(index);
        return {l.name, l.standard, l.unitPrice, l.qty, basketLineAmount(l)};
    }
    LineEdit setPrice(qsizetype index, Money price) override
    {
        if (!linePriceFits(price))
            return LineEdit::Refused;
        return changeLine(index, &Line::unitPrice, price);
    }
    LineEdit setQty(qsizetype index, int qty) override
    {
        if (!lineQtyFits(qty))
            return LineEdit::Refused;
        return changeLine(index, &Line::qty, qty);
    }
    void remove(qsizetype index) override
    {
        m_lines.removeAt(index);
        m_storedTotal.reset();
    }
    Money total() const override { return m_storedTotal ? *m_storedTotal : basketTotal(m_lines); }

private:
    // Sets one figure of a line; a total the document cannot store puts the
    // line and the stored total back as they were.
    template <typename Field, typename Value>
    LineEdit changeLine(qsizetype index, Field Line::*field, Value value)
    {
        Line &l = m_lines[index];
        if (l.*field == value)
            return LineEdit::Unchanged;
        const Line before = l;
        const std::optional<Money> storedTotal = m_storedTotal;
        l.*field = value;
        changed(l);
        if (!basketTotalFits(m_lines)) {
            l = before;
            m_storedTotal = storedTotal;
            return LineEdit::TooLarge;
        }
        return LineEdit::Changed;
    }

    void changed(Line &line)
    {
        if constexpr (StoredBasketLine<Line>)
            line.storedAmount.reset();
        m_storedTotal.reset();
    }

    QList<Line> m_lines;
    std::optional<Money> m_storedTotal;
    bool m_addRefused = false;
};
