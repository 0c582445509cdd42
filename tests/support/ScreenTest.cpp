/*
 * Finds a screen's widgets by object name and acts on them directly, without needing the focus.
 * Most helpers go through edit() or child(), so a wrong name ends the program there instead of
 * returning null.
 */
#include "support/ScreenTest.h"

#include "controls/ui/DataGrid.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

QLineEdit *edit(QObject *screen, const QString &name)
{
    return child<QLineEdit>(screen, name);
}

QString text(QObject *screen, const QString &field)
{
    return edit(screen, field)->text();
}

void click(QObject *screen, const QString &button)
{
    child<QPushButton>(screen, button)->click();
}

void setText(QObject *screen, const QString &field, const QString &text)
{
    edit(screen, field)->setText(text);
}

void enter(QObject *screen, const QString &field, const QString &text)
{
    QLineEdit *line = edit(screen, field);
    // setText() does not emit textEdited; the key press then sets off what Return does in the
    // field.
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
}

void typeText(QWidget *field, const QString &text)
{
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(field, &typed);
}

bool selectRow(DataGrid *grid, const QString &field, const QString &text)
{
    for (int i = 0; i < grid->rowCount(); ++i) {
        if (grid->value(i, field).toString() == text) {
            grid->setCurrentRow(i);
            // Reads the row back, so a grid that did not take the change gives false.
            return grid->currentRow() == i;
        }
    }
    return false;
}
