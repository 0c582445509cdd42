// A payment on account followed through the member account screen: a new
// payment of the prefilled receivable, its edit from the list, a cancelled
// payment and one the database refuses, with the real
// payment screen embedded, a real embedded database, a pinned clock, a
// recording asker and a recording receipt printer.

#include "controls/ui/DataGrid.h"
#include "goods/ui/uCustInpay.h"
#include "members/CustGroups.h"
#include "members/Members.h"
#include "shell/ui/MemberScreens.h"
#include "shell/ui/uCustomSalesInfo.h"
#include "shell/ui/uMyMenu.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/MemberTotalsProbe.h"
#include "support/NavigatorDesk.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const TLogInInfo kManager{QStringLiteral("마스터"), 1, true};

} // namespace

// Qt Test runs each private slot as a test of its own, except cleanup, which it calls after every
// one. The tests build a desk with startDesk, open the member with openAccount, and then compare
// what the database holds with what the account screen shows.
class CustInpayScreen : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void paymentFromTheAccountScreenAndItsEdit();
    void cancelAndFailedStoreStoreNothing();
    void amountsShowNegativesInParentheses();
    void amountsBeyondTheColumnsStoreNothing();

private:
    void startDesk();
    void openAccount();
    TFrmCustInpay *embeddedPayment() const;
    MemberTotalsProbe storedTotals() const;
    MemberTotalsProbe shownTotals() const;

    std::unique_ptr<NavigatorDesk> m_desk;
    int m_memberId = 0;
    // The account screen lives inside its MDI window, so a guarded pointer is held, which turns
    // null once the screen is destroyed.
    QPointer<TFrmCustomSalesInfo> m_account;
    // Filled by the recording printer that embeddedPayment installs.
    std::vector<TPrnInfo> m_receipts;
};

void CustInpayScreen::cleanup()
{
    // The desk goes first, because the printer callback set on a payment screen writes into
    // m_receipts.
    m_desk.reset();
    m_receipts.clear();
}

void CustInpayScreen::startDesk()
{
    // Level 1 is what editing a stored payment requires, and the first test edits one from the
    // list.
    m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = 1});
    QVERIFY(m_desk->dm);
    wireMemberScreens(*m_desk->nav, *m_desk->dm, m_desk->owner.get());
    // The window has to be visible for the keyboard test, which waits for it to become active and
    // then follows the focus.
    m_desk->owner->show();

    // A member owing 50,000 in a group earning 5 % on cash and 2 % on card.
    CustGroup group;
    group.name = u"정회원"_s;
    group.cashRate = 5;
    group.creditRate = 2;
    const int groupId = CustGroups(m_desk->dm->Database()).save(kManager, group);
    MemberRecord m;
    m.custName = u"김회원"_s;
    m.cardNo = u"0000042"_s;
    m.groupId = groupId;
    m.totAmount = Money::fromUnits(80'000);
    m.misuPay = Money::fromUnits(50'000);
    m.bonusPoint = Money::fromUnits(1'000);
    Members(m_desk->dm->Database()).save(m);
    // save writes the new member's number into the record it was given, so the id can be read just
    // after it.
    m_memberId = m.id;
}

// Opens the member through the navigator, then looks the window up by menu operation and member
// number.
void CustInpayScreen::openAccount()
{
    m_desk->nav->ViewCustomer(m_memberId);
    QMdiSubWindow *window = m_desk->nav->findChild(MenuOp::ViewCustomer, m_memberId);
    QVERIFY(window);
    m_account = qobject_cast<TFrmCustomSalesInfo *>(window->widget());
    QVERIFY(m_account);
}

// Returns the payment screen now embedded in the account screen and connects it to the receipt
// recorder. Call it again after each opening: an applied or cancelled payment leaves the account
// screen, and the earlier pointer must not be used any more.
TFrmCustInpay *CustInpayScreen::embeddedPayment() const
{
    auto *screen = qobject_cast<TFrmCustInpay *>(m_account ? m_account->embedded() : nullptr);
    // QVERIFY cannot be used in a function that returns a value, and a null pointer would only
    // crash later in the test, so the run stops here with a message.
    if (!screen)
        qFatal("the payment screen is not embedded");
    screen->setReceiptPrinter([this](const TPrnInfo &info) {
        // The method is const, but recording a receipt changes m_receipts, hence the cast.
        const_cast<CustInpayScreen *>(this)->m_receipts.push_back(info);
    });
    return screen;
}

MemberTotalsProbe CustInpayScreen::storedTotals() const
{
    const auto m = Members(m_desk->dm->Database()).load(m_memberId);
    // A missing member yields -1 in all three totals, which equals none of the expected values, so
    // the comparison fails instead of the load being dereferenced.
    if (!m)
        return {won(-1), won(-1), won(-1)};
    return {won(m->totAmount.wholeUnits()), won(m->misuPay.wholeUnits()), won(m->bonusPoint.wholeUnits())};
}

// Reads the three totals as the operator sees them, by parsing the text of the fields. Text that
// is no amount becomes -1, so an empty or garbled field shows up as a mismatch.
MemberTotalsProbe CustInpayScreen::shownTotals() const
{
    const auto shown = [this](const QString &field) {
        return Money::parse(child<QLineEdit>(m_account, field)->text()).value_or(Money::fromUnits(-1)).wholeUnits();
    };
    return {won(shown(u"TOTAMOUNT"_s)), won(shown(u"MISUPAY"_s)), won(shown(u"BONUSPOINT"_s))};
}

void CustInpayScreen::paymentFromTheAccountScreenAndItsEdit()
{
    startDesk();
    openAccount();
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(shownTotals(), (MemberTotalsProbe{won(80'000), won(50'000), won(1'000)}));

    // New: the card field holds the whole receivable; paid as it stands.
    auto *payButton = child<QPushButton>(m_account, u"btnPayment"_s);
    QVERIFY(payButton->isEnabled());
    click(m_account, u"btnPayment"_s);
    TFrmCustInpay *pay = embeddedPayment();
    QCOMPARE(pay->windowTitle(), u"입금처리"_s);
    QVERIFY(!m_account->isTopPanelVisible());
    QCOMPARE(text(pay, u"edtCard"_s), u"50,000"_s);
    QCOMPARE(text(pay, u"edtCash"_s), u"0"_s);
    // This is the day of the pinned clock, so the check does not depend on when the test runs.
    QCOMPARE(child<QDateEdit>(pay, u"dtInDate"_s)->date(), QDate(2026, 12, 16));
    QCOMPARE(child<QLineEdit>(pay, u"edtMemo"_s)->placeholderText(), u"이곳에 메모 입력하세요."_s);
    child<QCheckBox>(pay, u"chkPrintReceipt"_s)->setChecked(true);
    // With points switched on, 50,000 by card at 2 % would add 1,000 points; switched off, the
    // points must stay at 1,000.
    child<QCheckBox>(pay, u"chkPointAdd"_s)->setChecked(false);
    // The account screen has to stay open, because its fields and its list are read after the
    // payment.
    child<QCheckBox>(pay, u"chkCloseParent"_s)->setChecked(false);
    typeText(child<QLineEdit>(pay, u"edtMemo"_s), u"미수 정리"_s);
    click(pay, u"btnApply"_s);
    // The payment screen may leave the account screen only after the event loop has run, so this
    // polls instead of checking once.
    QTRY_VERIFY(!m_account->embedded());
    QVERIFY(m_account->isTopPanelVisible());
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(80'000), won(0), won(1'000)}));
    QCOMPARE(shownTotals(), (MemberTotalsProbe{won(80'000), won(0), won(1'000)}));
    QCOMPARE(m_desk->asker.messages.size(), size_t(0));

    // The receipt: balances after the payment, the sales code, no sale total.
    QCOMPARE(m_receipts.size(), size_t(1));
    QCOMPARE(m_receipts[0].FCustName, u"김회원"_s);
    QCOMPARE(m_receipts[0].FCustCardNo, u"0000042"_s);
    QCOMPARE(m_receipts[0].FMisu, Money());
    QCOMPARE(m_receipts[0].FBonusPoint, Money::fromUnits(1'000));
    QCOMPARE(m_receipts[0].FCardPay, Money::fromUnits(50'000));
    QCOMPARE(m_receipts[0].FSaleSumPay, Money());
    QCOMPARE(m_receipts[0].FDamdang, u"desk"_s);
    QCOMPARE(m_receipts[0].FDateTime, QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
    QVERIFY(!m_receipts[0].FSCODE.isEmpty());

    // The list shows it.
    auto *sales = child<DataGrid>(m_account, u"grdSales"_s);
    QCOMPARE(sales->rowCount(), 1);
    QCOMPARE(sales->value(0, u"SGJONG"_s).toString(), u"입금"_s);
    // Ties the printed receipt to the stored row by their common sales code.
    QCOMPARE(sales->value(0, u"SALECODE"_s).toString(), m_receipts[0].FSCODE);
    QCOMPARE(sales->displayText(0, u"SCARDPAY"_s), u"50,000"_s);

    // Edit: 30,000 by card and 10,000 in cash with points: the receivable
    // rises by 10,000, the points by 5 % of the cash and 2 % of the card.
    sales->setCurrentRow(0);
    auto *edit = child<QAction>(m_account, u"actSalesEdit"_s);
    QVERIFY(edit->isEnabled());
    edit->trigger();
    pay = embeddedPayment();
    QVERIFY(pay->isEdit());
    QCOMPARE(text(pay, u"edtCard"_s), u"50,000"_s);
    QCOMPARE(text(pay, u"edtMemo"_s), u"미수 정리"_s);
    setText(pay, u"edtCard"_s, u"30,000"_s);
    // Typed without a separator on purpose, while the card amount has one; both forms must be
    // accepted.
    setText(pay, u"edtCash"_s, u"10000"_s);
    child<QCheckBox>(pay, u"chkPrintReceipt"_s)->setChecked(false);
    child<QCheckBox>(pay, u"chkPointAdd"_s)->setChecked(true);
    click(pay, u"btnApply"_s);
    QTRY_VERIFY(!m_account->embedded());
    // 50,000 less the edited 40,000 leaves 10,000 owed. The 500 points are 5 % of 10,000 in cash
    // and the 600 are 2 % of 30,000 by card.
    QCOMPARE(storedTotals(), (MemberTotalsProbe{won(80'000), won(10'000), won(1'000 + 500 + 600)}));
    QCOMPARE(shownTotals(), (MemberTotalsProbe{won(80'000), won(10'000), won(2'100)}));
    // Still the one receipt of the first payment, since printing was switched off for the edit.
    // The list likewise keeps one row, because an edit changes the row instead of adding another.
    QCOMPARE(m_receipts.size(), size_t(1));
    QCOMPARE(sales->rowCount(), 1);
    QCOMPARE(sales->displayText(0, u"SCASHPAY"_s), u"10,000"_s);

    // The options the screen closed with are kept.
    const IniFile ini = IniFile::fromFile(m_desk->dm->paths().iniFile());
    // The fallback passed to each of these reads is the opposite of the expected value, so a key
    // that was never written fails the check.
    QCOMPARE(ini.readBool(u"POINTADD"_s, u"ENABLED"_s, false), true);
    QCOMPARE(ini.readBool(u"PrnRecipt"_s, u"ENABLED"_s, true), false);
    QCOMPARE(ini.readBool(u"PARENTSCLOSE"_s, u"ENABLED"_s, true), false);
}

void CustInpayScreen::cancelAndFailedStoreStoreNothing()
{
    startDesk();
    openAccount();
    const MemberTotalsProbe before{won(80'000), won(50'000), won(1'000)};

    click(m_account, u"btnPayment"_s);
    TFrmCustInpay *pay = embeddedPayment();
    // Enter and Down move to the next field, Up to the one before; an amount
    // left is shown in the field's format.
    QVERIFY(QTest::qWaitForWindowActive(m_desk->owner.get()));
    // Key presses and focus checks work reliably only in the active window, so this waits before
    // the first key.
    auto *card = child<QLineEdit>(pay, u"edtCard"_s);
    auto *cash = child<QLineEdit>(pay, u"edtCash"_s);
    auto *etc = child<QLineEdit>(pay, u"edtEtc"_s);
    QTRY_VERIFY(card->hasFocus());
    setText(pay, u"edtCard"_s, u"-2000"_s);
    QTest::keyClick(card, Qt::Key_Return);
    QTRY_VERIFY(cash->hasFocus());
    // The amount is reformatted on leaving the field: -2000 becomes the negative form in
    // parentheses.
    QCOMPARE(card->text(), u"(2,000)"_s);
    QTest::keyClick(cash, Qt::Key_Down);
    QTRY_VERIFY(etc->hasFocus());
    QTest::keyClick(etc, Qt::Key_Up);
    QTRY_VERIFY(cash->hasFocus());
    // Gives the cancel something to discard, so that unchanged totals afterwards mean something.
    setText(pay, u"edtCash"_s, u"5,000"_s);
    click(pay, u"btnCancel"_s);
    QTRY_VERIFY(!m_account->embedded());
    QVERIFY(m_account->isTopPanelVisible());
    QCOMPARE(storedTotals(), before);
    QCOMPARE(child<DataGrid>(m_account, u"grdSales"_s)->rowCount(), 0);

    // A database error on storing: rolled back, told under "입금 처리 오류",
    // and the screen stays open with what was typed.
    {
        fb::Transaction tr(m_desk->dm->Database());
        tr.execute(u"CREATE EXCEPTION E_REFUSED 'member update refused'"_s);
        tr.commit();
    }
    {
        fb::Transaction tr(m_desk->dm->Database());
        // Refuses every update of a member's row. It is created only now, after the member was
        // saved and the cancelled payment was checked.
        tr.execute(u"CREATE TRIGGER T_REFUSE FOR TB_CUSTOMER BEFORE UPDATE AS BEGIN EXCEPTION E_REFUSED; END"_s);
        tr.commit();
    }
    click(m_account, u"btnPayment"_s);
    pay = embeddedPayment();
    child<QCheckBox>(pay, u"chkPrintReceipt"_s)->setChecked(true);
    click(pay, u"btnApply"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"입금 처리 오류"_s);
    // The engine's refusal is the detail; the operator reads the system's sentence.
    QCOMPARE(m_desk->asker.messages[0].text, TDm::engineErrorText());
    QVERIFY(m_desk->asker.messages[0].detail.contains(u"member update refused"_s));
    // The same screen object is still embedded, so the operator can try again without typing
    // everything anew.
    QCOMPARE(m_account->embedded(), pay);
    QCOMPARE(text(pay, u"edtCard"_s), u"50,000"_s);
    QCOMPARE(storedTotals(), before);
    QCOMPARE(child<DataGrid>(m_account, u"grdSales"_s)->rowCount(), 0);
    QCOMPARE(Members(m_desk->dm->Database()).load(m_memberId)->misuPay, Money::fromUnits(50'000));

    // Covers both attempts: the cancelled payment and the refused one, for which the receipt box
    // was ticked.
    QVERIFY(m_receipts.empty());
}

void CustInpayScreen::amountsShowNegativesInParentheses()
{
    const struct
    {
        qint64 raw;
        // Raw values count ten-thousandths of a unit, so 12'345'0000 is 12,345 and 5000 is one
        // half. A half is shown rounded away from zero, as 1 or (1).
        QString text;
    } cases[] = {{0, u"0"_s}, {12'345'0000, u"12,345"_s}, {-12'345'0000, u"(12,345)"_s}, {5000, u"1"_s},
                 {-5000, u"(1)"_s}};
    for (const auto &c : cases) {
        QCOMPARE(TFrmCustInpay::amountText(Money::fromRaw(c.raw)), c.text);
        // Reading the text back gives the rounded amount, not the raw one: 5000 is shown as 1 and
        // comes back as a full unit.
        QCOMPARE(TFrmCustInpay::amountOf(c.text).value(), Money::fromUnits(Money::fromRaw(c.raw).wholeUnits()));
    }
    // A leading minus is understood as well as parentheses, although amounts are shown only with
    // the latter.
    QCOMPARE(TFrmCustInpay::amountOf(u"-1,000"_s).value(), Money::fromUnits(-1'000));
    QVERIFY(!TFrmCustInpay::amountOf(u"abc"_s));
}

void CustInpayScreen::amountsBeyondTheColumnsStoreNothing()
{
    startDesk();
    openAccount();
    const MemberTotalsProbe before{won(80'000), won(50'000), won(1'000)};
    click(m_account, u"btnPayment"_s);
    TFrmCustInpay *pay = embeddedPayment();
    // Starts the messages from zero, so that the indices below refer to this test's two attempts.
    m_desk->asker.messages.clear();

    // 9 x 10^14 in card and cash: the first field beyond the columns is named
    // before anything adds them up.
    setText(pay, u"edtCard"_s, u"900,000,000,000,000"_s);
    setText(pay, u"edtCash"_s, u"900,000,000,000,000"_s);
    click(pay, u"btnApply"_s);
    QCOMPARE(m_desk->asker.messages.size(), size_t(1));
    QCOMPARE(m_desk->asker.messages[0].title, u"알림"_s);
    // Both fields are too large, yet one message appears and it names the card amount.
    QCOMPARE(m_desk->asker.messages[0].text, u"카드입금액이(가) 너무 큽니다."_s);

    // Each within the columns, their sum beyond: the store refuses it.
    setText(pay, u"edtCard"_s, u"60,000,000,000,000"_s);
    setText(pay, u"edtCash"_s, u"60,000,000,000,000"_s);
    click(pay, u"btnApply"_s);
    // The list was not cleared in between, so the second refusal is message 1. 60 x 10^12 passes
    // in each field, but the sum of 120 x 10^12 does not, and the message names the payment total
    // instead of a single field.
    QCOMPARE(m_desk->asker.messages.size(), size_t(2));
    QCOMPARE(m_desk->asker.messages[1].title, u"입금 처리 오류"_s);
    QCOMPARE(m_desk->asker.messages[1].text, u"결제금액이(가) 너무 큽니다."_s);

    QCOMPARE(m_account->embedded(), pay);
    QCOMPARE(storedTotals(), before);
    QCOMPARE(child<DataGrid>(m_account, u"grdSales"_s)->rowCount(), 0);
}

// The test class with Q_OBJECT is defined in this .cpp and not in a header, so the generated moc
// code has to be included after it.
QTEST_MAIN(CustInpayScreen)
#include "test_cust_inpay_screen.moc"
