#pragma once
// The contract between the member account screen and the screens it shows in
// its own client area (program sale, pause and refund, goods sale, payment on
// account), and between a supplier's account and its purchase and payment
// screens. The account screen hides its top panel, fills the member context,
// loads the document when one is edited, and embeds the screen; the screen
// reports how it ended with finished() and is then closed and deleted by the
// account screen.
//
// What the sale screens share beside it: saleCaption() (their title over the
// screen), ReceiptHook (controls/ui/ReceiptHook.h: the receipt printer a
// screen is given) and PayButtons (goods/ui/PayButtons.h: the whole-amount
// buttons and the split payment).
#include <QWidget>

class QLabel;

enum class SaleFinish {
    Cancelled,       // nothing stored: show the top panel again
    Saved,           // stored: show the top panel again and re-read the member
    SavedCloseOwner, // stored, and the account screen closes as well
};

class EmbeddedSale : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows the screen inside its owner with the keyboard where the screen
    // put it when it first showed (the search box of a sale), so that what
    // the operator types or scans next reaches it; the screen itself takes
    // the focus when it chose no field.
    void showInOwner();

signals:
    void finished(SaleFinish how);

protected:
    // Once, when the screen is first shown, after the owner filled it in:
    // where a screen reads its options and lists and puts the cursor.
    virtual void firstShown() {}
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The screen's caption over its fields: bold, two fifths larger than the
// screen's font.
QLabel *saleCaption(const QString &text, QWidget *parent);
