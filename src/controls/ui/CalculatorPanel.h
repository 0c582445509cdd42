#pragma once

#include "controls/Calculator.h"
#include "store/Money.h"

#include <QWidget>

class QLineEdit;

// The desk calculator of the sale screen: a read-only display over a grid of
// keys (the digits, the four operations, "=", "C", "←", and "백", "천", "만",
// "잔금"). While the panel has the focus the keyboard works it as well:
// digits, the point, + - * /, Enter or = , Backspace, and Escape for C.
// The owner hands over the sale total for "잔금" with setSaleTotal().
class CalculatorPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CalculatorPanel(QWidget *parent = nullptr);

    void setSaleTotal(Money total);
    QString displayText() const;
    Money value() const;
    void clear();

    // Works a key as its button does.
    void press(Calculator::Key key);

signals:
    void valueChanged(Money value);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showDisplay();

    Calculator m_calculator;
    QLineEdit *m_display;
};
