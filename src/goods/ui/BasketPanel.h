#pragma once

// The basket half of the goods sale and the purchase entry: the goods search
// with the switch to unregistered goods and their typed price, the goods list
// with the scanner at it (a scanner types its digits into the list like a
// keyboard and ends with Enter), the basket with its price and quantity cells,
// the quantity and delete buttons and the total. The goods list sits on the
// left; the screen puts its own rows under the basket (rightColumn()) and its
// own options beside the switch (addOption()).
//
// The basket is the screen's (goods/Basket.h); the panel shows it and changes
// its lines through BasketAccess. What differs between the screens (which
// goods are found, what a new line carries, where the cursor goes after a line
// came in) the screen answers through BasketPanelHooks.

#include "goods/Basket.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <optional>

class Asker;
class DataGrid;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The texts in which the two screens differ.
struct BasketPanelTexts
{
    QString searchToolTip;     // of the search box
    QString goodsPriceField;   // the price column of the goods list
    QString goodsPriceCaption; // and its caption
    QString deleteToolTip;     // of "삭제"
    QString totalCaption;      // before the total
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
    // for a name search and for a barcode; nothing when the look-up failed
    // (the screen has said so).
    virtual std::optional<QList<QVariantList>> findGoods(const QString &name) = 0;
    virtual std::optional<QList<QVariantList>> scanGoods(const QString &barcode) = 0;
    // Puts the goods item with that id from the last rows into the basket;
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
    BasketPanel(BasketAccess &basket, BasketPanelHooks &hooks, Asker &asker, const BasketPanelTexts &texts,
                QWidget *parent = nullptr);

    // A check box of the screen, after the last option beside "미등록상품".
    void addOption(QCheckBox *option);
    // The column under the basket's buttons, for the screen's own rows.
    QVBoxLayout *rightColumn() const { return m_right; }
    DataGrid *goodsGrid() const { return grdGoods; }
    DataGrid *basketGrid() const { return grdBasket; }

    // The column layouts of the two lists in pomispt.ini, and storing them.
    void setLayoutSections(const QString &iniFile, const QString &goodsSection, const QString &basketSection);
    void saveLayouts();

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

private:
    void searchByName();
    void scan(const QString &barcode);
    void addUnregistered();
    void setUnregisteredMode(bool on);
    void showTotal();
    void basketCellEdited(int row, const QString &field, const QVariant &value);
    qsizetype basketIndex(int row) const;
    int basketRow(qsizetype index) const;
    void changeQty(int delta);
    void removeLine();

    BasketAccess &m_basket;
    BasketPanelHooks &m_hooks;
    Asker &m_asker;
    QString m_scan; // what the scanner typed at the goods list so far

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
    QHBoxLayout *m_options;
    QWidget *m_lastOption;
    QVBoxLayout *m_right;
};
