#include "controls/ui/DataGrid.h"

#include "controls/GridFormat.h"
#include "controls/ui/CheckDelegate.h"
#include "controls/ui/ColumnStrip.h"
#include "controls/ui/GridModel.h"
#include "store/IniFile.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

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
            if (!view->horizontalHeader()->isSectionHidden(column) && model->hasBox(source, column)
                && !model->columns().at(column).readOnly)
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
            label->setAlignment(Qt::AlignVCenter | (gridIsNumeric(info.kind) ? Qt::AlignRight : Qt::AlignLeft));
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
            QVariantList values;
            if (info.footerSum) {
                values.reserve(rows);
                for (int row = 0; row < rows; ++row)
                    values.append(model->raw(sourceRow(row), column));
            }
            footerLabels.at(column)->setText(gridFooterText(info, values));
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

QList<GridColumn> DataGrid::fittedColumns(QList<GridColumn> columns, const QHash<QString, QString> &samples) const
{
    using Kind = GridColumn::Kind;
    const QTableView *view = d->view;
    const QStyle *style = view->style();
    // Cell margins and focus frame; in the header the margins and the sort arrow.
    const int cellPadding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    constexpr int kHeaderPadding = 16;
    const QDateTime latest(QDate(2028, 12, 28), QTime(23, 58, 58));
    const QVariant widestMoments[] = {latest.date(), latest.time(), latest};
    const QFontMetrics cells(view->font());
    const QFontMetrics header(view->horizontalHeader()->font());
    for (GridColumn &c : columns) {
        if (!c.visible)
            continue;
        int text = 0;
        if (c.kind == Kind::Date || c.kind == Kind::Time || c.kind == Kind::DateTime) {
            for (const QVariant &moment : widestMoments)
                text = std::max(text, cells.horizontalAdvance(gridDisplayText(c, moment)));
        }
        if (const auto sample = samples.constFind(c.field); sample != samples.constEnd())
            text = std::max(text, cells.horizontalAdvance(*sample));
        c.width = std::max({c.width, text + cellPadding, header.horizontalAdvance(c.caption) + kHeaderPadding});
    }
    return columns;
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
    QList<GridColumn> columns;
    for (const int column : shown)
        columns.append(d->model->columns().at(column));
    QList<QVariantList> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const int source = d->sourceRow(row);
        QVariantList values;
        for (const int column : shown)
            values.append(d->model->raw(source, column));
        rows.append(values);
    }
    return exportGrid(fileName, format, columns, rows);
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
