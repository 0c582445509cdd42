#pragma once

// A desk program with the main window's navigator, for a screen test that
// opens its screens the way the operator does: a fresh standalone database,
// a recording asker, a fixed clock, the data module logged in at a level,
// and an owner window holding the MDI area the navigator opens child windows
// in. The test wires the screens it needs into `nav` and shows `owner`:
//
//   m_desk = std::make_unique<NavigatorDesk>(NavigatorDesk::Options{.level = 1});
//   QVERIFY(m_desk->dm);
//   wireMemberScreens(*m_desk->nav, *m_desk->dm, m_desk->owner.get());
//   m_desk->owner->show();

#include "support/TestSupport.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QMdiArea;
class TDm;
class TMyMenu;

struct NavigatorDesk
{
    struct Options
    {
        int level = 1;
        QString userName = QStringLiteral("desk"); // empty: left as the data module has it
        QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
        QSize size = QSize(1200, 900);
        QString conf = QStringLiteral("[APP]\nTYPE=1\n"); // pomispt.conf
    };

    explicit NavigatorDesk(const Options &options);
    ~NavigatorDesk();
    NavigatorDesk(const NavigatorDesk &) = delete;
    NavigatorDesk &operator=(const NavigatorDesk &) = delete;

    DeskFolder folder;
    RecordingAsker asker;
    FixedClock clock;
    std::unique_ptr<TDm> dm; // null when the data module did not start; nothing below is made then
    std::unique_ptr<QWidget> owner;
    QMdiArea *mdi = nullptr; // owned by `owner`
    std::unique_ptr<TMyMenu> nav;
};
