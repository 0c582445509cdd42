/*
 * Builds a table widget from three parts stacked in one layout: a strip of filter fields, a
 * QTableView and a strip of footer labels. The rows live in a GridModel, and a GridProxy over it
 * sorts and filters them; callers name a row by its place in the view and a column by its field,
 * and both are translated to model numbers before the model is touched. Changes come back through
 * model callbacks and proxy signals, which refresh the footer and report the current row.
 * setColumns must run before the filter fields and footer labels can be used, as it creates them.
 */
#include "controls/ui/DataGrid.h"

#include "controls/GridFormat.h"
#include "controls/ui/CheckDelegate.h"
#include "controls/ui/ColumnStrip.h"
#include "controls/ui/GridModel.h"
#include "store/IniFile.h"
#include "store/Money.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Above this many rows, typing in a filter field waits for a pause.
constexpr int kLongList = 20'000;
// Counted from the last keystroke, since each one starts the timer again.
constexpr int kFilterPauseMs = 250;

} // namespace

// State and helpers behind the widget. A column number here is the logical index, the place in the
// list given to setColumns, unless it is called visual. A row number is a view row unless it is
// called source.
struct DataGrid::Private
{
    DataGrid *q = nullptr;
    // Declared before the proxy, which holds a bare pointer to it: members are destroyed in
    // reverse order, so the proxy goes first.
    std::unique_ptr<GridModel> model;
    std::unique_ptr<GridProxy> proxy;
    // A child of the grid, but deleted by hand in the destructor because it works on the proxy and
    // model owned here.
    QTableView *view = nullptr;
    ColumnStrip *filterStrip = nullptr;
    ColumnStrip *footerStrip = nullptr;
    // One entry per column, hidden ones included, so that the logical index finds the field;
    // footerLabels follows the same rule. The widgets belong to the strips, and both lists stay
    // empty until rebuildStrips has run.
    QList<QLineEdit *> filterEdits;
    QList<QLabel *> footerLabels;
    std::optional<bool> footerShown; // unset: shown when a column has footerSum
    // Where the layout is read from and saved to. With either name empty nothing is saved.
    QString iniFile;
    QString section;
    // The row last reported by currentRowChanged, -1 for none. syncCurrent compares with it to
    // keep quiet when nothing moved.
    int lastCurrent = -1;
    bool hidingMenu = false;
    // While set, the footer is blank, header clicks do not sort, the filter fields are disabled
    // and the find dialog does not open.
    bool loading = false;
    // Borrowed, not owned: the menu made for each click only refers to them, and nothing here
    // takes one out again, so an action must live as long as the grid can show its menu.
    QList<QAction *> contextActions;

    // Compares without regard to case, and the first match wins if two columns share a field.
    // Callers test for -1 before they index a list with the result.
    int columnOf(const QString &field) const
    {
        const QList<GridColumn> &columns = model->columns();
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    // From view row to model row. If sorting has put model row 7 on top, sourceRow(0) is 7. A row
    // outside the filtered list gives -1, so callers can pass any number. Column 0 serves for the
    // lookup because a row maps the same way in all its columns.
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
        // Both numbers are the model's, ready for raw and setBox without another mapping.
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
        // The current column is tried first, then the shown ones from left to right. With columns
        // shown as 2, 0, 1 and the cursor in 1, the order is 1, 2, 0, 1; the repeat does no harm,
        // since a box that fits has already ended the loop. The hidden test is for the current
        // column, which need not be a shown one.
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
        // The order comes from the header and the visible flag from the model, which setVisible
        // keeps in step. Columns dragged into the order 2, 0, 1 with 0 hidden give 2, 1.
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

    // The flag is kept twice, in the model for shownColumns and saving, and in the header for
    // drawing, so a column is to be hidden through here and not in one place alone. Clearing the
    // field sends textChanged, which takes the filter out of the proxy as well. The filter fields
    // must already match the columns.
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
        // Emptied first, because setCells below deletes the widgets these lists point to.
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
            // In a long list every filtering pass takes a moment: typing
            // waits for a pause before the rows are filtered again.
            auto *pause = new QTimer(edit);
            // The timer is a child of its field and goes with it. Each start cancels the running
            // wait, so a burst of typing ends in one filtering pass.
            pause->setSingleShot(true);
            pause->setInterval(kFilterPauseMs);
            // Reads the field when the pause ends rather than keeping the text of a keystroke. A
            // wait still running after clearFilters or setFilterText therefore applies what the
            // field holds by then, not an outdated text.
            QObject::connect(pause, &QTimer::timeout, q, [this, column, edit] { proxy->setFilter(column, edit->text()); });
            // The limit is tested at each change against the rows of the model, not the rows left
            // by the filter, so narrowing a long list does not switch the mode halfway. At 20,000
            // rows the filter still acts at once; at 20,001 it waits.
            QObject::connect(edit, &QLineEdit::textChanged, q, [this, column, pause](const QString &text) {
                if (model->rowCount() > kLongList)
                    pause->start();
                else
                    proxy->setFilter(column, text);
            });
            filterEdits.append(edit);
            edits.append(edit);

            auto *label = new QLabel(footerStrip->area());
            label->setObjectName(u"footer:"_s + info.field);
            label->setContentsMargins(3, 2, 3, 2);
            label->setAlignment(Qt::AlignVCenter | (gridIsNumeric(info.kind) ? Qt::AlignRight : Qt::AlignLeft));
            footerLabels.append(label);
            labels.append(label);
        }
        // The strips take the cells in column order and delete the former ones, so no pointer to
        // an old field or label may be kept past this point.
        filterStrip->setCells(edits);
        footerStrip->setCells(labels);
        applyFooterVisibility();
    }

    // A choice made with setFooterVisible wins. Without one the footer shows as soon as a column
    // has a sum or a footer caption; a caption alone is enough.
    void applyFooterVisibility()
    {
        const QList<GridColumn> &columns = model->columns();
        const bool anySum = std::any_of(columns.cbegin(), columns.cend(), [](const GridColumn &c) {
            return c.footerSum || !c.footerCaption.isEmpty();
        });
        footerStrip->setVisible(footerShown.value_or(anySum));
    }

    void updateFooter()
    {
        // The sums of a part of a list would read as the list's: they wait
        // for the last row.
        if (loading) {
            for (QLabel *label : std::as_const(footerLabels))
                label->clear();
            return;
        }
        // The loop stops at the shorter of the two lists because a reset of the model during
        // setColumns may bring us here while the labels are still those of the former columns.
        // With five new columns and three old labels, three are filled, and the call at the end of
        // setColumns fills all five.
        const QList<GridColumn> &columns = model->columns();
        const int rows = proxy->rowCount();
        for (int column = 0; column < columns.size() && column < footerLabels.size(); ++column) {
            const GridColumn &info = columns.at(column);
            QVariantList values;
            // Only summed columns pay for a walk over the rows. The values are those of the rows
            // that pass the filter, so the sum follows it.
            if (info.footerSum) {
                values.reserve(rows);
                for (int row = 0; row < rows; ++row)
                    values.append(model->raw(sourceRow(row), column));
            }
            footerLabels.at(column)->setText(gridFooterText(info, values));
        }
    }

    // Called after a move of the cursor and after a change of the rows, which may both follow from
    // one action; the comparison lets only one signal out. It watches the row number, not the
    // record: another record arriving at the same number is not reported.
    void syncCurrent()
    {
        const int row = q->currentRow();
        if (row == lastCurrent)
            return;
        // Stored before the signal, so that a slot that moves the cursor again is compared with
        // the new row.
        lastCurrent = row;
        emit q->currentRowChanged(row);
    }

    // Reads one stored value: "3,120,1" gives 3, 120 and 1, with blanks around a number allowed.
    // Any other count of parts, an empty text included, or a part that is no number gives nothing,
    // and the column then keeps its place, width and visibility.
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
    void applyLayout() { applyLayout(iniFile, section); }
    // Works in two passes: first width and visibility for each column, then the order. Moving has
    // to wait, because the current visual index stands in for columns without a stored value and
    // would shift under the loop. setVisible uses the filter fields, so rebuildStrips must have
    // run for these columns.
    void applyLayout(const QString &file, const QString &sectionName)
    {
        const IniFile ini = IniFile::fromFile(file);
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
            if (const auto stored = parseLayout(ini.readString(sectionName, columns.at(logical).field))) {
                const auto [storedVisual, width, shown] = *stored;
                visual = storedVisual;
                if (shown != 0)
                    setVisible(logical, true);
                // A stored width of zero or less is passed over, as it would leave a shown column
                // without any width. The model is told directly as well, because the header sends
                // no resize signal when the size stays the same.
                if (width > 0) {
                    header->resizeSection(logical, width);
                    model->setColumnWidth(logical, width);
                }
                // Hidden only after the width is set, so the column comes back at its stored width
                // when it is shown again.
                if (shown == 0)
                    setVisible(logical, false);
            }
            places.append({visual, logical});
        }
        // Only the order of the stored numbers counts, so gaps and repeats are harmless. Take A
        // stored at 2, B at 0, and C not stored but standing at 2: the sort gives B, A, C, the tie
        // between A and C settled by column order.
        std::stable_sort(places.begin(), places.end(),
                         [](const Place &a, const Place &b) { return a.visual < b.visual; });
        // Fills the places from the left. Those before target are final, so the section wanted
        // always stands at target or to its right, and moving it disturbs nothing already placed.
        // Its visual index is asked for anew each time because every move shifts others.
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
        // popup returns at once, so the menu cannot live on the stack; it deletes itself when
        // closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (int visual = 0; visual < header->count(); ++visual) {
            const GridColumn &info = columns.at(header->logicalIndex(visual));
            QAction *action = menu->addAction(info.caption.isEmpty() ? info.field : info.caption);
            action->setCheckable(true);
            action->setChecked(info.visible);
            // The last column shown stays: a grid without columns cannot get them back.
            action->setEnabled(!info.visible || visibleCount > 1);
            // The field is captured and not the number, since the columns may be set anew while
            // the menu is open. setColumnVisible ignores a field that is gone.
            const QString field = info.field;
            QObject::connect(action, &QAction::toggled, q,
                             [this, field](bool checked) { q->setColumnVisible(field, checked); });
        }
        menu->popup(header->viewport()->mapToGlobal(pos));
    }

    void showCellMenu(const QPoint &pos)
    {
        if (contextActions.isEmpty() && !hidingMenu)
            return;
        auto *menu = new QMenu(q);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Adding them does not hand them over, so they survive the deletion of the menu.
        menu->addActions(contextActions);
        if (hidingMenu) {
            if (!contextActions.isEmpty())
                menu->addSeparator();
            QAction *hide = menu->addAction(u"필드 감추기"_s);
            hide->setObjectName(u"actHideColumn"_s);
            // The same conditions that hideCurrentColumn tests again, shown here as a greyed
            // entry: there must be a current cell, and a second column to stay.
            hide->setEnabled(view->currentIndex().isValid() && shownColumns().size() > 1);
            QObject::connect(hide, &QAction::triggered, q, [this] { q->hideCurrentColumn(); });
            QAction *show = menu->addAction(u"숨긴 필드 보기"_s);
            show->setObjectName(u"actShowColumns"_s);
            QObject::connect(show, &QAction::triggered, q, [this] { q->showHiddenColumns(); });
        }
        menu->popup(view->viewport()->mapToGlobal(pos));
    }
};

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    // Set before anything else, as the helpers emit their signals through it.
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
    // The stretch gives the view all the spare height; the strips keep their own.
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footerStrip);

    QTableView *view = d->view;
    view->setModel(d->proxy.get());
    // A view does not own its delegate, so the delegate gets the view as its parent.
    view->setItemDelegate(new CheckDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stays so until setColumns finds an editable column.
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
    // Has to follow the line above: switching sorting on sorts at once by the column the indicator
    // shows.
    view->setSortingEnabled(true);

    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on a tick box is two clicks on it, not an opening.
        if (index.isValid() && !(index.flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)))
            emit rowActivated(index.row());
    });
    // The model reports its own row numbers, while the signals carry view rows like the rest of
    // the public methods. A box changed in a row that the filter leaves out is reported with row
    // -1, and the field still tells the column.
    d->model->checkChanged = [this](int source, int column, bool checked) {
        const QModelIndex shown = d->proxy->mapFromSource(d->model->index(source, column));
        emit checkToggled(shown.isValid() ? shown.row() : -1, d->model->columns().at(column).field, checked);
    };
    // The value is read back from the model, so the listener gets what was stored and not what was
    // typed.
    d->model->cellEdited = [this](int source, int column) {
        const QModelIndex shown = d->proxy->mapFromSource(d->model->index(source, column));
        emit cellEdited(shown.isValid() ? shown.row() : -1, d->model->columns().at(column).field,
                        d->model->raw(source, column));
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
    // The footer comes first, so a slot of currentRowChanged that reads footerText already finds
    // the new sums.
    const auto rowsChanged = [this] {
        d->updateFooter();
        d->syncCurrent();
    };
    connect(proxy, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(proxy, &QAbstractItemModel::dataChanged, this, [this] { d->updateFooter(); });
    // A filter maps the rows anew (GridProxy::refilter): the rows shown change
    // with a new layout, and with them the footer.
    connect(proxy, &QAbstractItemModel::layoutChanged, this, rowsChanged);

    // Hiding a section reports the size 0. That must not reach the model, whose width is what
    // saveLayoutTo writes for a hidden column.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (newSize > 0 && logical < d->model->columnCount())
            d->model->setColumnWidth(logical, newSize);
        d->relayoutStrips();
    });
    // Moved sections, a changed header and sideways scrolling all shift the columns' x, and the
    // strips do not notice it by themselves.
    const auto relayout = [this] { d->relayoutStrips(); };
    connect(header, &QHeaderView::sectionMoved, this, relayout);
    connect(header, &QHeaderView::geometriesChanged, this, relayout);
    connect(header, &QHeaderView::sectionCountChanged, this, relayout);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
    connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) { d->showColumnMenu(pos); });

    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) { d->showCellMenu(pos); });
    // A screen that lets the list show its own actions as its context menu
    // shows this one as well: it carries its caption.
    auto *find = new QAction(u"찾기\tCtrl+F"_s, view);
    find->setObjectName(u"actFind"_s);
    find->setShortcut(QKeySequence::Find);
    // Acts only while the view itself has the focus, so two grids in one window do not compete for
    // the same keys.
    find->setShortcutContext(Qt::WidgetShortcut);
    connect(find, &QAction::triggered, this, &DataGrid::showFindDialog);
    view->addAction(find);

    // Keys arrive at the view itself, but mouse events of a scroll area arrive at its viewport,
    // hence the separate filter on the header's viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);

    // Both start hidden. rebuildStrips shows the footer if the columns call for it; the filter row
    // waits for setFilterRowVisible.
    d->filterStrip->hide();
    d->footerStrip->hide();
    setFocusProxy(view);
}

// The order matters. The layout is read from the header and the model, so it is saved while both
// exist. The filters come off before the view is torn down, and the view is deleted before d,
// because its signals run code that uses d and its proxy lives there. Left to QWidget, the view
// would outlive d.
DataGrid::~DataGrid()
{
    saveLayout();
    d->view->horizontalHeader()->viewport()->removeEventFilter(this);
    d->view->viewport()->removeEventFilter(this);
    d->view->removeEventFilter(this);
    delete d->view;
    delete d;
}

// Replaces the columns and everything that hangs on their numbers: filters, sorting, header order,
// filter fields and footer labels. A stored layout is laid over the given one at the end.
void DataGrid::setColumns(const QList<GridColumn> &given)
{
    // A money or date column is never narrower than its caption and its widest
    // figure: an amount cut short at the left reads as another amount.
    QList<GridColumn> columns = given;
    const QList<GridColumn> fitted = fittedColumns(given);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        using Kind = GridColumn::Kind;
        // Only these kinds take the fitted width; the others keep the one given, even if their
        // caption is longer.
        const Kind kind = columns[i].kind;
        if (kind == Kind::Money || kind == Kind::Date || kind == Kind::Time || kind == Kind::DateTime)
            columns[i].width = fitted[i].width;
    }
    QHeaderView *header = d->view->horizontalHeader();
    // Filters and sort keys are held by column number. If they were kept, a filter on column 2
    // would go on working on whatever column is third now.
    d->proxy->clearFilters();
    d->model->resetColumns(columns);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    d->proxy->sort(-1);
    // The header keeps moved sections through the reset; start from the given order.
    for (int column = 0; column < columns.size(); ++column)
        header->moveSection(header->visualIndex(column), column);
    // Hidden directly in the header and not through setVisible, because the filter fields still
    // belong to the former columns at this point.
    for (int column = 0; column < columns.size(); ++column) {
        header->resizeSection(column, columns.at(column).width);
        header->setSectionHidden(column, !columns.at(column).visible);
    }
    // Must come before applyLayout, which may hide columns and then looks up their filter fields
    // by number.
    d->rebuildStrips();
    if (!d->section.isEmpty())
        d->applyLayout();
    d->updateFooter();
    d->relayoutStrips();
    const bool editable = std::any_of(columns.cbegin(), columns.cend(), [](const GridColumn &c) { return c.editable; });
    // Typing in a cell starts an edit. Even so, plain Enter still opens the row, and Space still
    // ticks a box, as eventFilter sees those keys before the view does.
    d->view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

// Returns the columns with widths that can only grow. Hidden columns are passed through unchanged,
// and a sample text, looked up by the exact field, can widen a column of any kind.
QList<GridColumn> DataGrid::fittedColumns(QList<GridColumn> columns, const QHash<QString, QString> &samples) const
{
    using Kind = GridColumn::Kind;
    const QTableView *view = d->view;
    const QStyle *style = view->style();
    // Cell margins and focus frame; in the header the margins and the sort arrow.
    const int cellPadding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
    constexpr int kHeaderPadding = 16;
    // Day, month, hour, minute and second all have two digits here, so a format without leading
    // zeros also comes out at full length.
    const QDateTime latest(QDate(2028, 12, 28), QTime(23, 58, 58));
    const QVariant widestMoments[] = {latest.date(), latest.time(), latest};
    // Nine whole digits: the amounts a centre's lists show, totals included.
    const QVariant widestAmount = QVariant::fromValue(Money::fromUnits(-999'999'999));
    const QFontMetrics cells(view->font());
    const QFontMetrics header(view->horizontalHeader()->font());
    for (GridColumn &c : columns) {
        if (!c.visible)
            continue;
        int text = 0;
        if (c.kind == Kind::Date || c.kind == Kind::Time || c.kind == Kind::DateTime) {
            // A column may hold a date, a time or both, so each form is measured the way the
            // column would display it and the widest counts.
            for (const QVariant &moment : widestMoments)
                text = std::max(text, cells.horizontalAdvance(gridDisplayText(c, moment)));
        }
        if (c.kind == Kind::Money)
            text = cells.horizontalAdvance(gridDisplayText(c, widestAmount));
        if (const auto sample = samples.constFind(c.field); sample != samples.constEnd())
            text = std::max(text, cells.horizontalAdvance(*sample));
        // Say a width of 60 is given, the widest text takes 82, the padding is 8 and the caption
        // takes 40: the candidates are 60, 90 and 56, and the column becomes 90 wide.
        c.width = std::max({c.width, text + cellPadding, header.horizontalAdvance(c.caption) + kHeaderPadding});
    }
    return columns;
}

// In the order given to setColumns, whatever the order on screen. Width and visible flag follow
// what the operator does, as resizing and hiding write them back to the model.
const QList<GridColumn> &DataGrid::columns() const
{
    return d->model->columns();
}

// Footer and current row are not touched here: they follow from the signals of the proxy.
void DataGrid::setRows(const QList<QVariantList> &rows)
{
    d->model->replaceRows(rows);
}

int DataGrid::rowCount() const
{
    return d->proxy->rowCount();
}

// An unknown field or a row outside the list gives an invalid QVariant, not an error.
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
    return source < 0 ? QVariantList() : d->model->table().rowValues(source);
}

void DataGrid::setTable(GridTable table)
{
    d->model->replaceTable(std::move(table));
}

void DataGrid::appendTable(GridTable rows)
{
    d->model->appendTable(std::move(rows));
}

// Brackets a load in parts: set it, call appendTable for each part, then clear it. Clearing is
// what brings the sums back, so it must also happen when a load is broken off.
void DataGrid::setLoading(bool loading)
{
    d->loading = loading;
    d->view->horizontalHeader()->setSectionsClickable(!loading);
    d->filterStrip->setEnabled(!loading);
    d->updateFooter();
}

bool DataGrid::isLoading() const
{
    return d->loading;
}

const GridTable &DataGrid::table() const
{
    return d->model->table();
}

// Sorts by several keys, the first one leading. Fields that match no column are dropped, and an
// empty list takes the indicator off the header.
void DataGrid::sortBy(const QList<QPair<QString, Qt::SortOrder>> &keys)
{
    QList<GridSortKey> sortKeys;
    for (const auto &[field, order] : keys) {
        const int column = d->columnOf(field);
        if (column >= 0)
            sortKeys.append({column, order});
    }
    QHeaderView *header = d->view->horizontalHeader();
    {
        // The indicator follows the first key without sorting again.
        const QSignalBlocker block(header);
        if (sortKeys.isEmpty())
            header->setSortIndicator(-1, Qt::AscendingOrder);
        else
            header->setSortIndicator(sortKeys.first().column, sortKeys.first().order);
    }
    // The header can show only one key, so the full list goes straight to the proxy. Had the
    // header signalled, the view would have sorted by that one column.
    d->proxy->setSortKeys(sortKeys);
    header->viewport()->update();
}

// The counterpart of sortBy: fields instead of numbers, so the result can be handed back to it.
QList<QPair<QString, Qt::SortOrder>> DataGrid::sortKeys() const
{
    QList<QPair<QString, Qt::SortOrder>> keys;
    for (const GridSortKey &key : d->proxy->sortKeys())
        keys.append({d->model->columns().at(key.column).field, key.order});
    return keys;
}

// Searches the displayed text in view order and wraps around: with 5 rows and from 3, the rows are
// tried as 3, 4, 0, 1, 2. An empty field means all shown columns. A named column is searched even
// when it is hidden, and an unknown one finds nothing.
int DataGrid::findRow(const QString &text, const QString &field, int from) const
{
    const int rows = rowCount();
    if (text.isEmpty() || rows == 0)
        return -1;
    QList<int> columns;
    if (field.isEmpty()) {
        columns = d->shownColumns();
    } else if (const int column = d->columnOf(field); column >= 0) {
        columns.append(column);
    }
    from = std::clamp(from, 0, rows - 1);
    for (int step = 0; step < rows; ++step) {
        const int row = (from + step) % rows;
        const int source = d->sourceRow(row);
        for (const int column : std::as_const(columns)) {
            if (d->model->text(source, column).contains(text, Qt::CaseInsensitive))
                return row;
        }
    }
    return -1;
}

void DataGrid::showFindDialog()
{
    if (d->loading)
        return;
    QDialog dialog(this);
    dialog.setObjectName(u"GridFindDialog"_s);
    dialog.setWindowTitle(u"찾기"_s);
    auto *text = new QLineEdit(&dialog);
    text->setObjectName(u"edFind"_s);
    auto *column = new QComboBox(&dialog);
    column->setObjectName(u"cbFindColumn"_s);
    // Carries an empty field, which findRow takes as all shown columns.
    column->addItem(u"전체 필드"_s, QString());
    const QString current = currentField();
    for (const int logical : d->shownColumns()) {
        const GridColumn &info = d->model->columns().at(logical);
        column->addItem(info.caption.isEmpty() ? info.field : info.caption, info.field);
        if (info.field == current)
            column->setCurrentIndex(column->count() - 1);
    }
    auto *status = new QLabel(&dialog);
    status->setObjectName(u"lbFindStatus"_s);
    auto *next = new QPushButton(u"다음 찾기"_s, &dialog);
    next->setObjectName(u"btnFindNext"_s);
    // Lets Enter in the text field start the search.
    next->setDefault(true);
    auto *close = new QPushButton(u"닫기"_s, &dialog);
    auto *form = new QFormLayout(&dialog);
    form->addRow(u"찾을 내용"_s, text);
    form->addRow(u"필드"_s, column);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(status, 1);
    buttons->addWidget(next);
    buttons->addWidget(close);
    form->addRow(buttons);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // A hit becomes the current row, and the next press counts from there. The dialog is the
    // context of the connection, so the captured widgets are not used after it is gone.
    connect(next, &QPushButton::clicked, &dialog, [this, text, column, status] {
        const int start = currentRow() < 0 ? 0 : currentRow() + 1;
        const int row = findRow(text->text(), column->currentData().toString(), start);
        status->setText(row < 0 ? u"찾는 자료가 없습니다."_s : QString());
        if (row >= 0)
            setCurrentRow(row);
    });
    dialog.exec();
}

void DataGrid::setColumnHidingMenu(bool on)
{
    d->hidingMenu = on;
}

void DataGrid::addContextAction(QAction *action)
{
    d->contextActions.append(action);
}

QString DataGrid::currentField() const
{
    const QModelIndex current = d->view->currentIndex();
    return current.isValid() ? d->model->columns().at(current.column()).field : QString();
}

void DataGrid::hideCurrentColumn()
{
    const QModelIndex current = d->view->currentIndex();
    const QList<int> shown = d->shownColumns();
    if (!current.isValid() || shown.size() < 2 || !shown.contains(current.column()))
        return;
    const auto at = shown.indexOf(current.column());
    // Picked before hiding, while the column still has neighbours: the one to its left, or the
    // second for the leftmost. With 2, 0, 1 shown, hiding 0 goes to 2 and hiding 2 goes to 0.
    const int next = at > 0 ? shown.at(at - 1) : shown.at(1);
    d->setVisible(current.column(), false);
    d->view->setCurrentIndex(d->proxy->index(current.row(), next));
}

void DataGrid::showHiddenColumns()
{
    for (int column = 0; column < d->model->columnCount(); ++column) {
        if (!d->model->columns().at(column).visible)
            d->setVisible(column, true);
    }
}

void DataGrid::clearFilters()
{
    for (QLineEdit *edit : std::as_const(d->filterEdits)) {
        // Without the block each field would set off a filtering pass of its own; this way the
        // proxy drops all filters in a single call below.
        const QSignalBlocker block(edit);
        edit->clear();
    }
    d->proxy->clearFilters();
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

// A cell without a box is left as it is. Unlike toggleCurrentBox, this does not look at the
// column's readOnly flag.
void DataGrid::setChecked(int row, const QString &field, bool checked)
{
    if (const auto cell = d->boxCell(row, field))
        d->model->setBox(cell->first, cell->second, checked);
}

void DataGrid::setValue(int row, const QString &field, const QVariant &value)
{
    const int source = d->sourceRow(row);
    const int column = d->columnOf(field);
    if (source >= 0 && column >= 0)
        d->model->setCell(source, column, value);
}

// A row or field that does not exist leaves the current cell alone, whereas setCurrentRow clears
// it.
void DataGrid::setCurrentCell(int row, const QString &field)
{
    const int column = d->columnOf(field);
    if (row < 0 || row >= rowCount() || column < 0)
        return;
    d->view->setCurrentIndex(d->proxy->index(row, column));
}

void DataGrid::editCell(int row, const QString &field)
{
    setCurrentCell(row, field);
    const QModelIndex index = d->view->currentIndex();
    if (index.isValid() && (index.flags() & Qt::ItemIsEditable)) {
        d->view->setFocus();
        d->view->edit(index);
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex current = d->view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Any row outside the list, -1 for instance, clears cursor and selection. Otherwise the cursor
// goes to the leftmost shown column, so that it does not land in a hidden one.
void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        d->view->selectionModel()->clear();
        return;
    }
    const QList<int> shown = d->shownColumns();
    d->view->setCurrentIndex(d->proxy->index(row, shown.isEmpty() ? 0 : shown.first()));
}

// Changes only what is seen: filters already set go on working while the row is hidden.
void DataGrid::setFilterRowVisible(bool visible)
{
    d->filterStrip->setVisible(visible);
    d->filterStrip->relayout();
}

void DataGrid::setFilterText(const QString &field, const QString &text)
{
    const int column = d->columnOf(field);
    if (column < 0)
        return;
    QLineEdit *edit = d->filterEdits.at(column);
    {
        // Keeps the field's own handler out, so the filter below takes effect at once even in a
        // long list, where typing would wait for the pause.
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
    d->proxy->setFilter(column, text);
}

void DataGrid::setFooterVisible(bool visible)
{
    // From here on the choice holds, also through later calls of setColumns.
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

// May be called before or after setColumns. With columns present the layout is applied now;
// without them it is only remembered, and setColumns applies it.
void DataGrid::setLayoutSection(const QString &iniFile, const QString &section)
{
    d->iniFile = iniFile;
    d->section = section;
    if (!iniFile.isEmpty() && !section.isEmpty() && d->model->columnCount() > 0)
        d->applyLayout();
}

void DataGrid::saveLayout() const
{
    saveLayoutTo(d->iniFile, d->section);
}

// Applies a layout from elsewhere without changing where this grid saves its own.
void DataGrid::restoreLayoutFrom(const QString &iniFile, const QString &section)
{
    if (!iniFile.isEmpty() && !section.isEmpty() && d->model->columnCount() > 0)
        d->applyLayout(iniFile, section);
}

void DataGrid::saveLayoutTo(const QString &iniFile, const QString &section) const
{
    const QList<GridColumn> &columns = d->model->columns();
    if (iniFile.isEmpty() || section.isEmpty() || columns.isEmpty())
        return;
    // Loaded before writing, so that the other entries of the file are kept when it is saved.
    IniFile ini;
    // A file that exists but cannot be read is left alone rather than replaced.
    if (!ini.load(iniFile) && QFileInfo::exists(iniFile))
        return;
    const QHeaderView *header = d->view->horizontalHeader();
    for (int logical = 0; logical < columns.size(); ++logical) {
        const GridColumn &info = columns.at(logical);
        // A hidden section has the size 0 in the header, so its width comes from the model. A
        // shown column in third place, 120 wide, is written as "2,120,1", the form parseLayout
        // reads.
        const int width = header->isSectionHidden(logical) ? info.width : header->sectionSize(logical);
        ini.writeString(section, info.field,
                        u"%1,%2,%3"_s.arg(header->visualIndex(logical)).arg(width).arg(info.visible ? 1 : 0));
    }
    ini.save(iniFile);
}

bool DataGrid::exportTo(const QString &fileName, ExportFormat format, const GridExportProgress &progress) const
{
    return exportGrid(fileName, format, shownColumns(), shownRows(), progress);
}

QList<GridColumn> DataGrid::shownColumns() const
{
    const QHeaderView *header = d->view->horizontalHeader();
    QList<GridColumn> columns;
    for (const int column : d->shownColumns()) {
        GridColumn info = d->model->columns().at(column);
        // The copy carries the width on screen.
        info.width = header->sectionSize(column);
        columns.append(info);
    }
    return columns;
}

GridExportRows DataGrid::shownRows() const
{
    // The rows as sorted and filtered now, read when written.
    QList<int> sources;
    sources.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        sources.append(d->sourceRow(row));
    const QList<int> shown = d->shownColumns();
    const GridModel *model = d->model.get();
    GridExportRows rows;
    rows.rowCount = int(sources.size());
    // The row order is fixed by the copied list, but the values are read from the model at each
    // call. The result is therefore usable only while the grid lives and its rows are not
    // replaced. The column counts within the shown ones: with 2, 0 shown, column 1 reads model
    // column 0.
    rows.value = [model, sources, shown](int row, int column) { return model->raw(sources.at(row), shown.at(column)); };
    // The footer as the grid shows it: the sums over the rows shown, the captions.
    if (d->footerStrip->isVisibleTo(const_cast<DataGrid *>(this))) {
        // One entry per shown column, in the same order as the values; the list stays empty when
        // the footer is hidden.
        for (const int column : shown) {
            const GridColumn &info = model->columns().at(column);
            QVariantList values;
            if (info.footerSum) {
                values.reserve(sources.size());
                for (const int source : sources)
                    values.append(model->raw(source, column));
            }
            rows.footer.append(gridFooterValue(info, values));
        }
    }
    return rows;
}

QStringList DataGrid::shownFooter() const
{
    QStringList footer;
    // Asks whether the footer would show within the grid, so the answer holds even when the grid
    // itself is not on screen, as on a tab in the background.
    if (!d->footerStrip->isVisibleTo(const_cast<DataGrid *>(this)))
        return footer;
    for (const int column : d->shownColumns())
        footer.append(d->footerLabels.at(column)->text());
    return footer;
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
        // Enter on the number pad comes with the keypad modifier, which must not count as a held
        // key.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // Enter in a cell's editor reaches the view too once the editor is done with it.
        QWidget *focus = QApplication::focusWidget();
        const bool editing = focus && focus != d->view && d->view->isAncestorOf(focus);
        if (enter && plain && !editing) {
            const int row = currentRow();
            // Without a current row Enter goes on to the view like any other key.
            if (row >= 0) {
                emit rowActivated(row);
                return true;
            }
        }
        if (key->key() == Qt::Key_Space && plain && d->toggleCurrentBox())
            return true;
    } else if (watched == d->view->horizontalHeader()->viewport()
               && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // A click with Shift held adds its column to the ones sorted by.
        d->proxy->setAddingKeys(static_cast<const QMouseEvent *>(event)->modifiers() & Qt::ShiftModifier);
        // This filter runs before the header handles the release and sorts. The flag must last
        // until then, so it is cleared from the event loop afterwards; otherwise a later sort
        // without Shift would still add its key.
        if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { d->proxy->setAddingKeys(false); });
    } else if ((watched == d->view || watched == d->view->viewport())
               && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        d->relayoutStrips();
    }
    return QWidget::eventFilter(watched, event);
}
