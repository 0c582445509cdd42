// The member groups screen, driven through its widgets against a fresh
// embedded database, with a recording asker.

#include "controls/ui/DataGrid.h"
#include "members/CustGroups.h"
#include "members/ui/uCustGroupCode.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The login handed to CustGroups::save() when a test stores a group directly. The screen works
// with the login held by the desk's dm, which init() prepares.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// What the operator types into the edit panel; empty text leaves a field alone.
struct Entry
{
    // Each default is a value that type() skips: a null string or a negative number. A test
    // therefore names just the fields it wants changed, and the others keep what the panel loaded.
    QString name{};
    QString tier{};
    double cash = -1;
    double credit = -1;
    double etc = -1;
    double dc = -1;
    // The two flags have three states: -1 leaves the box as it is, 0 unticks it and 1 ticks it.
    int progPoint = -1;
    int notInUse = -1;
};

// Finds each widget by its object name and sets it as the operator would. Nothing is stored until
// the caller clicks btnApply.
void type(QWidget *screen, const Entry &e)
{
    if (!e.name.isNull())
        child<QLineEdit>(screen, u"edtName"_s)->setText(e.name);
    // Sets free text instead of picking a list item, so the combo box has to stay editable.
    if (!e.tier.isNull())
        child<QComboBox>(screen, u"cmbDanga"_s)->setEditText(e.tier);
    const std::pair<const char16_t *, double> rates[] = {
        {u"edtCash", e.cash}, {u"edtCredit", e.credit}, {u"edtEtc", e.etc}, {u"edtDc", e.dc}};
    // Zero counts as a value here, so a rate can be set back to 0.
    for (const auto &[name, value] : rates)
        if (value >= 0)
            child<QDoubleSpinBox>(screen, QString::fromUtf16(name))->setValue(value);
    if (e.progPoint >= 0)
        child<QCheckBox>(screen, u"chkProgPoint"_s)->setChecked(e.progPoint == 1);
    if (e.notInUse >= 0)
        child<QCheckBox>(screen, u"chkNotInUse"_s)->setChecked(e.notInUse == 1);
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. The
// helpers are plain private members, so they are not run as tests.
class GroupScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addAndEdit();
    void applyChecksNameAndTier();
    void notInUseGroupsLeaveTheSelection();
    void flagsShowAsTickBoxesOnlyThePanelChanges();

private:
    int addGroup(const QString &name, int tier = 1);
    void addMember(int id, int groupId);
    QList<CustGroup> stored();
    std::optional<CustGroup> storedNamed(const QString &name);
    QStringList messageTexts() const;

    // Made anew for each test, so no group or message carries over. The screens are locals of the
    // test functions and are gone before cleanup() releases the desk they refer to.
    std::unique_ptr<TestDesk> m_desk;
};

void GroupScreen::init()
{
    m_desk = std::make_unique<TestDesk>();
    // On failure this returns before the next line dereferences dm, and Qt Test then skips the
    // test function.
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1; // the groups are kept at level 1
}

void GroupScreen::cleanup()
{
    m_desk.reset();
}

// Stores through CustGroups and not through the panel, then returns the id. A screen that is
// already open needs btnRefresh before its list is read, as in addAndEdit().
int GroupScreen::addGroup(const QString &name, int tier)
{
    CustGroup g;
    g.name = name;
    g.dangaType = tier;
    return CustGroups(m_desk->dm->Database()).save(kManager, g);
}

// Inserts the row with plain SQL, naming the member after its id: 1 gives "회원1". The commit makes
// the row visible to the transactions of other code.
void GroupScreen::addMember(int id, int groupId)
{
    fb::Transaction tr(m_desk->dm->Database());
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME) VALUES (:id, :gr, :name)"_s);
    st.set(u"id"_s, id).set(u"gr"_s, groupId).set(u"name"_s, QString(u"회원"_s + QString::number(id)));
    st.execute();
    tr.commit();
}

// Reads from the database, not from the grid, so the tests check what was really stored.
QList<CustGroup> GroupScreen::stored()
{
    return CustGroups(m_desk->dm->Database()).list();
}

// Returns a copy of the first group whose name matches exactly, or nullopt. The copy is a
// snapshot: after another btnApply it has to be fetched again.
std::optional<CustGroup> GroupScreen::storedNamed(const QString &name)
{
    for (const CustGroup &g : stored())
        if (g.name == name)
            return g;
    return std::nullopt;
}

QStringList GroupScreen::messageTexts() const
{
    QStringList texts;
    for (const auto &m : m_desk->asker.messages)
        texts << m.text;
    return texts;
}

void GroupScreen::addAndEdit()
{
    TFrmCustGroupCode screen(*m_desk->dm);
    QCOMPARE(screen.windowTitle(), u"그룹 관리"_s);
    QCOMPARE(child<QGroupBox>(&screen, u"pnlEdit"_s)->title(), u"회원 그룹  추가 / 수정"_s);
    QCOMPARE(screen.grid()->rowCount(), 0);

    // A new group: a blank row at the end, an empty name and no tier chosen.
    click(&screen, u"btnAdd"_s);
    QVERIFY(screen.isEditing());
    QCOMPARE(screen.grid()->rowCount(), 1);
    QVERIFY(child<QLineEdit>(&screen, u"edtName"_s)->text().isEmpty());
    QVERIFY(child<QComboBox>(&screen, u"cmbDanga"_s)->currentText().isEmpty());

    // A quote in the name goes in as it was typed.
    const QString quoted = u"O'Neil '우수' 회원"_s;
    // notInUse is left out, so the check below that it is false covers the default of a new group.
    type(&screen, {.name = quoted, .tier = u"2"_s, .cash = 1.5, .credit = 2, .etc = 0.25, .dc = 10, .progPoint = 1});
    click(&screen, u"btnApply"_s);
    QVERIFY(m_desk->asker.messages.empty());
    QVERIFY(!screen.isEditing());

    // The lookup compares the whole name, so it succeeds only if the quotes were stored unchanged.
    const auto saved = storedNamed(quoted);
    QVERIFY(saved);
    QVERIFY(saved->id > 0);
    QCOMPARE(saved->cashRate, 1.5);
    QCOMPARE(saved->creditRate, 2.0);
    QCOMPARE(saved->etcRate, 0.25);
    QCOMPARE(saved->dcRate, 10.0);
    QCOMPARE(saved->prepaidRate, 100.0); // not on the screen; 100 for a new group
    QCOMPARE(saved->dangaType, 2);
    QVERIFY(saved->progPoint);
    QVERIFY(!saved->notInUse);

    // The list shows it, the rates with two decimals, and makes it current.
    DataGrid *grid = screen.grid();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->value(0, u"CUSTGROUPIDNO"_s).toInt(), saved->id);
    QCOMPARE(grid->displayText(0, u"CUSTGROUPCASH"_s), u"1.50"_s);
    QCOMPARE(grid->displayText(0, u"CUSTGROUPETC"_s), u"0.25"_s);
    QCOMPARE(grid->displayText(0, u"CUSTGROUPDC"_s), u"10.00"_s);
    QVERIFY(!grid->isColumnVisible(u"CUSTGROUPPREPAID"_s));

    // Editing opens the panel on the current group and stores into the same row.
    const int other = addGroup(u"일반"_s, 1);
    click(&screen, u"btnRefresh"_s);
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(selectRow(screen.grid(), u"CUSTGROUPNAME"_s, quoted));
    click(&screen, u"btnEdit"_s);
    QCOMPARE(child<QLineEdit>(&screen, u"edtName"_s)->text(), quoted);
    QCOMPARE(child<QComboBox>(&screen, u"cmbDanga"_s)->currentText(), u"2"_s);
    QCOMPARE(child<QDoubleSpinBox>(&screen, u"edtCash"_s)->value(), 1.5);
    QVERIFY(child<QCheckBox>(&screen, u"chkProgPoint"_s)->isChecked());
    // Credit is not typed, so it must come back as the 2 that the panel loaded. The prepaid rate
    // has no field in the panel and must still be 100 after the edit.
    type(&screen, {.name = u"우수"_s, .tier = u"3"_s, .cash = 3, .progPoint = 0});
    click(&screen, u"btnApply"_s);

    const QList<CustGroup> all = stored();
    // Two groups, not three: the edit updated the existing record and kept its id.
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].id, saved->id);
    QCOMPARE(all[0].name, u"우수"_s);
    QCOMPARE(all[0].cashRate, 3.0);
    QCOMPARE(all[0].creditRate, 2.0);
    QCOMPARE(all[0].dangaType, 3);
    QVERIFY(!all[0].progPoint);
    QCOMPARE(all[0].prepaidRate, 100.0);
    QCOMPARE(all[1].id, other);
    QCOMPARE(all[1].name, u"일반"_s);
    QCOMPARE(grid->value(grid->currentRow(), u"CUSTGROUPIDNO"_s).toInt(), saved->id);
    QVERIFY(m_desk->asker.messages.empty());
}


void GroupScreen::applyChecksNameAndTier()
{
    TFrmCustGroupCode screen(*m_desk->dm);
    const QString nameMessage = u"그룹명은 반드시 입력해야합니다."_s;
    const QString tierMessage = u"단가구분은 1,2,3 중 하나를 선택해야합니다."_s;
    struct Case
    {
        QString name;
        QString tier;
        QString message;
    };
    const Case cases[] = {
        {QString(), u"1"_s, nameMessage},      // the name as a new group starts
        {u"   "_s, u"1"_s, nameMessage},       // blanks only
        {QString(), QString(), nameMessage},   // the name is checked first
        {u"일반"_s, QString(), tierMessage},   // no tier chosen
        {u"일반"_s, u"0"_s, tierMessage},
        {u"일반"_s, u"4"_s, tierMessage},
        {u"일반"_s, u"1,2"_s, tierMessage},
    };
    // One click serves all the cases, because a refused btnApply leaves the panel open for the
    // next one.
    click(&screen, u"btnAdd"_s);
    for (const Case &c : cases) {
        // The asker collects messages, so clearing it lets the size check prove exactly one per
        // click, even where name and tier are both missing.
        m_desk->asker.messages.clear();
        // Set directly because type() skips null strings. Here a null string has to wipe what the
        // previous case left in the field.
        child<QLineEdit>(&screen, u"edtName"_s)->setText(c.name);
        child<QComboBox>(&screen, u"cmbDanga"_s)->setEditText(c.tier);
        click(&screen, u"btnApply"_s);
        QCOMPARE(m_desk->asker.messages.size(), size_t(1));
        QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Warning);
        QCOMPARE(m_desk->asker.messages[0].text, c.message);
        QVERIFY(screen.isEditing());
    }
    QVERIFY(stored().isEmpty());

    // A tier of 4 in the data has to be corrected before the group is stored again.
    CustGroup odd;
    odd.name = u"옛 그룹"_s;
    odd.dangaType = 4;
    // CustGroups::save() takes a tier of 4; the limit to 1, 2 and 3 is tested on the screen.
    CustGroups(m_desk->dm->Database()).save(kManager, odd);
    // The panel is still open from the last refused case and has to be closed before another group
    // is edited.
    click(&screen, u"btnCancel"_s);
    click(&screen, u"btnRefresh"_s);
    QVERIFY(selectRow(screen.grid(), u"CUSTGROUPNAME"_s, u"옛 그룹"_s));
    click(&screen, u"btnEdit"_s);
    QCOMPARE(child<QComboBox>(&screen, u"cmbDanga"_s)->currentText(), u"4"_s);
    m_desk->asker.messages.clear();
    click(&screen, u"btnApply"_s);
    QCOMPARE(messageTexts(), QStringList{tierMessage});
    // The first entry of the list is tier 1, as the stored value below confirms.
    child<QComboBox>(&screen, u"cmbDanga"_s)->setCurrentIndex(0);
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    QCOMPARE(stored().at(0).dangaType, 1);
}


void GroupScreen::notInUseGroupsLeaveTheSelection()
{
    addGroup(u"일반"_s);
    const int retired = addGroup(u"옛 회원"_s);
    addMember(1, retired);

    TFrmCustGroupCode screen(*m_desk->dm);
    QVERIFY(selectRow(screen.grid(), u"CUSTGROUPNAME"_s, u"옛 회원"_s));
    click(&screen, u"btnEdit"_s);
    type(&screen, {.notInUse = 1});
    click(&screen, u"btnApply"_s);
    QVERIFY(storedNamed(u"옛 회원"_s)->notInUse);
    // The column holds 1 for a group that is not in use, so the query below selects the groups in
    // use with CUSTGROUPYN = 0.
    QCOMPARE(screen.grid()->value(screen.grid()->currentRow(), u"CUSTGROUPYN"_s).toInt(), 1);

    // The member record offers only groups in use.
    QStringList offered;
    {
        // The enclosing braces end this transaction before the screen stores again.
        fb::Transaction tr(m_desk->dm->Database(), fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPYN = 0 "
                             "ORDER BY CUSTGROUPIDNO"_s);
        auto rs = st.query();
        while (rs.next())
            offered << rs.value(1).toText();
    }
    QCOMPARE(offered, QStringList{u"일반"_s});

    // Its member keeps it, and back in use it is offered again.
    const auto info = CustGroups(m_desk->dm->Database()).readCustInfo(1, CustInfoFor::GoodsSaleOrPayment);
    QVERIFY(info);
    // No row is selected again: the grid stayed on the retired group after btnApply, as checked
    // above.
    click(&screen, u"btnEdit"_s);
    QVERIFY(child<QCheckBox>(&screen, u"chkNotInUse"_s)->isChecked());
    type(&screen, {.notInUse = 0});
    click(&screen, u"btnApply"_s);
    QVERIFY(!storedNamed(u"옛 회원"_s)->notInUse);
}





void GroupScreen::flagsShowAsTickBoxesOnlyThePanelChanges()
{
    CustGroup g;
    g.name = u"우수"_s;
    g.progPoint = true;
    CustGroups(m_desk->dm->Database()).save(kManager, g);
    TFrmCustGroupCode screen(*m_desk->dm);
    // The view has to be shown and laid out for visualRect() to give a usable place to click.
    screen.show();
    DataGrid *grid = screen.grid();
    QVERIFY(grid->isChecked(0, u"PROGPOINT"_s));
    QVERIFY(!grid->isChecked(0, u"CUSTGROUPYN"_s));
    QCOMPARE(grid->displayText(0, u"PROGPOINT"_s), u"1"_s);

    // Neither the space key nor a click on the box changes a stored flag.
    QTableView *view = grid->view();
    // Walks all columns of the row, so the test need not know which ones hold the flags. The click
    // goes to the viewport because visualRect() uses its coordinates.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        const QModelIndex cell = view->model()->index(0, c);
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_Space);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }
    QVERIFY(grid->isChecked(0, u"PROGPOINT"_s));
    QVERIFY(!grid->isChecked(0, u"CUSTGROUPYN"_s));
    // The database is checked as well, since a toggle could be stored without showing in the grid.
    QVERIFY(CustGroups(m_desk->dm->Database()).list().at(0).progPoint);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here.
QTEST_MAIN(GroupScreen)
#include "test_group_screen.moc"
