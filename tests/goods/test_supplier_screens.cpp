// The supplier screens driven through their widgets against a fresh embedded
// database: the supplier record (name required, the registration number
// check, the question on unsaved changes), the supplier account (balance
// carried into the period, footer sums, deletes and who may do them), a
// payment entered and edited in the account, and the navigator's side (one
// account window per supplier, the picker, a new supplier, "수정").

#include "controls/ui/DataGrid.h"
#include "goods/Purchases.h"
#include "goods/Suppliers.h"
#include "goods/ui/uCompanyBuyInfo.h"
#include "goods/ui/uCompanyInfo.h"
#include "goods/ui/uCompanyOutpay.h"
#include "goods/ui/uFindCompany.h"
#include "goods/ui/uViewBuys.h"
#include "shell/MenuRules.h"
#include "shell/ui/GoodsScreens.h"
#include "shell/ui/uMain.h"
#include "shell/ui/uMyMenu.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The whole text is compared, line break included, so a change of wording in the record screen
// must be made here too.
const QString kBadNumber = u"사업자 번호가 올바르지 않습니다.\r\n확인하세요."_s;

} // namespace

// Qt Test runs init before and cleanup after each test slot, so no test sees another's suppliers,
// queued answers or login level. Tests seed data straight through Suppliers and Purchases, act on
// the widgets, then read the database again with a new Suppliers or Purchases object, so a value
// that only reached the screen does not pass.
class SupplierScreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordNeedsANameAndChecksTheRegistrationNumber();
    void recordAsksBeforeDroppingChanges();
    void accountCarriesTheBalanceIntoThePeriod();
    void paymentEnteredAndEditedInTheAccount();
    void deletesNeedLevel1AndRemoveEverything();
    void navigatorOpensOneAccountPerSupplier();

private:
    // Stores a supplier that has only a name and returns the id that save gives; the other fields
    // keep their defaults.
    int supplier(const QString &name);
    // A purchase of one unregistered line, or a payment when amount is 0.
    QString store(int companyId, const QDateTime &at, qint64 bought, qint64 paid);
    // The cell as the user reads it, such as "20,000", where grid->value gives the value behind
    // it. Rows count from 0 in the order shown.
    QString shown(TFrmCompanyBuyInfo &account, int row, const QString &field) const;

    // Owns the database and the recorded questions. m_dm only borrows from it and is valid from
    // init to cleanup.
    std::unique_ptr<TestDesk> m_desk;
    TDm *m_dm = nullptr;
};

void SupplierScreens::init()
{
    m_desk = std::make_unique<TestDesk>();
    // A failed check returns from init at once, so the lines below do not touch a null dm, and Qt
    // Test then skips the test itself.
    QVERIFY(m_desk->dm);
    m_dm = m_desk->dm.get();
    // Level 1 is what the delete buttons ask for; the one test of a lower right sets its own
    // level. The user name turns up again as damdang of a payment entered on screen.
    m_dm->LogInInfo().FLevel = 1;
    m_dm->LogInInfo().FUserName = u"desk"_s;
}

void SupplierScreens::cleanup()
{
    // Cleared before the desk goes, so the borrowed pointer does not outlive its owner.
    m_dm = nullptr;
    m_desk.reset();
}

int SupplierScreens::supplier(const QString &name)
{
    SupplierRecord record;
    record.sangho = name;
    return Suppliers(m_dm->Database()).save(record);
}

// Returns the document's code, by which tests later load it or select its row. With both amounts
// given, one document carries a purchase line and a payment together, as 30,000 bought and 10,000
// paid in the delete test.
QString SupplierScreens::store(int companyId, const QDateTime &at, qint64 bought, qint64 paid)
{
    PurchaseEntry entry;
    entry.code = m_dm->CreateBuyCode(at.date());
    entry.companyId = companyId;
    entry.at = at;
    entry.paid = Money::fromUnits(paid);
    entry.damdang = u"desk"_s;
    if (bought != 0) {
        PurchaseLine line;
        line.name = u"생수"_s;
        line.unitPrice = Money::fromUnits(bought);
        // With a quantity of 1 the line comes to exactly the amount passed in, so expected
        // balances can be added up from the arguments of store.
        line.qty = 1;
        entry.lines = {line};
    }
    Purchases(m_dm->Database()).store(entry);
    return entry.code;
}

QString SupplierScreens::shown(TFrmCompanyBuyInfo &account, int row, const QString &field) const
{
    return account.grid()->displayText(row, field);
}

void SupplierScreens::recordNeedsANameAndChecksTheRegistrationNumber()
{
    TFrmCompanyInfo record(*m_dm, nullptr);
    record.openNew(u"대한상사"_s);
    record.show();
    // Keyboard focus belongs to the active window; without this wait the focusWidget checks below
    // could find nothing focused.
    QVERIFY(QTest::qWaitForWindowActive(&record));
    QCOMPARE(record.windowTitle(), u"신규 거래처 등록"_s);
    QCOMPARE(text(&record, u"SANGHO"_s), u"대한상사"_s);
    QLineEdit *sano = edit(&record, u"SANO"_s);
    QCOMPARE(QApplication::focusWidget(), sano);
    QCOMPARE(sano->maxLength(), 13);

    // Enter in the field: a wrong number warns and the cursor stays; a
    // number written with hyphens is checked on its ten digits.
    const struct
    {
        QString number;
        // The check digit decides between the hyphenated cases. Weights 1 3 7 1 3 7 1 3 5 on
        // 123456789 sum to 165; the last product, 45, adds its tens digit 4, giving 169, and 1 is
        // missing to the next ten. So ...67891 is right and ...67890 wrong. The case with a letter
        // has ten characters, so a check of length alone would let it through.
        bool valid;
    } cases[] = {
        {u"123-45-67890"_s, false},
        {u"123456789"_s, false}, // nine digits
        {u"12a4567891"_s, false},
        {u"123-45-67891"_s, true},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so the count below is that of this number alone.
        m_desk->asker.messages.clear();
        sano->setFocus();
        enter(&record, u"SANO"_s, c.number);
        QCOMPARE(m_desk->asker.messages.size(), c.valid ? size_t(0) : size_t(1));
        if (!c.valid) {
            QCOMPARE(m_desk->asker.messages[0].title, u"입력 오류"_s);
            QCOMPARE(m_desk->asker.messages[0].text, kBadNumber);
            QCOMPARE(QApplication::focusWidget(), sano);
        } else {
            // An accepted number lets Enter move on to the next field.
            QCOMPARE(QApplication::focusWidget(), edit(&record, u"UPTAE"_s));
        }
    }
    // Leaving the field another way puts the cursor back as well.
    m_desk->asker.messages.clear();
    // The loop ended with the cursor in UPTAE. It has to be in SANO first, or moving to CEONAME
    // would not leave the field and no check would run.
    sano->setFocus();
    setText(&record, u"SANO"_s, u"123-45-67890"_s);
    edit(&record, u"CEONAME"_s)->setFocus();
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    // The warning is there at once, but the return of the cursor is polled while events run, as it
    // may follow only after the focus change is finished.
    QTRY_COMPARE(QApplication::focusWidget(), sano);

    // No name, nothing stored; a wrong number does not block the save.
    m_desk->asker.messages.clear();
    // SANO still holds the wrong 123-45-67890 from the step above, so the single message that
    // follows shows that the save complains of the name only.
    setText(&record, u"SANGHO"_s, QString());
    click(&record, u"btnSave"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].text, u"상호는 반드시 입력해야합니다."_s);
    QCOMPARE(QApplication::focusWidget(), edit(&record, u"SANGHO"_s));
    QCOMPARE(Suppliers(m_dm->Database()).list().rows.size(), 0);

    // The spy must exist before the click to catch the signal. Argument 0 of saved is the
    // supplier's id, new or existing.
    QSignalSpy saved(&record, &TFrmCompanyInfo::saved);
    setText(&record, u"SANGHO"_s, u"대한상사"_s);
    typeText(edit(&record, u"JONGMOK"_s), u"음료"_s);
    click(&record, u"btnSave"_s);
    QCOMPARE(saved.size(), 1);
    const int id = saved[0][0].toInt();
    QVERIFY(id > 0);
    QCOMPARE(record.windowTitle(), u"대한상사"_s);
    // Save goes grey once everything is stored and comes back with the next change.
    QVERIFY(!child<QPushButton>(&record, u"btnSave"_s)->isEnabled());
    const auto stored = Suppliers(m_dm->Database()).load(id);
    QVERIFY(stored);
    QCOMPARE(stored->sangho, u"대한상사"_s);
    // The number is kept as typed, hyphens and wrong check digit included.
    QCOMPARE(stored->sano, u"123-45-67890"_s);
    QCOMPARE(stored->jongmok, u"음료"_s);

    // A second save updates the same row.
    typeText(edit(&record, u"UPTAE"_s), u"도소매"_s);
    click(&record, u"btnSave"_s);
    QCOMPARE(saved.size(), 2);
    // The record has to remember the id from its first save; had it inserted again, the id would
    // differ and the list would hold two rows.
    QCOMPARE(saved[1][0].toInt(), id);
    QCOMPARE(Suppliers(m_dm->Database()).list().rows.size(), 1);
}

void SupplierScreens::recordAsksBeforeDroppingChanges()
{
    const int id = supplier(u"대한상사"_s);
    TFrmCompanyInfo record(*m_dm, nullptr);
    QVERIFY(record.openExisting(id));
    record.show();
    QVERIFY(!child<QPushButton>(&record, u"btnSave"_s)->isEnabled());

    // Typing a dash into a telephone field is no change; a digit is.
    typeText(edit(&record, u"TEL"_s), u"-"_s);
    QVERIFY(!child<QPushButton>(&record, u"btnSave"_s)->isEnabled());
    typeText(edit(&record, u"TEL"_s), u"02"_s);
    QVERIFY(child<QPushButton>(&record, u"btnSave"_s)->isEnabled());

    // The answer is set before close, because the question is asked and answered inside that call.
    // With No the close is refused and close returns false.
    m_desk->asker.answer(false);
    QVERIFY(!record.close());
    QVERIFY(record.isVisible());
    QCOMPARE(m_desk->asker.messages.back().title, u"종료 확인"_s);
    QCOMPARE(m_desk->asker.messages.back().text, u"저장하지 않은 거래처 정보가 있습니다.\r\n그냥 종료 할까요?"_s);

    m_desk->asker.answer(true);
    QVERIFY(record.close());
    // Yes drops the typed 02, so the stored telephone number is still empty.
    QCOMPARE(Suppliers(m_dm->Database()).load(id)->tel, QString());
}

void SupplierScreens::accountCarriesTheBalanceIntoThePeriod()
{
    const int own = supplier(u"대한상사"_s);
    const int other = supplier(u"민국상사"_s);
    // Before December: 100,000 + 50,000 bought, 120,000 paid.
    store(own, QDateTime(QDate(2026, 11, 3), QTime(10, 0)), 100'000, 0);
    store(own, QDateTime(QDate(2026, 11, 20), QTime(10, 0)), 50'000, 0);
    store(own, QDateTime(QDate(2026, 11, 30), QTime(23, 59)), 0, 120'000);
    // Midnight on the first day already belongs to the period, while 23:59 the evening before
    // still counts towards the carried balance.
    const QString purchase = store(own, QDateTime(QDate(2026, 12, 1), QTime(0, 0)), 20'000, 0);
    // 23:00 on the last day must still be found, so the period runs to the end of that day and not
    // to its midnight start. The document at midnight on 1 January lies just outside.
    store(own, QDateTime(QDate(2026, 12, 31), QTime(23, 0)), 0, 8'000);
    // The other supplier's documents, before and in the period.
    store(other, QDateTime(QDate(2026, 11, 10), QTime(10, 0)), 70'000, 0);
    // If the supplier were not filtered, the opening balance would be 100,000 instead of 30,000
    // and December would show three rows.
    store(other, QDateTime(QDate(2026, 12, 2), QTime(10, 0)), 90'000, 5'000);
    // After the period.
    store(own, QDateTime(QDate(2027, 1, 1), QTime(0, 0)), 1'000, 0);

    TFrmCompanyBuyInfo account(*m_dm, nullptr);
    QVERIFY(account.openCompany(own));
    QCOMPARE(account.windowTitle(), u"대한상사"_s);
    QCOMPARE(text(&account, u"SANGHO"_s), u"대한상사"_s);
    // The account opens on the whole of December 2026, the month of the date the payment test
    // finds preset. The seeded dates depend on it.
    QCOMPARE(child<QDateEdit>(&account, u"dtFrom"_s)->date(), QDate(2026, 12, 1));
    QCOMPARE(child<QDateEdit>(&account, u"dtTo"_s)->date(), QDate(2026, 12, 31));

    // 100,000 + 50,000 - 120,000 = 30,000 owed when the period begins.
    QCOMPARE(account.openingBalance(), Money::fromUnits(30'000));
    DataGrid *grid = account.grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(shown(account, 0, u"BDATE"_s), u"2026.12.01 00:00:00"_s);
    QCOMPARE(shown(account, 0, u"BUYPAY"_s), u"20,000"_s);
    // The balance runs on from the opening one: 30,000 + 20,000 = 50,000, then less the 8,000 paid
    // = 42,000 in the next row.
    QCOMPARE(shown(account, 0, u"BALANCE"_s), u"50,000"_s);
    QCOMPARE(shown(account, 0, u"BITEMS"_s), u"1"_s);
    QCOMPARE(shown(account, 1, u"BOUTPAY"_s), u"8,000"_s);
    QCOMPARE(shown(account, 1, u"BALANCE"_s), u"42,000"_s);
    QCOMPARE(grid->footerText(u"BDATE"_s), u"합계"_s);
    // The footer adds up the rows of the period only; the 30,000 carried in is not part of it.
    QCOMPARE(grid->footerText(u"BUYPAY"_s), u"20,000"_s);
    QCOMPARE(grid->footerText(u"BOUTPAY"_s), u"8,000"_s);

    // The whole of November as well: nothing carried, the same end balance.
    child<QDateEdit>(&account, u"dtFrom"_s)->setDate(QDate(2026, 11, 1));
    click(&account, u"btnOpen"_s);
    QCOMPARE(account.openingBalance(), Money());
    QCOMPARE(grid->rowCount(), 5);
    // Row 2 is the payment of 30 November, so its running balance equals the amount that was
    // carried in before.
    QCOMPARE(shown(account, 2, u"BALANCE"_s), u"30,000"_s);
    QCOMPARE(shown(account, 4, u"BALANCE"_s), u"42,000"_s);
    // 100,000 + 50,000 + 20,000; the January purchase stays out.
    QCOMPARE(grid->footerText(u"BUYPAY"_s), u"170,000"_s);

    // A purchase shows its lines; a payment opens nothing.
    QVERIFY(selectRow(grid, u"BCODE"_s, purchase));
    // The signal is emitted by hand in place of a double click or Enter on the row.
    emit grid->rowActivated(grid->currentRow());
    // The viewer is found as a child of the account, so it would go with the account if left open.
    auto *viewer = account.findChild<TFrmViewBuys *>();
    QVERIFY(viewer);
    QCOMPARE(viewer->grid()->rowCount(), 1);
    QCOMPARE(viewer->grid()->displayText(0, u"GOODSNAME"_s), u"생수"_s);
    QCOMPARE(viewer->grid()->displayText(0, u"BDBUYPAY"_s), u"20,000"_s);
    // Removed so that the search after the next activation can only find a viewer opened by it.
    // Row 4 is the payment of 31 December.
    delete viewer;
    emit grid->rowActivated(4);
    QVERIFY(!account.findChild<TFrmViewBuys *>());
}

void SupplierScreens::paymentEnteredAndEditedInTheAccount()
{
    const int own = supplier(u"대한상사"_s);
    store(own, QDateTime(QDate(2026, 12, 1), QTime(10, 0)), 20'000, 0);

    TFrmCompanyBuyInfo account(*m_dm, nullptr);
    QVERIFY(account.openCompany(own));
    account.show();
    click(&account, u"btnPay"_s);
    // The payment screen sits inside the account in place of the header, and embedded is null
    // whenever none is open.
    auto *pay = qobject_cast<TFrmCompanyOutpay *>(account.embedded());
    QVERIFY(pay);
    QVERIFY(!account.isHeaderVisible());
    QCOMPARE(pay->windowTitle(), u"결제 처리"_s);
    QCOMPARE(child<QDateEdit>(pay, u"dtBuyDate"_s)->date(), QDate(2026, 12, 16));
    QCOMPARE(child<QLineEdit>(pay, u"edtMemo"_s)->placeholderText(), u"이곳에 메모 입력하세요."_s);
    QCOMPARE(child<QLineEdit>(pay, u"edtMemo"_s)->maxLength(), 100);
    // Unticked so that applying leaves the account open for the checks that follow. The choice is
    // also written to the ini file, which is read back below.
    child<QCheckBox>(pay, u"chkCloseParent"_s)->setChecked(false);

    // Letters are refused in the amount; more than is owed is taken.
    QLineEdit *amount = edit(pay, u"edtOutPay"_s);
    amount->clear();
    // Keys go in one at a time so that the field can refuse the x; setting the text directly would
    // pass by a validator.
    QTest::keyClicks(amount, u"5x0000"_s);
    QCOMPARE(amount->text(), u"50000"_s);
    typeText(edit(pay, u"edtMemo"_s), u"12월 결제"_s);
    click(pay, u"btnApply"_s);
    // Polled because the payment screen may be taken down only after the click has returned.
    QTRY_VERIFY(!account.embedded());
    QVERIFY(account.isHeaderVisible());
    QCOMPARE(m_desk->asker.messages.size(), size_t(0));
    // The default given is true, so only a stored false passes here.
    QCOMPARE(IniFile::fromFile(m_dm->paths().iniFile()).readBool(u"PARENTBCLOSE"_s, u"ENABLED"_s, true), false);

    DataGrid *grid = account.grid();
    QCOMPARE(grid->rowCount(), 2);
    const QString code = grid->value(1, u"BCODE"_s).toString();
    auto stored = Purchases(m_dm->Database()).load(code);
    QVERIFY(stored);
    QCOMPARE(stored->companyId, own);
    // The date comes from the date field and the time of day is added on saving; 16 December 2026
    // is a Wednesday, which is the yoil below.
    QCOMPARE(stored->at, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    QCOMPARE(stored->yoil, u"수"_s);
    QCOMPARE(stored->buyPay, Money());
    QCOMPARE(stored->paid, Money::fromUnits(50'000));
    QCOMPARE(stored->memo, u"12월 결제"_s);
    QCOMPARE(stored->damdang, u"desk"_s);
    QCOMPARE(stored->items, 0);
    // 20,000 - 50,000: a payment above the debt leaves a negative balance and raises no question.
    QCOMPARE(grid->value(1, u"BALANCE"_s).value<Money>(), Money::fromUnits(-30'000));

    // "내역 수정" on the payment: the payment screen in edit mode, the same row changed.
    auto *editEntry = child<QAction>(&account, u"actEditRow"_s);
    QVERIFY(editEntry->isEnabled());
    QVERIFY(selectRow(grid, u"BCODE"_s, code));
    editEntry->trigger();
    pay = qobject_cast<TFrmCompanyOutpay *>(account.embedded());
    QVERIFY(pay);
    QVERIFY(pay->isEdit());
    QCOMPARE(text(pay, u"edtOutPay"_s), u"50,000"_s);
    QCOMPARE(text(pay, u"edtMemo"_s), u"12월 결제"_s);
    child<QCheckBox>(pay, u"chkCloseParent"_s)->setChecked(false);
    // The field shows its amount with a thousands comma, and text with a comma must be read back
    // as 15,000.
    setText(pay, u"edtOutPay"_s, u"15,000"_s);
    click(pay, u"btnApply"_s);
    QTRY_VERIFY(!account.embedded());
    QCOMPARE(grid->rowCount(), 2);
    // Loaded by the old code: the document was changed in place, with still two rows and a balance
    // of 20,000 - 15,000 = 5,000.
    QCOMPARE(Purchases(m_dm->Database()).load(code)->paid, Money::fromUnits(15'000));
    QCOMPARE(shown(account, 1, u"BALANCE"_s), u"5,000"_s);

    // "취소" stores nothing and brings the header back.
    click(&account, u"btnPay"_s);
    QVERIFY(account.embedded());
    click(account.embedded(), u"btnCancel"_s);
    QTRY_VERIFY(!account.embedded());
    QVERIFY(account.isHeaderVisible());
    QCOMPARE(grid->rowCount(), 2);
}

void SupplierScreens::deletesNeedLevel1AndRemoveEverything()
{
    const int own = supplier(u"대한상사"_s);
    const int other = supplier(u"민국상사"_s);
    const QString first = store(own, QDateTime(QDate(2026, 12, 1), QTime(10, 0)), 20'000, 0);
    const QString second = store(own, QDateTime(QDate(2026, 12, 2), QTime(10, 0)), 30'000, 10'000);
    const QString kept = store(other, QDateTime(QDate(2026, 12, 2), QTime(11, 0)), 40'000, 0);

    // The level is set before each account is built, and the block destroys the first account
    // before the second one is made.
    m_dm->LogInInfo().FLevel = 2;
    {
        TFrmCompanyBuyInfo account(*m_dm, nullptr);
        QVERIFY(account.openCompany(own));
        QVERIFY(!child<QPushButton>(&account, u"btnDeleteCompany"_s)->isEnabled());
        QVERIFY(!child<QPushButton>(&account, u"btnDelete"_s)->isEnabled());
        QVERIFY(child<QPushButton>(&account, u"btnEdit"_s)->isEnabled());
    }

    m_dm->LogInInfo().FLevel = 1;
    TFrmCompanyBuyInfo account(*m_dm, nullptr);
    QVERIFY(account.openCompany(own));
    QCOMPARE(child<QPushButton>(&account, u"btnDeleteCompany"_s)->toolTip(), u"거래처 삭제"_s);
    QVERIFY(child<QPushButton>(&account, u"btnDeleteCompany"_s)->isEnabled());
    QVERIFY(child<QPushButton>(&account, u"btnDelete"_s)->isEnabled());

    // One row: the document and its lines.
    QVERIFY(selectRow(account.grid(), u"BCODE"_s, first));
    m_desk->asker.answer(true);
    click(&account, u"btnDelete"_s);
    QCOMPARE(m_desk->asker.messages.back().text, u"선택한 매입 거래을 정말로 삭제하시겠습니까?"_s);
    // Enter on the question means No, so a stray key press deletes nothing.
    QVERIFY(m_desk->asker.messages.back().enterSaysNo);
    QCOMPARE(account.grid()->rowCount(), 1);
    QVERIFY(!Purchases(m_dm->Database()).load(first));
    // Lines are looked up on their own, since rows left behind by a half-done delete would not
    // show when loading the document.
    QCOMPARE(Purchases(m_dm->Database()).lines(first).rows.size(), 0);

    // The supplier: No keeps everything, Yes removes it with all it has.
    account.show();
    m_desk->asker.answer(false);
    click(&account, u"btnDeleteCompany"_s);
    QCOMPARE(m_desk->asker.messages.back().text, u"거래처를 정말로 삭제하시겠습니까?"_s);
    QVERIFY(m_desk->asker.messages.back().enterSaysNo);
    QVERIFY(Suppliers(m_dm->Database()).load(own));
    QVERIFY(account.isVisible());
    m_desk->asker.answer(true);
    click(&account, u"btnDeleteCompany"_s);
    QVERIFY(!account.isVisible());
    QVERIFY(!Suppliers(m_dm->Database()).load(own));
    QVERIFY(!Purchases(m_dm->Database()).load(second));
    QCOMPARE(Purchases(m_dm->Database()).lines(second).rows.size(), 0);
    QVERIFY(Suppliers(m_dm->Database()).load(other));
    // The other supplier and its document guard against a delete that reaches too far.
    QCOMPARE(Purchases(m_dm->Database()).lines(kept).rows.size(), 1);
}

void SupplierScreens::navigatorOpensOneAccountPerSupplier()
{
    const int own = supplier(u"대한상사"_s);
    const int other = supplier(u"민국상사"_s);
    TFrmMain main(*m_dm);
    // Links the navigator to the goods screens, so it comes before the first call that opens one.
    wireGoodsScreens(main.navigator(), *m_dm);
    main.ApplyLevel(true);
    QVERIFY(main.menuAction(MenuAction::NewSupplier)->isEnabled());
    QVERIFY(main.menuAction(MenuAction::Purchase)->isEnabled());
    TMyMenu &nav = main.navigator();
    QMdiArea *mdi = main.mdiArea();

    nav.ViewCompany(own);
    nav.ViewCompany(own);
    QCOMPARE(mdi->subWindowList().size(), 1);
    // Windows are looked up by kind of screen and supplier id, which is how a second request finds
    // the one already open.
    QMdiSubWindow *ownWindow = nav.findChild(MenuOp::ViewCompany, own);
    QVERIFY(ownWindow);
    QCOMPARE(ownWindow->windowTitle(), u"대한상사"_s);
    nav.ViewCompany(9999); // gone: nothing opens
    QCOMPARE(mdi->subWindowList().size(), 1);

    // The picker: the other supplier is chosen and opens; chosen again, it comes to the front.
    main.navigator().setDialogRunner([](QDialog &dialog) {
        // Runs in place of the modal dialog, which would otherwise wait for a user. The lambda
        // must return an int, so it cannot use QVERIFY; a wrong dialog returns Rejected, no window
        // opens, and the count after the menu action fails.
        auto *finder = qobject_cast<TFrmFindCompany *>(&dialog);
        if (!finder || finder->windowTitle() != u"거래처 선택"_s || finder->grid()->rowCount() != 2)
            return int(QDialog::Rejected);
        if (!selectRow(finder->grid(), u"SANGHO"_s, u"민국상사"_s))
            return int(QDialog::Rejected);
        // Activating a row chooses it and finishes the dialog, so its result is then what a real
        // run would return.
        emit finder->grid()->rowActivated(finder->grid()->currentRow());
        return finder->result();
    });
    main.menuAction(MenuAction::Purchase)->trigger();
    QCOMPARE(mdi->subWindowList().size(), 2);
    QMdiSubWindow *otherWindow = nav.findChild(MenuOp::ViewCompany, other);
    QVERIFY(otherWindow);
    // The first supplier's window is put in front beforehand, so the check of the active window
    // shows that FindCompany really switched.
    mdi->setActiveSubWindow(ownWindow);
    nav.FindCompany();
    QCOMPARE(mdi->subWindowList().size(), 2);
    QCOMPARE(mdi->activeSubWindow(), otherWindow);

    // "수정" opens the record; its save reloads the account and closes the record.
    auto *account = qobject_cast<TFrmCompanyBuyInfo *>(ownWindow->widget());
    QVERIFY(account);
    click(account, u"btnEdit"_s);
    // The account keeps track of the record it opened, which lies in a window of its own: two
    // accounts and the record make three.
    TFrmCompanyInfo *record = account->recordScreen();
    QVERIFY(record);
    QCOMPARE(mdi->subWindowList().size(), 3);
    typeText(edit(record, u"CEONAME"_s), u"홍길동"_s);
    click(record, u"btnSave"_s);
    QCOMPARE(text(account, u"CEONAME"_s), u"홍길동"_s);
    // The account shows the new name right after the save, while the record's window may go a
    // little later, so only the count is polled.
    QTRY_COMPARE(mdi->subWindowList().size(), 2);

    // A payment with "적용후 거래처화면 닫기" closes the account window too.
    click(account, u"btnPay"_s);
    auto *pay = qobject_cast<TFrmCompanyOutpay *>(account->embedded());
    QVERIFY(pay);
    child<QCheckBox>(pay, u"chkCloseParent"_s)->setChecked(true);
    setText(pay, u"edtOutPay"_s, u"1,000"_s);
    click(pay, u"btnApply"_s);
    // Only the other supplier's account is left.
    QTRY_COMPARE(mdi->subWindowList().size(), 1);
    QVERIFY(!nav.findChild(MenuOp::ViewCompany, own));

    // A new supplier: the name asked, then its record.
    m_desk->asker.answerText(u"새상사"_s);
    main.menuAction(MenuAction::NewSupplier)->trigger();
    QCOMPARE(mdi->subWindowList().size(), 2);
    // Subwindows are listed in the order they were created, so the last one is the newest.
    auto *fresh = qobject_cast<TFrmCompanyInfo *>(mdi->subWindowList().back()->widget());
    QVERIFY(fresh);
    QCOMPARE(fresh->windowTitle(), u"신규 거래처 등록"_s);
    QCOMPARE(text(fresh, u"SANGHO"_s), u"새상사"_s);
    click(fresh, u"btnSave"_s);
    QCOMPARE(mdi->subWindowList().back()->windowTitle(), u"새상사"_s);
    // The two suppliers seeded at the start and the new one, stored only when its record was
    // saved.
    QCOMPARE(Suppliers(m_dm->Database()).list().rows.size(), 3);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(SupplierScreens)
#include "test_supplier_screens.moc"
