#pragma once

#include <QString>

// Every message box and Yes/No question goes through an Asker. The screens
// install one that shows real message boxes; tests install one that records
// the title and text and answers from a script.
class Asker
{
public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~Asker() = default;

    // A message with an OK button.
    virtual void tell(Icon icon, const QString &title, const QString &text) = 0;
    // The same with a detail the operator opens only when asked for it (the
    // technical text behind an unexpected error). An asker that has no
    // place for it shows the message alone.
    virtual void tellWithDetail(Icon icon, const QString &title, const QString &text, const QString &detail)
    {
        (void)detail;
        tell(icon, title, text);
    }
    // A Yes/No question; true for Yes. Enter answers Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    // A Yes/No question whose Yes deletes or gives something up (a delete, a
    // shortfall paid in advance): Enter answers No, so that a key pressed
    // by habit destroys nothing.
    virtual bool confirmLoss(const QString &title, const QString &text) { return askYesNo(title, text); }
    // An input box with one line of text; false when cancelled. text holds the
    // proposed value on entry and the typed one on return.
    virtual bool askText(const QString &title, const QString &prompt, QString &text) = 0;

    void information(const QString &title, const QString &text) { tell(Icon::Information, title, text); }
    void warning(const QString &title, const QString &text) { tell(Icon::Warning, title, text); }
    void error(const QString &title, const QString &text) { tell(Icon::Error, title, text); }
};
