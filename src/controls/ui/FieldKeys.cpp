/*
 * Walks the focus through a form by filtering key presses. setFields() puts one filter on the
 * fields and their inner line edits and notes in m_owner which field each watched widget stands
 * for. eventFilter() looks that field up in m_fields, picks its neighbour as the target and hands
 * it to enterField().
 */
#include "controls/ui/FieldKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void enterField(QWidget *field)
{
    // As Tab does: the whole content selected, so that what is typed replaces it.
    field->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *box = qobject_cast<QAbstractSpinBox *>(field))
        box->selectAll();
    else if (auto *list = qobject_cast<QComboBox *>(field); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

void FieldKeys::setFields(const QList<QWidget *> &fields, QWidget *afterLast)
{
    // The filter comes off the widgets of the earlier call through their stored pointers, so those
    // widgets must still exist here.
    for (auto it = m_owner.cbegin(); it != m_owner.cend(); ++it)
        it.key()->removeEventFilter(this);
    m_owner.clear();
    m_fields = fields;
    m_afterLast = afterLast;
    for (QWidget *field : fields) {
        m_owner.insert(field, field);
        field->installEventFilter(this);
        for (QLineEdit *inner : field->findChildren<QLineEdit *>()) {
            m_owner.insert(inner, field);
            inner->installEventFilter(this);
        }
    }
}

bool FieldKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    QWidget *field = m_owner.value(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!field || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const qsizetype index = m_fields.indexOf(field);
    const bool last = index + 1 >= m_fields.size();
    QWidget *target = nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        target = last ? m_afterLast : m_fields.at(index + 1);
        break;
    case Qt::Key_Down:
        // Down in the last field enters that field again; only Enter goes on to m_afterLast.
        target = last ? field : m_fields.at(index + 1);
        break;
    case Qt::Key_Up:
        target = index > 0 ? m_fields.at(index - 1) : field;
        break;
    default:
        return false;
    }
    if (target)
        enterField(target);
    // The key is consumed even without a target, so a plain arrow moves the focus and does not
    // step a spin box.
    return true;
}
