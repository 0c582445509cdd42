#pragma once
// The base of every child window: a screen that the main window shows in a
// sub-window of its child-window area, or on its own (tests, a window opened
// without the area). It finds the frame it shows in, closes it, and keeps the
// frame's size and position in a section of pomispt.ini: restored the first
// time the window shows, stored when it closes after it showed.
//
//   TFrmJuso::TFrmJuso(TDm &dm, QWidget *parent)
//       : ChildWindow(parent), m_dm(dm)
//   {
//       keepPlacement(dm.paths().iniFile(), u"FrmJuso"_s);
//       connect(btnClose, &QPushButton::clicked, this, &TFrmJuso::closeWindow);
//   }
//
// A window that keeps only its size, or places itself otherwise, overrides
// restorePlacement / savePlacement; one that does more on its first show
// overrides firstShown. A closeEvent of its own that refuses the close returns
// before calling ChildWindow::closeEvent, so that nothing is stored.
#include <QString>
#include <QWidget>

class ChildWindow : public QWidget
{
    Q_OBJECT

public:
    enum class FirstPlace {
        AsKept,          // where the kept placement says, else where the area puts it
        TopLeftThenKept, // at the top left of the area unless a placement is kept
    };

    explicit ChildWindow(QWidget *parent = nullptr);

    // The frame the window shows in: its sub-window, or the window itself.
    QWidget *frameWidget();
    // Closes the frame, and the window with it.
    void closeWindow();

protected:
    // Where the placement is kept: restoreChildPlacement / saveChildPlacement
    // with this file and section. Without it nothing is restored or stored.
    void keepPlacement(const QString &iniFile, const QString &section, FirstPlace first = FirstPlace::AsKept);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Puts the frame where it was, the first time the window shows.
    virtual void restorePlacement(QWidget *frame);
    // Stores where the frame is, when the window closes after it showed.
    virtual void savePlacement(QWidget *frame);
    // What the window does once, after its first placement.
    virtual void firstShown() {}

    // Whether the window has shown (and so been placed) at least once.
    bool placed() const { return m_placed; }

private:
    QString m_iniFile;
    QString m_section;
    FirstPlace m_first = FirstPlace::AsKept;
    bool m_placed = false;
    bool m_shownSinceSave = false;
};
