#pragma once

// The keys of the desk's forms: Enter and Down move the focus to the next
// field, Up to the one before; Enter in the last field moves on to the button
// that stores. Spin boxes and date fields hand their keys to an inner line
// edit, which is watched too. Keys with Ctrl or Alt are left alone.

#include <QHash>
#include <QList>
#include <QObject>

class QWidget;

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
