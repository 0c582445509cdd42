#pragma once

#include <QCoreApplication>
#include <QEvent>

// The message screens post to the main window: action 1 puts the cursor into
// the search box and clears it, 2 opens the news window, 3 opens the member
// screen of the member id in param.
class MainMessageEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 103); // message 1127

    enum Action { FocusSearch = 1, OpenNews = 2, ViewMember = 3 };

    MainMessageEvent(int action, int param) : QEvent(kType), m_action(action), m_param(param) {}
    int action() const { return m_action; }
    int param() const { return m_param; }

private:
    int m_action;
    int m_param;
};

inline void postMainMessage(QObject *mainWindow, int action, int param = 0)
{
    if (mainWindow)
        QCoreApplication::postEvent(mainWindow, new MainMessageEvent(action, param));
}
