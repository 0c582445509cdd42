#include "controls/ui/ChildPlacement.h"

#include "store/AppSettings.h"
#include "store/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>

using namespace Qt::StringLiterals;

void restoreChildPlacement(QWidget *frame, const QString &iniFile, const QString &section)
{
    const auto placement = WindowPlacement::read(IniFile::fromFile(iniFile), section);
    if (!placement)
        return;
    if (placement->maximized) {
        frame->showMaximized();
        return;
    }
    // A frame that is maximised already (the child-window area shows each
    // child maximised in its tab) keeps filling its area: a rectangle set on
    // it would move it and cut it off while it still counts as maximised.
    if (frame->isMaximized())
        return;
    QRect desktop;
    if (frame->parentWidget())
        desktop = frame->parentWidget()->rect();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->availableGeometry();
    frame->setGeometry(desktop.isEmpty() ? placement->rect : fitIntoDesktop(placement->rect, desktop));
}

void saveChildPlacement(const QWidget *frame, const QString &iniFile, const QString &section)
{
    WindowPlacement placement;
    placement.maximized = frame->isMaximized();
    placement.rect = placement.maximized ? frame->normalGeometry() : frame->geometry();
    if (!placement.rect.isValid())
        return;
    IniFile ini = IniFile::fromFile(iniFile);
    placement.write(ini, section);
    ini.save(iniFile);
}

void saveChildSize(const QWidget *frame, const QString &iniFile, const QString &section)
{
    IniFile ini = IniFile::fromFile(iniFile);
    const QSize size = frame->size();
    ini.writeInteger(section, u"WIDTH"_s, size.width());
    ini.writeInteger(section, u"HEIGHT"_s, size.height());
    ini.save(iniFile);
}
