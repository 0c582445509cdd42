#include "controls/ui/ChildWindow.h"

#include "controls/ui/ChildPlacement.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QShowEvent>

ChildWindow::ChildWindow(QWidget *parent)
    : QWidget(parent)
{
}

QWidget *ChildWindow::frameWidget()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void ChildWindow::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void ChildWindow::keepPlacement(const QString &iniFile, const QString &section, FirstPlace first)
{
    m_iniFile = iniFile;
    m_section = section;
    m_first = first;
}

void ChildWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shownSinceSave = true;
    if (m_placed)
        return;
    m_placed = true;
    restorePlacement(frameWidget());
    firstShown();
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    // The frame closes its widget again after the widget closed it: the
    // placement is stored once, and never for a window that did not show (it
    // would put the default rectangle over the kept one).
    if (m_shownSinceSave) {
        m_shownSinceSave = false;
        savePlacement(frameWidget());
    }
    QWidget::closeEvent(event);
}

void ChildWindow::restorePlacement(QWidget *frame)
{
    if (m_section.isEmpty())
        return;
    if (m_first == FirstPlace::TopLeftThenKept && frame != this)
        frame->move(0, 0);
    restoreChildPlacement(frame, m_iniFile, m_section);
}

void ChildWindow::savePlacement(QWidget *frame)
{
    if (!m_section.isEmpty())
        saveChildPlacement(frame, m_iniFile, m_section);
}
