#pragma once

#include "store/Asker.h"

class QWidget;

// The Asker of the running program: real message boxes.
class MessageAsker final : public Asker
{
public:
    explicit MessageAsker(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void tell(Icon icon, const QString &title, const QString &text) override;
    void tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail) override;
    bool askYesNo(const QString &title, const QString &text) override;
    bool confirmLoss(const QString &title, const QString &text) override;
    bool askText(const QString &title, const QString &prompt, QString &text) override;

private:
    QWidget *m_parent;
};
