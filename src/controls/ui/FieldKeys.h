#pragma once

// The keys of the desk's forms: Enter and Down move the focus to the next
// field, Up to the one before; Enter in the last field moves on to the button
// that stores. Spin boxes and date fields hand their keys to an inner line
// edit, which is watched too. Keys with Ctrl or Alt are left alone. A field
// reached by the keys has its whole content selected.

#include <QHash>
#include <QList>
#include <QObject>

class QWidget;

// Moves the focus into a field as the keys do: its whole content selected
// (a line edit, a spin box or date field, an editable list), so that what the
// operator types replaces what it shows. A mouse click still places the cursor.
void enterField(QWidget *field);

class FieldKeys : public QObject
{
public:
    using QObject::QObject;

    // The fields in their order, and where Enter goes from the last one.
    void setFields(const QList<QWidget *> &fields, QWidget *afterLast);
    const QList<QWidget *> &fields() const { return m_fields; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> m_fields;
    QHash<QObject *, QWidget *> m_owner; // a watched widget and the field it belongs to
    QWidget *m_afterLast = nullptr;
};
