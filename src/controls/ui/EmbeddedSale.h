#pragma once
// The contract between the member account screen and the screens it shows in
// its own client area (program sale, pause and refund, goods sale, payment on
// account). The account screen hides its top panel, fills the
// member context, loads the document when one is edited, and embeds the
// screen; the screen reports how it ended with finished() and is then closed
// and deleted by the account screen.
#include <QWidget>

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

signals:
    void finished(SaleFinish how);
};
