/*
 * Puts a keypad and a read-only display around a Calculator, which does the arithmetic. Button
 * clicks and key presses both end in press(), which passes the key on, refreshes the display and
 * reports a changed value. The panel itself holds the keyboard focus, never the display or the
 * buttons, so one key handler serves the whole panel. keyFor() decides which keys belong to the
 * calculator, both when shortcuts are claimed and when keys are worked.
 */
#include "controls/ui/CalculatorPanel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Key = Calculator::Key;

// A key's button: its object name and its cell in the grid.
struct KeyButton
{
    Key key;
    const char16_t *name;
    // Spans count grid cells: "=" at row 3 with a row span of 2 covers rows 3 and 4.
    int row, column, rowSpan = 1, columnSpan = 1;
};

// C  ←  ÷  ×  백
// 7  8  9  -  천
// 4  5  6  +  만
// 1  2  3  =  잔금
// 0     .
const KeyButton kButtons[] = {
    {Key::Clear, u"btnCalcClear", 0, 0},
    {Key::Backspace, u"btnCalcBack", 0, 1},
    {Key::Divide, u"btnCalcDivide", 0, 2},
    {Key::Times, u"btnCalcTimes", 0, 3},
    {Key::Hundred, u"btnCalcHundred", 0, 4},
    {Key::Digit7, u"btnCalc7", 1, 0},
    {Key::Digit8, u"btnCalc8", 1, 1},
    {Key::Digit9, u"btnCalc9", 1, 2},
    {Key::Minus, u"btnCalcMinus", 1, 3},
    {Key::Thousand, u"btnCalcThousand", 1, 4},
    {Key::Digit4, u"btnCalc4", 2, 0},
    {Key::Digit5, u"btnCalc5", 2, 1},
    {Key::Digit6, u"btnCalc6", 2, 2},
    {Key::Plus, u"btnCalcPlus", 2, 3},
    {Key::TenThousand, u"btnCalcTenThousand", 2, 4},
    {Key::Digit1, u"btnCalc1", 3, 0},
    {Key::Digit2, u"btnCalc2", 3, 1},
    {Key::Digit3, u"btnCalc3", 3, 2},
    {Key::Equals, u"btnCalcEquals", 3, 3, 2, 1},
    {Key::Balance, u"btnCalcBalance", 3, 4, 2, 1},
    {Key::Digit0, u"btnCalc0", 4, 0, 1, 2},
    {Key::Point, u"btnCalcPoint", 4, 2},
};

// The calculator key a key press means; none for anything held with Ctrl,
// Alt or Meta, which stays the window's.
std::optional<Key> keyFor(const QKeyEvent *e)
{
    // Shift is not in the mask, because on many keyboards + and * are typed with it.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const int k = e->key();
    // Qt numbers the digit keys consecutively, so Key_7 - Key_0 is 7.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return Calculator::digitKey(k - Qt::Key_0);
    switch (k) {
    case Qt::Key_Period: return Key::Point;
    case Qt::Key_Plus: return Key::Plus;
    case Qt::Key_Minus: return Key::Minus;
    case Qt::Key_Asterisk: return Key::Times;
    case Qt::Key_Slash: return Key::Divide;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal: return Key::Equals;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Escape: return Key::Clear;
    default: return std::nullopt;
    }
}

} // namespace

CalculatorPanel::CalculatorPanel(QWidget *parent)
    : QWidget(parent)
    , m_display(new QLineEdit(this))
{
    setFocusPolicy(Qt::StrongFocus);

    m_display->setObjectName(u"edtCalcDisplay"_s);
    m_display->setReadOnly(true);
    // Without this a click on the display would take the focus, and typed keys would go to the
    // line edit first.
    m_display->setFocusPolicy(Qt::NoFocus);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = m_display->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    m_display->setFont(big);

    auto *keys = new QGridLayout;
    keys->setSpacing(3);
    for (const KeyButton &b : kButtons) {
        auto *button = new QPushButton(Calculator::caption(b.key), this);
        button->setObjectName(QString::fromUtf16(b.name));
        // The panel keeps the focus, so the keyboard goes on working after a click.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(32);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // The buttons never take the focus, so a click has to give it to the panel explicitly. The
        // key is copied into the lambda, which outlives the loop.
        connect(button, &QPushButton::clicked, this, [this, key = b.key] {
            setFocus(Qt::OtherFocusReason);
            press(key);
        });
        keys->addWidget(button, b.row, b.column, b.rowSpan, b.columnSpan);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_display);
    // The keys get all the spare height; the display keeps its own.
    layout->addLayout(keys, 1);
    showDisplay();
}

void CalculatorPanel::setSaleTotal(Money total)
{
    // Only hands the total over: the display is not refreshed and no signal is sent.
    m_calculator.setSaleTotal(total);
}

QString CalculatorPanel::displayText() const
{
    return m_calculator.displayText();
}

Money CalculatorPanel::value() const
{
    return m_calculator.value();
}

void CalculatorPanel::clear()
{
    // Goes through press(), so the display follows and valueChanged() is sent if the value was not
    // already the cleared one.
    press(Key::Clear);
}

void CalculatorPanel::press(Calculator::Key key)
{
    // Taken before the key is worked, to tell whether it changed the value. The display is
    // refreshed for every key, and before the signal, so a slot sees text and value in step.
    const Money before = m_calculator.value();
    m_calculator.press(key);
    showDisplay();
    if (m_calculator.value() != before)
        emit valueChanged(m_calculator.value());
}

bool CalculatorPanel::event(QEvent *e)
{
    // The calculator's keys are its own while it has the focus, even where
    // the window uses them as shortcuts.
    if (e->type() == QEvent::ShortcutOverride && keyFor(static_cast<QKeyEvent *>(e))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent() then works, instead of triggering the window's shortcut.
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void CalculatorPanel::keyPressEvent(QKeyEvent *e)
{
    if (const auto key = keyFor(e)) {
        press(*key);
        e->accept();
        return;
    }
    // The base class leaves other keys unaccepted, so they travel on to the parent widget.
    QWidget::keyPressEvent(e);
}

void CalculatorPanel::showDisplay()
{
    m_display->setText(m_calculator.displayText());
}
