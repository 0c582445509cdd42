// The program codes screen, driven through its widgets against a fresh
// embedded database, with a recording asker.

#include "controls/ui/DataGrid.h"
#include "programs/ProgramCodes.h"
#include "programs/ui/uProgramCode.h"
#include "shell/ui/ProgramScreens.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The operator under whose name tests store programs straight through the service, without the
// screen.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// Reads chkWeekday0 to chkWeekday6 into seven characters, Monday first and '1' for ticked, so a
// single comparison covers the whole week. Tuesday and Thursday (화목) give "0101000".
QString weekdayBoxes(QWidget *screen)
{
    QString states;
    for (int i = 0; i < 7; ++i)
        states += child<QCheckBox>(screen, u"chkWeekday"_s + QString::number(i))->isChecked() ? u'1' : u'0';
    return states;
}


} // namespace

// The tests share nothing but m_desk, which is rebuilt around each of them. A test builds its
// screen as a local on that desk, so the screen is gone before cleanup() takes the database away
// from under it.
class ProgramCodeScreen : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds init and cleanup by these names and runs them before and after each test slot;
    // under another name they would run as tests themselves.
    void init();
    void cleanup();

    void addChecksTheNameAndStores();
    void editOpensOnTheCurrentProgram();
    void navigatorOpensOneScreen();

private:
    // The defaults give a program counted per day (flag 0) and allowed on all weekdays.
    int addProgram(const QString &name, int flag = 0, const QString &weeks = ProgramCode::kEveryDay);
    QList<ProgramCode> stored();

    // Holds the data module the screens work on and the asker that records their messages.
    std::unique_ptr<TestDesk> m_desk;
};

void ProgramCodeScreen::init()
{
    m_desk = std::make_unique<TestDesk>();
    QVERIFY(m_desk->dm);
    m_desk->dm->LogInInfo().FLevel = 1; // the programs are kept at level 1
}

void ProgramCodeScreen::cleanup()
{
    m_desk.reset();
}

// Saves through the service on the same database the screen uses and returns the new id. The id of
// p is left unset, which is what makes save() add a program instead of changing one.
int ProgramCodeScreen::addProgram(const QString &name, int flag, const QString &weeks)
{
    ProgramCode p;
    p.name = name;
    p.countFlag = flag;
    p.weeks = weeks;
    return ProgramCodes(m_desk->dm->Database()).save(kManager, p);
}

// Reads from the database through a new service object, so the tests compare what was really saved
// and not what the grid happens to show.
QList<ProgramCode> ProgramCodeScreen::stored()
{
    return ProgramCodes(m_desk->dm->Database()).list();
}

void ProgramCodeScreen::addChecksTheNameAndStores()
{
    TFrmProgramCode screen(*m_desk->dm);
    QCOMPARE(screen.windowTitle(), u"프로그램 코드 관리"_s);
    QCOMPARE(child<QGroupBox>(&screen, u"pnlEdit"_s)->title(), u"프로그램 코드 추가 / 수정"_s);
    QCOMPARE(child<QLabel>(&screen, u"lblNote"_s)->text(), u"일, 허용횟수 \"0\"은 제한하지 않음을 의미함"_s);
    QStringList captions;
    // Collected in column order, so the comparison fixes the order and number of the columns as
    // well as their wording.
    for (const GridColumn &c : screen.grid()->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{u"코드"_s, u"프로그램명"_s, u"규격"_s, u"금액"_s, u"기간(월)"_s, u"이용합산"_s,
                                    u"허용요일"_s, u"허용횟수"_s}));

    // A new program: a blank row at the end, counted per day on every weekday.
    click(&screen, u"btnAdd"_s);
    QVERIFY(screen.isEditing());
    // The database starts empty, so the only row is the blank one for the new program.
    QCOMPARE(screen.grid()->rowCount(), 1);
    auto *edtName = child<QLineEdit>(&screen, u"edtName"_s);
    auto *cmbCntFlag = child<QComboBox>(&screen, u"cmbCntFlag"_s);
    auto *edtWeeks = child<QLineEdit>(&screen, u"edtWeeks"_s);
    QVERIFY(edtName->text().isEmpty());
    QCOMPARE(child<QSpinBox>(&screen, u"edtCount"_s)->value(), 0);
    QCOMPARE(cmbCntFlag->currentText(), u"일(day)"_s);
    QCOMPARE(edtWeeks->text(), u"월화수목금토일"_s);
    QCOMPARE(weekdayBoxes(&screen), u"1111111"_s);

    // No name, or blanks only: a warning, and the panel stays open.
    for (const QString &name : {QString(), u"  "_s}) {
        // Emptied on both rounds, so the size of 1 below counts the warning of this click alone.
        m_desk->asker.messages.clear();
        edtName->setText(name);
        click(&screen, u"btnApply"_s);
        QCOMPARE(m_desk->asker.messages.size(), size_t(1));
        QCOMPARE(m_desk->asker.messages[0].icon, Asker::Icon::Warning);
        QCOMPARE(m_desk->asker.messages[0].text, u"프로그램명은 반드시 입력해야합니다."_s);
        QVERIFY(screen.isEditing());
        QVERIFY(!child<QGroupBox>(&screen, u"pnlEdit"_s)->isHidden());
    }
    // Neither refused attempt may have left a row behind.
    QVERIFY(stored().isEmpty());

    // A quote in the name goes in as it was typed; the weekday boxes write the text.
    m_desk->asker.messages.clear();
    // The single quotes would end an SQL text early if the name were pasted into a statement, so
    // an unchanged name on reading back shows that they are handled.
    const QString quoted = u"O'Neil '아침' 헬스"_s;
    edtName->setText(quoted);
    child<QLineEdit>(&screen, u"edtDescription"_s)->setText(u"3개월권"_s);
    child<QSpinBox>(&screen, u"edtPay"_s)->setValue(150000);
    child<QSpinBox>(&screen, u"edtMonths"_s)->setValue(3);
    child<QSpinBox>(&screen, u"edtCount"_s)->setValue(12);
    // The position in the combo box is the number that gets stored: 2 here comes back as countFlag
    // 2 below.
    cmbCntFlag->setCurrentIndex(2);
    QCOMPARE(cmbCntFlag->currentText(), u"월(month)"_s);
    // Starting from all seven days, clearing boxes 5 and 6 has to drop the last two letters from
    // the weekday text.
    child<QCheckBox>(&screen, u"chkWeekday5"_s)->click(); // 토
    child<QCheckBox>(&screen, u"chkWeekday6"_s)->click(); // 일
    QCOMPARE(edtWeeks->text(), u"월화수목금"_s);
    click(&screen, u"btnApply"_s);
    // The list was emptied after the last warning, so a successful save must pass without any
    // message.
    QVERIFY(m_desk->asker.messages.empty());
    QVERIFY(!screen.isEditing());

    const QList<ProgramCode> all = stored();
    QCOMPARE(all.size(), 1);
    const ProgramCode &p = all[0];
    QVERIFY(p.id > 0);
    QCOMPARE(p.name, quoted);
    QCOMPARE(p.description, u"3개월권"_s);
    QCOMPARE(p.price, Money::fromUnits(150000));
    QCOMPARE(p.months, 3);
    QCOMPARE(p.count, 12);
    QCOMPARE(p.countFlag, 2);
    QCOMPARE(p.weeks, u"월화수목금"_s);
    QVERIFY(!p.notInUse);

    // The list shows it and makes it current.
    DataGrid *grid = screen.grid();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->currentRow(), 0);
    // Ties the visible row to the stored program by id, not just by its texts.
    QCOMPARE(grid->value(0, u"PGCODEIDNO"_s).toInt(), p.id);
    QCOMPARE(grid->displayText(0, u"PROGRAMPAY"_s), u"150,000"_s);
    QCOMPARE(grid->displayText(0, u"PG"_s), u"월"_s);
    QCOMPARE(grid->displayText(0, u"PROGWEEKS"_s), u"월화수목금"_s);
}

void ProgramCodeScreen::editOpensOnTheCurrentProgram()
{
    // The program that is not edited; it has to come through the save unchanged.
    const int first = addProgram(u"헬스"_s);
    const int second = addProgram(u"수영 주2회"_s, 1, u"화목"_s);
    TFrmProgramCode screen(*m_desk->dm);
    // Editing works on the grid's current row, so the second program is selected first.
    QVERIFY(selectRow(screen.grid(), u"PROGRAMNAME"_s, u"수영 주2회"_s));
    click(&screen, u"btnEdit"_s);
    QVERIFY(screen.isEditing());
    QCOMPARE(child<QLineEdit>(&screen, u"edtName"_s)->text(), u"수영 주2회"_s);
    QCOMPARE(child<QComboBox>(&screen, u"cmbCntFlag"_s)->currentText(), u"주(week)"_s);
    // 화 and 목 are positions 1 and 3 of the week counted from 0.
    QCOMPARE(weekdayBoxes(&screen), u"0101000"_s);

    // Typing the weekdays moves the boxes along.
    auto *edtWeeks = child<QLineEdit>(&screen, u"edtWeeks"_s);
    edtWeeks->setFocus();
    edtWeeks->selectAll();
    QTest::keyClick(edtWeeks, Qt::Key_Delete);
    QCOMPARE(weekdayBoxes(&screen), u"0000000"_s);
    // Hangul reaches a line edit as text committed by an input method, not as plain key presses,
    // so the test sends such an event itself.
    QInputMethodEvent typed;
    typed.setCommitString(u"토일"_s);
    QApplication::sendEvent(edtWeeks, &typed);
    QCOMPARE(edtWeeks->text(), u"토일"_s);
    QCOMPARE(weekdayBoxes(&screen), u"0000011"_s);

    // Index 3 is the period (기간) entry, which the stored flag and the grid's PG column confirm
    // below.
    child<QComboBox>(&screen, u"cmbCntFlag"_s)->setCurrentIndex(3);
    child<QCheckBox>(&screen, u"chkNotInUse"_s)->setChecked(true);
    click(&screen, u"btnApply"_s);
    QVERIFY(m_desk->asker.messages.empty());

    const QList<ProgramCode> all = stored();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].id, first);
    QCOMPARE(all[0].name, u"헬스"_s);
    QCOMPARE(all[1].id, second);
    QCOMPARE(all[1].countFlag, 3);
    QCOMPARE(all[1].weeks, u"토일"_s);
    QVERIFY(all[1].notInUse);
    // After saving, the current row must still be the edited program, wherever the reloaded list
    // puts it.
    const int row = screen.grid()->currentRow();
    QCOMPARE(screen.grid()->value(row, u"PGCODEIDNO"_s).toInt(), second);
    QCOMPARE(screen.grid()->displayText(row, u"PG"_s), u"기간"_s);
}





// Opens the screen through the menu the way the main window does: the wiring comes first, then a
// second open() must reuse the child window instead of adding another.
void ProgramCodeScreen::navigatorOpensOneScreen()
{
    QWidget owner;
    auto *mdi = new QMdiArea(&owner);
    TMyMenu nav(*m_desk->dm, mdi, &owner);
    wireProgramScreens(nav, *m_desk->dm, &owner);
    QVERIFY(nav.isWired(MenuOp::ProgramCode));

    nav.open(MenuOp::ProgramCode);
    nav.open(MenuOp::ProgramCode);
    QCOMPARE(mdi->subWindowList().size(), 1);
    QMdiSubWindow *sub = nav.findChild(MenuOp::ProgramCode);
    QVERIFY(sub);
    QCOMPARE(sub->property("tabIcon").toInt(), 5);
    auto *screen = qobject_cast<TFrmProgramCode *>(sub->widget());
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), u"프로그램 코드 관리"_s);

    // "닫기" closes the child window itself.
    QPointer<QMdiSubWindow> guard(sub);
    // The guard turns null once the window is deleted. Deletion may wait for the event loop, so
    // QTRY_VERIFY keeps processing events until then or until it times out.
    click(screen, u"btnClose"_s);
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!nav.findChild(MenuOp::ProgramCode));
}

QTEST_MAIN(ProgramCodeScreen)
#include "test_program_code_screen.moc"
