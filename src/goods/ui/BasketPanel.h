#pragma once

// What the goods sale and the purchase entry share: the caption, the goods
// search with the switch to unregistered goods and their typed price, the
// goods list with the scanner at it (a scanner types its digits into the list
// like a keyboard and ends with Enter), the basket with its price and quantity
// cells, the quantity and delete buttons and the total; the document's date
// and memo and the desk calculator on the total, which the screen places in
// its own rows under the basket (addRow()); its options beside the switch
// (addOption()), kept in pomispt.ini with the lists' column layouts.
//
// The basket is the screen's (goods/Basket.h); the panel shows it and changes
// its lines through BasketAccess. What differs between the screens (which
// goods are found, what a new line carries, where the cursor goes after a line
// came in) the screen answers through BasketPanelHooks.

#include "goods/Basket.h"
#include "store/DocumentDate.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class CalculatorPanel;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TDm;

// The texts in which the two screens differ.
struct BasketPanelTexts
{
    QString caption;           // over the screen
    QString searchToolTip;     // of the search box
    QString goodsPriceField;   // the price column of the goods list
    QString goodsPriceCaption; // and its caption
    QString deleteToolTip;     // of "삭제"
    QString totalCaption;      // before the total
    QString dateName;          // the object name of the date
    QString memoPlaceholder;   // of the memo
    QString totalField;        // the total as a refusal names it: "판매금액", "매입금액"
};

// How a line came into the basket.
enum class BasketAdd {
    Chosen,  // Enter (or a double click) on the goods list
    Scanned, // a barcode that found one goods item
    Typed,   // unregistered goods with a typed price
};

class BasketPanelHooks
{
public:
    virtual ~BasketPanelHooks() = default;
    // The goods list's rows (GDIDNO, GOODSNAME, GDSPEC, the price, GDBARCODE)
    // of the goods whose name contains the text, or (scanned) that carry that
    // barcode. Throws fb::Error; the panel tells the operator.
    virtual QList<QVariantList> findGoods(const QString &text, bool scanned) = 0;
    // Puts the goods item with that id from the rows found into the basket;
    // the index of its line, or -1.
    virtual qsizetype addGoods(int goodsId) = 0;
    // Puts unregistered goods at a typed price (within what a line holds) into
    // the basket; the index of its line.
    virtual qsizetype addUnregistered(const QString &name, Money typedPrice) = 0;
    // The basket shows the new line; where the cursor goes now.
    virtual void lineAdded(qsizetype index, BasketAdd how) = 0;
};

class BasketPanel : public QWidget
{
    Q_OBJECT

public:
    BasketPanel(TDm &dm, BasketAccess &basket, BasketPanelHooks &hooks, const BasketPanelTexts &texts,
                QWidget *parent = nullptr);
    ~BasketPanel() override;

    // A push button that Enter in a field of the screen does not press.
    static QPushButton *plainButton(const QString &caption, const QString &name, QWidget *parent);

    // A check box of the screen, after the last option beside "미등록상품".
    void addOption(QCheckBox *option);
    // An option kept in pomispt.ini under that section (key ENABLED); its
    // state when the screen is first shown is the default.
    void keepOption(QCheckBox *option, const QString &section);
    // The sections of the lists' column layouts.
    void setLayoutSections(const QString &goodsSection, const QString &basketSection);
    // Stores the options and layouts (once they were read) the first time it
    // is called; false when the screen has finished before.
    bool finish();
    // A row of the screen's under the basket's buttons (in the order added),
    // over the calculator.
    void addRow(QLayout *row);
    // The document's date, memo and the calculator's button, for addRow.
    QHBoxLayout *documentLine() const { return m_documentLine; }
    // A panel of the screen's beside the calculator.
    void addBesideCalculator(QWidget *panel);
    // Runs a data-service call of the screen; a database failure is told
    // ("오류 메세지") and gives false.
    bool tried(const std::function<void()> &call);
    DataGrid *goodsGrid() const { return grdGoods; }
    DataGrid *basketGrid() const { return grdBasket; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *memoEdit() const { return edtMemo; }
    QPushButton *calcButton() const { return btnCalc; }
    CalculatorPanel *calculator() const { return pnlCalc; }

    // The document's date: today for a new one, the stored day of an edit,
    // and when storing the shown day at the time of the store.
    void showToday();
    void showStoredDate(const QDate &day);
    QDateTime savingMoment() const;

    // Shows the basket anew with the cursor on the price of that line (none for -1).
    void showBasket(qsizetype current);
    // The goods list's row as a line of the basket.
    void addGoodsRow(int row, BasketAdd how);

    // Where the cursor goes.
    void focusSearch();
    void focusGoods();
    void editPrice(qsizetype index);
    void editQty(qsizetype index);

signals:
    // Lines, amounts or the total changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void searchByName();
    void scan(const QString &barcode);
    // The goods a barcode found: listed, and the one goods added to the basket.
    void showScanned(const QList<QVariantList> &rows);
    void addUnregistered();
    void setUnregisteredMode(bool on);
    void showTotal();
    void basketCellEdited(int row, const QString &field, const QVariant &value);
    qsizetype basketIndex(int row) const;
    int basketRow(qsizetype index) const;
    void changeQty(int delta);
    // After an add that came back without a line: the warning, when the
    // basket refused it for the total.
    void refuseIfTooLarge();
    void removeLine();

    std::optional<QList<QVariantList>> lookUp(const QString &text, bool scanned);

    TDm &m_dm;
    BasketAccess &m_basket;
    BasketPanelHooks &m_hooks;
    QString m_totalField;
    QString m_scan; // what the scanner typed at the goods list so far
    QList<QPair<QCheckBox *, QString>> m_kept;
    QString m_goodsSection;
    QString m_basketSection;
    bool m_settingsRead = false;
    bool m_finished = false;
    DocumentDate m_day; // what the date was filled with

    QLineEdit *edtSearch;
    QCheckBox *chkUnregistered;
    QLabel *lblPrice;
    QLineEdit *edtPrice;
    DataGrid *grdGoods;
    DataGrid *grdBasket;
    QPushButton *btnQtyMinus;
    QPushButton *btnQtyPlus;
    QPushButton *btnDelete;
    QLabel *lblTotal;
    QDateEdit *m_date;
    QLineEdit *edtMemo;
    QPushButton *btnCalc;
    CalculatorPanel *pnlCalc;
    QHBoxLayout *m_options;
    QWidget *m_lastOption;
    QVBoxLayout *m_right;
    QHBoxLayout *m_documentLine;
    QHBoxLayout *m_calculatorLine;
};

// The rows of the goods list of the goods found, each kept by its id for
// addGoods.
template <class Goods, class RowOf>
QList<QVariantList> goodsListRows(const QList<Goods> &found, QHash<int, Goods> &kept, RowOf rowOf)
{
    QList<QVariantList> rows;
    rows.reserve(found.size());
    for (const Goods &g : found) {
        kept.insert(g.id, g);
        rows.append(rowOf(g));
    }
    return rows;
}
