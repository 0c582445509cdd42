/*
 * Drives a DataGrid through Qt Test as a user and calling code would, and checks the shown texts,
 * order, sums, signals and exported files. A test builds its own grid, gives it columns and then
 * rows, changes it through its methods or through simulated mouse and key input, and reads it back
 * by field name and view row. Tests that click or measure show the grid first and wait for
 * exposure, because header and cell positions come from the laid out view. Helpers turn logical
 * columns and cells into click points and coordinates, so moved and scrolled columns are still
 * hit.
 */
#include "controls/ui/DataGrid.h"

#include "store/IniFile.h"
#include "store/Money.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Kind = GridColumn::Kind;

// Sets the four members that tests vary and leaves the others at GridColumn's defaults. Tests that
// need a footer caption or an editable column set it on the returned value before handing it to
// setColumns.
GridColumn column(const QString &field, const QString &caption, Kind kind = Kind::Text, bool footerSum = false)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    c.footerSum = footerSum;
    return c;
}

// Takes whole units. Tests that need a fraction use Money::fromRaw instead, which counts
// ten-thousandths: 25000 is 2.5 units.
QVariant money(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// Reads by view row, so the list reflects the current sort and filter: rows filtered out are
// absent because rowCount counts the rows that pass.
QStringList columnTexts(const DataGrid &grid, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts.append(grid.displayText(row, field));
    return texts;
}

// Opens without text mode, so CR LF pairs and a byte order mark reach the comparison unchanged. A
// file that cannot be opened reads as empty, which then fails a comparison with expected contents.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the logical index, which stays with a column when it is moved. The modifiers let a test
// send a Shift click.
void clickHeader(DataGrid &grid, int logical, Qt::KeyboardModifiers modifiers = {})
{
    QHeaderView *header = grid.view()->horizontalHeader();
    // sectionViewportPosition already accounts for moved sections and scrolling. Aiming at the
    // middle keeps the press away from the section edges, where QHeaderView would start a resize
    // instead of a click.
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// Left edge and width of a widget in the grid's coordinates.
QPair<int, int> span(const DataGrid &grid, const QWidget *widget)
{
    return {widget->mapTo(&grid, QPoint()).x(), widget->width()};
}

// Maps through the header's viewport into the grid, the same coordinates span uses, so the two
// pairs can be compared directly. The x may be negative when the view is scrolled sideways.
QPair<int, int> sectionSpan(const DataGrid &grid, int logical)
{
    const QHeaderView *header = grid.view()->horizontalHeader();
    const int x = header->viewport()->mapTo(&grid, QPoint(header->sectionViewportPosition(logical), 0)).x();
    return {x, header->sectionSize(logical)};
}

} // namespace

// Qt Test runs the private slots as test functions. There are no fields, so tests share no grid or
// other state through the object.
class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    // The _data suffix pairs this slot with displayText: Qt Test calls it first and then runs
    // displayText once for each row it adds.
    void displayText_data();
    void displayText();
    void sortsByClickedHeader();
    void sortsBySeveralColumns();
    void findsRowsAndHidesTheCurrentColumn();
    void filterAndFooterSum();
    void filterOnASortedList();
    void filterRowFollowsColumns();
    void layoutRoundTrip();
    void headerMenuHidesColumns();
    void exportFormats();
    void exportCarriesTheFooterAsShown();
    void activationAndCurrentRow();
    void tickBoxesToggle();
    void editableCellsTakeTypedValues();
    void tickBoxesSortFilterAndExport();
};

// The names given here must match the variables fetched in displayText, and the values streamed
// into a row must follow the order of the addColumn calls. The kind travels as an int and is cast
// back on use.
void TestDataGrid::displayText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");

    QTest::newRow("money") << int(Kind::Money) << money(1234567) << u"1,234,567"_s << true;
    QTest::newRow("money negative") << int(Kind::Money) << money(-1500) << u"-1,500"_s << true;
    // 25000 raw is 2.5 units. Shown without decimals it becomes 3; rounding half to even would
    // give 2, so this value tells the two apart.
    QTest::newRow("money rounds half away")
        << int(Kind::Money) << QVariant::fromValue(Money::fromRaw(25000)) << u"3"_s << true;
    // An empty value gives an empty text, not "0", and is still right aligned, because the
    // alignment follows the column's kind and not the value.
    QTest::newRow("money empty") << int(Kind::Money) << QVariant() << QString() << true;
    QTest::newRow("integer") << int(Kind::Integer) << QVariant(qlonglong(12345)) << u"12345"_s << true;
    QTest::newRow("real") << int(Kind::Real) << QVariant(2.5) << u"2.5"_s << true;
    QTest::newRow("date") << int(Kind::Date) << QVariant(QDate(2024, 3, 5)) << u"2024-03-05"_s << false;
    // A Date column given a date-time shows the date part and drops 07:08:09.
    QTest::newRow("date of date-time")
        << int(Kind::Date) << QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))) << u"2024-03-05"_s << false;
    QTest::newRow("date-time")
        << int(Kind::DateTime) << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9))) << u"2024-12-31 23:05:09"_s
        << false;
    QTest::newRow("time") << int(Kind::Time) << QVariant(QTime(9, 5, 0)) << u"09:05:00"_s << false;
    QTest::newRow("text") << int(Kind::Text) << QVariant(u"홍길동"_s) << u"홍길동"_s << false;
}

// Checks the two ways to the shown text, the grid's own method and the model's display role, so
// that they cannot drift apart. No window is needed, as nothing is clicked.
void TestDataGrid::displayText()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, right);

    DataGrid grid;
    grid.setColumns({column(u"F"_s, u"항목"_s, Kind(kind))});
    grid.setRows({{value}});

    QCOMPARE(grid.displayText(0, u"F"_s), text);
    const QAbstractItemModel *model = grid.view()->model();
    QCOMPARE(model->data(model->index(0, 0)).toString(), text);
    // Tests the right-align bit alone, so a vertical alignment flag in the same value does not
    // matter.
    const auto alignment = model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(bool(alignment & Qt::AlignRight), right);
}

// A first click on a header sorts ascending, a second on the same header descending, and a click
// on another header starts ascending again.
void TestDataGrid::sortsByClickedHeader()
{
    DataGrid grid;
    grid.setColumns({column(u"NAME"_s, u"성명"_s), column(u"AMOUNT"_s, u"금액"_s, Kind::Money)});
    // As text, "-300" < "1,000,000" < "10,000" < "2,500": a text sort gets this wrong.
    grid.setRows({{u"홍길동"_s, money(10000)},
                  {u"김철수"_s, money(2500)},
                  {u"박영희"_s, money(1000000)},
                  {u"가나다"_s, money(-300)}});
    // The clicks further down need real section positions, so the grid gets a size and is exposed
    // first.
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Until a header is clicked, rows stand in the order they were given.
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"홍길동"_s, u"김철수"_s, u"박영희"_s, u"가나다"_s}));

    clickHeader(grid, 1);
    QCOMPARE(columnTexts(grid, u"AMOUNT"_s), QStringList({u"-300"_s, u"2,500"_s, u"10,000"_s, u"1,000,000"_s}));
    // Row numbers passed to value and rowValues are view rows: after the ascending sort, row 0
    // holds -300 and row 3 holds 1,000,000, although those rows were given as last and third.
    QCOMPARE(grid.value(0, u"NAME"_s).toString(), u"가나다"_s);
    QCOMPARE(grid.rowValues(3).at(0).toString(), u"박영희"_s);

    clickHeader(grid, 1);
    QCOMPARE(columnTexts(grid, u"AMOUNT"_s), QStringList({u"1,000,000"_s, u"10,000"_s, u"2,500"_s, u"-300"_s}));

    clickHeader(grid, 0);
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"가나다"_s, u"김철수"_s, u"박영희"_s, u"홍길동"_s}));

    // New rows keep the chosen order.
    grid.setRows({{u"하늘"_s, money(1)}, {u"나무"_s, money(2)}});
    // The sort by name from the last click is still in force, so 나무 comes first although 하늘 was
    // given first.
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"나무"_s, u"하늘"_s}));
}

// Goes through the same steps twice on one grid, once with setRows and once with setTable, so both
// ways of filling it must give the same order for the same keys.
void TestDataGrid::sortsBySeveralColumns()
{
    DataGrid grid;
    grid.setColumns({column(u"GROUP"_s, u"그룹"_s), column(u"NAME"_s, u"성명"_s),
                     column(u"AMOUNT"_s, u"금액"_s, Kind::Money)});
    // Two rows share group B and amount 300, which shows how ties are ordered. The last row has no
    // group and no amount, which shows where empty values go.
    const QList<QVariantList> rows = {{u"B"_s, u"홍길동"_s, money(300)},
                                      {u"A"_s, u"김철수"_s, money(100)},
                                      {u"B"_s, u"가나다"_s, money(300)},
                                      {u"A"_s, u"박영희"_s, money(200)},
                                      {QVariant(), u"무소속"_s, QVariant()}};
    // The compact rows of a report sort the same way as rows handed over one by one.
    for (const bool compact : {false, true}) {
        if (compact)
            grid.setTable(GridTable::fromRows({u"GROUP"_s, u"NAME"_s, u"AMOUNT"_s}, rows));
        else
            grid.setRows(rows);
        // A sort outlives a change of rows, so it is cleared here; the clicks below then start
        // from no keys, and the first one gives ascending order.
        grid.sortBy({});
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Group ascending, then the amount descending: a click, then a click with Shift twice.
        clickHeader(grid, 0);
        // The first Shift click adds the amount as a second key, ascending, and keeps the group as
        // the first. The next Shift click turns that second key to descending.
        clickHeader(grid, 2, Qt::ShiftModifier);
        clickHeader(grid, 2, Qt::ShiftModifier);
        // The empty group sorts before A and B. Within A the amounts run 200, 100; within B both
        // are 300, so 홍길동 stays ahead of 가나다 as given.
        QCOMPARE(columnTexts(grid, u"NAME"_s),
                 QStringList({u"무소속"_s, u"박영희"_s, u"김철수"_s, u"홍길동"_s, u"가나다"_s}));
        // The extra parentheses keep the preprocessor from splitting the expected list at its
        // commas, which braces and angle brackets do not prevent.
        QCOMPARE(grid.sortKeys(), (QList<QPair<QString, Qt::SortOrder>>{{u"GROUP"_s, Qt::AscendingOrder},
                                                                         {u"AMOUNT"_s, Qt::DescendingOrder}}));
        // The header text carries the direction and the key's place: the amount is sorted
        // descending and is the second key.
        QCOMPARE(grid.view()->model()->headerData(2, Qt::Horizontal).toString(), u"금액 ▼2"_s);

        // Ties keep the order given; a plain click sorts by its column alone again.
        grid.sortBy({{u"AMOUNT"_s, Qt::DescendingOrder}});
        // Descending amounts run 300, 300, 200, 100 and then the empty one, so an empty value goes
        // last here where it would come first ascending.
        QCOMPARE(columnTexts(grid, u"NAME"_s),
                 QStringList({u"홍길동"_s, u"가나다"_s, u"박영희"_s, u"김철수"_s, u"무소속"_s}));
        // A click without Shift replaces the whole key list, leaving the name as the single key,
        // ascending.
        clickHeader(grid, 1);
        QCOMPARE(grid.sortKeys().size(), 1);
        QCOMPARE(grid.value(0, u"NAME"_s).toString(), u"가나다"_s);
        // An empty key list restores the order in which the rows were given, so 홍길동 is first
        // again.
        grid.sortBy({});
        QCOMPARE(grid.value(0, u"NAME"_s).toString(), u"홍길동"_s);
    }
}

// Covers the search by text and the hiding of columns together, since which columns are shown
// decides where a search without a field looks.
void TestDataGrid::findsRowsAndHidesTheCurrentColumn()
{
    DataGrid grid;
    grid.setColumns({column(u"ID"_s, u"번호"_s, Kind::Integer), column(u"NAME"_s, u"성명"_s),
                     column(u"TEL"_s, u"전화"_s)});
    grid.setRows({{1, u"홍길동"_s, u"010-1111-2222"_s},
                  {2, u"김철수"_s, u"010-3333-4444"_s},
                  {3, u"홍길순"_s, u"02-555-6666"_s}});
    grid.setColumnHidingMenu(true);
    grid.resize(500, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // From a row on, wrapping round; in one field or in any shown column.
    QCOMPARE(grid.findRow(u"홍"_s), 0);
    // The search starts at row 1, includes it, and finds the next match in row 2 instead of
    // returning to row 0.
    QCOMPARE(grid.findRow(u"홍"_s, {}, 1), 2);
    // Rows 1 and 2 hold no 길동, so the search wraps to the start and finds row 0.
    QCOMPARE(grid.findRow(u"길동"_s, u"NAME"_s, 1), 0);
    // 3333 stands in the telephone column: a search limited to NAME gives -1, while the next one,
    // with no field, finds row 1.
    QCOMPARE(grid.findRow(u"3333"_s, u"NAME"_s), -1);
    QCOMPARE(grid.findRow(u"3333"_s), 1);
    // An empty search text matches nothing, rather than the first row.
    QCOMPARE(grid.findRow(QString()), -1);

    // Hiding the current column moves the current cell to the nearest shown column on its left.
    grid.view()->setCurrentIndex(grid.view()->model()->index(1, 2));
    // The current cell is in TEL, the rightmost column, so NAME takes over as the current field
    // while the row stays 1.
    grid.hideCurrentColumn();
    QVERIFY(!grid.isColumnVisible(u"TEL"_s));
    QCOMPARE(grid.currentField(), u"NAME"_s);
    QCOMPARE(grid.currentRow(), 1);
    // A hidden column is no longer searched in.
    QCOMPARE(grid.findRow(u"3333"_s), -1);
    // With NAME current now, this hides NAME and leaves ID as the one shown column.
    grid.hideCurrentColumn();
    QCOMPARE(grid.currentField(), u"ID"_s);
    // The last shown column stays.
    grid.hideCurrentColumn();
    QVERIFY(grid.isColumnVisible(u"ID"_s));
    // Brings back both columns hidden above in one call.
    grid.showHiddenColumns();
    QVERIFY(grid.isColumnVisible(u"NAME"_s) && grid.isColumnVisible(u"TEL"_s));
    QCOMPARE(grid.shownColumns().size(), 3);
}

// The footer sums cover the rows that pass the filter, so the sums are checked again after the
// filter changes.
void TestDataGrid::filterAndFooterSum()
{
    DataGrid grid;
    grid.setColumns({column(u"NAME"_s, u"성명"_s), column(u"AMOUNT"_s, u"금액"_s, Kind::Money, true),
                     column(u"COUNT"_s, u"횟수"_s, Kind::Integer, true)});
    // The names differ in the case of Kim and KIM to show that the filter ignores case. The last
    // row has no amount but has a count, so the two sums cover different cells.
    grid.setRows({{u"Kim 민수"_s, money(15000), 2},
                  {u"박철수"_s, money(1000000), 5},
                  {u"KIM 영희"_s, money(2500), 1},
                  {u"이영자"_s, QVariant(), 7}});
    grid.setFilterRowVisible(true);

    // 15,000 + 1,000,000 + 2,500 = 1,017,500, with the empty amount adding nothing. The counts
    // give 2 + 5 + 1 + 7 = 15, and NAME, which has no sum, gives an empty text.
    QCOMPARE(grid.footerText(u"AMOUNT"_s), u"1,017,500"_s);
    QCOMPARE(grid.footerText(u"COUNT"_s), u"15"_s);
    QCOMPARE(grid.footerText(u"NAME"_s), QString());

    // Typing into the filter row filters as setFilterText does.
    auto *edit = grid.findChild<QLineEdit *>(u"filter:NAME"_s);
    // The lookup relies on the filter box having the object name "filter:" followed by the field.
    // A changed name would leave a null pointer here.
    QVERIFY(edit);
    QTest::keyClicks(edit, u"kim"_s);
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"Kim 민수"_s, u"KIM 영희"_s}));
    // The two Kim rows remain: 15,000 + 2,500 for the amount and 2 + 1 for the count.
    QCOMPARE(grid.footerText(u"AMOUNT"_s), u"17,500"_s);
    QCOMPARE(grid.footerText(u"COUNT"_s), u"3"_s);

    // A second column narrows further, on the shown text ("2,500").
    grid.setFilterText(u"AMOUNT"_s, u"2,5"_s);
    // Filters on different columns must both pass. Of the two Kim rows, "2,500" contains "2,5" and
    // "15,000" does not.
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"KIM 영희"_s}));
    QCOMPARE(grid.footerText(u"AMOUNT"_s), u"2,500"_s);

    // An empty text lifts the amount filter. The next call replaces the typed "kim", and the box
    // must show the new text, so box and filter stay in step in both directions.
    grid.setFilterText(u"AMOUNT"_s, QString());
    grid.setFilterText(u"NAME"_s, u"영"_s);
    QCOMPARE(edit->text(), u"영"_s);
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"KIM 영희"_s, u"이영자"_s}));
    QCOMPARE(grid.footerText(u"AMOUNT"_s), u"2,500"_s);
    // Counts 1 and 7 add up to 8, while the amount stays at 2,500 because 이영자 has none.
    QCOMPARE(grid.footerText(u"COUNT"_s), u"8"_s);

    // The filter stays for new rows, and so does the sum over what is shown.
    grid.setRows({{u"영수"_s, money(100), 1}, {u"철수"_s, money(200), 1}});
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.footerText(u"AMOUNT"_s), u"100"_s);
}

// Each keystroke on a sorted list: the rows that pass, in the sorted order,
// the footer over them, and the current row kept while it is shown.
void TestDataGrid::filterOnASortedList()
{
    DataGrid grid;
    grid.setColumns({column(u"NAME"_s, u"성명"_s), column(u"AMOUNT"_s, u"금액"_s, Kind::Money, true)});
    grid.setRows({{u"김민수"_s, money(300)},
                  {u"박철수"_s, money(100)},
                  {u"김영희"_s, money(500)},
                  {u"김민지"_s, money(200)},
                  {u"이민수"_s, money(400)}});
    grid.sortBy({{u"AMOUNT"_s, Qt::DescendingOrder}});
    // The descending amounts are 500, 400, 300, 200, 100, so view row 2 is 김민수 with 300. This row
    // passes each filter below, so it can stay current throughout.
    grid.setCurrentCell(2, u"NAME"_s);
    QCOMPARE(grid.displayText(grid.currentRow(), u"NAME"_s), u"김민수"_s);

    // Each filter replaces the one before. The first three narrow the list; the last two let rows
    // back in, which must return to their sorted places. For 김 the footer is 500 + 300 + 200 =
    // 1,000, and for 민 it is 400 + 300 + 200 = 900.
    const struct
    {
        QString filter;
        QStringList names;
        QString footer;
    } steps[] = {
        {u"김"_s, {u"김영희"_s, u"김민수"_s, u"김민지"_s}, u"1,000"_s},
        {u"김민"_s, {u"김민수"_s, u"김민지"_s}, u"500"_s},
        {u"김민수"_s, {u"김민수"_s}, u"300"_s},
        {u"민"_s, {u"이민수"_s, u"김민수"_s, u"김민지"_s}, u"900"_s},
        {QString(), {u"김영희"_s, u"이민수"_s, u"김민수"_s, u"김민지"_s, u"박철수"_s}, u"1,500"_s},
    };
    for (const auto &step : steps) {
        grid.setFilterText(u"NAME"_s, step.filter);
        QCOMPARE(columnTexts(grid, u"NAME"_s), step.names);
        QCOMPARE(grid.footerText(u"AMOUNT"_s), step.footer);
        // The current row's number changes from step to step (1, 0, 0, 1, 2) while its record
        // stays the same, so the name is compared and not the number.
        QCOMPARE(grid.displayText(grid.currentRow(), u"NAME"_s), u"김민수"_s);
    }
}

// The filter boxes and footer labels are separate widgets that must keep the left edge and width
// of their column when it is resized, moved, scrolled or hidden.
void TestDataGrid::filterRowFollowsColumns()
{
    DataGrid grid;
    grid.setColumns({column(u"A"_s, u"가"_s), column(u"B"_s, u"나"_s, Kind::Money, true), column(u"C"_s, u"다"_s)});
    grid.setRows({{u"x"_s, money(1), u"y"_s}});
    grid.setFilterRowVisible(true);
    grid.setFooterVisible(true);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QHeaderView *header = grid.view()->horizontalHeader();
    // QVERIFY and QCOMPARE return from the function they stand in, here just the lambda. The
    // callers therefore ask currentTestFailed after it and stop the test themselves.
    const auto checkAligned = [&] {
        for (const QString &field : {u"A"_s, u"B"_s, u"C"_s}) {
            // The fields are single letters in column order, so 'A' gives 0 and 'C' gives 2. This
            // logical index still names the same column after the move.
            const int logical = field.at(0).unicode() - u'A';
            const auto *edit = grid.findChild<QLineEdit *>(u"filter:"_s + field);
            const auto *label = grid.findChild<QLabel *>(u"footer:"_s + field);
            QVERIFY(edit && label);
            QVERIFY(edit->isVisible());
            QCOMPARE(span(grid, edit), sectionSpan(grid, logical));
            QCOMPARE(span(grid, label), sectionSpan(grid, logical));
        }
    };
    // Changes one width before the move, so that cells which kept equal widths or their old order
    // would be caught.
    header->resizeSection(0, 150);
    header->moveSection(2, 0); // C A B
    checkAligned();
    if (QTest::currentTestFailed())
        return;

    // Wider than the view: scrolled sideways, the cells move with the columns.
    header->resizeSection(1, 900);
    // The scroll range may be updated later than the resize. Without the wait, setValue(120) could
    // be cut down to an older, smaller maximum.
    QTRY_VERIFY(grid.view()->horizontalScrollBar()->maximum() >= 120);
    grid.view()->horizontalScrollBar()->setValue(120);
    // An offset of 120 for a bar value of 120 shows that the view scrolls sideways by pixels, not
    // by whole columns.
    QCOMPARE(header->offset(), 120);
    checkAligned();
    if (QTest::currentTestFailed())
        return;

    // The one row holds "y" in C, so the filter empties the list. That makes the row's return
    // visible once C is hidden.
    grid.setFilterText(u"C"_s, u"zzz"_s);
    QCOMPARE(grid.rowCount(), 0);
    grid.setColumnVisible(u"C"_s, false);
    QVERIFY(!grid.findChild<QLineEdit *>(u"filter:C"_s)->isVisible());
    QCOMPARE(grid.rowCount(), 1); // a hidden column filters nothing
    // C stood leftmost, so hiding it shifts A, and A's filter box must have moved along.
    QCOMPARE(span(grid, grid.findChild<QLineEdit *>(u"filter:A"_s)), sectionSpan(grid, 0));
}

// Writes a layout with one grid and reads it back with others, then checks a grid without a layout
// section and one that learns its section before its columns.
void TestDataGrid::layoutRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(u"pomispt.ini"_s);
    {
        // Puts a foreign section, and a foreign key inside the grid's own section, into the file
        // beforehand. Both must survive the save.
        IniFile file;
        file.writeString(u"Other"_s, u"Key"_s, u"값"_s);
        file.writeString(u"UserList"_s, u"NOTE"_s, u"kept"_s);
        QVERIFY(file.save(ini));
    }
    const QList<GridColumn> columns = {column(u"USERID"_s, u"아이디"_s), column(u"USERNAME"_s, u"성명"_s),
                                       column(u"PHONE"_s, u"전화"_s), column(u"AMOUNT"_s, u"금액"_s, Kind::Money)};

    {
        DataGrid grid;
        grid.setColumns(columns);
        grid.setLayoutSection(ini, u"UserList"_s);
        QHeaderView *header = grid.view()->horizontalHeader();
        // moveSection takes visual positions, which is why the logical index 3 is translated
        // first. The resizeSection calls take logical indexes and are not affected by the move.
        header->moveSection(header->visualIndex(3), 0); // AMOUNT USERID USERNAME PHONE
        header->resizeSection(1, 222);
        header->resizeSection(2, 77);
        grid.setColumnVisible(u"PHONE"_s, false);
        // A width dragged in the header must show up in the column description as well.
        QCOMPARE(grid.columns().at(1).width, 222);
    } // saved on destruction

    const IniFile saved = IniFile::fromFile(ini);
    // The save changes the layout's own entries and leaves other content of the file in place.
    QCOMPARE(saved.readString(u"Other"_s, u"Key"_s), u"값"_s);
    QCOMPARE(saved.readString(u"UserList"_s, u"NOTE"_s), u"kept"_s);

    DataGrid grid;
    grid.setColumns(columns);
    grid.setLayoutSection(ini, u"UserList"_s);
    const QHeaderView *header = grid.view()->horizontalHeader();
    // Visual places 0, 1 and 2 hold the logical columns 3, 0 and 1, the order the first grid was
    // left in.
    QCOMPARE(header->logicalIndex(0), 3);
    QCOMPARE(header->logicalIndex(1), 0);
    QCOMPARE(header->logicalIndex(2), 1);
    QCOMPARE(header->sectionSize(1), 222);
    QVERIFY(!grid.isColumnVisible(u"PHONE"_s));
    // The grid's own flag and the header's state are checked apart, since both must agree on a
    // restored hidden column.
    QVERIFY(header->isSectionHidden(2));
    QVERIFY(grid.isColumnVisible(u"USERNAME"_s));

    // New rows leave the layout as it is.
    grid.setRows({{u"a"_s, u"홍길동"_s, u"010"_s, money(1)}});
    QCOMPARE(header->logicalIndex(0), 3);
    QCOMPARE(header->sectionSize(1), 222);
    QVERIFY(header->isSectionHidden(2));

    // Shown again, the hidden column comes back at the width it had.
    grid.setColumnVisible(u"PHONE"_s, true);
    // QHeaderView reports size 0 for a hidden section, so the 77 set before hiding must have been
    // kept separately and carried through the saved file.
    QCOMPARE(header->sectionSize(2), 77);

    // Without a layout section, new columns start as given.
    DataGrid plain;
    plain.setColumns(columns);
    plain.view()->horizontalHeader()->moveSection(3, 0);
    plain.setColumnVisible(u"PHONE"_s, false);
    // The second setColumns call discards the moved order and the hidden column, because there is
    // no stored layout to apply.
    plain.setColumns(columns);
    for (int logical = 0; logical < columns.size(); ++logical)
        QCOMPARE(plain.view()->horizontalHeader()->visualIndex(logical), logical);
    QVERIFY(plain.isColumnVisible(u"PHONE"_s));
    QVERIFY(!plain.view()->horizontalHeader()->isSectionHidden(2));

    // A layout section named before the columns applies when they come.
    DataGrid later;
    // Nothing can be applied yet, as the grid has no columns; the setColumns call that follows
    // must pick the layout up.
    later.setLayoutSection(ini, u"UserList"_s);
    later.setColumns(columns);
    QCOMPARE(later.view()->horizontalHeader()->logicalIndex(0), 3);
    QVERIFY(!later.isColumnVisible(u"PHONE"_s));
}

void TestDataGrid::headerMenuHidesColumns()
{
    DataGrid grid;
    grid.setColumns({column(u"A"_s, u"가"_s), column(u"B"_s, u"나"_s)});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.view()->horizontalHeader();

    // Emits the header's signal directly instead of sending a right click. The menu must open
    // without blocking: emit returns once the connected slots have, and only then is the open
    // popup looked up.
    const auto openMenu = [&]() -> QMenu * {
        emit header->customContextMenuRequested(QPoint(5, 5));
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    };
    // Finds an entry by its text, here a column's caption, and gives null when there is none.
    const auto actionFor = [](QMenu *menu, const QString &text) -> QAction * {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };

    QMenu *menu = openMenu();
    QVERIFY(menu);
    QAction *b = actionFor(menu, u"나"_s);
    QVERIFY(b && b->isChecked());
    // Triggering a checkable entry flips its mark, so a checked column is hidden and an unchecked
    // one is shown.
    b->trigger();
    QVERIFY(!grid.isColumnVisible(u"B"_s));
    QVERIFY(header->isSectionHidden(1));
    // Closes this popup first, so that the next lookup of the active popup finds the newly opened
    // menu.
    menu->close();

    menu = openMenu();
    QVERIFY(menu);
    // The marks must reflect the columns at the moment of opening, so B is now unchecked.
    QVERIFY(!actionFor(menu, u"나"_s)->isChecked());
    QVERIFY(!actionFor(menu, u"가"_s)->isEnabled()); // the last column shown cannot go
    actionFor(menu, u"나"_s)->trigger();
    QVERIFY(grid.isColumnVisible(u"B"_s));
    menu->close();
}

// An export follows the view: shown columns in their visual order and rows in sorted order, with
// the shown texts as content.
void TestDataGrid::exportFormats()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataGrid grid;
    grid.setColumns({column(u"NAME"_s, u"성명"_s), column(u"MEMO"_s, u"메모"_s), column(u"SECRET"_s, u"비밀"_s),
                     column(u"AMOUNT"_s, u"금액"_s, Kind::Money)});
    // The cells hold what the formats treat specially: quotes, a comma, a line break, markup
    // characters and an empty amount.
    grid.setRows({{u"홍길동"_s, u"say \"hi\""_s, u"x"_s, money(1234)},
                  {u"김철수"_s, u"a,b"_s, u"x"_s, money(5)},
                  {u"<b>&"_s, u"line1\nline2"_s, u"x"_s, QVariant()}});
    grid.setColumnVisible(u"SECRET"_s, false);
    QHeaderView *header = grid.view()->horizontalHeader();
    header->moveSection(header->visualIndex(3), 0); // AMOUNT NAME MEMO
    // Index 0 is the logical index and still means NAME, although AMOUNT now stands leftmost.
    grid.view()->sortByColumn(0, Qt::AscendingOrder); // by name: <b>&, 김철수, 홍길동

    const QString csv = dir.filePath(u"out.csv"_s);
    QVERIFY(grid.exportTo(csv, DataGrid::ExportFormat::Csv));
    // CSV starts with the UTF-8 byte order mark and ends records with CR LF. Cells with a comma,
    // quote or line break are quoted and inner quotes doubled, so the amount 1,234 is quoted
    // because of its separator. The empty amount leaves the first record starting with a comma.
    QCOMPARE(readAll(csv), "\xEF\xBB\xBF"_ba
                               + u"금액,성명,메모\r\n"
                                 ",<b>&,\"line1\nline2\"\r\n"
                                 "5,김철수,\"a,b\"\r\n"
                                 "\"1,234\",홍길동,\"say \"\"hi\"\"\"\r\n"_s.toUtf8());

    const QString text = dir.filePath(u"out.txt"_s);
    QVERIFY(grid.exportTo(text, DataGrid::ExportFormat::Text));
    // The text format has tabs between cells, no byte order mark and no quoting. A line break
    // inside a cell becomes a space, since it would otherwise split the record.
    QCOMPARE(readAll(text), u"금액\t성명\t메모\r\n"
                            "\t<b>&\tline1 line2\r\n"
                            "5\t김철수\ta,b\r\n"
                            "1,234\t홍길동\tsay \"hi\"\r\n"_s.toUtf8());

    const QString html = dir.filePath(u"out.html"_s);
    QVERIFY(grid.exportTo(html, DataGrid::ExportFormat::Html));
    const QString page = QString::fromUtf8(readAll(html));
    QVERIFY(page.contains(u"<th>금액</th><th>성명</th><th>메모</th>"_s));
    QVERIFY(page.contains(u"&lt;b&gt;&amp;"_s));
    // Holds for the page as a whole, so the HTML around the cells must not use a plain b tag
    // either.
    QVERIFY(!page.contains(u"<b>"_s));
    QVERIFY(page.contains(u"say &quot;hi&quot;"_s));
    QVERIFY(page.indexOf(u"김철수"_s) < page.indexOf(u"홍길동"_s));
    QVERIFY(!page.contains(u"비밀"_s));

    // The folder does not exist; the export must report false instead of creating it.
    QVERIFY(!grid.exportTo(dir.filePath(u"missing/out.csv"_s), DataGrid::ExportFormat::Csv));
}

// The footer row is exported along with the data, following the same filter and column visibility.
void TestDataGrid::exportCarriesTheFooterAsShown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataGrid grid;
    GridColumn name = column(u"NAME"_s, u"성명"_s);
    name.footerCaption = u"합계"_s;
    grid.setColumns({name, column(u"AMOUNT"_s, u"금액"_s, Kind::Money, true), column(u"MEMO"_s, u"메모"_s),
                     column(u"COUNT"_s, u"횟수"_s, Kind::Integer, true)});
    grid.setRows({{u"김민수"_s, money(15000), u"a"_s, 2}, {u"박철수"_s, money(-1000000), u"b"_s, 5},
                  {u"김영희"_s, money(2500), u"c"_s, 1}});
    grid.setColumnVisible(u"MEMO"_s, false);
    // Leaves out 박철수 with -1,000,000 and 5, so a sum over all the rows would differ clearly from
    // the expected one.
    grid.setFilterText(u"NAME"_s, u"김"_s);

    // The sums over the rows shown, under the shown columns.
    const QString text = dir.filePath(u"out.txt"_s);
    QVERIFY(grid.exportTo(text, DataGrid::ExportFormat::Text));
    // The caption stands under NAME, followed by 15,000 + 2,500 = 17,500 and 2 + 1 = 3. The hidden
    // MEMO leaves no gap between the columns.
    QCOMPARE(readAll(text), u"성명\t금액\t횟수\r\n"
                            "김민수\t15,000\t2\r\n"
                            "김영희\t2,500\t1\r\n"
                            "합계\t17,500\t3\r\n"_s.toUtf8());

    // A footer the screen hides is not written.
    grid.setFooterVisible(false);
    QVERIFY(grid.exportTo(text, DataGrid::ExportFormat::Text));
    QVERIFY(!readAll(text).contains(u"합계"_s.toUtf8()));
}

// Follows the current row, given as a view row or -1 for none, through keys, clicks, sorting and
// new rows, and counts the signals so that a doubled or lost one is noticed.
void TestDataGrid::activationAndCurrentRow()
{
    DataGrid grid;
    grid.setColumns({column(u"NAME"_s, u"성명"_s), column(u"AMOUNT"_s, u"금액"_s, Kind::Money)});
    grid.setRows({{u"홍길동"_s, money(3)}, {u"김철수"_s, money(1)}, {u"박영희"_s, money(2)}});
    QTableView *view = grid.view();
    QSignalSpy activated(&grid, &DataGrid::rowActivated);
    QSignalSpy current(&grid, &DataGrid::currentRowChanged);

    QCOMPARE(grid.currentRow(), -1);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(activated.count(), 0); // nothing to activate

    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Showing and focusing a view can make a cell current by itself. Clearing the spy keeps such a
    // signal out of the counts below.
    current.clear();
    grid.setCurrentRow(1);
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(current.count(), 1);
    // takeFirst also empties the spy, so the count after the sort starts from zero.
    QCOMPARE(current.takeFirst().at(0).toInt(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QVERIFY(view->selectionModel()->isRowSelected(1, {}));

    // Return and the keypad's Enter are different key codes in Qt, and both must activate the row.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(activated.count(), 2);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
    QCOMPARE(activated.at(1).at(0).toInt(), 1);
    activated.clear();

    // Sorting by amount moves 김철수 (1) to the top: the row number follows.
    view->sortByColumn(1, Qt::AscendingOrder);
    // The record is the same but its number changes from 1 to 0, and this alone must send
    // currentRowChanged.
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.displayText(grid.currentRow(), u"NAME"_s), u"김철수"_s);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.takeFirst().at(0).toInt(), 0);

    // Double click reports the row in view order.
    const QRect cell = view->visualRect(view->model()->index(2, 0));
    // QTest's double click sends no first press; a real one starts with a click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 2);
    // By amount the order is 1, 2, 3, so view row 2 is 홍길동, which was given first.
    QCOMPARE(grid.displayText(2, u"NAME"_s), u"홍길동"_s);
    QCOMPARE(grid.currentRow(), 2);

    // Made current the way focusing the view does it, the row is marked too.
    view->selectionModel()->setCurrentIndex(view->model()->index(1, 1), QItemSelectionModel::NoUpdate);
    // NoUpdate changes the current cell without touching the selection, so the grid itself must
    // select row 1 and drop row 2.
    QVERIFY(view->selectionModel()->isRowSelected(1, {}));
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);

    current.clear();
    // New rows leave no row current, even though a row exists, and this is reported once with -1.
    grid.setRows({{u"이영자"_s, money(9)}});
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0).at(0).toInt(), -1);

    // No column here is editable, so the view has no trigger that opens an editor, and the cells
    // lack the editable flag.
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable));
}

namespace {

// A box ticked, a text instead of a box, a box not ticked, an empty cell.
void fillTickGrid(DataGrid &grid)
{
    grid.setColumns({column(u"NAME"_s, u"프로그램명"_s), column(u"TICK"_s, u"선택"_s, Kind::Check)});
    // The type of the value decides what a Check cell shows: a bool gives a box, a string its
    // text, and an empty value nothing.
    grid.setRows({{u"헬스"_s, true}, {u"수영"_s, u"불가"_s}, {u"PT"_s, false}, {u"요가"_s, QVariant()}});
}

// Works on view rows and looks the rectangle up at each call, so it follows a changed order. With
// twice set, the double click event comes after an ordinary click, as with a real mouse.
void clickCell(DataGrid &grid, int row, int logical, bool twice = false)
{
    QTableView *view = grid.view();
    const QPoint at = view->visualRect(view->model()->index(row, logical)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Empties the spy while reading it, so each comparison covers just the signals sent since the one
// before.
QList<QVariantList> toggles(QSignalSpy &spy)
{
    QList<QVariantList> seen;
    while (!spy.isEmpty())
        seen.append(spy.takeFirst());
    return seen;
}

} // namespace

// The steps build on each other: the boxes in rows 0 and 2 keep the state left by the step before,
// so reordering the steps changes the expected values.
void TestDataGrid::tickBoxesToggle()
{
    DataGrid grid;
    fillTickGrid(grid);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTableView *view = grid.view();
    const QAbstractItemModel *model = view->model();
    QSignalSpy toggled(&grid, &DataGrid::checkToggled);
    QSignalSpy activated(&grid, &DataGrid::rowActivated);

    // A ticked box reads "1" and an unticked one "0" through displayText, while the model's
    // display role stays empty for them.
    const QStringList texts = {u"1"_s, u"불가"_s, u"0"_s, QString()};
    for (int row = 0; row < 4; ++row) {
        const bool box = row == 0 || row == 2;
        QCOMPARE(grid.displayText(row, u"TICK"_s), texts.at(row));
        QCOMPARE(grid.isChecked(row, u"TICK"_s), row == 0);
        QCOMPARE(bool(model->flags(model->index(row, 1)) & Qt::ItemIsUserCheckable), box);
        // The box shows without the "1" or "0" beside it.
        QCOMPARE(model->data(model->index(row, 1)).toString(), box ? QString() : texts.at(row));
    }

    // The mouse toggles a box; a cell without one stays as it is.
    clickCell(grid, 2, 1);
    QVERIFY(grid.isChecked(2, u"TICK"_s));
    clickCell(grid, 0, 1);
    QVERIFY(!grid.isChecked(0, u"TICK"_s));
    clickCell(grid, 1, 1);
    clickCell(grid, 3, 1);
    QCOMPARE(grid.displayText(1, u"TICK"_s), u"불가"_s);
    QCOMPARE(grid.displayText(3, u"TICK"_s), QString());
    // Two signals in the order of the clicks, each with row, field and new state. The clicks on
    // rows 1 and 3, which have no box, sent none.
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{2, u"TICK"_s, true}, {0, u"TICK"_s, false}}));

    // A double click is two clicks on the box and opens nothing.
    clickCell(grid, 2, 1, true);
    // Row 2 was ticked, so two toggles take it to unticked and back. Both are reported, and the
    // row is not activated.
    QVERIFY(grid.isChecked(2, u"TICK"_s));
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{2, u"TICK"_s, false}, {2, u"TICK"_s, true}}));
    QCOMPARE(activated.count(), 0);

    // Space toggles the box of the current row from any of its cells.
    grid.setCurrentRow(0);
    // Confirms that the current cell is in NAME, so the key presses below do not land on the box's
    // own column.
    QCOMPARE(view->currentIndex().column(), 0);
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(grid.isChecked(0, u"TICK"_s));
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!grid.isChecked(0, u"TICK"_s));
    grid.setCurrentRow(1);
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(grid.displayText(1, u"TICK"_s), u"불가"_s);
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{0, u"TICK"_s, true}, {0, u"TICK"_s, false}}));

    // setChecked reports a change only, and leaves a text cell alone.
    grid.setChecked(3, u"TICK"_s, true);
    grid.setChecked(1, u"TICK"_s, true);
    grid.setChecked(2, u"TICK"_s, true);
    grid.setChecked(0, u"TICK"_s, true);
    // Of the four calls, row 3 is empty, row 1 holds a text and row 2 is ticked already. Row 0
    // alone changes, which gives the single signal below.
    QVERIFY(!grid.isChecked(1, u"TICK"_s));
    QCOMPARE(grid.value(1, u"TICK"_s), QVariant(u"불가"_s));
    QCOMPARE(grid.value(3, u"TICK"_s), QVariant());
    QCOMPARE(grid.value(0, u"TICK"_s), QVariant(true));
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{0, u"TICK"_s, true}}));
}

// Texts, sorting, filtering and export must treat a box alike, and a toggle must take effect at
// once in a sorted or filtered view.
void TestDataGrid::tickBoxesSortFilterAndExport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DataGrid grid;
    fillTickGrid(grid);

    const QString csv = dir.filePath(u"out.csv"_s);
    QVERIFY(grid.exportTo(csv, DataGrid::ExportFormat::Csv));
    // The file gets the "1" and "0" that the screen replaces with a box; the empty cell leaves
    // nothing after its comma.
    QCOMPARE(readAll(csv), "\xEF\xBB\xBF"_ba + u"프로그램명,선택\r\n헬스,1\r\n수영,불가\r\nPT,0\r\n요가,\r\n"_s.toUtf8());

    // Sorted by the column: empty, unticked, ticked, then the texts.
    grid.setRows({{u"헬스"_s, true}, {u"수영"_s, u"불가"_s}, {u"PT"_s, false}, {u"요가"_s, QVariant()},
                  {u"필라테스"_s, false}});
    grid.view()->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList({u"요가"_s, u"PT"_s, u"필라테스"_s, u"헬스"_s, u"수영"_s}));

    // A box that changes moves its row, and the signal names the row it moved to.
    QSignalSpy toggled(&grid, &DataGrid::checkToggled);
    // View row 1 is PT. Ticked, it moves below the remaining unticked row, so 필라테스 takes its place
    // in row 1.
    grid.setChecked(1, u"TICK"_s, true);
    QStringList names = columnTexts(grid, u"NAME"_s);
    QCOMPARE(names.at(1), u"필라테스"_s);
    // PT's new row is looked up instead of written down, because PT and 헬스 are both ticked now and
    // the test does not fix their order.
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{int(names.indexOf(u"PT"_s)), u"TICK"_s, true}}));

    // The filter reads a box as "1" or "0": a box unticked under "1" leaves the view.
    grid.setFilterText(u"TICK"_s, u"1"_s);
    names = columnTexts(grid, u"NAME"_s);
    // Sorting the names makes the check independent of the order of the two ticked rows.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, QStringList({u"PT"_s, u"헬스"_s}));
    // Remembers the row expected to stay, since row 0 is about to be unticked and filtered out.
    const QString kept = grid.displayText(1, u"NAME"_s);
    grid.setChecked(0, u"TICK"_s, false);
    QCOMPARE(columnTexts(grid, u"NAME"_s), QStringList{kept});
    // The row no longer has a place in the view, so the signal carries -1 instead of a row number.
    QCOMPARE(toggles(toggled), (QList<QVariantList>{{-1, u"TICK"_s, false}}));
}

// Opens cells for editing, types as a user would, and checks the stored value, the signal and the
// footer.
void TestDataGrid::editableCellsTakeTypedValues()
{
    DataGrid grid;
    GridColumn price = column(u"DANGA"_s, u"단가"_s, Kind::Money, true);
    price.editable = true;
    GridColumn qty = column(u"QTY"_s, u"수량"_s, Kind::Integer);
    qty.editable = true;
    grid.setColumns({column(u"NAME"_s, u"상품명"_s), price, qty});
    // The first price is 1,110.6, a fraction that rounded display hides but the editor has to
    // offer.
    grid.setRows({{u"물"_s, QVariant::fromValue(Money::fromRaw(11106000)), 2}, {u"빵"_s, money(500), 1}});
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy edited(&grid, &DataGrid::cellEdited);
    QSignalSpy activated(&grid, &DataGrid::rowActivated);
    const QAbstractItemModel *model = grid.view()->model();

    // The editor starts from the exact value, decimals and all, without separators.
    QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), u"1110.6"_s);
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));

    // Typing into the cell and Enter: the value of the column's kind, the footer follows.
    struct Case { int row; QString field; QString typed; QVariant stored; bool taken; };
    // The cases run in order on one grid, and the third depends on the second having stored -3.
    // Committing an unchanged -3 still counts as an edit. Money keeps four decimals, so 12.34567
    // is rounded to 12.3457, raw 123457.
    const QList<Case> cases = {
        {1, u"DANGA"_s, u"1,250"_s, money(1250), true},
        {0, u"QTY"_s, u"-3"_s, -3, true},
        {0, u"QTY"_s, u"abc"_s, -3, true},      // refused as typed: the cell keeps -3
        {0, u"QTY"_s, u"1x2"_s, 12, true},      // the letter refused as typed, the digits kept
        {1, u"DANGA"_s, u"12.34567"_s, QVariant::fromValue(Money::fromRaw(123457)), true},
    };
    for (const Case &c : cases) {
        edited.clear();
        grid.editCell(c.row, c.field);
        auto *editor = grid.view()->findChild<QLineEdit *>();
        QVERIFY2(editor, qPrintable(c.typed));
        // Selecting the old text lets the first accepted character replace it. With "abc" no
        // character is accepted, so the old text stays and is committed again.
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its value over once back in the event loop, and goes.
        QCoreApplication::processEvents();
        // processEvents alone does not carry out deleteLater requests made at this level. Without
        // this call the old editor could linger and be found by findChild in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QVariant's comparison converts between integer types, so a quantity equals -3 whichever
        // width it is stored in. The message names the typed text, which tells a failing case from
        // the others.
        QVERIFY2(grid.value(c.row, c.field) == c.stored, qPrintable(c.typed + u" -> "_s + grid.displayText(c.row, c.field)));
        QCOMPARE(edited.count(), c.taken ? 1 : 0);
        if (c.taken)
            QCOMPARE(edited.first(), (QVariantList{c.row, c.field, c.stored}));
    }
    // The prices are now 1,110.6 and 12.3457, together 1,122.9457, shown as 1,123.
    QCOMPARE(grid.footerText(u"DANGA"_s), u"1,123"_s);

    // A double click opens the cell instead of the row.
    grid.setValue(0, u"DANGA"_s, money(2000));
    QCOMPARE(grid.displayText(0, u"DANGA"_s), u"2,000"_s);
    // The count is still the 1 of the last typed case: setting a value from code does not send
    // cellEdited.
    QCOMPARE(edited.count(), 1);
    // The Return keys that closed the editors did not activate a row.
    QCOMPARE(activated.count(), 0);
}

// Supplies main with a QApplication and runs the tests. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDataGrid)
#include "test_datagrid.moc"
