// The cash book screens against a fresh embedded database: a batch typed into
// the entry dialog reaches the list with its running balance, an entry
// changed and deleted through the screen, and the page shown printed to a
// PDF and exported to a workbook that are read back.

#include "controls/GridExport.h"
#include "controls/ui/DataGrid.h"
#include "office/AccountTitles.h"
#include "office/CashBook.h"
#include "office/ui/uAccount.h"
#include "office/ui/uAccountEdit.h"
#include "office/ui/uAccountInput.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Saves the titles, and kStaff stores entries behind the screen's back. The operator logged in at
// the desk has a third name, so a row written through the screen can be told from both.
const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};
const TLogInInfo kStaff{QStringLiteral("직원"), 1, true};

// Returns what the program wrote to its standard output, or an empty string if it could not start,
// ran longer than a minute or ended with an error. The caller's comparison then fails on the empty
// text.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the PDF with the layout kept; pdftotext writes some blanks as control characters.
QString pdfText(const QString &pdf)
{
    // The dash sends the text to standard output, where run reads it. The layout option keeps a
    // label and its amount on one line, which the patterns below rely on.
    QString text = run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // Line feeds stay, since they separate the rows; other characters below 0x20, such as form
    // feeds and tabs, become blanks.
    for (QChar &c : text)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u' ';
    return text;
}

// The texts as the grid shows them, from top to bottom. In the list of the cash book the
// carried-over row comes first and is included.
QStringList column(const DataGrid *grid, const QString &field)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->displayText(r, field);
    return texts;
}

// Picks a row the way a user does, by making it current and pressing Return. The key has to go to
// the view inside the grid and not to the grid itself.
void activate(DataGrid *grid, const QString &field, const QString &text)
{
    QVERIFY2(selectRow(grid, field, text), qPrintable(text));
    QTest::keyClick(grid->view(), Qt::Key_Return);
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so every test gets its own desk and
// its own titles.
class CashBookScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void batchEntryReachesTheListWithItsBalance();
    void changeAndDeleteThroughTheScreen();
    void carriedOverRowLeadsTheListAndIsNoEntry();
    void printsAndExportsThePageShown();
    void amountBeyondTheColumnsStaysOutOfTheList();

private:
    std::unique_ptr<TFrmAccount> openScreen();
    // Stores an entry directly, without the screen. An open list does not show it until it is read
    // again, so the tests add their entries before they load the list.
    int add(int title, const QDateTime &at, qint64 income, qint64 expense)
    {
        return CashBook(m_desk->dm->Database())
            .store(kStaff, {{0, title, at, Money::fromUnits(income), Money::fromUnits(expense), {}}})
            .front();
    }

    // The screens keep working with the data module of this desk, so it must outlive them. They
    // are locals of the tests and are gone before cleanup runs.
    std::unique_ptr<TestDesk> m_desk;
    int m_fees = 0;
    int m_power = 0;
};

void CashBookScreens::init()
{
    m_desk = std::make_unique<TestDesk>(); // 2026-12-16 09:00
    QVERIFY(m_desk->dm);
    // LogInInfo gives access to the login itself, so it is changed in place. The screens write
    // this name into ACTDAMDANG.
    m_desk->dm->LogInInfo().FUserName = u"관리자"_s;
    m_desk->dm->LogInInfo().FLevel = 1; // the cash book is kept at level 1
    const AccountTitles titles(m_desk->dm->Database());
    m_fees = titles.save(kManager, {0, u"대관료"_s, AccountTitle::kIncome()});
    m_power = titles.save(kManager, {0, u"전기료"_s, AccountTitle::kExpense()});
}

void CashBookScreens::cleanup()
{
    m_desk.reset();
}

// Opens the screen and checks its default period, on which the expected lists depend. The checking
// macros of Qt Test return without a value and cannot be used in a function with a result, hence
// qFatal.
std::unique_ptr<TFrmAccount> CashBookScreens::openScreen()
{
    auto screen = std::make_unique<TFrmAccount>(*m_desk->dm);
    // From the first of the month of a week ago to the end of this month.
    if (screen->edtStart->date() != QDate(2026, 12, 1) || screen->edtEnd->date() != QDate(2026, 12, 31))
        qFatal("unexpected period");
    return screen;
}

void CashBookScreens::batchEntryReachesTheListWithItsBalance()
{
    // Lies before the period and must turn up only as the carried-over balance of 100,000.
    add(m_fees, QDateTime(QDate(2026, 11, 30), QTime(23, 0)), 100'000, 0);
    const auto screen = openScreen();
    // Collects the field that has the focus after each choice of a title or entry, to be compared
    // once the dialog is closed.
    QStringList focused;
    // A lambda of its own without a result, because QVERIFY and QCOMPARE leave the function with a
    // plain return. The runDialog hook has to return an int and could not hold them.
    const auto fill = [&](TFrmAccountInput *input) {
        input->show();
        // Without an active window there is no focus widget, and the focus checks below would have
        // nothing to read.
        QVERIFY(QTest::qWaitForWindowActive(input));
        // The dialog starts with the time of the desk's fixed clock, not with that of the machine.
        QCOMPARE(input->dtpDateTime->dateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        // Prepares one entry. The focus is noted right after the title is chosen, before setting
        // the amount can move it, and the time is set before the entry is added.
        const auto prepare = [&](const QString &title, const QString &field, const QString &amount,
                                 const QDateTime &at) {
            activate(input->grdTitle, u"GJNAME"_s, title);
            focused << QApplication::focusWidget()->objectName();
            setText(input, field, amount);
            input->dtpDateTime->setDateTime(at);
            click(input, u"btnAdd"_s);
        };
        prepare(u"대관료"_s, u"edtInPay"_s, u"50,000"_s, QDateTime(QDate(2026, 12, 2), QTime(10, 0)));
        // Entered as 3000 so that the change further down to 30,000 can be seen in the footer and
        // in the balance.
        prepare(u"전기료"_s, u"edtOutPay"_s, u"3000"_s, QDateTime(QDate(2026, 12, 3), QTime(11, 0)));
        // Its amount of 1 would show in the footer as 50,001 if the delete below missed it.
        prepare(u"대관료"_s, u"edtInPay"_s, u"1"_s, QDateTime(QDate(2026, 12, 4), QTime(12, 0)));

        // An amount field takes numbers only.
        input->edtOutPay->clear();
        // Typed key by key so that the field can refuse each character: the letter is dropped and
        // 12 remains.
        QTest::keyClicks(input->edtOutPay, u"1a2"_s);
        QCOMPARE(input->edtOutPay->text(), u"12"_s);

        // The second is changed: "적용" keeps it in its place with the new amount.
        input->grdEntries->setCurrentRow(1);
        // Return loads the prepared entry back into the fields. Until it is applied, the button
        // changes the entry instead of adding one, which its caption shows.
        QTest::keyClick(input->grdEntries->view(), Qt::Key_Return);
        QCOMPARE(input->btnAdd->text(), u"적용"_s);
        QCOMPARE(input->edtName->text(), u"전기료"_s);
        focused << QApplication::focusWidget()->objectName();
        setText(input, u"edtOutPay"_s, u"30,000"_s);
        click(input, u"btnAdd"_s);
        QCOMPARE(input->btnAdd->text(), u"추가"_s);

        // Delete removes the current prepared entry: the third.
        input->grdEntries->setCurrentRow(2);
        QTest::keyClick(input->grdEntries->view(), Qt::Key_Delete);
        // Two entries are left, and the footers match them: 50,000 in and the changed 30,000 out.
        QCOMPARE(input->prepared().size(), 2);
        QCOMPARE(input->grdEntries->footerText(u"ACTINPAY"_s), u"50,000"_s);
        QCOMPARE(input->grdEntries->footerText(u"ACTOUTPAY"_s), u"30,000"_s);
        click(input, u"btnSave"_s);
    };
    // Stands in for running the dialog modally, which would block the test. A dialog of another
    // type is rejected, so the checks after the click would fail instead of hanging.
    screen->setHooks({.runDialog = [&](QDialog &d) {
        auto *input = qobject_cast<TFrmAccountInput *>(&d);
        if (!input)
            return int(QDialog::Rejected);
        fill(input);
        return input->result();
    }});
    // The hook runs inside this click. When it returns, the dialog is saved and closed and the
    // list has been loaded, without a click on btnOpen.
    click(screen.get(), u"btnAdd"_s);

    // An income title leads to the income field and an expense title to the expense field. The
    // last name comes from reopening the prepared expense.
    QCOMPARE(focused, (QStringList{u"edtInPay"_s, u"edtOutPay"_s, u"edtInPay"_s, u"edtOutPay"_s}));
    QVERIFY(m_desk->asker.messages.empty());
    QCOMPARE(column(screen->grdAccount, u"GJNAME"_s), (QStringList{u"전월이월"_s, u"대관료"_s, u"전기료"_s}));
    QCOMPARE(column(screen->grdAccount, u"ACTDATETIME"_s),
             (QStringList{QString(), u"2026.12.02 10:00:00"_s, u"2026.12.03 11:00:00"_s}));
    // 100,000 carried over, + 50,000 = 150,000, - 30,000 = 120,000.
    QCOMPARE(column(screen->grdAccount, u"JANPAY"_s), (QStringList{u"100,000"_s, u"150,000"_s, u"120,000"_s}));
    QCOMPARE(column(screen->grdAccount, u"ACTDAMDANG"_s), (QStringList{QString(), u"관리자"_s, u"관리자"_s}));
    QCOMPARE(screen->grdAccount->footerText(u"ACTIDNO"_s), u"소계"_s);
    QCOMPARE(screen->grdAccount->footerText(u"ACTOUTPAY"_s), u"30,000"_s);
}

void CashBookScreens::changeAndDeleteThroughTheScreen()
{
    add(m_fees, QDateTime(QDate(2026, 12, 2), QTime(9, 0)), 5'000, 0);
    // The middle one of three entries, so a change to it must also move the balance of the row
    // after it.
    const int changed = add(m_fees, QDateTime(QDate(2026, 12, 3), QTime(9, 0)), 7'000, 0);
    add(m_power, QDateTime(QDate(2026, 12, 4), QTime(9, 0)), 0, 1'000);
    const auto screen = openScreen();
    click(screen.get(), u"btnOpen"_s);
    QVERIFY(selectRow(screen->grdAccount, u"ACTIDNO"_s, QString::number(changed)));

    // Checks that the dialog opens with the stored values before it changes them; the amount is
    // shown with its separator.
    const auto change = [&](TFrmAccountEdit *edit) {
        QCOMPARE(edit->windowTitle(), u"출납 수정"_s);
        QCOMPARE(text(edit, u"edtName"_s), u"대관료"_s);
        QCOMPARE(text(edit, u"edtInPay"_s), u"7,000"_s);
        activate(edit->grdTitle, u"GJNAME"_s, u"전기료"_s);
        QCOMPARE(text(edit, u"edtCode"_s), QString::number(m_power));
        // The title goes from income to expense, but the old amount would stay on the income side,
        // so it is cleared by hand.
        setText(edit, u"edtInPay"_s, u"0"_s);
        setText(edit, u"edtOutPay"_s, u"1,234.5"_s);
        click(edit, u"btnSave"_s);
    };
    screen->setHooks({.runDialog = [&](QDialog &d) {
        auto *edit = qobject_cast<TFrmAccountEdit *>(&d);
        if (!edit)
            return int(QDialog::Rejected);
        change(edit);
        return edit->result();
    }});
    click(screen.get(), u"btnEdit"_s);

    // The list is read again and the changed entry stays current.
    const int row = screen->grdAccount->currentRow();
    // The row is looked up after the reload, and its id must still be that of the changed entry,
    // since later steps act on the current row.
    QCOMPARE(screen->grdAccount->value(row, u"ACTIDNO"_s).toInt(), changed);
    QCOMPARE(screen->grdAccount->displayText(row, u"GJNAME"_s), u"전기료"_s);
    QCOMPARE(screen->grdAccount->displayText(row, u"ACTOUTPAY"_s), u"1,235"_s);
    QCOMPARE(screen->grdAccount->displayText(row, u"ACTDAMDANG"_s), u"관리자"_s);
    // The first row is the carried-over balance, 0 here. Then 5,000, 5,000 - 1,235 = 3,765 and
    // 3,765 - 1,000 = 2,765; the typed 1,234.5 was rounded up.
    QCOMPARE(column(screen->grdAccount, u"JANPAY"_s), (QStringList{u"0"_s, u"5,000"_s, u"3,765"_s, u"2,765"_s}));

    // The answer is set before the click because the question is asked and answered within it.
    m_desk->asker.answer(false);
    click(screen.get(), u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].text, u"선택한 내역을 삭제합니다.\r\n정말로 삭제할까요?"_s);
    // Enter must choose no here, so a key pressed by habit does not delete an entry.
    QVERIFY(m_desk->asker.messages[0].enterSaysNo);
    // Three entries and the carried-over row: the refused delete changed nothing.
    QCOMPARE(screen->grdAccount->rowCount(), 4);
    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    // Without the changed entry the last balance is 5,000 - 1,000 = 4,000.
    QCOMPARE(column(screen->grdAccount, u"JANPAY"_s), (QStringList{u"0"_s, u"5,000"_s, u"4,000"_s}));
    QCOMPARE(CashBook(m_desk->dm->Database()).entries(QDate(2026, 12, 1), QDate(2026, 12, 31)).rows.rows.size(), 2);
}

// The balance before the period stands in the first row, on the screen and
// on paper; it carries no amounts, the sums leave it out, and neither a
// change nor a delete acts on it.
void CashBookScreens::carriedOverRowLeadsTheListAndIsNoEntry()
{
    add(m_fees, QDateTime(QDate(2026, 11, 20), QTime(9, 0)), 250'000, 0);
    // The last second before the period still counts into the balance carried over: 250,000 -
    // 40,000 = 210,000.
    add(m_power, QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59)), 0, 40'000);
    add(m_fees, QDateTime(QDate(2026, 12, 5), QTime(9, 30)), 7'000, 0);
    add(m_power, QDateTime(QDate(2026, 12, 6), QTime(18, 0)), 0, 1'200);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"list.pdf"_s);
    int dialogs = 0;
    const auto screen = openScreen();
    // Dialogs are only counted and then rejected. The preview prints to a PDF file instead of
    // opening a window, so the paper can be read back.
    screen->setHooks({.runDialog = [&](QDialog &) { ++dialogs; return int(QDialog::Rejected); },
                      .preview = [&](QPrinter &printer, const GridPrintJob &job) {
                          printer.setOutputFormat(QPrinter::PdfFormat);
                          printer.setOutputFileName(pdf);
                          printGrid(printer, job);
                      }});
    click(screen.get(), u"btnOpen"_s);
    const DataGrid *grid = screen->grdAccount;
    QCOMPARE(column(grid, u"GJNAME"_s), (QStringList{u"전월이월"_s, u"대관료"_s, u"전기료"_s}));
    // 210,000 carried over, + 7,000 = 217,000, - 1,200 = 215,800.
    QCOMPARE(column(grid, u"JANPAY"_s), (QStringList{u"210,000"_s, u"217,000"_s, u"215,800"_s}));
    // The cells are empty and not 0, so the row cannot be taken for an entry without amounts.
    for (const QString &field : {u"ACTIDNO"_s, u"ACTDATETIME"_s, u"ACTINPAY"_s, u"ACTOUTPAY"_s, u"ACTDAMDANG"_s})
        QCOMPARE(grid->displayText(0, field), QString());
    // Only the December entry is summed; the carried-over 210,000 and the amounts of November stay
    // out.
    QCOMPARE(grid->footerText(u"ACTINPAY"_s), u"7,000"_s);
    QCOMPARE(grid->footerText(u"ACTOUTPAY"_s), u"1,200"_s);

    screen->grdAccount->setCurrentRow(0);
    click(screen.get(), u"btnEdit"_s);
    QCOMPARE(dialogs, 0);
    // A yes is ready, so if the delete did ask about this row, it would go ahead. No message at
    // all shows that it stops before the question.
    m_desk->asker.answer(true);
    click(screen.get(), u"btnDelete"_s);
    QVERIFY(m_desk->asker.messages.empty());
    // The period covers the whole year to include the two November entries, so all four are still
    // stored.
    QCOMPARE(CashBook(m_desk->dm->Database()).entries(QDate(2026, 1, 1), QDate(2026, 12, 31)).rows.rows.size(), 4);
    QCOMPARE(grid->rowCount(), 3);
    // The same click on the next row does open a dialog, so the count of 0 above comes from the
    // carried-over row and not from a dead button.
    screen->grdAccount->setCurrentRow(1); // an entry still opens
    click(screen.get(), u"btnEdit"_s);
    QCOMPARE(dialogs, 1);

    click(screen.get(), u"btnPrint"_s);
    const QString paper = pdfText(pdf);
    // The layout fills the gap between the two columns with a varying number of blanks, so the
    // pattern accepts one or more.
    QVERIFY2(paper.contains(QRegularExpression(u"전월이월 +210,000"_s)), qPrintable(paper));
    QVERIFY2(paper.contains(u"2026.12.05 09:30:00"_s), qPrintable(paper));
}

void CashBookScreens::printsAndExportsThePageShown()
{
    add(m_fees, QDateTime(QDate(2026, 12, 2), QTime(9, 0)), 5'000, 0);
    add(m_power, QDateTime(QDate(2026, 12, 2), QTime(18, 0)), 0, 1'200);
    add(m_fees, QDateTime(QDate(2026, 12, 3), QTime(9, 0)), 7'000, 0);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"list.pdf"_s);
    QString docName;
    // Starts with the opposite of what is expected, so the check for Portrait passes only if the
    // preview has really set it.
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QString workbookFilter;
    // The filter text is taken from the list the export itself uses, so the choice matches
    // whatever its wording is.
    for (const GridExportType &t : gridExportTypes())
        if (t.format == GridExportFormat::Xlsx)
            workbookFilter = t.filter;

    const auto screen = openScreen();
    // The chosen name has no extension. The export has to add the one that belongs to the filter,
    // which the check for 결산.xlsx relies on.
    screen->setHooks({.chooseExportFile = [&](QWidget *) { return std::pair{folder.filePath(u"결산"_s), workbookFilter}; },
                      .preview = [&](QPrinter &printer, const GridPrintJob &job) {
                          // The document name and the orientation are read as the screen prepared
                          // them, before the printer is redirected to the file.
                          docName = printer.docName();
                          orientation = printer.pageLayout().orientation();
                          printer.setOutputFormat(QPrinter::PdfFormat);
                          printer.setOutputFileName(pdf);
                          printGrid(printer, job);
                      }});
    click(screen.get(), u"btnPrint"_s); // nothing loaded: nothing printed
    // The preview hook is what creates the file, so its absence shows that the hook was not
    // called.
    QVERIFY(!QFile::exists(pdf));

    click(screen.get(), u"btnOpen"_s);
    click(screen.get(), u"btnPrint"_s);
    QCOMPARE(docName, u"금전출납부"_s);
    QCOMPARE(orientation, QPageLayout::Portrait);
    QString paper = pdfText(pdf);
    QVERIFY2(paper.contains(u"금전출납부 [2026-12-01~2026-12-31]"_s), qPrintable(paper));
    QVERIFY(paper.contains(u"출력일 : 2026-12-16"_s));
    QVERIFY(paper.contains(u"소계"_s));
    // 5,000 - 1,200 + 7,000.
    QVERIFY(paper.contains(u"10,800"_s)); // the balance after the last entry

    // The first summary is by title. It is shown on the second page of the screen, and
    // summaryShown counts from 0.
    child<QAction>(screen.get(), u"actSummary1"_s)->trigger();
    QCOMPARE(screen->pages->currentIndex(), 1);
    QCOMPARE(screen->summaryShown(), 0);
    click(screen.get(), u"btnSave"_s);
    const QString book = folder.filePath(u"결산.xlsx"_s);
    QVERIFY(QFile::exists(book));
    // The system's Python carries the Debian openpyxl; one first on the PATH may not.
    const QString cells = run(u"/usr/bin/python3"_s, {u"-c"_s, u"import sys, openpyxl\n"
                                                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                       "for row in ws.iter_rows(values_only=True):\n"
                                                       "    print('|'.join('' if v is None else str(v) for v in row))\n"_s,
                                             book});
    // The footer of the summary goes with it, as the screen shows it.
    QCOMPARE(cells.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"계정코드|계정명|수입합계|지출합계"_s, u"%1|대관료|12000|0"_s.arg(m_fees),
                          u"%1|전기료|0|1200"_s.arg(m_power), u"합계||12000|1200"_s}));

    // The summary by day. Its print goes to the same file and replaces the list printed before, so
    // the PDF has to be read again.
    child<QAction>(screen.get(), u"actSummary2"_s)->trigger();
    click(screen.get(), u"btnPrint"_s);
    paper = pdfText(pdf);
    QVERIFY2(paper.contains(u"일별 수입/지출 내역 [2026-12-01~2026-12-31]"_s), qPrintable(paper));
    QVERIFY(paper.contains(u"합계"_s));
    QVERIFY(paper.contains(u"2026-12-03"_s));
}

// Uses the entry dialog alone, without the screen, since a refused amount must be stopped before
// anything is stored.
void CashBookScreens::amountBeyondTheColumnsStaysOutOfTheList()
{
    TFrmAccountInput input(*m_desk->dm);
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    activate(input.grdTitle, u"GJNAME"_s, u"대관료"_s);
    setText(&input, u"edtInPay"_s, u"900,000,000,000,000"_s);
    click(&input, u"btnAdd"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"알림"_s);
    QCOMPARE(m_desk->asker.messages[0].text, u"수입금액이(가) 너무 큽니다."_s);
    // The refused entry was not prepared, but the fields keep their contents, so the second
    // attempt only sets another amount and not the title again.
    QCOMPARE(input.prepared().size(), 0);

    // Within the columns it goes in.
    setText(&input, u"edtInPay"_s, u"99,999,999,999,999"_s);
    // Fourteen digits are accepted where the fifteen of 900,000,000,000,000 were refused.
    click(&input, u"btnAdd"_s);
    QCOMPARE(input.prepared().size(), 1);
    // The sum in the footer keeps every digit of the largest amount tried here.
    QCOMPARE(input.grdEntries->footerText(u"ACTINPAY"_s), u"99,999,999,999,999"_s);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CashBookScreens)
#include "test_cash_book_screens.moc"
