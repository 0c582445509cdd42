/*
 * Draws the grid's tick boxes, toggles them on a click and limits what a number cell's editor
 * accepts. What the model returns for an index decides the path: a cell with a check state gets a
 * centred box, a cell whose kind has edit rules gets a validator, and other cells go to
 * QStyledItemDelegate. A toggle is written straight to the model, so the delegate keeps no state
 * of its own.
 */
#include "controls/ui/CheckDelegate.h"

#include "controls/ui/GridModel.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

void CheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // initStyleOption sets this feature only when the model returns a check state for the index.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    // Background and selection are drawn first, without box or text; otherwise the style would
    // place a second box at its own position.
    QStyleOptionViewItem cell = opt;
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionViewItem box = opt;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget));
    box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
    // Old state flags are cleared first so that On and Off never stand together; a partially
    // checked cell draws as off.
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

// The view hands over the release of a click that began in the same cell
// and the second press of a double click, so every click toggles once.
bool CheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                                const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton
        || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

QWidget *CheckDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    const QVariant kind = index.data(GridModel::kKindRole);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && kind.isValid()) {
        // The line edit owns the validator, so both are deleted together.
        if (const auto rules = cellEditRules(GridColumn::Kind(kind.toInt())))
            line->setValidator(new AmountValidator(*rules, line));
    }
    return editor;
}
