/*
 * Caps typing in a form's line edits by matching object names to widths; read-only or unlisted
 * edits stay unlimited.
 */
#include "controls/ui/FieldWidths.h"

#include <QLineEdit>
#include <QWidget>

void limitFieldsToColumns(QWidget *form, const QHash<QString, int> &widths)
{
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        const auto width = widths.constFind(edit->objectName());
        if (width != widths.constEnd() && !edit->isReadOnly())
            edit->setMaxLength(*width);
    }
}
