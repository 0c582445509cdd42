/*
 * Turns a menu action into an icon by looking up a drawing's name, loading that SVG from the
 * resources and painting it at four fixed sizes. An action without a name and a drawing that
 * cannot be loaded both end in a null icon, so callers need no separate error path.
 */
#include "shell/ui/SideMenuIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace {

QString iconFile(MenuAction action)
{
    static const QHash<MenuAction, QString> files{
        {MenuAction::DayBoard, u"dayboard"_s},
        {MenuAction::Relogin, u"relogin"_s},
        {MenuAction::CloseMain, u"close"_s},
        {MenuAction::Backup, u"backup"_s},
        {MenuAction::FindMember, u"find"_s},
        {MenuAction::NewMember, u"newmember"_s},
        {MenuAction::MemberList, u"memberlist"_s},
        {MenuAction::NonMemberSale, u"sale"_s},
        {MenuAction::LockerRoom, u"locker"_s},
        {MenuAction::TimeSheet, u"timesheet"_s},
        {MenuAction::Schedule, u"schedule"_s},
        {MenuAction::CashBook, u"cashbook"_s},
        {MenuAction::ProgramReport, u"programreport"_s},
        {MenuAction::LockerReport, u"lockerreport"_s},
        {MenuAction::GoodsReport, u"goodsreport"_s},
        {MenuAction::SalesReport, u"salesreport"_s},
        {MenuAction::StockView, u"stock"_s},
    };
    // A missing action gives an empty name, which must not reach the path: DayBoard becomes
    // ":/sidemenu/dayboard.svg", an unlisted action an empty string.
    const QString name = files.value(action);
    return name.isEmpty() ? QString() : u":/sidemenu/"_s + name + u".svg"_s;
}

} // namespace

QIcon sideMenuIcon(MenuAction action)
{
    const QString file = iconFile(action);
    if (file.isEmpty())
        return {};
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    // Drawn here rather than through the image plugins, so that the pictures
    // never depend on which plugins an installation carries.
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it is cleared before the drawing goes over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter has to let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
