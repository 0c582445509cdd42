#pragma once

#include <QStyledItemDelegate>

// The cells of DataGrid: draws a tick box in the middle of its cell and
// toggles it by a click anywhere in the cell; other cells as usual. The
// editor of a number cell takes only what the cell reads (cellEditRules).
class CheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
