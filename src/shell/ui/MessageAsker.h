#pragma once

#include "store/Asker.h"

#include <functional>

class QWidget;

// The Asker of the running program: real message boxes.
class MessageAsker final : public Asker
{
public:
    explicit MessageAsker(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    // Runs once, before the first message or question shows: the start-up
    // takes its splash away there, which would otherwise stay on top of it
    // and leave the operator before a program that looks frozen.
    void setBeforeFirstMessage(std::function<void()> clearTheWay) { m_clearTheWay = std::move(clearTheWay); }

    void tell(Icon icon, const QString &title, const QString &text) override;
    void tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail) override;
    bool askYesNo(const QString &title, const QString &text) override;
    bool confirmLoss(const QString &title, const QString &text) override;
    bool askText(const QString &title, const QString &prompt, QString &text) override;

private:
    void clearTheWay();

    QWidget *m_parent;
    std::function<void()> m_clearTheWay;
};
