// The amount fields of every screen: what the validator lets through is what
// the reader reads, a text that is no amount is refused as it is typed or
// pasted, and one that reaches a field some other way is named when the
// screen stores, never read as 0.

#include "controls/ui/AmountEdit.h"
#include "goods/ui/SplitPaymentPanel.h"
#include "goods/ui/uBuy.h"
#include "goods/ui/uCompanyOutpay.h"
#include "goods/ui/uCustInpay.h"
#include "goods/ui/uSales.h"
#include "lockers/Lockers.h"
#include "lockers/ui/uLockerInput.h"
#include "members/ui/uCustomInfo.h"
#include "office/CashBook.h"
#include "office/ui/uAccountEdit.h"
#include "office/ui/uAccountInput.h"
#include "programs/ui/uProgramRefund.h"
#include "programs/ui/uProgramSales.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using State = QValidator::State;

// The amount an operator means and a slip of the finger that once passed
// the fields' validators and was stored as 0.
const QString kSlipInRental = u"40,00030000"_s;
// One 0 too many: the comma is followed by four digits, where a group has three.
const QString kSlipInPayment = u"10,0000"_s;

} // namespace

// Every test gets its own desk, so neither stored data nor messages pass from one to the next.
class AmountFields : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validatorTakesWhatTheReaderReads();
    void everyAmountFieldRefusesASlipAsItIsTyped();
    void storingNamesAFieldThatGivesNoAmount();

private:
    // A screen as the tests need it: a name for failure messages, a function that builds it on
    // demand, and the object names of its amount fields.
    struct Screen
    {
        QString name;
        std::function<std::unique_ptr<QWidget>()> make;
        QStringList fields;
    };
    // The functions in the list capture this and use m_dm when called, so they may run only
    // between init() and cleanup().
    QList<Screen> screens();

    std::unique_ptr<TestDesk> m_desk;
    // Not owned: points into m_desk, and is valid only as long as the desk is.
    TDm *m_dm = nullptr;
    TLockerInfo m_lockerInfo;
};

void AmountFields::init()
{
    m_desk = std::make_unique<TestDesk>();
    QVERIFY(m_desk->dm);
    m_dm = m_desk->dm.get();
    m_dm->LogInInfo().FLevel = 1; // the member's running totals are open to level 1 only
    m_dm->LogInInfo().FUserName = u"desk"_s;
}

// The borrowed pointer is cleared before the desk that owns its object goes.
void AmountFields::cleanup()
{
    m_dm = nullptr;
    m_desk.reset();
}

// Runs each text through both the validator and readAmount and holds them to one rule: a text that
// is Acceptable reads as an amount, and an Intermediate or Invalid one reads as none.
void AmountFields::validatorTakesWhatTheReaderReads()
{
    const AmountRules plain;
    // No decimals and at most twelve digits, so "1.5" and the thirteen digits of "1234567890123"
    // are both refused.
    const AmountRules whole{.decimals = 0, .wholeDigits = 12};
    const AmountRules parentheses{.parentheses = true};
    struct Case
    {
        QString text;
        AmountRules rules;
        State state;
        // Four decimals are kept in the integer: 12.3456 is 123456 and -1,234.5 is -12345000. No
        // value means that the reader must refuse the text, which is not the same as reading 0.
        std::optional<qint64> raw; // what readAmount gives, in 1/10,000
    };
    // The empty text is an amount, 0. Parentheses mean a negative amount, so "(1,500)" is -1500,
    // but only where the rules allow them and never together with a minus sign. A fifth decimal or
    // a fourth digit after a comma is Invalid, since no further typing could mend it.
    const Case cases[] = {
        {u""_s, plain, State::Acceptable, 0},
        {u"1234"_s, plain, State::Acceptable, 1234'0000},
        {u"1,234,567"_s, plain, State::Acceptable, 1'234'567'0000},
        {u"-1,234.5"_s, plain, State::Acceptable, -1234'5000},
        {u"12.3456"_s, plain, State::Acceptable, 12'3456},
        {u"12.34567"_s, plain, State::Invalid, std::nullopt},
        {kSlipInRental, whole, State::Invalid, std::nullopt},
        {kSlipInPayment, parentheses, State::Invalid, std::nullopt},
        {u"1,2345"_s, plain, State::Invalid, std::nullopt},
        {u"12a"_s, plain, State::Invalid, std::nullopt},
        {u"1.5"_s, whole, State::Invalid, std::nullopt},
        {u"1234567890123"_s, whole, State::Invalid, std::nullopt},
        {u"(1,500)"_s, parentheses, State::Acceptable, -1500'0000},
        {u"(1,500)"_s, plain, State::Invalid, std::nullopt},
        {u"(-5)"_s, parentheses, State::Invalid, std::nullopt},
        // On the way to an amount: taken while typed, read as none.
        {u"-"_s, plain, State::Intermediate, std::nullopt},
        {u"1,23"_s, plain, State::Intermediate, std::nullopt},
        {u"1234,567"_s, plain, State::Intermediate, std::nullopt},
        {u"(1,500"_s, parentheses, State::Intermediate, std::nullopt},
    };
    for (const Case &c : cases) {
        const AmountValidator validator(c.rules);
        // validate() takes its text and position by reference and may change them, so it works on
        // a copy and the reader gets the text of the case.
        QString text = c.text;
        int pos = 0;
        QCOMPARE(validator.validate(text, pos), c.state);
        const std::optional<Money> read = readAmount(c.text, c.rules);
        // Whether there is an amount is settled first, so that read is dereferenced below only
        // when it holds one.
        QVERIFY2(read.has_value() == c.raw.has_value(), qPrintable(c.text));
        if (c.raw)
            QCOMPARE(read->raw(), *c.raw);
    }

    // Enter on a text on its way: misplaced commas go, a sign alone goes.
    const struct
    {
        QString typed;
        QString fixed;
    } fixups[] = {{u"1,23"_s, u"123"_s}, {u"1234,567"_s, u"1234567"_s}, {u"-"_s, u""_s}, {u"12,3456"_s, u"12,3456"_s}};
    for (const auto &f : fixups) {
        QString text = f.typed;
        AmountValidator(plain).fixup(text);
        QCOMPARE(text, f.fixed);
    }
}

QList<AmountFields::Screen> AmountFields::screens()
{
    // The fields are found by object name, so a new amount field is covered only once it is added
    // here, and a renamed one has to be renamed here too.
    return {
        {u"사물함 대여"_s,
         [this] { return std::make_unique<TFrmLockerInput>(*m_dm, m_lockerInfo, LockerRental()); },
         {u"edtDeposit"_s, u"edtRentpay"_s, u"edtMiPay"_s, u"edtUsePoint"_s, u"edtCash"_s, u"edtCard"_s,
          u"edtEtc"_s}},
        {u"입금"_s, [this] { return std::make_unique<TFrmCustInpay>(*m_dm); },
         {u"edtCard"_s, u"edtCash"_s, u"edtEtc"_s, u"edtUsePoint"_s}},
        {u"결제 처리"_s, [this] { return std::make_unique<TFrmCompanyOutpay>(*m_dm); }, {u"edtOutPay"_s}},
        {u"복합 결제"_s, [this] { return std::make_unique<SplitPaymentPanel>(m_desk->asker); },
         {u"edtUsePoint"_s, u"edtSplitCard"_s, u"edtSplitCash"_s, u"edtSplitMiPay"_s, u"edtSplitEtc"_s}},
        {u"프로그램 판매"_s, [this] { return std::make_unique<TFrmProgramSales>(*m_dm); }, {u"edtPrice"_s}},
        {u"프로그램 환불"_s, [this] { return std::make_unique<TFrmProgramRefund>(*m_dm); }, {u"edtRefundPay"_s}},
        {u"상품판매"_s, [this] { return std::make_unique<TFrmSales>(*m_dm); }, {u"edtPrice"_s}},
        {u"상품매입"_s, [this] { return std::make_unique<TFrmBuy>(*m_dm); }, {u"edtPrice"_s, u"edtPaid"_s}},
        {u"출납 입력"_s, [this] { return std::make_unique<TFrmAccountInput>(*m_dm); }, {u"edtInPay"_s, u"edtOutPay"_s}},
        {u"출납 수정"_s,
         [this] { return std::make_unique<TFrmAccountEdit>(*m_dm, CashEntry(), u"잡수입"_s, u"수입"_s); },
         {u"edtInPay"_s, u"edtOutPay"_s}},
        {u"고객정보"_s, [this] { return std::make_unique<TFrmCustomInfo>(*m_dm, nullptr); },
         {u"TOTAMOUNT"_s, u"MISUPAY"_s, u"BONUSPOINT"_s, u"ISSUEDCNT"_s, u"ORDCNT"_s}},
    };
}

// Tries each slip twice on each field of each screen, once by key and once as a whole, which shows
// that every one of these fields carries a validator and not only that the validator works.
void AmountFields::everyAmountFieldRefusesASlipAsItIsTyped()
{
    // Typed key by key the field stops where the amount would stop reading;
    // pasted whole the text does not go in at all.
    const struct
    {
        QString slip;
        QString kept;
    } slips[] = {{kSlipInRental, u"40,000"_s}, {kSlipInPayment, u"10,000"_s}, {u"3x00"_s, u"300"_s}};
    for (const Screen &s : screens()) {
        const std::unique_ptr<QWidget> screen = s.make();
        for (const QString &name : s.fields) {
            // The name of the screen and the field go into each failure message, because one loop
            // covers them all.
            QLineEdit *field = edit(screen.get(), name);
            const QString where = s.name + u" "_s + name;
            for (const auto &slip : slips) {
                field->clear();
                QTest::keyClicks(field, slip.slip);
                QVERIFY2(field->text() == slip.kept, qPrintable(where + u": "_s + field->text()));
                // Emptied again, so that an empty field afterwards shows that the whole text was
                // refused and not that something typed earlier was left.
                field->clear();
                typeText(field, slip.slip);
                QVERIFY2(field->text().isEmpty(), qPrintable(where + u": "_s + field->text()));
            }
        }
    }
}

void AmountFields::storingNamesAFieldThatGivesNoAmount()
{
    // A text set into the field as a program would (no validator sees it),
    // then the button that stores: the field is named, nothing is stored.
    struct Case
    {
        QString screen;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<void(QWidget *)> prepare;
        QString field;
        QString caption;
        QString button;
    };
    TDm &dm = *m_dm;
    // For the screens that need nothing filled in before the amount is checked.
    const auto nothing = [](QWidget *) {};
    // The refund gets a date and the member a name before the slip goes in, as the message about
    // the amount must be the only one that appears. The locker rental is listed twice, to check
    // that the caption follows the field at fault.
    const Case cases[] = {
        {u"사물함 대여"_s, [&] { return std::make_unique<TFrmLockerInput>(dm, m_lockerInfo, LockerRental()); },
         nothing, u"edtDeposit"_s, u"보증금"_s, u"btnRent"_s},
        {u"사물함 대여"_s, [&] { return std::make_unique<TFrmLockerInput>(dm, m_lockerInfo, LockerRental()); },
         nothing, u"edtCard"_s, u"카드입금액"_s, u"btnRent"_s},
        {u"입금"_s, [&] { return std::make_unique<TFrmCustInpay>(dm); }, nothing, u"edtCash"_s, u"현금입금액"_s,
         u"btnApply"_s},
        {u"결제 처리"_s, [&] { return std::make_unique<TFrmCompanyOutpay>(dm); }, nothing, u"edtOutPay"_s,
         u"결제금액"_s, u"btnApply"_s},
        {u"복합 결제"_s, [&] { return std::make_unique<SplitPaymentPanel>(m_desk->asker); }, nothing,
         u"edtSplitCard"_s, u"카드입금액"_s, u"btnSplitApply"_s},
        {u"프로그램 환불"_s, [&] { return std::make_unique<TFrmProgramRefund>(dm); },
         [](QWidget *w) { setText(w, u"edtRefundDate"_s, u"2026-12-16"_s); }, u"edtRefundPay"_s, u"환불금액"_s,
         u"btnApply"_s},
        {u"출납 수정"_s,
         [&] { return std::make_unique<TFrmAccountEdit>(dm, CashEntry(), u"잡수입"_s, u"수입"_s); }, nothing,
         u"edtOutPay"_s, u"지출금액"_s, u"btnSave"_s},
        {u"고객정보"_s, [&] { return std::make_unique<TFrmCustomInfo>(dm, nullptr); },
         [](QWidget *w) { typeText(edit(w, u"CUSTNAME"_s), u"김회원"_s); }, u"MISUPAY"_s, u"미수금액"_s,
         u"btnSave"_s},
    };
    for (const Case &c : cases) {
        m_desk->asker.messages.clear();
        // One screen serves both slips, so it has to stay usable after the first refusal.
        const std::unique_ptr<QWidget> screen = c.make();
        c.prepare(screen.get());
        for (const QString &slip : {kSlipInRental, kSlipInPayment}) {
            // Cleared for each slip, so that the count below covers this click alone.
            m_desk->asker.messages.clear();
            setText(screen.get(), c.field, slip);
            click(screen.get(), c.button);
            const QString where = c.screen + u" "_s + c.field + u" "_s + slip;
            // Exactly one message: none would mean that the slip passed unnoticed. The check also
            // comes before messages[0] is read.
            QVERIFY2(m_desk->asker.messages.size() == 1, qPrintable(where));
            QCOMPARE(m_desk->asker.messages[0].title, u"알림"_s);
            // The text is the field's caption followed by a fixed sentence, for example "보증금에 금액을
            // 바르게 입력하세요.", so rewording a caption on a screen means changing it in the cases too.
            QCOMPARE(m_desk->asker.messages[0].text, c.caption + u"에 금액을 바르게 입력하세요."_s);
        }
    }
}

// Supplies main() with the application object that widgets need before any of them is built.
QTEST_MAIN(AmountFields)
#include "test_amount_fields.moc"
