#pragma once

#include <QWidget>

class QLabel;

// A small notice that slides up at the bottom right of the screen, plays a
// sound and goes away by itself after a while. Several notices stack up.
class CallNotice : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 150;

    // Shows a new notice; soundFile may be empty or missing (then it is silent).
    static CallNotice *popUp(const QString &title, const QString &text, const QString &soundFile,
                             int visibleMilliseconds = 8000);
    static QList<CallNotice *> open();

    QString title() const;
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    CallNotice(const QString &title, const QString &text);

    QLabel *m_title;
    QLabel *m_text;
};
