// What every code-table screen shares, run over each of them against a fresh
// embedded database: the panel locks the list, cancel and close drop the
// edit, a code in use is refused and retired instead, the delete question,
// database failures, and the movement between the panel's fields. What is a
// screen's own (its fields, checks and texts of a stored code) is tested
// beside the screen. The screens that edit a code in a dialog of their own
// (employees, favourite addresses) share the list's side: the delete, the
// row kept after it, their error title, the buttons above the list and the
// main window's message when they close.

#include "controls/ui/CodeTableEditor.h"
#include "controls/ui/DataGrid.h"
#include "goods/GoodsCodes.h"
#include "goods/ui/uGoodsCode.h"
#include "lockers/LockerCodes.h"
#include "lockers/ui/uLockerCode.h"
#include "members/CustGroups.h"
#include "members/ui/uCustGroupCode.h"
#include "office/AccountTitles.h"
#include "office/Employees.h"
#include "office/Favourites.h"
#include "office/ui/uEmployee.h"
#include "office/ui/uGaejung.h"
#include "office/ui/uJuso.h"
#include "programs/ProgramCodes.h"
#include "programs/ui/uProgramCode.h"
#include "store/uDm.h"
#include "support/MainWindowStandIn.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The login the add functions pass to save. It is separate from the desk's own login, so a test
// that lowers FLevel still has its rows stored as this one.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// One code-table screen as the shared tests drive it.
struct Table
{
    // The caller owns the screen, which comes back not yet shown. Tests that only click buttons
    // leave it so; those that check focus, visibility or closing call show() first.
    std::function<std::unique_ptr<QWidget>(TDm &)> open;
    // Returns the new code's id, which the delete test hands on to use().
    std::function<int(TDm &, const QString &name)> add;    // a stored code
    // n becomes the key of the inserted referring row, so two calls within one test need different
    // numbers, as in use(dm, used, 1) and use(dm, usedLater, 2).
    std::function<void(TDm &, int id, int n)> use;         // something refers to the code
    // Reads through the service, not the grid, so a test can tell what is stored from what the
    // screen shows. The order is the service's list order, and deleteOnlyCodesNothingRefersTo()
    // compares it.
    std::function<QStringList(TDm &)> storedNames;
    // Only fills the fields; the test has to open the panel with btnAdd or btnEdit beforehand and
    // press btnApply itself.
    std::function<void(QWidget *, const QString &name)> fillValid; // fields that pass the checks
    // The grid column that holds the code's name, used to find a row and to read it back.
    QString nameField;
    // The first entry must be the field that has the focus once btnAdd opens the panel, and the
    // last the one from which Enter goes on to btnApply.
    QStringList fieldOrder; // object names, in the order Enter visits them
    QString inUseWarning;
    // Follows the code's name to make the whole question, so the leading blank counts. It is not
    // looked at when deleteQuestion is set.
    QString deleteQuestionSuffix;
    // Empty means the question is built from the code's name and deleteQuestionSuffix.
    QString deleteQuestion; // the whole question, for a table whose question names no code
    Asker::Icon storeErrorIcon;
    // Stands before the connection text in the message of a failed store; empty when the text
    // comes alone.
    QString storeErrorPrefix;
};

// Customer groups: a group is in use as soon as a customer row carries its id in GROUPIDNO.
Table groups()
{
    Table t;
    t.open = [](TDm &dm) { return std::make_unique<TFrmCustGroupCode>(dm); };
    t.add = [](TDm &dm, const QString &name) {
        CustGroup g;
        g.name = name;
        return CustGroups(dm.Database()).save(kManager, g);
    };
    // The first arg() fills %1, the row's own key, and the second %2, the group's id; use(dm, 7,
    // 1) stores customer 1 in group 7.
    t.use = [](TDm &dm, int id, int n) {
        fb::runScript(dm.Database(), u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, GROUPIDNO, CUSTNAME) "
                                     "VALUES (%1, %2, '회원');"_s.arg(n).arg(id));
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const CustGroup &g : CustGroups(dm.Database()).list())
            names << g.name;
        return names;
    };
    // Fills cmbDanga besides the name, where the other tables fill the name alone.
    t.fillValid = [](QWidget *screen, const QString &name) {
        setText(screen, u"edtName"_s, name);
        child<QComboBox>(screen, u"cmbDanga"_s)->setEditText(u"1"_s);
    };
    t.nameField = u"CUSTGROUPNAME"_s;
    t.fieldOrder = {u"edtName"_s, u"edtCash"_s, u"edtCredit"_s, u"edtEtc"_s,
                    u"edtDc"_s,   u"cmbDanga"_s, u"chkProgPoint"_s, u"chkNotInUse"_s};
    t.inUseWarning = u"사용중인 그룹은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s;
    t.deleteQuestionSuffix = u" 그룹을 정말로 삭제할까요?"_s;
    t.storeErrorIcon = Asker::Icon::Error;
    // The blanks at both ends are part of the compared text: " 저장 에러 : " and then the connection
    // message.
    t.storeErrorPrefix = u" 저장 에러 : "_s;
    return t;
}

// Programs: a program is in use once a row of TB_PROGSALES names it in PGSPROGCODE.
Table programs()
{
    Table t;
    t.open = [](TDm &dm) { return std::make_unique<TFrmProgramCode>(dm); };
    t.add = [](TDm &dm, const QString &name) {
        ProgramCode p;
        p.name = name;
        return ProgramCodes(dm.Database()).save(kManager, p);
    };
    t.use = [](TDm &dm, int id, int n) {
        fb::runScript(dm.Database(),
                      u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSPROGCODE) VALUES (%1, %2);"_s.arg(n).arg(id));
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const ProgramCode &p : ProgramCodes(dm.Database()).list())
            names << p.name;
        return names;
    };
    t.fillValid = [](QWidget *screen, const QString &name) { setText(screen, u"edtName"_s, name); };
    t.nameField = u"PROGRAMNAME"_s;
    t.fieldOrder = {u"edtName"_s,  u"edtDescription"_s, u"edtPay"_s,   u"edtMonths"_s,
                    u"edtCount"_s, u"cmbCntFlag"_s,     u"edtWeeks"_s, u"chkNotInUse"_s};
    t.inUseWarning = u"회원에게 등록한 프로그램은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s;
    t.deleteQuestionSuffix = u" 프로그램를 정말로 삭제할까요?"_s;
    // Shown as a warning with the bare error text, where groups() expects the error icon and a
    // prefix.
    t.storeErrorIcon = Asker::Icon::Warning;
    t.storeErrorPrefix = QString();
    return t;
}

// Lockers: a code is in use through a TB_LOCKERUSED row. Its warning tells the operator to take
// the lockers back, where the groups, programs and goods ones say to mark the code as not in use.
Table lockers()
{
    Table t;
    t.open = [](TDm &dm) { return std::make_unique<TFrmLockerCode>(dm); };
    t.add = [](TDm &dm, const QString &name) {
        LockerCode k;
        k.name = name;
        return LockerCodes(dm.Database()).save(kManager, k);
    };
    // Besides the key and the code's id the row has fixed values: LKNUMBER, LKUSED and LKCUSTIDNO
    // are all 1.
    t.use = [](TDm &dm, int id, int n) {
        fb::runScript(dm.Database(), u"INSERT INTO TB_LOCKERUSED (LKUSEDIDNO, LKCODE, LKNUMBER, LKUSED, LKCUSTIDNO) "
                                     "VALUES (%1, %2, 1, 1, 1);"_s.arg(n).arg(id));
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const LockerCode &k : LockerCodes(dm.Database()).list())
            names << k.name;
        return names;
    };
    t.fillValid = [](QWidget *screen, const QString &name) { setText(screen, u"edtName"_s, name); };
    t.nameField = u"LOCKERNAME"_s;
    t.fieldOrder = {u"edtName"_s, u"edtCount"_s, u"edtDeposit"_s, u"edtRentpay"_s, u"chkNotInUse"_s};
    t.inUseWarning = u"사용중인 사물함은 삭제할수 없습니다.\r\n\r\n사용중인 사물함을 회수 하세요."_s;
    t.deleteQuestionSuffix = u" 사물함을 정말로 삭제할까요?"_s;
    t.storeErrorIcon = Asker::Icon::Warning;
    t.storeErrorPrefix = QString();
    return t;
}

// Goods: a code is in use once a sales detail row names it in SDGDCODE. It has the longest field
// order here, nine entries, so the key tests make eight moves each way.
Table goodsCodes()
{
    Table t;
    t.open = [](TDm &dm) { return std::make_unique<TFrmGoodsCode>(dm); };
    t.add = [](TDm &dm, const QString &name) {
        GoodsCode g;
        g.name = name;
        return GoodsCodes(dm.Database()).save(kManager, g);
    };
    t.use = [](TDm &dm, int id, int n) {
        fb::runScript(dm.Database(),
                      u"INSERT INTO TB_SALES_DETAIL (SDIDNO, SDGDCODE, SDQTY) VALUES (%1, %2, 1);"_s.arg(n).arg(id));
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const GoodsCode &g : GoodsCodes(dm.Database()).list())
            names << g.name;
        return names;
    };
    t.fillValid = [](QWidget *screen, const QString &name) { setText(screen, u"edtName"_s, name); };
    t.nameField = u"GOODSNAME"_s;
    t.fieldOrder = {u"edtName"_s,    u"edtStandard"_s,    u"edtInPay"_s,       u"edtOutPay1"_s,   u"edtOutPay2"_s,
                    u"edtOutPay3"_s, u"edtInitQty"_s, u"chkAutoBarcode"_s, u"chkNotInUse"_s};
    t.inUseWarning = u"판매된 제품은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s;
    t.deleteQuestionSuffix = u" 제품을 정말로 삭제할까요?"_s;
    t.storeErrorIcon = Asker::Icon::Warning;
    t.storeErrorPrefix = QString();
    return t;
}

// Account titles: the shortest panel, two fields, and the one table here whose delete question
// does not name the code.
Table accountTitles()
{
    Table t;
    t.open = [](TDm &dm) { return std::make_unique<TFrmGaejung>(dm); };
    t.add = [](TDm &dm, const QString &name) {
        // A title is saved with a kind as well as a name; every seeded one is an expense.
        return AccountTitles(dm.Database()).save(kManager, {0, name, AccountTitle::kExpense()});
    };
    t.use = [](TDm &dm, int id, int n) {
        fb::runScript(dm.Database(),
                      u"INSERT INTO TB_ACCOUNT (ACTIDNO, ACTGJIDNO, ACTINPAY) VALUES (%1, %2, 1);"_s.arg(n).arg(id));
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const AccountTitle &a : AccountTitles(dm.Database()).list())
            names << a.name;
        return names;
    };
    t.fillValid = [](QWidget *screen, const QString &name) { setText(screen, u"edtName"_s, name); };
    t.nameField = u"GJNAME"_s;
    t.fieldOrder = {u"edtName"_s, u"cmbGubun"_s};
    t.inUseWarning = u"사용중인 계정은 삭제할 수 없습니다.\r\n"_s;
    // Being set, this replaces the name-and-suffix form, so deleteQuestionSuffix is left empty.
    t.deleteQuestion = u"선택한 계정을 삭제 할까요?"_s;
    t.storeErrorIcon = Asker::Icon::Error;
    t.storeErrorPrefix = QString();
    return t;
}

// One code-table screen that edits its codes in a dialog.
struct DialogTable
{
    // The screen tells mainWindow when it closes. The delete tests pass nullptr, as they do not
    // look at that message.
    std::function<std::unique_ptr<QWidget>(TDm &, QObject *mainWindow)> open;
    std::function<int(TDm &, const QString &name)> add;
    std::function<QStringList(TDm &)> storedNames;
    QString nameField;
    // Title of the message a failed refresh shows; the two screens word it differently.
    QString errorTitle;
    QString deleteTitle;
    QString deleteQuestion;
    // When true, a login below level 1 gets the refusal as its one message; when false, it gets
    // the question and a Yes deletes.
    bool refusedBelowLevel1; // "권한이 없습니다." before the question
    // Compared with the actual left edges of btnClose and btnAdd, so false also demands that
    // btnClose is not left of btnAdd.
    bool closeFirst;         // "닫기" leads the buttons
};

// Employees: edited in a dialog, deleted by level 1 only, and their attendance records go with
// them according to the question.
DialogTable employees()
{
    DialogTable t;
    t.open = [](TDm &dm, QObject *mainWindow) { return std::make_unique<TFrmEmployee>(dm, mainWindow); };
    t.add = [](TDm &dm, const QString &name) {
        EmployeeRecord r;
        r.name = name;
        return Employees(dm.Database()).save(kManager, r);
    };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        // This service returns grid rows instead of a list of records, so the one column is picked
        // out and each picked row holds the name at index 0.
        const GridRows rows = Employees(dm.Database()).list();
        for (const QVariantList &row : rows.pick({u"EMPNAME"_s}))
            names << row.value(0).toString();
        return names;
    };
    t.nameField = u"EMPNAME"_s;
    t.errorTitle = u"오류 알림"_s;
    t.deleteTitle = u"삭제 확인"_s;
    t.deleteQuestion = u"선택한 사원을 삭제할까요?\r\r근태 기록도 삭제됩니다."_s;
    t.refusedBelowLevel1 = true;
    t.closeFirst = false;
    return t;
}

// Favourite addresses: the one table here whose add takes no login, matching a delete that is open
// to every level.
DialogTable addresses()
{
    DialogTable t;
    t.open = [](TDm &dm, QObject *mainWindow) { return std::make_unique<TFrmJuso>(dm, mainWindow); };
    // The name goes in as the address line that storedNames() reads back from juso1. The postcode
    // is the same in every row, so only the name tells rows apart.
    t.add = [](TDm &dm, const QString &name) { return Favourites(dm.Database()).add(u"06236"_s, name, QString()); };
    t.storedNames = [](TDm &dm) {
        QStringList names;
        for (const FavouriteAddress &f : Favourites(dm.Database()).list())
            names << f.juso1;
        return names;
    };
    t.nameField = u"JUSO1"_s;
    t.errorTitle = u"오류 메세지"_s;
    t.deleteTitle = u"확인"_s;
    t.deleteQuestion = u"선택한 주소를 삭제하시겠습니까?"_s;
    t.refusedBelowLevel1 = false;
    t.closeFirst = true;
    return t;
}

// The buttons that must be disabled while the panel is open. btnClose is not among them: it has to
// work then, and the first test closes the screen that way.
const QStringList kLocked = {u"btnAdd"_s, u"btnEdit"_s, u"btnDelete"_s, u"btnRefresh"_s};

// Never returns null: a screen without an editor ends the whole run here, so callers use the
// result unchecked.
CodeTableEditor *editorOf(QWidget *screen)
{
    auto *editor = screen->findChild<CodeTableEditor *>();
    if (!editor)
        qFatal("no code-table editor");
    return editor;
}

} // namespace

// Lets QTest keep the struct in a data column. The macro has to stand at global scope, so it comes
// after the unnamed namespace is closed and before the class that uses the type.
Q_DECLARE_METATYPE(Table)
Q_DECLARE_METATYPE(DialogTable)

class CodeTableScreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row, so each table starts with a desk
    // and database of its own.
    void init();
    void cleanup();

    // Each _data slot fills the rows for the test of the same name, so a table added to tables()
    // is run through all the shared tests at once.
    void panelLocksTheListAndCancelDropsTheEdit_data() { tables(); }
    void panelLocksTheListAndCancelDropsTheEdit();
    void emptyListHasNothingToEditOrDelete_data() { tables(); }
    void emptyListHasNothingToEditOrDelete();
    void deleteOnlyCodesNothingRefersTo_data() { tables(); }
    void deleteOnlyCodesNothingRefersTo();
    void databaseFailures_data() { tables(); }
    void databaseFailures();
    void keysMoveBetweenFields_data() { tables(); }
    void keysMoveBetweenFields();
    void onlyLevel1StoresOrDeletes_data() { tables(); }
    void onlyLevel1StoresOrDeletes();
    void aControlCharacterInTheNameIsRefused_data() { tables(); }
    void aControlCharacterInTheNameIsRefused();
    void keysSelectWhatTheFieldShows_data() { tables(); }
    void keysSelectWhatTheFieldShows();

    void dialogDeleteKeepsTheRowsPlace_data() { dialogTables(); }
    void dialogDeleteKeepsTheRowsPlace();
    void dialogDeleteBelowLevel1_data() { dialogTables(); }
    void dialogDeleteBelowLevel1();
    void dialogScreenErrorsAndButtons_data() { dialogTables(); }
    void dialogScreenErrorsAndButtons();

private:
    static void dialogTables()
    {
        // The column name must equal the variable name in QFETCH(DialogTable, table), which looks
        // the value up by it.
        QTest::addColumn<DialogTable>("table");
        QTest::newRow("employees") << employees();
        QTest::newRow("addresses") << addresses();
    }
    static void tables()
    {
        QTest::addColumn<Table>("table");
        QTest::newRow("groups") << groups();
        QTest::newRow("programs") << programs();
        QTest::newRow("lockers") << lockers();
        QTest::newRow("goods") << goodsCodes();
        QTest::newRow("account titles") << accountTitles();
    }
    // The texts of all messages since the asker was last cleared, in the order they came.
    // Comparing the whole list also proves that nothing else was said.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : m_desk->asker.messages)
            texts << m.text;
        return texts;
    }

    // Holds the database module and the asker, which records messages and gives the answers set
    // beforehand. Screens are locals of the tests, so they are gone before cleanup() drops the
    // desk they were opened on.
    std::unique_ptr<TestDesk> m_desk;
};

void CodeTableScreens::init()
{
    m_desk = std::make_unique<TestDesk>();
    // The next line dereferences dm; a failed QVERIFY returns from init() and the test is not run.
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1; // the code screens of the main menu are level 1's
}

void CodeTableScreens::cleanup()
{
    m_desk.reset();
}

void CodeTableScreens::panelLocksTheListAndCancelDropsTheEdit()
{
    QFETCH(Table, table);
    table.add(*m_desk->dm, u"일반"_s);
    {
        const auto screen = table.open(*m_desk->dm);
        CodeTableEditor *editor = editorOf(screen.get());
        auto *pnlEdit = child<QGroupBox>(screen.get(), u"pnlEdit"_s);
        // isHidden() and not isVisible(): the screen itself has not been shown yet, so isVisible()
        // would be false for every child whatever the panel's state.
        QVERIFY(pnlEdit->isHidden());
        for (const QString &open : {u"btnAdd"_s, u"btnEdit"_s}) {
            click(screen.get(), open);
            QVERIFY(editor->isEditing());
            QVERIFY(!pnlEdit->isHidden());
            QVERIFY(!editor->grid()->isEnabled());
            for (const QString &b : kLocked)
                QVERIFY2(!child<QPushButton>(screen.get(), b)->isEnabled(), qPrintable(b));
            // The name typed here must show up neither in the grid after cancel nor in the store
            // at the end.
            table.fillValid(screen.get(), u"버려질 이름"_s);
            click(screen.get(), u"btnCancel"_s);
            QVERIFY(pnlEdit->isHidden());
            QVERIFY(editor->grid()->isEnabled());
            for (const QString &b : kLocked)
                QVERIFY2(child<QPushButton>(screen.get(), b)->isEnabled(), qPrintable(b));
            QCOMPARE(editor->grid()->rowCount(), 1);
            QCOMPARE(editor->grid()->value(0, table.nameField).toString(), u"일반"_s);
        }

        // "닫기" with the panel open: nothing is stored.
        screen->show();
        // The screen was shown just before this, otherwise the isVisible() check after btnClose
        // would pass without the button doing anything.
        click(screen.get(), u"btnEdit"_s);
        table.fillValid(screen.get(), u"닫으며 바뀐 이름"_s);
        click(screen.get(), u"btnClose"_s);
        QVERIFY(!screen->isVisible());
        QVERIFY(!editor->isEditing());
    }
    // Read after the block has destroyed the screen, so an edit stored while closing or on
    // destruction would be seen here too.
    QCOMPARE(table.storedNames(*m_desk->dm), QStringList{u"일반"_s});
    QVERIFY(m_desk->asker.messages.empty());
}

void CodeTableScreens::emptyListHasNothingToEditOrDelete()
{
    QFETCH(Table, table);
    const auto screen = table.open(*m_desk->dm);
    click(screen.get(), u"btnEdit"_s);
    QVERIFY(!editorOf(screen.get())->isEditing());
    click(screen.get(), u"btnDelete"_s);
    // Without a current row there is neither a question nor a warning.
    QVERIFY(m_desk->asker.messages.empty());
}

void CodeTableScreens::deleteOnlyCodesNothingRefersTo()
{
    QFETCH(Table, table);
    // Three codes, the first and last in use, so the free one in the middle has a referred code on
    // either side. A test that matched any referring row instead of the code's own would refuse
    // it.
    const int used = table.add(*m_desk->dm, u"사용중"_s);
    table.add(*m_desk->dm, u"빈 코드"_s);
    const int usedLater = table.add(*m_desk->dm, u"다른 사용중"_s);
    table.use(*m_desk->dm, used, 1);
    table.use(*m_desk->dm, usedLater, 2);

    const auto screen = table.open(*m_desk->dm);
    QVERIFY(selectRow(editorOf(screen.get())->grid(), table.nameField, u"사용중"_s));
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1)); // refused without asking
    QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_desk->asker.messages[0].text, table.inUseWarning);
    QCOMPARE(table.storedNames(*m_desk->dm).size(), 3);

    // Nothing refers to it, though something refers to a code with a higher id: asked, No keeps it.
    m_desk->asker.messages.clear();
    QVERIFY(selectRow(editorOf(screen.get())->grid(), table.nameField, u"빈 코드"_s));
    m_desk->asker.answer(false);
    click(screen.get(), u"btnDelete"_s);
    // For groups the expected text is "빈 코드 그룹을 정말로 삭제할까요?"; for account titles it is
    // deleteQuestion as it stands.
    QCOMPARE(messageTexts(), QStringList{table.deleteQuestion.isEmpty() ? u"빈 코드"_s + table.deleteQuestionSuffix
                                                                        : table.deleteQuestion});
    QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Question);
    QVERIFY(m_desk->asker.messages[0].enterSaysNo); // Enter by habit deletes nothing
    QCOMPARE(table.storedNames(*m_desk->dm).size(), 3);

    // The row is not selected again: after No the same code must still be current for this second
    // click to delete it.
    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    // The names come back in the order they were added, with only the middle one missing.
    QCOMPARE(table.storedNames(*m_desk->dm), (QStringList{u"사용중"_s, u"다른 사용중"_s}));
    QCOMPARE(editorOf(screen.get())->grid()->rowCount(), 2);
    QVERIFY(!selectRow(editorOf(screen.get())->grid(), table.nameField, u"빈 코드"_s));
}

void CodeTableScreens::databaseFailures()
{
    QFETCH(Table, table);
    table.add(*m_desk->dm, u"일반"_s);
    // Opened while the database still works, so the list holds a row and btnDelete gets as far as
    // the in-use test.
    const auto screen = table.open(*m_desk->dm);
    const QString lost = u"데이터베이스에 연결되어 있지 않습니다."_s;
    m_desk->dm->Database().close();

    // The in-use test fails: "에러 " and the text, and nothing is asked.
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_desk->asker.messages[0].text, u"에러 "_s + lost);

    // The store fails: the table's message, and the panel closes.
    m_desk->asker.messages.clear();
    click(screen.get(), u"btnAdd"_s);
    table.fillValid(screen.get(), u"새 코드"_s);
    // btnAdd and filling the fields need no database; the failure comes at this click.
    click(screen.get(), u"btnApply"_s);
    QVERIFY(!editorOf(screen.get())->isEditing());
    // Only the first message is checked, the one about the store; whether others follow is left
    // open.
    QVERIFY(!m_desk->asker.messages.empty());
    QCOMPARE(m_desk->asker.messages[0].icon, table.storeErrorIcon);
    QCOMPARE(m_desk->asker.messages[0].title, u"오류 메세지"_s);
    QCOMPARE(m_desk->asker.messages[0].text, table.storeErrorPrefix + lost);
}

void CodeTableScreens::keysMoveBetweenFields()
{
    QFETCH(Table, table);
    const auto screen = table.open(*m_desk->dm);
    screen->show();
    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // keys below are sent to that widget.
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    click(screen.get(), u"btnAdd"_s);
    QList<QWidget *> fields;
    for (const QString &name : std::as_const(table.fieldOrder))
        fields << child<QWidget>(screen.get(), name);
    QVERIFY(fields.first()->hasFocus());

    // Keys go where the operator's keys go: to the widget that has the focus.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto focusedIn = [](QWidget *field) {
        QWidget *f = QApplication::focusWidget();
        // A field made of several widgets may hand the focus to one inside it, such as the line
        // edit of an editable combo box, so a descendant counts as well.
        return f && (f == field || field->isAncestorOf(f));
    };
    // What a spin box or a list shows: the arrows move, they never step it.
    const auto shown = [](QWidget *field) {
        if (auto *box = qobject_cast<QAbstractSpinBox *>(field))
            return box->text();
        if (auto *list = qobject_cast<QComboBox *>(field))
            return list->currentText();
        // Other fields, such as line edits and check boxes, give an empty text, so the before and
        // after comparison says nothing about them.
        return QString();
    };

    for (int i = 1; i < fields.size(); ++i) {
        press(Qt::Key_Return);
        QVERIFY2(focusedIn(fields[i]), qPrintable(table.fieldOrder[i]));
    }
    // Starts one before the last field, where the Enter loop left the focus. With two fields it
    // runs once, for i = 0, and the field being left is fields[1].
    for (int i = fields.size() - 2; i >= 0; --i) {
        const QString before = shown(fields[i + 1]);
        press(Qt::Key_Up);
        QVERIFY2(focusedIn(fields[i]), qPrintable(table.fieldOrder[i]));
        // It is the field being left that is compared, as that one had the focus when the arrow
        // was pressed.
        QCOMPARE(shown(fields[i + 1]), before);
    }
    press(Qt::Key_Up);
    QVERIFY(focusedIn(fields.first())); // the first field stays
    for (int i = 1; i < fields.size(); ++i) {
        const QString before = shown(fields[i - 1]);
        press(Qt::Key_Down);
        QVERIFY2(focusedIn(fields[i]), qPrintable(table.fieldOrder[i]));
        QCOMPARE(shown(fields[i - 1]), before);
    }
    press(Qt::Key_Down);
    QVERIFY(focusedIn(fields.last())); // the last field stays

    // Enter in the last field goes to "적용" and never applies.
    press(Qt::Key_Return);
    // Enter only moves the focus here; the editor is still editing and no message has come, so
    // nothing was applied.
    QVERIFY(child<QPushButton>(screen.get(), u"btnApply"_s)->hasFocus());
    QVERIFY(editorOf(screen.get())->isEditing());
    QVERIFY(m_desk->asker.messages.empty());
}


// A field reached by Enter, Down or Up has its whole content selected, so
// that typed digits replace the shown value instead of joining it (200 and
// "450" typed must give 450, not 20045).
void CodeTableScreens::keysSelectWhatTheFieldShows()
{
    QFETCH(Table, table);
    const auto screen = table.open(*m_desk->dm);
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    click(screen.get(), u"btnAdd"_s);
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // The line edit the operator types into: the field's own, or the one inside it.
    const auto editOf = [](QWidget *w) -> QLineEdit * {
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit;
        // A field that is no line edit itself is searched for an inner one; a check box has none
        // and gives null.
        return w ? w->findChild<QLineEdit *>() : nullptr;
    };
    const auto checkSelected = [&](const QString &how) {
        QLineEdit *edit = editOf(QApplication::focusWidget());
        // Check boxes and empty fields have nothing to select and are passed over.
        if (!edit || edit->text().isEmpty())
            return;
        // A failure returns from this lambda only; the loop goes on and the test still counts as
        // failed. The text names the key and the line edit.
        QVERIFY2(edit->selectedText() == edit->text(), qPrintable(how + u": "_s + edit->objectName()));
    };
    for (int i = 1; i < table.fieldOrder.size(); ++i) {
        press(Qt::Key_Return);
        checkSelected(u"Enter"_s);
    }
    // Goes on from the last field, where the Enter loop ended. Size minus one presses lead back to
    // the first, and the Down loop then returns to the last.
    for (int i = 1; i < table.fieldOrder.size(); ++i) {
        press(Qt::Key_Up);
        checkSelected(u"Up"_s);
    }
    for (int i = 1; i < table.fieldOrder.size(); ++i) {
        press(Qt::Key_Down);
        checkSelected(u"Down"_s);
    }
}

// Desk staff who reach a code screen are refused by the service: "적용" and
// "삭제" say "권한이 없습니다." and the codes stay as they were.
void CodeTableScreens::onlyLevel1StoresOrDeletes()
{
    QFETCH(Table, table);
    table.add(*m_desk->dm, u"일반"_s);
    // Set after the code was stored and before the screen opens, so the screen sees level 2 from
    // the start.
    m_desk->dm->LogInInfo().FLevel = 2;
    const auto screen = table.open(*m_desk->dm);
    CodeTableEditor *editor = editorOf(screen.get());

    for (const QString &open : {u"btnAdd"_s, u"btnEdit"_s}) {
        m_desk->asker.messages.clear();
        click(screen.get(), open);
        table.fillValid(screen.get(), u"바뀐 이름"_s);
        click(screen.get(), u"btnApply"_s);
        // A refused store closes the panel just like a successful one; what was typed is dropped.
        QVERIFY(!editor->isEditing());
        QCOMPARE(messageTexts(), QStringList{u"권한이 없습니다."_s});
    }
    m_desk->asker.messages.clear();
    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    // The delete may ask its question before the refusal comes, so only the last message is
    // compared.
    QCOMPARE(messageTexts().last(), u"권한이 없습니다."_s);
    QCOMPARE(table.storedNames(*m_desk->dm), QStringList{u"일반"_s});
    QCOMPARE(editor->grid()->rowCount(), 1);
}

// A name holding a control character (ESC, pasted from elsewhere) is not stored; the message names the field.
void CodeTableScreens::aControlCharacterInTheNameIsRefused()
{
    QFETCH(Table, table);
    const auto screen = table.open(*m_desk->dm);
    click(screen.get(), u"btnAdd"_s);
    // The hex escape ends before "@", which is no hex digit, so the name is 일반, ESC and "@".
    table.fillValid(screen.get(), u"일반\x1b@"_s);
    click(screen.get(), u"btnApply"_s);
    const QStringList texts = messageTexts();
    QCOMPARE(texts.size(), 1);
    // Only the common end of the sentence is compared, as the field's name before it differs from
    // table to table.
    QVERIFY2(texts.first().contains(u"에 입력할 수 없는 문자(제어 문자)가 있습니다."_s), qPrintable(texts.first()));
    QVERIFY(table.storedNames(*m_desk->dm).isEmpty());
}

// After a delete the row at the deleted one's place is current, the last row
// when the last was deleted; the question names no code and Enter says No.
void CodeTableScreens::dialogDeleteKeepsTheRowsPlace()
{
    QFETCH(DialogTable, table);
    // Four rows, so that one can be deleted from the middle and one from the end with two left
    // over.
    for (const QString &name : {u"가"_s, u"나"_s, u"다"_s, u"라"_s})
        table.add(*m_desk->dm, name);
    const auto screen = table.open(*m_desk->dm, nullptr);
    DataGrid *grid = editorOf(screen.get())->grid();
    const auto currentName = [&] { return grid->value(grid->currentRow(), table.nameField).toString(); };

    QVERIFY(selectRow(grid, table.nameField, u"나"_s));
    // The place is read from the grid, so the test does not fix the index at which the list puts
    // the name.
    const int place = grid->currentRow();
    m_desk->asker.answer(false);
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, table.deleteTitle);
    QCOMPARE(m_desk->asker.messages[0].text, table.deleteQuestion);
    QVERIFY(m_desk->asker.messages[0].enterSaysNo);
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(currentName(), u"나"_s);

    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(grid->rowCount(), 3);
    // The following row has moved up into the gap. If the list reads 가, 나, 다, 라, the place is 1
    // and 다 is current there afterwards.
    QCOMPARE(grid->currentRow(), place);
    QVERIFY(currentName() != u"나"_s);
    // Kept so that the end of the test can show the second delete took the last row and not this
    // one.
    const QString next = currentName();
    QVERIFY(!table.storedNames(*m_desk->dm).contains(u"나"_s));

    grid->setCurrentRow(grid->rowCount() - 1);
    const QString last = currentName();
    // The Yes given above still holds for this question.
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(grid->rowCount(), 2);
    // Index 2 no longer exists after this delete, so the current row falls back to 1, the new last
    // one.
    QCOMPARE(grid->currentRow(), 1);
    QVERIFY(currentName() != last);
    QVERIFY(!table.storedNames(*m_desk->dm).contains(last));
    QVERIFY(table.storedNames(*m_desk->dm).contains(next));
}

// Below level 1 the employee's delete is refused before the question; the
// address book asks and deletes at any level.
void CodeTableScreens::dialogDeleteBelowLevel1()
{
    QFETCH(DialogTable, table);
    table.add(*m_desk->dm, u"가"_s);
    m_desk->dm->LogInInfo().FLevel = 2;
    const auto screen = table.open(*m_desk->dm, nullptr);
    // A Yes is ready for both tables, so if the employee survives, it is because of the refusal
    // and not an answer of No.
    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    // Exactly one message either way: the refusal without the question, or the question without a
    // refusal.
    QCOMPARE(messageTexts(), QStringList{table.refusedBelowLevel1 ? u"권한이 없습니다."_s : table.deleteQuestion});
    QCOMPARE(table.storedNames(*m_desk->dm).size(), table.refusedBelowLevel1 ? 1 : 0);
}

void CodeTableScreens::dialogScreenErrorsAndButtons()
{
    QFETCH(DialogTable, table);
    table.add(*m_desk->dm, u"가"_s);
    // Declared outside the block so that it outlives the screen, which sends it a message on
    // closing.
    MainWindowStandIn mainWindow;
    {
        auto screen = table.open(*m_desk->dm, &mainWindow);
        screen->show();
        // The positions compared below are only settled once the window has been laid out and
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        CodeTableEditor *editor = editorOf(screen.get());
        QVERIFY(child<QGroupBox>(screen.get(), u"pnlEdit"_s)->isHidden());
        const auto left = [&](const QString &name) {
            // Mapped to the screen's coordinates, so buttons and grid can be compared even if they
            // sit in different containers.
            return child<QPushButton>(screen.get(), name)->mapTo(screen.get(), QPoint()).x();
        };
        QCOMPARE(left(u"btnClose"_s) < left(u"btnAdd"_s), table.closeFirst);
        QVERIFY(left(u"btnAdd"_s) < left(u"btnEdit"_s));
        QVERIFY(left(u"btnDelete"_s) < left(u"btnRefresh"_s));
        // The buttons stand above the list.
        QVERIFY(child<QPushButton>(screen.get(), u"btnAdd"_s)->mapTo(screen.get(), QPoint()).y()
                < editor->grid()->mapTo(screen.get(), QPoint()).y());

        m_desk->dm->Database().close();
        click(screen.get(), u"btnRefresh"_s);
        QCOMPARE(m_desk->asker.messages.size(), size_t(1));
        QCOMPARE(m_desk->asker.messages[0].title, table.errorTitle);
        QCOMPARE(m_desk->asker.messages[0].text, u"데이터베이스에 연결되어 있지 않습니다."_s);
        // A failed refresh leaves the list empty instead of showing the row that was there before.
        QCOMPARE(editor->grid()->rowCount(), 0);

        click(screen.get(), u"btnClose"_s);
        QVERIFY(!screen->isVisible());
    }
    // The window gone, the cursor goes back into the main window's search box.
    QCoreApplication::sendPostedEvents(&mainWindow);
    // The message is posted and not sent directly, and no event loop runs here, so it had to be
    // delivered by hand first. Exactly one is expected for one closed screen.
    QCOMPARE(mainWindow.focusSearch, 1);
}

QTEST_MAIN(CodeTableScreens)
#include "test_code_table_screens.moc"
