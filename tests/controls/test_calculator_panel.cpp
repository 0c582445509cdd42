// The calculator panel: its buttons, and the keyboard while it has the focus,
// even where the window uses the same keys as shortcuts.

#include "controls/ui/CalculatorPanel.h"
#include "support/ScreenTest.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// Works a CalculatorPanel through its buttons and through the keyboard, and compares the display,
// the value and the signals. The keyboard test puts the panel in a window whose actions claim
// Return, Escape and Plus, and counts how often those fire. It needs an active window, since keys
// and shortcuts depend on the focus.
class TestCalculatorPanel : public QObject
{
    Q_OBJECT

private slots:
    void buttonsWorkTheCalculator()
    {
        CalculatorPanel panel;
        panel.setSaleTotal(Money::fromUnits(32500));
        QSignalSpy changed(&panel, &CalculatorPanel::valueChanged);

        // 5 becomes 50,000 and then, less the sale total of 32,500, 17,500. Each of the three
        // clicks changes the value, hence three signals.
        for (const QString &b : {u"btnCalc5"_s, u"btnCalcTenThousand"_s, u"btnCalcBalance"_s})
            click(&panel, b);
        QCOMPARE(text(&panel, u"edtCalcDisplay"_s), u"17,500"_s);
        QCOMPARE(panel.value(), Money::fromUnits(17500));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.last().at(0).value<Money>(), Money::fromUnits(17500));

        // Every key has its button with its caption.
        const QStringList names{u"btnCalc0"_s, u"btnCalc9"_s, u"btnCalcPoint"_s, u"btnCalcPlus"_s,
                                u"btnCalcMinus"_s, u"btnCalcTimes"_s, u"btnCalcDivide"_s, u"btnCalcEquals"_s,
                                u"btnCalcClear"_s, u"btnCalcBack"_s, u"btnCalcHundred"_s, u"btnCalcThousand"_s};
        const QStringList captions{u"0"_s, u"9"_s, u"."_s, u"+"_s, u"-"_s, u"×"_s, u"÷"_s, u"="_s,
                                   u"C"_s, u"←"_s, u"백"_s, u"천"_s};
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(child<QPushButton>(&panel, names[i])->text(), captions[i]);

        panel.clear();
        QCOMPARE(panel.displayText(), u"0"_s);
        QCOMPARE(text(&panel, u"edtCalcDisplay"_s), u"0"_s);
    }

    // While the panel has the focus it must take the keys first; with the focus in the plain field
    // the same Return fires the window's action.
    void keyboardWorksTheCalculatorBeforeTheWindowsShortcuts()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        auto *panel = new CalculatorPanel(&window);
        layout->addWidget(field);
        layout->addWidget(panel);
        int shortcutsFired = 0;
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Escape),
                                         QKeySequence(Qt::Key_Plus)}) {
            auto *action = new QAction(&window);
            action->setShortcut(keys);
            window.addAction(action);
            connect(action, &QAction::triggered, &window, [&] { ++shortcutsFired; });
        }
        window.show();
        window.activateWindow();
        // Focus is only given in an active window, so setFocus() has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        panel->setFocus();
        QVERIFY(panel->hasFocus());

        // Works from left to right: 12 + 3 is 15, times 4 is 60, not 24. The plus is also one of
        // the window's shortcuts.
        QTest::keyClicks(panel, u"12+3*4"_s);
        QTest::keyClick(panel, Qt::Key_Return);
        QCOMPARE(panel->displayText(), u"60"_s);
        // Typing after a result starts a new number, so no clearing is needed between the sums.
        QTest::keyClicks(panel, u"7.25/5"_s);
        QTest::keyClick(panel, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(panel->displayText(), u"1.45"_s);
        QTest::keyClicks(panel, u"123"_s);
        QTest::keyClick(panel, Qt::Key_Backspace);
        QCOMPARE(panel->displayText(), u"12"_s);
        QTest::keyClick(panel, Qt::Key_Escape);
        QCOMPARE(panel->displayText(), u"0"_s);
        // Return, Plus and Escape have all been pressed by now, and none reached the window.
        QCOMPARE(shortcutsFired, 0);
        // A click on a key leaves the keyboard with the panel.
        field->setFocus();
        // The focus was moved away first, so the click itself has to bring it back.
        click(panel, u"btnCalc8"_s);
        QVERIFY(panel->hasFocus());

        // Elsewhere in the window the shortcuts are the window's.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(shortcutsFired, 1);
    }
};

QTEST_MAIN(TestCalculatorPanel)
#include "test_calculator_panel.moc"
