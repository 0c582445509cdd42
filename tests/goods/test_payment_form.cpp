// The form both payment screens are (PaymentForm), over the payment on
// account and the supplier payment on a fresh desk: Enter and Down walk the
// fields in the order of the form and show an amount in its format, Up walks
// back; the ticks are read from their party's sections of pomispt.ini when
// the screen is shown and written back once when it ends.

#include "goods/ui/uCompanyOutpay.h"
#include "goods/ui/uCustInpay.h"
#include "store/IniFile.h"
#include "store/uDm.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs two tests over both payment screens through their common base PaymentForm. parties()
// describes each screen as data: how to open it, its fields in walking order, and its ticks with
// their ini sections. The tests loop over that list with a fresh TestDesk per round and find the
// widgets by object name, so a renamed widget or a changed order has to be followed there.
struct Tick
{
    QString name;
    QString section;
};

// Position matters in fields: the first entry is the date, and the second must be the first
// amount, since the test expects the cursor there and types a number into it.
struct Party
{
    QString name;
    std::function<std::unique_ptr<PaymentForm>(TDm &)> open;
    QStringList fields; // in the order of the form
    QList<Tick> ticks;
};

const QList<Party> &parties()
{
    // Built on the first call and kept, so the returned reference stays valid for both tests.
    static const QList<Party> all{
        {u"payment on account"_s,
         [](TDm &dm) {
             auto pay = std::make_unique<TFrmCustInpay>(dm);
             TCustInfo member;
             member.CustNo = 1;
             pay->setCustInfo(member);
             return std::unique_ptr<PaymentForm>(std::move(pay));
         },
         {u"dtInDate"_s, u"edtCard"_s, u"edtCash"_s, u"edtEtc"_s, u"edtUsePoint"_s, u"edtMemo"_s},
         {{u"chkPrintReceipt"_s, u"PrnRecipt"_s},
          {u"chkPointAdd"_s, u"POINTADD"_s},
          {u"chkCloseParent"_s, u"PARENTSCLOSE"_s}}},
        {u"supplier payment"_s,
         [](TDm &dm) {
             auto pay = std::make_unique<TFrmCompanyOutpay>(dm);
             pay->setNew(1);
             return std::unique_ptr<PaymentForm>(std::move(pay));
         },
         {u"dtBuyDate"_s, u"edtOutPay"_s, u"edtMemo"_s},
         {{u"chkCloseParent"_s, u"PARENTBCLOSE"_s}}},
    };
    return all;
}

} // namespace

class PaymentFormTest : public QObject
{
    Q_OBJECT

private slots:
    void enterAndUpWalkTheFieldsOfTheForm();
    void ticksAreKeptInTheirPartysSections();
};

void PaymentFormTest::enterAndUpWalkTheFieldsOfTheForm()
{
    for (const Party &party : parties()) {
        qInfo() << party.name;
        TestDesk desk;
        QVERIFY(desk.dm);
        // Declared after desk, so the form is destroyed before the data module it works on.
        std::unique_ptr<PaymentForm> pay = party.open(*desk.dm);
        pay->show();
        QVERIFY(QTest::qWaitForWindowActive(pay.get()));
        // The cursor starts on the first amount.
        auto *first = child<QLineEdit>(pay.get(), party.fields.at(1));
        QTRY_VERIFY(first->hasFocus());
        setText(pay.get(), party.fields.at(1), u"1234.5"_s);

        child<QWidget>(pay.get(), party.fields.first())->setFocus();
        // Odd steps press Return and even ones Down, so both keys are tried on either screen: the
        // supplier payment, with three fields, gets one of each.
        for (qsizetype i = 1; i < party.fields.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Down);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), party.fields.at(i));
        }
        // Leaving the field has rounded 1234.5 to a whole amount and added the separator.
        QCOMPARE(first->text(), u"1,235"_s);
        // The cursor is on the last field by now, so the way back begins one before it.
        for (qsizetype i = party.fields.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), party.fields.at(i));
        }
        QVERIFY(desk.asker.messages.empty());
    }
}

void PaymentFormTest::ticksAreKeptInTheirPartysSections()
{
    for (const Party &party : parties()) {
        // Both values are tried, so a screen that ignored the file and used a fixed default would
        // fail in one of the rounds.
        for (const bool stored : {false, true}) {
            qInfo() << party.name << stored;
            TestDesk desk;
            QVERIFY(desk.dm);
            const QString ini = desk.dm->paths().iniFile();
            {
                // The file has to be saved before the form is shown, because that is when the
                // ticks are read.
                IniFile file = IniFile::fromFile(ini);
                for (const Tick &t : party.ticks)
                    file.writeBool(t.section, u"ENABLED"_s, stored);
                file.save(ini);
            }
            std::unique_ptr<PaymentForm> pay = party.open(*desk.dm);
            QSignalSpy finished(pay.get(), &EmbeddedSale::finished);
            pay->show();
            for (const Tick &t : party.ticks) {
                auto *box = child<QCheckBox>(pay.get(), t.name);
                QCOMPARE(box->isChecked(), stored);
                box->setChecked(!stored);
            }
            click(pay.get(), u"btnCancel"_s);
            // The second click must have no effect: exactly one finished signal is expected.
            click(pay.get(), u"btnCancel"_s);
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.at(0).at(0).value<SaleFinish>(), SaleFinish::Cancelled);
            // The old value is passed as the default, so a key missing from the file reads as
            // unchanged and fails the check.
            for (const Tick &t : party.ticks)
                QCOMPARE(IniFile::fromFile(ini).readBool(t.section, u"ENABLED"_s, stored), !stored);
        }
    }
}

QTEST_MAIN(PaymentFormTest)
#include "test_payment_form.moc"
