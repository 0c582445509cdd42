#pragma once

// In place of the main window for a screen test: counts the "back to the
// search box" messages a child window posts when it goes. Posted events arrive
// after QCoreApplication::sendPostedEvents(&standIn).

#include "controls/ui/MainMessage.h"

#include <QEvent>
#include <QObject>

class MainWindowStandIn : public QObject
{
public:
    int focusSearch = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == MainMessageEvent::kType
            && static_cast<MainMessageEvent *>(e)->action() == MainMessageEvent::FocusSearch)
            ++focusSearch;
        return QObject::event(e);
    }
};
