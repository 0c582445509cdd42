#pragma once

// A form's fields take no more characters than their columns hold: every
// editable line edit named after a column gets that column's width as its
// maximum length (store/TextWidths.h reads the widths from the schema).

#include <QHash>
#include <QString>

class QWidget;

void limitFieldsToColumns(QWidget *form, const QHash<QString, int> &widths);
