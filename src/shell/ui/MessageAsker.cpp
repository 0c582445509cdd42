#include "shell/ui/MessageAsker.h"

#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace {

// Messages are written with "\r\n" or "\r" as line breaks; Qt wants "\n".
QString lines(QString text)
{
    // The pair must go first; otherwise "a\r\nb" would become "a\n\nb", with an empty line
    // between.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

void MessageAsker::clearTheWay()
{
    if (auto clear = std::exchange(m_clearTheWay, nullptr))
        clear();
}

void MessageAsker::tell(Icon icon, const QString &title, const QString &text)
{
    tellWithDetail(icon, title, text, QString());
}

void MessageAsker::tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail)
{
    clearTheWay();
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    QMessageBox box(boxIcon, title, lines(text), QMessageBox::Ok, m_parent);
    if (!detail.isEmpty())
        box.setDetailedText(lines(detail));
    box.exec();
}

bool MessageAsker::askYesNo(const QString &title, const QString &text)
{
    clearTheWay();
    QMessageBox box(QMessageBox::Question, title, lines(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool MessageAsker::confirmLoss(const QString &title, const QString &text)
{
    clearTheWay();
    QMessageBox box(QMessageBox::Question, title, lines(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool MessageAsker::askText(const QString &title, const QString &prompt, QString &text)
{
    clearTheWay();
    bool ok = false;
    const QString typed = QInputDialog::getText(m_parent, title, lines(prompt), QLineEdit::Normal, text, &ok);
    if (ok)
        text = typed;
    return ok;
}
