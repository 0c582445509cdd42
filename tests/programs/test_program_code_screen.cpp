// The program codes screen, driven through its widgets against a fresh
// embedded database, with a recording asker.

#include "controls/ui/DataGrid.h"
#include "programs/ProgramCodes.h"
#include "programs/ui/ProgramScreens.h"
#include "programs/ui/uProgramCode.h"
#include "shell/ui/uMyMenu.h"
#include "store/uDm.h"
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

// The weekday boxes, Monday first, as "1" (checked) and "0".
QString weekdayBoxes(QWidget *screen)
{
    QString states;
    for (int i = 0; i < 7; ++i)
        states += child<QCheckBox>(screen, u"chkWeekday"_s + QString::number(i))->isChecked() ? u'1' : u'0';
    return states;
}

const QString kLocked[] = {u"btnAdd"_s, u"btnEdit"_s, u"btnDelete"_s, u"btnRefresh"_s};

} // namespace

class ProgramCodeScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addChecksTheNameAndStores();
    void editOpensOnTheCurrentProgram();
    void panelLocksTheListAndCancelDropsTheEdit();
    void deleteOnlyProgramsNeverSold();
    void databaseFailures();
    void keysMoveBetweenFields();
    void navigatorOpensOneScreen();

private:
    int addProgram(const QString &name, int flag = 0, const QString &weeks = ProgramCode::kEveryDay);
    void sell(int saleId, int programId);
    QList<ProgramCode> stored();
    bool selectProgram(TFrmProgramCode &screen, const QString &name);

    std::unique_ptr<DeskFolder> m_desk;
    RecordingAsker m_asker;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    std::unique_ptr<TDm> m_dm;
};

void ProgramCodeScreen::init()
{
    m_asker = RecordingAsker();
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), m_asker, m_clock);
    QVERIFY(m_dm->DataModuleCreate());
}

void ProgramCodeScreen::cleanup()
{
    m_dm.reset();
    m_desk.reset();
}

int ProgramCodeScreen::addProgram(const QString &name, int flag, const QString &weeks)
{
    ProgramCode p;
    p.name = name;
    p.countFlag = flag;
    p.weeks = weeks;
    return ProgramCodes(*m_dm).save(p);
}

void ProgramCodeScreen::sell(int saleId, int programId)
{
    fb::runScript(m_dm->Database(),
                  u"INSERT INTO TB_PROGSALES (PROGSALESIDNO, PGSPROGCODE) VALUES (%1, %2);"_s.arg(saleId).arg(programId));
}

QList<ProgramCode> ProgramCodeScreen::stored()
{
    return ProgramCodes(*m_dm).list();
}

bool ProgramCodeScreen::selectProgram(TFrmProgramCode &screen, const QString &name)
{
    DataGrid *grid = screen.grid();
    for (int i = 0; i < grid->rowCount(); ++i) {
        if (grid->value(i, u"PROGRAMNAME"_s).toString() == name) {
            grid->setCurrentRow(i);
            return grid->currentRow() == i;
        }
    }
    return false;
}

void ProgramCodeScreen::addChecksTheNameAndStores()
{
    TFrmProgramCode screen(*m_dm);
    QCOMPARE(screen.windowTitle(), u"프로그램 코드 관리"_s);
    QCOMPARE(child<QGroupBox>(&screen, u"pnlEdit"_s)->title(), u"프로그램 코드 추가 / 수정"_s);
    QCOMPARE(child<QLabel>(&screen, u"lblNote"_s)->text(), u"일, 허용횟수 \"0\"은 제한하지 않음을 의미함"_s);
    QStringList captions;
    for (const GridColumn &c : screen.grid()->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{u"코드"_s, u"프로그램명"_s, u"규격"_s, u"금액"_s, u"기간(월)"_s, u"이용합산"_s,
                                    u"허용요일"_s, u"허용횟수"_s}));

    // A new program: a blank row at the end, counted per day on every weekday.
    click(&screen, u"btnAdd"_s);
    QVERIFY(screen.isEditing());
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
        m_asker.messages.clear();
        edtName->setText(name);
        click(&screen, u"btnApply"_s);
        QCOMPARE(m_asker.messages.size(), size_t(1));
        QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
        QCOMPARE(m_asker.messages[0].text, u"프로그램명은 반드시 입력해야합니다."_s);
        QVERIFY(screen.isEditing());
        QVERIFY(!child<QGroupBox>(&screen, u"pnlEdit"_s)->isHidden());
    }
    QVERIFY(stored().isEmpty());

    // A quote in the name goes in as it was typed; the weekday boxes write the text.
    m_asker.messages.clear();
    const QString quoted = u"O'Neil '아침' 헬스"_s;
    edtName->setText(quoted);
    child<QLineEdit>(&screen, u"edtDescription"_s)->setText(u"3개월권"_s);
    child<QSpinBox>(&screen, u"edtPay"_s)->setValue(150000);
    child<QSpinBox>(&screen, u"edtMonths"_s)->setValue(3);
    child<QSpinBox>(&screen, u"edtCount"_s)->setValue(12);
    cmbCntFlag->setCurrentIndex(2);
    QCOMPARE(cmbCntFlag->currentText(), u"월(month)"_s);
    child<QCheckBox>(&screen, u"chkWeekday5"_s)->click(); // 토
    child<QCheckBox>(&screen, u"chkWeekday6"_s)->click(); // 일
    QCOMPARE(edtWeeks->text(), u"월화수목금"_s);
    click(&screen, u"btnApply"_s);
    QVERIFY(m_asker.messages.empty());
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
    QCOMPARE(grid->value(0, u"PGCODEIDNO"_s).toInt(), p.id);
    QCOMPARE(grid->displayText(0, u"PROGRAMPAY"_s), u"150,000"_s);
    QCOMPARE(grid->displayText(0, u"PG"_s), u"월"_s);
    QCOMPARE(grid->displayText(0, u"PROGWEEKS"_s), u"월화수목금"_s);
}

void ProgramCodeScreen::editOpensOnTheCurrentProgram()
{
    const int first = addProgram(u"헬스"_s);
    const int second = addProgram(u"수영 주2회"_s, 1, u"화목"_s);
    TFrmProgramCode screen(*m_dm);
    QVERIFY(selectProgram(screen, u"수영 주2회"_s));
    click(&screen, u"btnEdit"_s);
    QVERIFY(screen.isEditing());
    QCOMPARE(child<QLineEdit>(&screen, u"edtName"_s)->text(), u"수영 주2회"_s);
    QCOMPARE(child<QComboBox>(&screen, u"cmbCntFlag"_s)->currentText(), u"주(week)"_s);
    QCOMPARE(weekdayBoxes(&screen), u"0101000"_s);

    // Typing the weekdays moves the boxes along.
    auto *edtWeeks = child<QLineEdit>(&screen, u"edtWeeks"_s);
    edtWeeks->setFocus();
    edtWeeks->selectAll();
    QTest::keyClick(edtWeeks, Qt::Key_Delete);
    QCOMPARE(weekdayBoxes(&screen), u"0000000"_s);
    QInputMethodEvent typed;
    typed.setCommitString(u"토일"_s);
    QApplication::sendEvent(edtWeeks, &typed);
    QCOMPARE(edtWeeks->text(), u"토일"_s);
    QCOMPARE(weekdayBoxes(&screen), u"0000011"_s);

    child<QComboBox>(&screen, u"cmbCntFlag"_s)->setCurrentIndex(3);
    child<QCheckBox>(&screen, u"chkNotInUse"_s)->setChecked(true);
    click(&screen, u"btnApply"_s);
    QVERIFY(m_asker.messages.empty());

    const QList<ProgramCode> all = stored();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0].id, first);
    QCOMPARE(all[0].name, u"헬스"_s);
    QCOMPARE(all[1].id, second);
    QCOMPARE(all[1].countFlag, 3);
    QCOMPARE(all[1].weeks, u"토일"_s);
    QVERIFY(all[1].notInUse);
    const int row = screen.grid()->currentRow();
    QCOMPARE(screen.grid()->value(row, u"PGCODEIDNO"_s).toInt(), second);
    QCOMPARE(screen.grid()->displayText(row, u"PG"_s), u"기간"_s);
}

void ProgramCodeScreen::panelLocksTheListAndCancelDropsTheEdit()
{
    addProgram(u"헬스"_s);
    {
        TFrmProgramCode screen(*m_dm);
        auto *pnlEdit = child<QGroupBox>(&screen, u"pnlEdit"_s);
        QVERIFY(pnlEdit->isHidden());
        for (const QString &open : {u"btnAdd"_s, u"btnEdit"_s}) {
            click(&screen, open);
            QVERIFY(!pnlEdit->isHidden());
            QVERIFY(!screen.grid()->isEnabled());
            for (const QString &b : kLocked)
                QVERIFY2(!child<QPushButton>(&screen, b)->isEnabled(), qPrintable(b));
            child<QLineEdit>(&screen, u"edtName"_s)->setText(u"버려질 이름"_s);
            click(&screen, u"btnCancel"_s);
            QVERIFY(pnlEdit->isHidden());
            QVERIFY(screen.grid()->isEnabled());
            for (const QString &b : kLocked)
                QVERIFY2(child<QPushButton>(&screen, b)->isEnabled(), qPrintable(b));
            QCOMPARE(screen.grid()->rowCount(), 1);
            QCOMPARE(screen.grid()->value(0, u"PROGRAMNAME"_s).toString(), u"헬스"_s);
        }

        // "닫기" with the panel open: nothing is stored.
        screen.show();
        click(&screen, u"btnEdit"_s);
        child<QLineEdit>(&screen, u"edtName"_s)->setText(u"닫으며 바뀐 이름"_s);
        click(&screen, u"btnClose"_s);
        QVERIFY(!screen.isVisible());
        QVERIFY(!screen.isEditing());
    }
    const QList<ProgramCode> all = stored();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].name, u"헬스"_s);
    QVERIFY(m_asker.messages.empty());
}

void ProgramCodeScreen::deleteOnlyProgramsNeverSold()
{
    // Nothing to delete or edit in an empty list.
    {
        TFrmProgramCode empty(*m_dm);
        click(&empty, u"btnEdit"_s);
        QVERIFY(!empty.isEditing());
        click(&empty, u"btnDelete"_s);
        QVERIFY(m_asker.messages.empty());
    }

    const int sold = addProgram(u"팔린 헬스"_s);
    addProgram(u"안 팔린 요가"_s);
    const int soldLater = addProgram(u"팔린 수영"_s);
    sell(1, sold);
    sell(2, soldLater);

    TFrmProgramCode screen(*m_dm);
    QVERIFY(selectProgram(screen, u"팔린 헬스"_s));
    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1)); // refused without asking
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_asker.messages[0].text, u"회원에게 등록한 프로그램은 삭제할수 없습니다.\r\n\r\n사용안함으로 하세요."_s);
    QCOMPARE(stored().size(), 3);

    // Never sold, though a program with a higher id was: asked, No keeps it.
    m_asker.messages.clear();
    QVERIFY(selectProgram(screen, u"안 팔린 요가"_s));
    m_asker.answer(false);
    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Question);
    QCOMPARE(m_asker.messages[0].text, u"안 팔린 요가 프로그램를 정말로 삭제할까요?"_s);
    QCOMPARE(stored().size(), 3);

    m_asker.answer(true);
    click(&screen, u"btnDelete"_s);
    QList<int> ids;
    for (const ProgramCode &p : stored())
        ids << p.id;
    QCOMPARE(ids, (QList<int>{sold, soldLater}));
    QCOMPARE(screen.grid()->rowCount(), 2);
    QVERIFY(!selectProgram(screen, u"안 팔린 요가"_s));
}

void ProgramCodeScreen::databaseFailures()
{
    addProgram(u"헬스"_s);
    TFrmProgramCode screen(*m_dm);
    const QString lost = u"데이터베이스에 연결되어 있지 않습니다."_s;
    m_dm->Database().close();

    // The sold test fails: "에러 " and the text, and nothing is asked.
    click(&screen, u"btnDelete"_s);
    QCOMPARE(m_asker.messages.size(), size_t(1));
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Error);
    QCOMPARE(m_asker.messages[0].text, u"에러 "_s + lost);

    // The store fails: the text as a warning, and the panel closes.
    m_asker.messages.clear();
    click(&screen, u"btnAdd"_s);
    child<QLineEdit>(&screen, u"edtName"_s)->setText(u"새 프로그램"_s);
    click(&screen, u"btnApply"_s);
    QVERIFY(!screen.isEditing());
    QVERIFY(!m_asker.messages.empty());
    QCOMPARE(m_asker.messages[0].icon, Asker::Icon::Warning);
    QCOMPARE(m_asker.messages[0].title, u"오류 메세지"_s);
    QCOMPARE(m_asker.messages[0].text, lost);
}

void ProgramCodeScreen::keysMoveBetweenFields()
{
    TFrmProgramCode screen(*m_dm);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    click(&screen, u"btnAdd"_s);
    auto *edtName = child<QLineEdit>(&screen, u"edtName"_s);
    auto *edtDescription = child<QLineEdit>(&screen, u"edtDescription"_s);
    auto *edtPay = child<QSpinBox>(&screen, u"edtPay"_s);
    auto *edtMonths = child<QSpinBox>(&screen, u"edtMonths"_s);
    auto *cmbCntFlag = child<QComboBox>(&screen, u"cmbCntFlag"_s);
    auto *edtWeeks = child<QLineEdit>(&screen, u"edtWeeks"_s);
    auto *chkNotInUse = child<QCheckBox>(&screen, u"chkNotInUse"_s);
    QVERIFY(edtName->hasFocus());

    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto focusedIn = [](QWidget *field) {
        QWidget *f = QApplication::focusWidget();
        return f && (f == field || field->isAncestorOf(f));
    };

    press(Qt::Key_Return);
    QVERIFY(focusedIn(edtDescription));
    press(Qt::Key_Down);
    QVERIFY(focusedIn(edtPay));
    press(Qt::Key_Down);
    QVERIFY(focusedIn(edtMonths));
    QCOMPARE(edtPay->value(), 0); // the arrows move, they do not step the number
    press(Qt::Key_Up);
    QVERIFY(focusedIn(edtPay));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QVERIFY(focusedIn(edtName));
    press(Qt::Key_Up);
    QVERIFY(focusedIn(edtName)); // the first field stays

    cmbCntFlag->setFocus();
    cmbCntFlag->setCurrentIndex(1);
    press(Qt::Key_Down);
    QVERIFY(focusedIn(edtWeeks));
    QCOMPARE(cmbCntFlag->currentIndex(), 1);
    press(Qt::Key_Return);
    QVERIFY(focusedIn(chkNotInUse));
    press(Qt::Key_Return);
    QVERIFY(child<QPushButton>(&screen, u"btnApply"_s)->hasFocus());
    QVERIFY(screen.isEditing()); // Enter in a field never applies
    QVERIFY(m_asker.messages.empty());
}

void ProgramCodeScreen::navigatorOpensOneScreen()
{
    QWidget owner;
    auto *mdi = new QMdiArea(&owner);
    TMyMenu nav(*m_dm, mdi, &owner);
    wireProgramScreens(nav, *m_dm, &owner);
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
    click(screen, u"btnClose"_s);
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!nav.findChild(MenuOp::ProgramCode));
}

QTEST_MAIN(ProgramCodeScreen)
#include "test_program_code_screen.moc"
