#pragma once
// The payment buttons of a sale screen: the whole amount in cash ("현금"), by
// card ("카드") or by other means ("기타"), and "복합", which opens the split
// payment (SplitPaymentPanel). While the split panel is open the four are
// disabled; its "취소" shuts it again and says so (splitCancelled), its
// "적용" is the screen's. The buttons are children of the screen, made where the screen
// makes this, so that they stand in its Tab order where it puts them.

#include "members/PointRule.h"
#include "store/Money.h"

#include <QObject>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;
class SplitPaymentPanel;

class PayButtons : public QObject
{
    Q_OBJECT

public:
    explicit PayButtons(QWidget *screen);

    // The panel "복합" opens. canSplit() false (nothing to pay yet) leaves it
    // shut; pointBalance() is the member's points the panel shows and asks against.
    void setSplitPanel(SplitPaymentPanel *panel, std::function<bool()> canSplit,
                       std::function<Money()> pointBalance);
    // A row with the four buttons and a stretch after them, for the screen's layout.
    QHBoxLayout *row() const;

signals:
    void payWholeClicked(PayKind kind);
    // The split panel was shut with its "취소"; the screen puts the cursor back.
    void splitCancelled();

private:
    void openSplit();
    void setSplitOpen(bool open);

    SplitPaymentPanel *m_split = nullptr;
    std::function<bool()> m_canSplit;
    std::function<Money()> m_pointBalance;
    QPushButton *btnCash;
    QPushButton *btnCard;
    QPushButton *btnEtc;
    QPushButton *btnSplit;
};
