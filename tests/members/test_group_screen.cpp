// The member groups screen, driven through its widgets against a fresh
// embedded database, with a recording asker.

#include "controls/ui/DataGrid.h"
#include "members/CustGroups.h"
#include "members/ui/uCustGroupCode.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

template <class W>
W *child(QObject *parent, const QString &name)
{
    W *w = parent->findChild<W *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// Presses the button as a click would; a disabled button does nothing.
void click(QWidget *screen, const QString &button)
{
    child<QPushButton>(screen, button)->click();
}

// What the operator types into the edit panel; empty text leaves a field alone.
struct Entry
{
    QString name{};
    QString tier{};
    double cash = -1;
    double credit = -1;
    double etc = -1;
    double dc = -1;
    int progPoint = -1;
    int notInUse = -1;
};

void type(QWidget *screen, const Entry &e)
{
    if (!e.name.isNull())
        child<QLineEdit>(screen, u"edtName"_s)->setText(e.name);
    if (!e.tier.isNull())
        child<QComboBox>(screen, u"cmbDanga"_s)->setEditText(e.tier);
    const std::pair<const char16_t *, double> rates[] = {
        {u"edtCash", e.cash}, {u"edtCredit", e.credit}, {u"edtEtc", e.etc}, {u"edtDc", e.dc}};
    for (const auto &[name, value] : rates)
        if (value >= 0)
            child<QDoubleSpinBox>(screen, QString::fromUtf16(name))->setValue(value);
    if (e.progPoint >= 0)
        child<QCheckBox>(screen, u"chkProgPoint"_s)->setChecked(e.progPoint == 1);
    if (e.notInUse >= 0)
        child<QCheckBox>(screen, u"chkNotInUse"_s)->setChecked(e.notInUse == 1);
}

} // namespace

class GroupScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addAndEdit();
    void panelLocksTheList();
    void applyChecksNameAndTier();
    void cancelAndCloseDropTheEdit();
    void notInUseGroupsLeaveTheSelection();
    void deleteOnlyGroupsNoMemberHas();
    void emptyListHasNothingToEditOrDelete();
    void databaseFailures();
    void keysMoveBetweenFields();

private:
    int addGroup(const QString &name, int tier = 1);
    void addMember(int id, int groupId);
    QList<CustGroup> stored();
    std::optional<CustGroup> storedNamed(const QString &name);
    bool selectGroup(TFrmCustGroupCode &screen, const QString &name);
    QStringList messageTexts() const;

    std::unique_ptr<DeskFolder> m_desk;
    RecordingAsker m_asker;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> m_dm;
};

void GroupScreen::init()
{
    m_asker = RecordingAsker();
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), m_asker, m_clock);
    QVERIFY(m_dm->DataModuleCreate());
}

void GroupScreen::cleanup()
{
    m_dm.reset();
    m_desk.reset();
}

int GroupScreen::addGroup(const QString &name, int tier)
{
    CustGroup g;
    g.name = name;
    g.dangaType = tier;
    return CustGroups(*m_dm).save(g);
}

void GroupScreen::addMember(int id, int groupId)
{
    fb::Transaction tr(m_dm->Database());
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME) VALUES (:id, :gr, :name)"_s);
    st.set(u"id"_s, id).set(u"gr"_s, groupId).set(u"name"_s, QString(u"회원"_s + QString::number(id)));
    st.execute();
    tr.commit();
}

QList<CustGroup> GroupScreen::stored()
{
    return CustGroups(*m_dm).list();
}

std::optional<CustGroup> GroupScreen::storedNamed(const QString &name)
{
    for (const CustGroup &g : stored())
        if (g.name == name)
            return g;
    return std::nullopt;
}

bool GroupScreen::selectGroup(TFrmCustGroupCode &screen, const QString &name)
{
    DataGrid *grid = screen.grid();
    for (int i = 0; i < grid->rowCount(); ++i) {
        if (grid->value(i, u"CUSTGROUPNAME"_s).toString() == name) {
            grid->setCurrentRow(i);
            return grid->currentRow() == i;
        }
    }
    return false;
}

QStringList GroupScreen::messageTexts() const
{
    QStringList texts;
    for (const auto &m : m_asker.messages)
        texts << m.text;
    return texts;
}

void GroupScreen::addAndEdit()
{
    TFrmCustGroupCode screen(*m_dm);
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
    type(&screen, {.name = quoted, .tier = u"2"_s, .cash = 1.5, .credit = 2, .etc = 0.25, .dc = 10, .progPoint = 1});
    click(&screen, u"btnApply"_s);
    QVERIFY(m_asker.messages.empty());
    QVERIFY(!screen.isEditing());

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
    QVERIFY(selectGroup(screen, quoted));
    click(&screen, u"btnEdit"_s);
    QCOMPARE(child<QLineEdit>(&screen, u"edtName"_s)->text(), quoted);
    QCOMPARE(child<QComboBox>(&screen, u"cmbDanga"_s)->currentText(), u"2"_s);
    QCOMPARE(child<QDoubleSpinBox>(&screen, u"edtCash"_s)->value(), 1.5);
    QVERIFY(child<QCheckBox>(&screen, u"chkProgPoint"_s)->isChecked());
    type(&screen, {.name = u"우수"_s, .tier = u"3"_s, .cash = 3, .progPoint = 0});
    click(&screen, u"btnApply"_s);

    const QList<CustGroup> all = stored();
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
    QVERIFY(m_asker.messages.empty());
}

void GroupScreen::panelLocksTheList()
{
    addGroup(u"일반"_s);
    TFrmCustGroupCode screen(*m_dm);
    auto *pnlEdit = child<QGroupBox>(&screen, u"pnlEdit"_s);
    QVERIFY(pnlEdit->isHidden());

    for (const QString &open : {u"btnAdd"_s, u"btnEdit"_s}) {
        click(&screen, open);
        QVERIFY(!pnlEdit->isHidden());
        QVERIFY(!screen.grid()->isEnabled());
        for (const QString &b : {u"btnAdd"_s, u"btnEdit"_s, u"btnDelete"_s, u"btnRefresh"_s})
            QVERIFY2(!child<QPushButton>(&screen, b)->isEnabled(), qPrintable(b));
        click(&screen, u"btnCancel"_s);
        QVERIFY(pnlEdit->isHidden());
        QVERIFY(screen.grid()->isEnabled());
        for (const QString &b : {u"btnAdd"_s, u"btnEdit"_s, u"btnDelete"_s, u"btnRefresh"_s})
            QVERIFY2(child<QPushButton>(&screen, b)->isEnabled(), qPrintable(b));
    }
    QCOMPARE(screen.grid()->rowCount(), 1);
}

void GroupScreen::applyChecksNameAndTier()
{
    TFrmCustGroupCode screen(*m_dm);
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
    click(&screen, u"btnAdd"_s);
    for (const Case &c : cases) {
        m_asker.messages.clear();
        child<QLineEdit>(&screen, u"edtName"_s)->setText(c.name);
        child<QComboBox>(&screen, u"cmbDanga"_s)->setEditText(c.tier);
        click(&screen, u"btnApply"_s);
        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
        QCOMPARE(m_asker.messages[0].text, c.message);
        QVERIFY(screen.isEditing());
    }
    QVERIFY(stored().isEmpty());

    // A tier of 4 in the data has to be corrected before the group is stored again.
    CustGroup odd;
    odd.name = u"옛 그룹"_s;
    odd.dangaType = 4;
    CustGroups(*m_dm).save(odd);
    click(&screen, u"btnCancel"_s);
    click(&screen, u"btnRefresh"_s);
    QVERIFY(selectGroup(screen, u"옛 그룹"_s));
    click(&screen, u"btnEdit"_s);
    QCOMPARE(child<QComboBox>(&screen, u"cmbDanga"_s)->currentText(), u"4"_s);
    m_asker.messages.clear();
    click(&screen, u"btnApply"_s);
    QCOMPARE(messageTexts(), QStringList{tierMessage});
    child<QComboBox>(&screen, u"cmbDanga"_s)->setCurrentIndex(0);
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    QCOMPARE(stored().at(0).dangaType, 1);
}

void GroupScreen::cancelAndCloseDropTheEdit()
{
    addGroup(u"일반"_s);
    {
        TFrmCustGroupCode screen(*m_dm);
        click(&screen, u"btnAdd"_s);
        type(&screen, {.name = u"버려질 그룹"_s, .tier = u"1"_s});
        click(&screen, u"btnCancel"_s);
        QCOMPARE(screen.grid()->rowCount(), 1);

        click(&screen, u"btnEdit"_s);
        type(&screen, {.name = u"바뀐 이름"_s, .tier = u"2"_s});
        click(&screen, u"btnCancel"_s);
        QCOMPARE(screen.grid()->value(0, u"CUSTGROUPNAME"_s).toString(), u"일반"_s);

        // "닫기" with the panel open: nothing is stored.
        screen.show();
        click(&screen, u"btnEdit"_s);
        type(&screen, {.name = u"닫으며 바뀐 이름"_s});
        click(&screen, u"btnClose"_s);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.isEditing());
    }
    const QList<CustGroup> all = stored();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].name, u"일반"_s);
    QCOMPARE(all[0].dangaType, 1);
    QVERIFY(m_asker.messages.empty());
}

void GroupScreen::notInUseGroupsLeaveTheSelection()
{
    addGroup(u"일반"_s);
    const int retired = addGroup(u"옛 회원"_s);
    addMember(1, retired);

    TFrmCustGroupCode screen(*m_dm);
    QVERIFY(selectGroup(screen, u"옛 회원"_s));
    click(&screen, u"btnEdit"_s);
    type(&screen, {.notInUse = 1});
    click(&screen, u"btnApply"_s);
    QVERIFY(storedNamed(u"옛 회원"_s)->notInUse);
    QCOMPARE(screen.grid()->value(screen.grid()->currentRow(), u"CUSTGROUPYN"_s).toInt(), 1);

    // The member record offers only groups in use.
    QStringList offered;
    {
        fb::Transaction tr(m_dm->Database(), fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT CUSTGROUPIDNO, CUSTGROUPNAME FROM TB_CUSTOMERGROUP WHERE  CUSTGROUPYN = 0 "
                             "ORDER BY CUSTGROUPIDNO"_s);
        auto rs = st.query();
        while (rs.next())
            offered << rs.value(1).toText();
    }
    QCOMPARE(offered, QStringList{u"일반"_s});

    // Its member keeps it, and back in use it is offered again.
    const auto info = CustGroups(*m_dm).readCustInfo(1, CustInfoFor::GoodsSaleOrPayment);
    QVERIFY(info);
    click(&screen, u"btnEdit"_s);
    QVERIFY(child<QCheckBox>(&screen, u"chkNotInUse"_s)->isChecked());
    type(&screen, {.notInUse = 0});
    click(&screen, u"btnApply"_s);
    QVERIFY(!storedNamed(u"옛 회원"_s)->notInUse);
}

void GroupScreen::deleteOnlyGroupsNoMemberHas()
{
    const int used = addGroup(u"사용중"_s);
    addGroup(u"빈 그룹"_s);
    const int alsoUsed = addGroup(u"다른 사용중"_s);
    addMember(1, used);
    addMember(2, alsoUsed);

    TFrmCustGroupCode screen(*m_dm);
    QVERIFY(selectGroup(screen, u"사용중"_s));
    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_asker.messages[0].text, u"사용중인 그룹은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s);
    QCOMPARE(stored().size(), 3);

    // A group nobody belongs to, while other groups are in use: asked, No keeps it.
    m_asker.messages.clear();
    QVERIFY(selectGroup(screen, u"빈 그룹"_s));
    m_asker.answer(false);
    click(&screen, u"btnDelete"_s);
    QCOMPARE(messageTexts(), QStringList{u"빈 그룹 그룹을 정말로 삭제할까요?"_s});
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Question);
    QCOMPARE(stored().size(), 3);

    m_asker.answer(true);
    click(&screen, u"btnDelete"_s);
    QVERIFY(!storedNamed(u"빈 그룹"_s));
    QCOMPARE(stored().size(), 2);
    QCOMPARE(screen.grid()->rowCount(), 2);
    QVERIFY(!selectGroup(screen, u"빈 그룹"_s));
}

void GroupScreen::emptyListHasNothingToEditOrDelete()
{
    TFrmCustGroupCode screen(*m_dm);
    click(&screen, u"btnEdit"_s);
    QVERIFY(!screen.isEditing());
    click(&screen, u"btnDelete"_s);
    QVERIFY(m_asker.messages.empty());
}

void GroupScreen::databaseFailures()
{
    addGroup(u"일반"_s);
    TFrmCustGroupCode screen(*m_dm);
    const QString lost = u"데이터베이스에 연결되어 있지 않습니다."_s;
    m_dm->Database().close();

    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].text, u"에러 "_s + lost);

    m_asker.messages.clear();
    click(&screen, u"btnAdd"_s);
    type(&screen, {.name = u"새 그룹"_s, .tier = u"1"_s});
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    QVERIFY(!m_asker.messages.empty());
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].title, u"오류 메세지"_s);
    QCOMPARE(m_asker.messages[0].text, u" 저장 에러 : "_s + lost);
}

void GroupScreen::keysMoveBetweenFields()
{
    TFrmCustGroupCode screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    click(&screen, u"btnAdd"_s);
    auto *edtName = child<QLineEdit>(&screen, u"edtName"_s);
    auto *edtCash = child<QDoubleSpinBox>(&screen, u"edtCash"_s);
    auto *edtCredit = child<QDoubleSpinBox>(&screen, u"edtCredit"_s);
    auto *cmbDanga = child<QComboBox>(&screen, u"cmbDanga"_s);
    auto *chkProgPoint = child<QCheckBox>(&screen, u"chkProgPoint"_s);
    auto *chkNotInUse = child<QCheckBox>(&screen, u"chkNotInUse"_s);
    QVERIFY(edtName->hasFocus());

    // Keys go where the operator's keys go: to the widget that has the focus.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto focusedIn = [](QWidget *field) {
        QWidget *f = QApplication::focusWidget();
        return f && (f == field || field->isAncestorOf(f));
    };

    press(Qt::Key_Return);
    QVERIFY(focusedIn(edtCash));
    press(Qt::Key_Down);
    QVERIFY(focusedIn(edtCredit));
    QCOMPARE(edtCash->value(), 0.0); // the arrows move, they do not step the rate
    press(Qt::Key_Up);
    QVERIFY(focusedIn(edtCash));
    press(Qt::Key_Up);
    QVERIFY(focusedIn(edtName));

    cmbDanga->setFocus();
    cmbDanga->setEditText(u"2"_s);
    press(Qt::Key_Down);
    QVERIFY(focusedIn(chkProgPoint));
    QCOMPARE(cmbDanga->currentText(), u"2"_s);
    press(Qt::Key_Return);
    QVERIFY(focusedIn(chkNotInUse));
    press(Qt::Key_Return);
    QVERIFY(child<QPushButton>(&screen, u"btnApply"_s)->hasFocus());
    QVERIFY(screen.isEditing()); // Enter in a field never applies
    QVERIFY(m_asker.messages.empty());
}

QTEST_MAIN(GroupScreen)
#include "test_group_screen.moc"
