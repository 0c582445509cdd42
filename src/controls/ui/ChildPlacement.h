#pragma once
// Size and position of a child window's frame, kept in a section of
// pomispt.ini: restored the first time the window shows, stored when it closes.
#include <QString>

class QWidget;

// Maximises the frame, or places it at the stored rectangle fitted into its
// parent (or into the screen for a top-level frame). Nothing is stored, or the
// frame is maximised already: nothing changes.
void restoreChildPlacement(QWidget *frame, const QString &iniFile, const QString &section);

// Stores the frame's normal rectangle and whether it is maximised.
void saveChildPlacement(const QWidget *frame, const QString &iniFile, const QString &section);

// Stores only the frame's size, as WIDTH and HEIGHT of the section (the
// windows that open at the top left in the size kept).
void saveChildSize(const QWidget *frame, const QString &iniFile, const QString &section);
