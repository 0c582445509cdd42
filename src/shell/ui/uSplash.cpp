/*
 * Puts up the start-up picture, drawing a plain one when the image cannot be loaded, and hands the
 * splash screen to the caller, who owns it.
 */
#include "shell/ui/uSplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

using namespace Qt::StringLiterals;

std::unique_ptr<QSplashScreen> showSplash(const QString &programFolder)
{
    QPixmap picture(QDir(programFolder).filePath(u"image/splash.png"_s));
    if (picture.isNull()) {
        picture = QPixmap(480, 260);
        picture.fill(QColor(0x1d, 0x4e, 0x89));
        QPainter p(&picture);
        p.setPen(Qt::white);
        QFont title = p.font();
        title.setPointSize(22);
        title.setBold(true);
        p.setFont(title);
        // The shifted rectangles centre the title at about y = 110 and the line below at 170.
        p.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, u"포미 고객관리 스포츠"_s);
        QFont small = p.font();
        small.setPointSize(11);
        small.setBold(false);
        p.setFont(small);
        p.drawText(picture.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter, u"시작하는 중..."_s);
    }
    auto splash = std::make_unique<QSplashScreen>(picture, Qt::WindowStaysOnTopHint);
    splash->show();
    // Lets the splash paint now, before the event loop is running.
    QApplication::processEvents();
    return splash;
}
