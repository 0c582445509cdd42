// The payment buttons every sale screen shows (PayButtons) with the split
// panel they open, on a bare screen: what the four buttons are and in which
// Tab order, which kind each whole-amount button pays, and that "복합" opens
// the panel only when there is something to pay, with the member's points
// and the four buttons disabled until its "취소" shuts it again.

#include "goods/ui/PayButtons.h"
#include "goods/ui/SplitPaymentPanel.h"
#include "members/PointRule.h"
#include "support/ScreenTest.h"
#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kButtons{u"btnCash"_s, u"btnCard"_s, u"btnEtc"_s, u"btnSplit"_s};

// A screen with the buttons and its split panel, as a sale screen makes them.
struct Screen
{
    explicit Screen(bool somethingToPay)
    {
        buttons = new PayButtons(&widget);
        split = new SplitPaymentPanel(asker, &widget);
        buttons->setSplitPanel(
            split, [somethingToPay] { return somethingToPay; }, [] { return Money::fromUnits(3'000); });
        auto *layout = new QVBoxLayout(&widget);
        layout->addLayout(buttons->row());
        layout->addWidget(split);
        widget.show();
    }

    bool buttonsEnabled()
    {
        return std::all_of(kButtons.cbegin(), kButtons.cend(),
                           [this](const QString &name) { return child<QPushButton>(&widget, name)->isEnabled(); });
    }

    RecordingAsker asker;
    QWidget widget;
    PayButtons *buttons;
    SplitPaymentPanel *split;
};

} // namespace

class PayButtonsTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonsAreTheScreensInTheirOrder();
    void wholeAmountButtonsPayTheirKind_data();
    void wholeAmountButtonsPayTheirKind();
    void splitOpensOnlyWithSomethingToPay();
};

void PayButtonsTest::buttonsAreTheScreensInTheirOrder()
{
    Screen s(true);
    const QStringList captions{u"현금"_s, u"카드"_s, u"기타"_s, u"복합"_s};
    QWidget *previous = nullptr;
    for (qsizetype i = 0; i < kButtons.size(); ++i) {
        auto *b = child<QPushButton>(&s.widget, kButtons.at(i));
        QCOMPARE(b->parentWidget(), &s.widget);
        QCOMPARE(b->text(), captions.at(i));
        QVERIFY(!b->autoDefault());
        if (previous)
            QCOMPARE(previous->nextInFocusChain(), b);
        previous = b;
    }
}

void PayButtonsTest::wholeAmountButtonsPayTheirKind_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::newRow("cash") << u"btnCash"_s << int(PayKind::Cash);
    QTest::newRow("card") << u"btnCard"_s << int(PayKind::Card);
    QTest::newRow("other") << u"btnEtc"_s << int(PayKind::Etc);
}

void PayButtonsTest::wholeAmountButtonsPayTheirKind()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    Screen s(true);
    QSignalSpy paid(s.buttons, &PayButtons::payWholeClicked);
    click(&s.widget, button);
    QCOMPARE(paid.size(), 1);
    QCOMPARE(int(paid.at(0).at(0).value<PayKind>()), kind);
    QVERIFY(s.split->isHidden());
}

void PayButtonsTest::splitOpensOnlyWithSomethingToPay()
{
    {
        Screen nothing(false);
        click(&nothing.widget, u"btnSplit"_s);
        QVERIFY(nothing.split->isHidden());
        QVERIFY(nothing.buttonsEnabled());
    }
    Screen s(true);
    QSignalSpy paid(s.buttons, &PayButtons::payWholeClicked);
    click(&s.widget, u"btnSplit"_s);
    QVERIFY(s.split->isVisible());
    QCOMPARE(child<QLabel>(s.split, u"lblPointBalance"_s)->text(), pointBalanceText(Money::fromUnits(3'000)));
    QVERIFY(!s.buttonsEnabled());
    QCOMPARE(paid.size(), 0);
    QSignalSpy cancelled(s.buttons, &PayButtons::splitCancelled);
    click(s.split, u"btnSplitCancel"_s);
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(s.split->isHidden());
    QVERIFY(s.buttonsEnabled());
}

QTEST_MAIN(PayButtonsTest)
#include "test_pay_buttons.moc"
