#pragma once

// Driving screens in Qt Test programs: finding their widgets by object name,
// pressing buttons and filling fields as the operator does.
//
// Text goes into a field with setText() or, where the field must see typing,
// as an input-method commit (typeText): QTest::keyClicks aborts on Hangul.

#include <QObject>
#include <QString>

class DataGrid;
class QLineEdit;
class QWidget;

// The child of that type and object name, or nullptr when there is none.
template <class W>
W *findNamed(QObject *parent, const QString &name)
{
    return parent->findChild<W *>(name);
}

// The child of that type and object name. A missing one stops the test
// program at once: a renamed widget must not pass as "nothing happened".
template <class W>
W *child(QObject *parent, const QString &name)
{
    W *w = findNamed<W>(parent, name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// The line edit of that name.
QLineEdit *edit(QObject *screen, const QString &name);
// The text of the line edit of that name.
QString text(QObject *screen, const QString &field);

// Presses the button as a click would; a disabled button does nothing.
void click(QObject *screen, const QString &button);
// Replaces the text of the line edit, as pasting it would.
void setText(QObject *screen, const QString &field, const QString &text);
// Puts the text into the line edit and presses Enter in it.
void enter(QObject *screen, const QString &field, const QString &text);
// Types the text at the widget's cursor as an input method commits it
// (Hangul included); the widget need not have the focus.
void typeText(QWidget *field, const QString &text);

// Makes the first row whose text in the column equals the text current;
// false when no row has it.
bool selectRow(DataGrid *grid, const QString &field, const QString &text);
