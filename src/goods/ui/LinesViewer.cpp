/*
 * Builds a dialog around one grid whose columns the caller passes; the rows are put in from
 * outside through grid().
 */
#include "goods/ui/LinesViewer.h"

#include "controls/ui/DataGrid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LinesViewer::LinesViewer(const QString &title, const QList<GridColumn> &columns, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // 230 / 255 is about 0.9, so roughly a tenth of what lies behind shows through.
    setWindowOpacity(230.0 / 255.0);
    resize(560, 300);

    grdLines = new DataGrid(this);
    grdLines->setObjectName(u"grdLines"_s);
    grdLines->setColumns(columns);
    auto *btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdLines, 1);
    layout->addLayout(buttons);

    // With a parent, the window opens on the monitor the parent is on. The resize() above has to
    // come first, since the centring moves the rectangle geometry() gives.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect r = geometry();
        r.moveCenter(screen->availableGeometry().center());
        setGeometry(r);
    }
}
