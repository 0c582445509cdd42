// The employee list with its dialog and the time sheet, driven through their
// widgets against a fresh embedded database with a fixed clock: adding and
// retiring an employee, clocking in and out, the corrections reserved to
// level 1, and the printed sheet read back from a PDF.

#include "controls/ui/DataGrid.h"
#include "office/Employees.h"
#include "office/TimeSheets.h"
#include "office/ui/uEmployee.h"
#include "office/ui/uEmployeeInput.h"
#include "office/ui/uTimeSheet.h"
#include "store/AppSettings.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// addEmployee hands this level 1 login to save itself, so a test can create employees before it
// calls login() or while the desk is at level 2.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

// The desk's clock starts here in each test. The time sheet's period (1 to 31 December 2026), the
// stored clock-in and the printed date all follow from it, so moving it means changing those
// expectations too.
const QDateTime kNine(QDate(2026, 12, 16), QTime(9, 0));

// Runs the external pdftotext with "-" as its target, which sends the text to standard output. A
// tool that is missing, slower than 60 seconds or ends with an error gives an empty string, so the
// caller's contains() checks fail rather than pass.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // The embedded Hangul font maps its blank to a control character in the text layer.
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Line feeds stay so that printed lines do not run together. The other characters below 0x20
    // become blanks, without which a search for a phrase with a blank in it, such as the sheet's
    // title, would find nothing.
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    return text;
}

} // namespace

// QtTest calls init() and cleanup() around each slot, so the cases share no database rows, login
// or recorded questions. The screens are locals of the test functions and hold a reference to the
// desk's TDm, so they are gone before cleanup() drops the desk.
class OfficeStaffScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addAndRetireAnEmployee();
    void deleteNeedsLevelOne();
    void clockInAndOutWithTheFooterSum();
    void correctionsAreForLevelOne();
    void printedSheetAndKeptSize();

private:
    TDm &dm() { return *m_desk->dm; }
    int addEmployee(const QString &name);
    // Writes the level straight into the desk's login. deleteNeedsLevelOne switches it while the
    // list is open, so the list has to look at the level when the button is clicked; the time
    // sheet tests log in before they build the sheet.
    void login(int level)
    {
        dm().LogInInfo().FLevel = level;
        dm().LogInInfo().FLogIn = true;
    }

    std::unique_ptr<TestDesk> m_desk;
};

void OfficeStaffScreens::init()
{
    m_desk = std::make_unique<TestDesk>(kNine);
    // A failure in init() makes QtTest skip the test function, so dm() is not dereferenced without
    // a data module.
    QVERIFY(m_desk->dm);
}

void OfficeStaffScreens::cleanup()
{
    m_desk.reset();
}

// Stores the employee without the dialog and returns the id that the TimeSheets calls take as
// their key.
int OfficeStaffScreens::addEmployee(const QString &name)
{
    EmployeeRecord r;
    r.name = name;
    r.workType = u"정규직"_s;
    return Employees(dm().Database()).save(kManager, r);
}

void OfficeStaffScreens::addAndRetireAnEmployee()
{
    login(1); // employees are kept at level 1
    // No login change follows, so both the adding and the editing run at level 1.
    TFrmEmployee list(dm());
    int runs = 0;
    // A failing QCOMPARE or QVERIFY in here only leaves the lambda, and the test function would
    // carry on. That is why currentTestFailed() is asked after each click that opens the dialog.
    const auto fill = [&](TFrmEmployeeInput &dialog) {
        dialog.show();
        if (runs == 1) {
            // A new row: no employment type, the leaving date closed.
            QCOMPARE(dialog.cbWorkType->currentIndex(), -1);
            QVERIFY(!dialog.edtEDate->isEnabled());
            // Applying without a name must raise the message and leave the dialog open. Rejected
            // is also the result of a dialog that has not finished, so isVisible() is what shows
            // that it did not close.
            click(&dialog, u"btnApply"_s);
            QCOMPARE(m_desk->asker.messages.size(), size_t(1));
            QCOMPARE(m_desk->asker.messages[0].text, u"성명은 반드시 입력해야 합니다."_s);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(dialog.isVisible());

            setText(&dialog, u"EMPNAME"_s, u"김철수"_s);
            dialog.activateWindow();
            // hasFocus() is true only inside the active window, so the focus checks below would
            // fail without this wait.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            // Enter and the arrows move between the fields; the telephone takes digits and '-'.
            dialog.edtName->setFocus();
            QTest::keyClick(dialog.edtName, Qt::Key_Return);
            QVERIFY(dialog.edtTel->hasFocus());
            QTest::keyClicks(dialog.edtTel, u"02a-1234x5678"_s);
            QCOMPARE(dialog.edtTel->text(), u"02-1234-5678"_s);
            QTest::keyClick(dialog.edtTel, Qt::Key_Up);
            QVERIFY(dialog.edtName->hasFocus());
            // The entry at index 2 is "시급직"; the second run and the grid both read it back by that
            // text.
            dialog.cbWorkType->setCurrentIndex(2);
            dialog.edtPay->setValue(12000);
        } else {
            QCOMPARE(dialog.edtName->text(), u"김철수"_s);
            QCOMPARE(dialog.cbWorkType->currentText(), u"시급직"_s);
            // Ticking the box opens the leaving date, which the first run found closed, so it has
            // to come before the date is set.
            dialog.chkRetired->setChecked(true);
            QVERIFY(dialog.edtEDate->isEnabled());
            dialog.edtEDate->setDate(QDate(2026, 12, 20));
        }
        click(&dialog, u"btnApply"_s);
    };
    // The runner stands in for the modal loop: it works the dialog and hands its result back to
    // the list. The cast is unchecked and relies on "btnAdd" and "btnEdit" both opening a
    // TFrmEmployeeInput.
    list.setDialogRunner([&](QDialog &d) {
        // Counted before fill() runs, so fill() sees 1 for the new employee and 2 for the edit.
        ++runs;
        auto &dialog = static_cast<TFrmEmployeeInput &>(d);
        fill(dialog);
        return dialog.result();
    });

    // Opened while there are no employees. It stays open through the whole test, so each change
    // made in the list reaches it only through loadEmployees().
    TFrmTimeSheet sheet(dm());
    QCOMPARE(sheet.employees()->rowCount(), 0);

    click(&list, u"btnAdd"_s);
    if (QTest::currentTestFailed())
        return;
    DataGrid *grid = list.grid();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->displayText(0, u"EMPNAME"_s), u"김철수"_s);
    QCOMPARE(grid->displayText(0, u"EMPTEL"_s), u"02-1234-5678"_s);
    QCOMPARE(grid->displayText(0, u"EMPWTYPE"_s), u"시급직"_s);
    QCOMPARE(grid->displayText(0, u"EMPPAY"_s), u"12,000"_s);
    QVERIFY(!grid->isChecked(0, u"EMPRETIRED"_s));
    sheet.loadEmployees();
    QCOMPARE(sheet.employees()->rowCount(), 1);
    // Gives the employee a record, so that the end of the test can tell hidden records from
    // deleted ones.
    click(&sheet, u"btnIn"_s);
    QCOMPARE(sheet.records()->rowCount(), 1);

    // Retired: ticked in the list, gone from the time sheet, the records kept.
    click(&list, u"btnEdit"_s);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(runs, 2);
    QVERIFY(grid->isChecked(0, u"EMPRETIRED"_s));
    QCOMPARE(grid->displayText(0, u"EMPEDATE"_s), u"2026-12-20"_s);
    sheet.loadEmployees();
    QCOMPARE(sheet.employees()->rowCount(), 0);
    // With no employee left to select, the sheet shows no records; the query by id below still
    // finds the one in the database.
    QCOMPARE(sheet.records()->rowCount(), 0);
    const int id = grid->value(0, u"EMPIDNO"_s).toInt();
    QCOMPARE(TimeSheets(dm().Database()).records(id, QDate(2026, 12, 1), QDate(2026, 12, 31)).rows.size(), 1);
    // Still the single message about the missing name from the first run, so neither the saving
    // nor the retiring raised another.
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
}

void OfficeStaffScreens::deleteNeedsLevelOne()
{
    addEmployee(u"가나다"_s);
    const int second = addEmployee(u"라마바"_s);
    // The employee to be deleted needs a record, or the empty result checked after the deletion
    // would prove nothing.
    TimeSheets(dm().Database()).clockIn(second, kNine);
    TFrmEmployee list(dm());
    QVERIFY(selectRow(list.grid(), u"EMPNAME"_s, u"라마바"_s));

    // At level 2 the click ends in the refusal alone. No answer is prepared, since the question
    // about deleting must not come up.
    login(2);
    click(&list, u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"알림"_s);
    QCOMPARE(m_desk->asker.messages[0].text, u"권한이 없습니다."_s);
    QCOMPARE(list.grid()->rowCount(), 2);

    login(1);
    // The reply has to be set before the click, because the question is asked and answered while
    // click() runs.
    m_desk->asker.answer(false);
    click(&list, u"btnDelete"_s);
    QCOMPARE(list.grid()->rowCount(), 2);
    m_desk->asker.answer(true);
    click(&list, u"btnDelete"_s);
    QCOMPARE(list.grid()->rowCount(), 1);
    QCOMPARE(list.grid()->displayText(0, u"EMPNAME"_s), u"가나다"_s);
    // Deleting an employee takes the time records along, unlike retiring, which keeps them.
    QVERIFY(TimeSheets(dm().Database()).records(second, QDate(2026, 12, 1), QDate(2026, 12, 31)).rows.isEmpty());

    // "새로고침" keeps the current row.
    addEmployee(u"사아자"_s);
    QVERIFY(selectRow(list.grid(), u"EMPNAME"_s, u"가나다"_s));
    // The new employee was stored behind the list's back, so two rows prove that the list was read
    // again, and the current row must survive that.
    click(&list, u"btnRefresh"_s);
    QCOMPARE(list.grid()->rowCount(), 2);
    QCOMPARE(list.grid()->displayText(list.grid()->currentRow(), u"EMPNAME"_s), u"가나다"_s);
}

void OfficeStaffScreens::clockInAndOutWithTheFooterSum()
{
    addEmployee(u"김철수"_s);
    TFrmTimeSheet sheet(dm());
    // The default period is the whole month of the desk's clock, not of the machine's date.
    QCOMPARE(sheet.edtStart->date(), QDate(2026, 12, 1));
    QCOMPARE(sheet.edtEnd->date(), QDate(2026, 12, 31));
    // An employee is already selected when the sheet opens, so the clock-in below needs no row
    // picked first.
    QVERIFY(sheet.employeeId() > 0);
    DataGrid *records = sheet.records();

    click(&sheet, u"btnIn"_s);
    m_desk->clock.set(QDateTime(QDate(2026, 12, 16), QTime(18, 15, 30)));
    click(&sheet, u"btnOut"_s);
    QCOMPARE(records->rowCount(), 1);
    QCOMPARE(records->displayText(0, u"WTYMD"_s), u"2026.12.16"_s);
    QCOMPARE(records->displayText(0, u"WTINDATETIME"_s), u"2026.12.16 09:00:00"_s);
    QCOMPARE(records->displayText(0, u"WTOUTDATETIME"_s), u"2026.12.16 18:15:30"_s);
    // From 09:00:00 to 18:15:30 is 9 h 15 min 30 s. Seconds do not count, so it is 9 + 15/60 =
    // 9.25; with them it would round to 9.26.
    QCOMPARE(records->displayText(0, u"WTIME"_s), u"9.25"_s);
    QCOMPARE(records->footerText(u"WTIDNO"_s), u"합계(시간)"_s);
    QCOMPARE(records->footerText(u"WTIME"_s), u"9.25"_s);

    // A second shift of 1 h 30 min, then "퇴근" again: a record with only the clock-out, newest first.
    m_desk->clock.set(QDateTime(QDate(2026, 12, 16), QTime(19, 0)));
    click(&sheet, u"btnIn"_s);
    m_desk->clock.set(QDateTime(QDate(2026, 12, 16), QTime(20, 30, 59)));
    click(&sheet, u"btnOut"_s);
    // The clock has not moved and no shift is open any more, so this click adds a row of its own
    // instead of changing the closed one.
    click(&sheet, u"btnOut"_s);
    QCOMPARE(records->rowCount(), 3);
    QCOMPARE(records->displayText(0, u"WTINDATETIME"_s), QString());
    QCOMPARE(records->displayText(0, u"WTOUTDATETIME"_s), u"2026.12.16 20:30:59"_s);
    QCOMPARE(records->displayText(1, u"WTIME"_s), u"1.50"_s);
    // 9.25 + 1.50 = 10.75: the row with only a clock-out adds nothing to the sum. The second
    // shift's 59 seconds are dropped as well.
    QCOMPARE(records->footerText(u"WTIME"_s), u"10.75"_s);

    // The period decides what is shown.
    sheet.edtStart->setDate(QDate(2026, 12, 17));
    // Changing the date is enough to reload the sheet. The records are all of the 16th, so none is
    // left, and the total reads 0.00 rather than blank.
    QCOMPARE(records->rowCount(), 0);
    QCOMPARE(records->footerText(u"WTIME"_s), u"0.00"_s);
}

void OfficeStaffScreens::correctionsAreForLevelOne()
{
    const int id = addEmployee(u"김철수"_s);
    const TimeSheets sheets(dm().Database());

    login(1);
    {
        // Even level 1 has nothing to correct while the employee has no records. The block closes
        // this sheet before the records are stored.
        TFrmTimeSheet empty(dm());
        QVERIFY(!empty.actInTime->isEnabled()); // no records
    }
    sheets.clockIn(id, kNine);
    sheets.clockOut(id, QDate(2026, 12, 1), QDate(2026, 12, 31), QDateTime(QDate(2026, 12, 16), QTime(18, 15, 30)));

    login(2);
    {
        TFrmTimeSheet sheet(dm());
        QCOMPARE(sheet.records()->rowCount(), 1);
        for (QAction *a : {sheet.actInTime, sheet.actOutTime, sheet.actRemark, sheet.actDelete})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // Triggering a disabled action does nothing, so the input panel must stay hidden.
        sheet.actInTime->trigger();
        QVERIFY(sheet.pnlInput->isHidden());
    }

    login(1);
    TFrmTimeSheet sheet(dm());
    for (QAction *a : {sheet.actInTime, sheet.actOutTime, sheet.actRemark, sheet.actDelete})
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    sheet.actInTime->trigger();
    QVERIFY(!sheet.pnlInput->isHidden());
    QCOMPARE(sheet.lblInput->text(), u"출근시간 입력"_s);
    // The edit starts from the stored clock-in, not from the current time.
    QCOMPARE(sheet.edtDateTime->dateTime(), kNine);
    sheet.edtDateTime->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(8, 30)));
    click(&sheet, u"btnApply"_s);
    QVERIFY(sheet.pnlInput->isHidden());
    QCOMPARE(sheet.records()->displayText(0, u"WTINDATETIME"_s), u"2026.12.16 08:30:00"_s);
    // The hours follow the corrected time: 08:30:00 to 18:15:30 is 9 h 45 min, so 9.75.
    QCOMPARE(sheet.records()->displayText(0, u"WTIME"_s), u"9.75"_s);

    // "취소" drops the edit; "비고 입력" stores the remark.
    sheet.actOutTime->trigger();
    sheet.edtDateTime->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(23, 0)));
    click(&sheet, u"btnCancel"_s);
    QVERIFY(sheet.pnlInput->isHidden());
    sheet.actRemark->trigger();
    QCOMPARE(sheet.lblInput->text(), u"비고 입력"_s);
    setText(&sheet, u"edtRemark"_s, u"지각 정정"_s);
    click(&sheet, u"btnApply"_s);
    // Checked after the remark was stored, so this also shows that the dropped 23:00 was not
    // written along with it.
    QCOMPARE(sheet.records()->displayText(0, u"WTOUTDATETIME"_s), u"2026.12.16 18:15:30"_s);
    QCOMPARE(sheet.records()->displayText(0, u"WTBIGO"_s), u"지각 정정"_s);

    m_desk->asker.answer(true);
    sheet.actDelete->trigger();
    QCOMPARE(sheet.records()->rowCount(), 0);
    // With the last record gone the sheet is back to the state of an employee without records,
    // where corrections are closed.
    QVERIFY(!sheet.actDelete->isEnabled());
    // Only the delete's question was asked: nothing went wrong on the way.
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].text, u"선택한 기록을 삭제할까요?"_s);
    QVERIFY(m_desk->asker.messages[0].enterSaysNo);
}

void OfficeStaffScreens::printedSheetAndKeptSize()
{
    const int id = addEmployee(u"김철수"_s);
    const TimeSheets sheets(dm().Database());
    sheets.clockIn(id, kNine);
    sheets.clockOut(id, QDate(2026, 12, 1), QDate(2026, 12, 31), QDateTime(QDate(2026, 12, 16), QTime(18, 15, 30)));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"sheet.pdf"_s);
    TFrmTimeSheet sheet(dm());
    QString docName;
    // Starts as the opposite of what is expected, so the check for Portrait fails if the hook did
    // not run.
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    // Takes the place of the sheet's own printing. The name and orientation are noted as the sheet
    // set them, and the output is turned to a PDF before printGrid() starts to paint, since a
    // printer's output cannot be changed after that.
    sheet.setHooks({[&](QPrinter &printer, const GridPrintJob &job) {
        docName = printer.docName();
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printGrid(printer, job);
    }});
    click(&sheet, u"btnPrint"_s);
    QCOMPARE(docName, u"김철수 출퇴근 기록부"_s);
    QCOMPARE(orientation, QPageLayout::Portrait);
    const QString text = pdfText(pdf);
    // The heading shows the period with two-digit years, while the print date and the records
    // carry four.
    QVERIFY2(text.contains(u"김철수 출퇴근 기록부 [26.12.01~26.12.31]"_s), qPrintable(text));
    QVERIFY2(text.contains(u"출력일 : 2026-12-16"_s), qPrintable(text));
    QVERIFY2(text.contains(u"2026.12.16 18:15:30"_s), qPrintable(text));
    QVERIFY2(text.contains(u"합계(시간)"_s), qPrintable(text));
    // With a single record its hours equal the total, so the figure must appear exactly twice.
    QCOMPARE(text.count(u"9.25"_s), 2); // the record and the total

    // The window's size is kept in [TIMESHEET].
    QCOMPARE(sheet.size(), QSize(1024, 655));
    sheet.show();
    sheet.resize(800, 600);
    sheet.close();
    QCOMPARE(IniOptions::read(dm().paths().iniFile()).timeSheetSize, QSize(800, 600));
    // A new sheet reads the size that closing the first one wrote; 1024 x 655 above was the size
    // with nothing stored.
    TFrmTimeSheet again(dm());
    QCOMPARE(again.size(), QSize(800, 600));
}

// The class is declared in this source file, so its moc output has to be included below for the
// slots to be found.
QTEST_MAIN(OfficeStaffScreens)
#include "test_office_staff_screens.moc"
