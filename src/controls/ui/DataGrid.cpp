#include "controls/ui/DataGrid.h"

#include "store/DateText.h"
#include "store/IniFile.h"
#include "store/Money.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// The value as the screen gave it, for sorting and sums.
constexpr int kRawValueRole = Qt::UserRole;

bool isNumeric(Kind kind)
{
    return kind == Kind::Integer || kind == Kind::Money || kind == Kind::Real;
}

// Only a bool in a Check column is a tick box; other values there are text.
bool isBox(const QVariant &value, Kind kind)
{
    return kind == Kind::Check && value.typeId() == QMetaType::Bool;
}

std::optional<Money> moneyOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Money::fromUnits(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(value.toDouble());
    default:
        return std::nullopt;
    }
}

QString realText(double value)
{
    return QString::number(value, 'g', 15);
}

// What a cell shows. Text values are shown as given whatever the kind, so a
// screen may hand over text it has formatted itself.
QString cellText(const QVariant &value, Kind kind)
{
    if (!value.isValid() || value.typeId() == QMetaType::QString)
        return value.toString();
    switch (kind) {
    case Kind::Text:
        break;
    case Kind::Money:
        if (const auto money = moneyOf(value))
            return money->display();
        break;
    case Kind::Integer: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return QString::number(number);
        break;
    }
    case Kind::Real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return realText(number);
        break;
    }
    case Kind::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(kDateFormat);
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(kDateFormat);
        break;
    case Kind::Time:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time().toString(kTimeFormat);
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(kTimeFormat);
        break;
    case Kind::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(kDateTimeFormat);
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(kDateFormat);
        break;
    case Kind::Check:
        if (isBox(value, kind))
            return value.toBool() ? u"1"_s : u"0"_s;
        break;
    }
    return value.toString();
}

// Empty cells first; numbers, money and dates by value; text by its letters
// (Hangul syllables sort in dictionary order that way), case aside.
int compareCells(const QVariant &a, const QVariant &b, Kind kind)
{
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (kind == Kind::Money) {
        const auto left = moneyOf(a);
        const auto right = moneyOf(b);
        if (left && right)
            return *left < *right ? -1 : (*right < *left ? 1 : 0);
    } else if (kind != Kind::Text) {
        const QPartialOrdering order = QVariant::compare(a, b);
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    const QString left = cellText(a, kind);
    const QString right = cellText(b, kind);
    const int folded = left.compare(right, Qt::CaseInsensitive);
    return folded != 0 ? folded : left.compare(right);
}

class GridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Called after a tick box changed, with the source row and the column.
    std::function<void(int, int, bool)> checkChanged;

    const QList<GridColumn> &columns() const { return m_columns; }
    const QList<QVariantList> &rows() const { return m_rows; }

    void resetColumns(const QList<GridColumn> &columns)
    {
        beginResetModel();
        m_columns = columns;
        m_rows.clear();
        endResetModel();
    }

    // The header keeps its sections through a reset while the column count
    // stays, so the column order, widths and hidden columns survive new rows.
    void replaceRows(const QList<QVariantList> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    void setColumnWidth(int column, int width) { m_columns[column].width = width; }
    void setColumnVisible(int column, bool visible) { m_columns[column].visible = visible; }

    QVariant raw(int row, int column) const
    {
        const QVariantList &values = m_rows.at(row);
        return column < values.size() ? values.at(column) : QVariant();
    }
    QString text(int row, int column) const { return cellText(raw(row, column), m_columns.at(column).kind); }
    bool hasBox(int row, int column) const { return isBox(raw(row, column), m_columns.at(column).kind); }

    // False when the cell has no box or already shows the state.
    bool setBox(int row, int column, bool checked)
    {
        if (!hasBox(row, column) || raw(row, column).toBool() == checked)
            return false;
        m_rows[row][column] = checked;
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::CheckStateRole, kRawValueRole});
        if (checkChanged)
            checkChanged(row, column, checked);
        return true;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // A box speaks for itself; its "1" or "0" is for filters and files.
            return hasBox(index.row(), index.column()) ? QString() : text(index.row(), index.column());
        case Qt::CheckStateRole:
            if (!hasBox(index.row(), index.column()))
                return {};
            return raw(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            const Kind kind = m_columns.at(index.column()).kind;
            if (kind == Kind::Check)
                return QVariant::fromValue(Qt::AlignCenter);
            return QVariant::fromValue(Qt::AlignVCenter | (isNumeric(kind) ? Qt::AlignRight : Qt::AlignLeft));
        }
        case kRawValueRole:
            return raw(index.row(), index.column());
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_columns.at(section).caption;
        // Without this the first click would sort descending under some styles.
        if (role == Qt::InitialSortOrderRole)
            return int(Qt::AscendingOrder);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (hasBox(index.row(), index.column()))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        return setBox(index.row(), index.column(), value.toInt() == Qt::Checked);
    }

private:
    QList<GridColumn> m_columns;
    QList<QVariantList> m_rows;
};

class GridProxy : public QSortFilterProxyModel
{
public:
    explicit GridProxy(GridModel *source)
        : m_source(source)
    {
        setSourceModel(source);
    }

    void setFilter(int column, const QString &text)
    {
        if (m_filters.size() <= column)
            m_filters.resize(column + 1);
        if (m_filters.at(column) == text)
            return;
        m_filters[column] = text;
        invalidateFilter();
    }

    void clearFilters() { m_filters.clear(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        if (sourceParent.isValid())
            return false;
        const int count = std::min(int(m_filters.size()), m_source->columnCount());
        for (int column = 0; column < count; ++column) {
            const QString &filter = m_filters.at(column);
            if (!filter.isEmpty() && !m_source->text(sourceRow, column).contains(filter, Qt::CaseInsensitive))
                return false;
        }
        return true;
    }

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const Kind kind = m_source->columns().at(left.column()).kind;
        return compareCells(m_source->raw(left.row(), left.column()), m_source->raw(right.row(), right.column()), kind)
               < 0;
    }

private:
    GridModel *m_source;
    QStringList m_filters; // by column; empty for none
};

// Draws a tick box in the middle of its cell and toggles it by a click
// anywhere in the cell; other cells as usual.
class CheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();

        QStyleOptionViewItem cell = opt;
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        QStyleOptionViewItem box = opt;
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget));
        box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
        box.state &= ~(QStyle::State_HasFocus | QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }

    // The view hands over the release of a click that began in the same cell
    // and the second press of a double click, so every click toggles once.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                     const QModelIndex &index) override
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
};

// A row of widgets, one per column, kept under (or over) the columns of the
// table: same x, same width, hidden with the column, scrolled with it.
class ColumnStrip : public QWidget
{
public:
    ColumnStrip(const QTableView *view, QWidget *parent)
        : QWidget(parent)
        , m_view(view)
        , m_area(new QWidget(this))
    {
    }

    QWidget *area() const { return m_area; }

    // The cells are children of area(), one per column in column order.
    void setCells(const QList<QWidget *> &cells)
    {
        qDeleteAll(m_cells);
        m_cells = cells;
        int height = 0;
        for (const QWidget *cell : cells)
            height = std::max(height, cell->sizeHint().height());
        setFixedHeight(height);
        relayout();
    }

    void relayout()
    {
        const QWidget *port = m_view->viewport();
        const QPoint origin = port->mapTo(parentWidget(), QPoint()) - pos();
        m_area->setGeometry(origin.x(), 0, port->width(), height());
        const QHeaderView *header = m_view->horizontalHeader();
        for (int column = 0; column < m_cells.size(); ++column) {
            QWidget *cell = m_cells.at(column);
            const bool shown = column < header->count() && !header->isSectionHidden(column);
            if (shown)
                cell->setGeometry(header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
            cell->setVisible(shown);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    const QTableView *m_view;
    QWidget *m_area;
    QList<QWidget *> m_cells;
};

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString textField(QString text)
{
    text.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QString htmlField(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u"\r\n"_s, u"<br>"_s);
    escaped.replace(u"\n"_s, u"<br>"_s);
    return escaped;
}

} // namespace

struct DataGrid::Private
{
    DataGrid *q = nullptr;
    std::unique_ptr<GridModel> model;
    std::unique_ptr<GridProxy> proxy;
    QTableView *view = nullptr;
    ColumnStrip *filterStrip = nullptr;
    ColumnStrip *footerStrip = nullptr;
    QList<QLineEdit *> filterEdits;
    QList<QLabel *> footerLabels;
    std::optional<bool> footerShown; // unset: shown when a column has footerSum
    QString iniFile;
    QString section;
    int lastCurrent = -1;

    int columnOf(const QString &field) const
    {
        const QList<GridColumn> &columns = model->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    int sourceRow(int row) const
    {
        if (row < 0 || row >= proxy->rowCount())
            return -1;
        return proxy->mapToSource(proxy->index(row, 0)).row();
    }

    // The cell in view order that holds a tick box, or nothing.
    std::optional<std::pair<int, int>> boxCell(int row, const QString &field) const
    {
        const int source = sourceRow(row);
        const int column = columnOf(field);
        if (source < 0 || column < 0 || !model->hasBox(source, column))
            return std::nullopt;
        return std::pair{source, column};
    }

    // Space toggles the box of the current cell, or else the first box of the
    // current row as the columns are shown.
    bool toggleCurrentBox()
    {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return false;
        const int source = sourceRow(current.row());
        QList<int> candidates = shownColumns();
        candidates.prepend(current.column());
        for (const int column : std::as_const(candidates)) {
            if (!view->horizontalHeader()->isSectionHidden(column) && model->hasBox(source, column))
                return model->setBox(source, column, !model->raw(source, column).toBool());
        }
        return false;
    }

    // Columns as the operator sees them: visual order, hidden ones left out.
    QList<int> shownColumns() const
    {
        const QHeaderView *header = view->horizontalHeader();
        QList<int> shown;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (model->columns().at(logical).visible)
                shown.append(logical);
        }
        return shown;
    }

    void relayoutStrips()
    {
        filterStrip->relayout();
        footerStrip->relayout();
    }

    void setVisible(int column, bool visible)
    {
        model->setColumnVisible(column, visible);
        view->horizontalHeader()->setSectionHidden(column, !visible);
        // A filter nobody can see would hide rows without a trace.
        if (!visible)
            filterEdits.at(column)->clear();
        relayoutStrips();
    }

    void rebuildStrips()
    {
        filterEdits.clear();
        footerLabels.clear();
        QList<QWidget *> edits;
        QList<QWidget *> labels;
        const QList<GridColumn> &columns = model->columns();
        for (int column = 0; column < columns.size(); ++column) {
            const GridColumn &info = columns.at(column);
            auto *edit = new QLineEdit(filterStrip->area());
            edit->setObjectName(u"filter:"_s + info.field);
            edit->setAccessibleName(info.caption);
            QObject::connect(edit, &QLineEdit::textChanged, q,
                             [this, column](const QString &text) { proxy->setFilter(column, text); });
            filterEdits.append(edit);
            edits.append(edit);

            auto *label = new QLabel(footerStrip->area());
            label->setObjectName(u"footer:"_s + info.field);
            label->setContentsMargins(3, 2, 3, 2);
            label->setAlignment(Qt::AlignVCenter | (isNumeric(info.kind) ? Qt::AlignRight : Qt::AlignLeft));
            footerLabels.append(label);
            labels.append(label);
        }
        filterStrip->setCells(edits);
        footerStrip->setCells(labels);
        applyFooterVisibility();
    }

    void applyFooterVisibility()
    {
        const QList<GridColumn> &columns = model->columns();
        const bool anySum =
            std::any_of(columns.cbegin(), columns.cend(), [](const GridColumn &c) { return c.footerSum; });
        footerStrip->setVisible(footerShown.value_or(anySum));
    }

    void updateFooter()
    {
        const QList<GridColumn> &columns = model->columns();
        const int rows = proxy->rowCount();
        for (int column = 0; column < columns.size() && column < footerLabels.size(); ++column) {
            const GridColumn &info = columns.at(column);
            QString text;
            if (info.footerSum) {
                Money money;
                qlonglong integer = 0;
                double real = 0;
                for (int row = 0; row < rows; ++row) {
                    const QVariant value = model->raw(sourceRow(row), column);
                    if (!value.isValid())
                        continue;
                    if (info.kind == Kind::Money)
                        money += moneyOf(value).value_or(Money());
                    else if (info.kind == Kind::Integer)
                        integer += value.toLongLong();
                    else if (info.kind == Kind::Real)
                        real += value.toDouble();
                }
                if (info.kind == Kind::Money)
                    text = money.display();
                else if (info.kind == Kind::Integer)
                    text = QString::number(integer);
                else if (info.kind == Kind::Real)
                    text = realText(real);
            }
            footerLabels.at(column)->setText(text);
        }
    }

    void syncCurrent()
    {
        const int row = q->currentRow();
        if (row == lastCurrent)
            return;
        lastCurrent = row;
        emit q->currentRowChanged(row);
    }

    static std::optional<std::array<int, 3>> parseLayout(const QString &text)
    {
        const QStringList parts = text.split(u',');
        if (parts.size() != 3)
            return std::nullopt;
        std::array<int, 3> numbers{};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            numbers[i] = parts.at(i).trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
        return numbers;
    }

    // Keys of the section: <FIELD>=<visual index>,<width>,<visible 1/0>.
    void applyLayout()
    {
        const IniFile ini = IniFile::fromFile(iniFile);
        QHeaderView *header = view->horizontalHeader();
        const QList<GridColumn> &columns = model->columns();
        struct Place
        {
            int visual;
            int logical;
        };
        QList<Place> places;
        for (int logical = 0; logical < columns.size(); ++logical) {
            int visual = header->visualIndex(logical);
            if (const auto stored = parseLayout(ini.readString(section, columns.at(logical).field))) {
                const auto [storedVisual, width, shown] = *stored;
                visual = storedVisual;
                if (shown != 0)
                    setVisible(logical, true);
                if (width > 0) {
                    header->resizeSection(logical, width);
                    model->setColumnWidth(logical, width);
                }
                if (shown == 0)
                    setVisible(logical, false);
            }
            places.append({visual, logical});
        }
        std::stable_sort(places.begin(), places.end(),
                         [](const Place &a, const Place &b) { return a.visual < b.visual; });
        for (int target = 0; target < places.size(); ++target)
            header->moveSection(header->visualIndex(places.at(target).logical), target);
        relayoutStrips();
    }

    void showColumnMenu(const QPoint &pos)
    {
        QHeaderView *header = view->horizontalHeader();
        const QList<GridColumn> &columns = model->columns();
        const auto visibleCount =
            std::count_if(columns.cbegin(), columns.cend(), [](const GridColumn &c) { return c.visible; });
        auto *menu = new QMenu(q);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (int visual = 0; visual < header->count(); ++visual) {
            const GridColumn &info = columns.at(header->logicalIndex(visual));
            QAction *action = menu->addAction(info.caption.isEmpty() ? info.field : info.caption);
            action->setCheckable(true);
            action->setChecked(info.visible);
            // The last column shown stays: a grid without columns cannot get them back.
            action->setEnabled(!info.visible || visibleCount > 1);
            const QString field = info.field;
            QObject::connect(action, &QAction::toggled, q,
                             [this, field](bool checked) { q->setColumnVisible(field, checked); });
        }
        menu->popup(header->viewport()->mapToGlobal(pos));
    }
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->q = this;
    d->model = std::make_unique<GridModel>();
    d->proxy = std::make_unique<GridProxy>(d->model.get());
    d->view = new QTableView(this);
    d->filterStrip = new ColumnStrip(d->view, this);
    d->footerStrip = new ColumnStrip(d->view, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->filterStrip);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footerStrip);

    QTableView *view = d->view;
    view->setModel(d->proxy.get());
    view->setItemDelegate(new CheckDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);

    QHeaderView *header = view->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows stay in the order given until the operator clicks a header.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);

    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on a tick box is two clicks on it, not an opening.
        if (index.isValid() && !(index.flags() & Qt::ItemIsUserCheckable))
            emit rowActivated(index.row());
    });
    d->model->checkChanged = [this](int source, int column, bool checked) {
        const QModelIndex shown = d->proxy->mapFromSource(d->model->index(source, column));
        emit checkToggled(shown.isValid() ? shown.row() : -1, d->model->columns().at(column).field, checked);
    };
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Focusing the view makes the first row current without selecting it;
        // the row that Enter would open is the row the operator sees marked.
        QItemSelectionModel *selection = d->view->selectionModel();
        if (current.isValid() && !selection->isRowSelected(current.row(), {}))
            selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        d->syncCurrent();
    });

    GridProxy *proxy = d->proxy.get();
    const auto rowsChanged = [this] {
        d->updateFooter();
        d->syncCurrent();
    };
    connect(proxy, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, [this] { d->syncCurrent(); });

    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (newSize > 0 && logical < d->model->columnCount())
            d->model->setColumnWidth(logical, newSize);
        d->relayoutStrips();
    });
    const auto relayout = [this] { d->relayoutStrips(); };
    connect(header, &QHeaderView::sectionMoved, this, relayout);
    connect(header, &QHeaderView::geometriesChanged, this, relayout);
    connect(header, &QHeaderView::sectionCountChanged, this, relayout);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
    connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) { d->showColumnMenu(pos); });

    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);

    d->filterStrip->hide();
    d->footerStrip->hide();
    setFocusProxy(view);
}

DataGrid::~DataGrid()
{
    saveLayout();
    d->view->viewport()->removeEventFilter(this);
    d->view->removeEventFilter(this);
    delete d->view;
    delete d;
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    QHeaderView *header = d->view->horizontalHeader();
    d->proxy->clearFilters();
    d->model->resetColumns(columns);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    d->proxy->sort(-1);
    // The header keeps moved sections through the reset; start from the given order.
    for (int column = 0; column < columns.size(); ++column)
        header->moveSection(header->visualIndex(column), column);
    for (int column = 0; column < columns.size(); ++column) {
        header->resizeSection(column, columns.at(column).width);
        header->setSectionHidden(column, !columns.at(column).visible);
    }
    d->rebuildStrips();
    if (!d->section.isEmpty())
        d->applyLayout();
    d->updateFooter();
    d->relayoutStrips();
}

const QList<GridColumn> &DataGrid::columns() const
{
    return d->model->columns();
}

void DataGrid::setRows(const QList<QVariantList> &rows)
{
    d->model->replaceRows(rows);
}

int DataGrid::rowCount() const
{
    return d->proxy->rowCount();
}

QVariant DataGrid::value(int row, const QString &field) const
{
    const int source = d->sourceRow(row);
    const int column = d->columnOf(field);
    if (source < 0 || column < 0)
        return {};
    return d->model->raw(source, column);
}

QVariantList DataGrid::rowValues(int row) const
{
    const int source = d->sourceRow(row);
    return source < 0 ? QVariantList() : d->model->rows().at(source);
}

QString DataGrid::displayText(int row, const QString &field) const
{
    const int source = d->sourceRow(row);
    const int column = d->columnOf(field);
    if (source < 0 || column < 0)
        return {};
    return d->model->text(source, column);
}

bool DataGrid::isChecked(int row, const QString &field) const
{
    const auto cell = d->boxCell(row, field);
    return cell && d->model->raw(cell->first, cell->second).toBool();
}

void DataGrid::setChecked(int row, const QString &field, bool checked)
{
    if (const auto cell = d->boxCell(row, field))
        d->model->setBox(cell->first, cell->second, checked);
}

int DataGrid::currentRow() const
{
    const QModelIndex current = d->view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        d->view->selectionModel()->clear();
        return;
    }
    const QList<int> shown = d->shownColumns();
    d->view->setCurrentIndex(d->proxy->index(row, shown.isEmpty() ? 0 : shown.first()));
}

void DataGrid::setFilterRowVisible(bool visible)
{
    d->filterStrip->setVisible(visible);
    d->filterStrip->relayout();
}

void DataGrid::setFilterText(const QString &field, const QString &text)
{
    const int column = d->columnOf(field);
    if (column >= 0)
        d->filterEdits.at(column)->setText(text);
}

void DataGrid::setFooterVisible(bool visible)
{
    d->footerShown = visible;
    d->applyFooterVisibility();
    d->footerStrip->relayout();
}

QString DataGrid::footerText(const QString &field) const
{
    const int column = d->columnOf(field);
    return column < 0 ? QString() : d->footerLabels.at(column)->text();
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = d->columnOf(field);
    if (column >= 0)
        d->setVisible(column, visible);
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int column = d->columnOf(field);
    return column >= 0 && d->model->columns().at(column).visible;
}

void DataGrid::setLayoutSection(const QString &iniFile, const QString &section)
{
    d->iniFile = iniFile;
    d->section = section;
    if (!iniFile.isEmpty() && !section.isEmpty() && d->model->columnCount() > 0)
        d->applyLayout();
}

void DataGrid::saveLayout() const
{
    const QList<GridColumn> &columns = d->model->columns();
    if (d->iniFile.isEmpty() || d->section.isEmpty() || columns.isEmpty())
        return;
    IniFile ini;
    // A file that exists but cannot be read is left alone rather than replaced.
    if (!ini.load(d->iniFile) && QFileInfo::exists(d->iniFile))
        return;
    const QHeaderView *header = d->view->horizontalHeader();
    for (int logical = 0; logical < columns.size(); ++logical) {
        const GridColumn &info = columns.at(logical);
        const int width = header->isSectionHidden(logical) ? info.width : header->sectionSize(logical);
        ini.writeString(d->section, info.field,
                        u"%1,%2,%3"_s.arg(header->visualIndex(logical)).arg(width).arg(info.visible ? 1 : 0));
    }
    ini.save(d->iniFile);
}

bool DataGrid::exportTo(const QString &fileName, ExportFormat format) const
{
    const QList<int> shown = d->shownColumns();
    const QList<GridColumn> &columns = d->model->columns();
    const int rows = rowCount();
    QString out;

    const auto cells = [&](int row) {
        QStringList texts;
        const int source = d->sourceRow(row);
        for (const int column : shown)
            texts.append(d->model->text(source, column));
        return texts;
    };
    QStringList captions;
    for (const int column : shown)
        captions.append(columns.at(column).caption);

    switch (format) {
    case ExportFormat::Text:
    case ExportFormat::Csv: {
        const bool csv = format == ExportFormat::Csv;
        const auto line = [&](const QStringList &texts) {
            QStringList fields;
            for (const QString &text : texts)
                fields.append(csv ? csvField(text) : textField(text));
            out += fields.join(csv ? u',' : u'\t') + u"\r\n"_s;
        };
        line(captions);
        for (int row = 0; row < rows; ++row)
            line(cells(row));
        break;
    }
    case ExportFormat::Html: {
        out += u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n</head>\r\n<body>\r\n"
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<tr>"_s;
        for (const QString &caption : std::as_const(captions))
            out += u"<th>"_s + htmlField(caption) + u"</th>"_s;
        out += u"</tr>\r\n"_s;
        for (int row = 0; row < rows; ++row) {
            const QStringList texts = cells(row);
            out += u"<tr>"_s;
            for (int i = 0; i < texts.size(); ++i) {
                const bool right = isNumeric(columns.at(shown.at(i)).kind);
                out += (right ? u"<td align=\"right\">"_s : u"<td>"_s) + htmlField(texts.at(i)) + u"</td>"_s;
            }
            out += u"</tr>\r\n"_s;
        }
        out += u"</table>\r\n</body>\r\n</html>\r\n"_s;
        break;
    }
    }

    QByteArray bytes;
    // The byte order mark lets spreadsheet programs read the Hangul as UTF-8.
    if (format == ExportFormat::Csv)
        bytes = "\xEF\xBB\xBF"_ba;
    bytes += out.toUtf8();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QTableView *DataGrid::view() const
{
    return d->view;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (enter && plain) {
            const int row = currentRow();
            if (row >= 0) {
                emit rowActivated(row);
                return true;
            }
        }
        if (key->key() == Qt::Key_Space && plain && d->toggleCurrentBox())
            return true;
    } else if ((watched == d->view || watched == d->view->viewport())
               && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        d->relayoutStrips();
    }
    return QWidget::eventFilter(watched, event);
}
