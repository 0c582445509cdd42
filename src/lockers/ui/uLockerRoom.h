#pragma once

// The locker room ("사물함 관리"): one button per locker kind still offered,
// and the lockers of the chosen kind as a board of 20 × 10 cells, a page of
// 200 at a time, each cell with the locker's number and, for a rented one,
// the member and the period. Overdue rentals stand out in their own colour.
// A double click opens the rental dialog for that locker. A child window of
// the main window that exists once; closing it ends the member preset.

#include "controls/ui/ChildWindow.h"
#include "lockers/Lockers.h"
#include "lockers/ui/uLockerInput.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class TDm;

class TFrmLockerRoom : public ChildWindow
{
    Q_OBJECT

public:
    // Shows the rental dialog modally and gives its result; exec() when empty.
    using RentalRunner = std::function<int(TFrmLockerInput &)>;

    static constexpr int kColumns = 20;
    static constexpr int kRows = 10;
    static constexpr int kPageSize = kColumns * kRows;

    // `info` is the record shared with the rental dialog and the member
    // account screen; it outlives the room.
    TFrmLockerRoom(TDm &dm, TLockerInfo &info, QWidget *parent = nullptr);
    ~TFrmLockerRoom() override;

    void setRentalRunner(RentalRunner run) { m_runRental = std::move(run); }
    // The member search of the rental dialogs opened from the room.
    void setMemberFinder(TFrmLockerInput::MemberFinder find) { m_findMember = std::move(find); }

    QTableWidget *board() const { return grdLocker; }
    // Where locker number n sits on its page.
    static int rowOf(int number) { return (number - 1) % kPageSize / kColumns; }
    static int columnOf(int number) { return (number - 1) % kPageSize % kColumns; }

    // The colour of a cell whose rental ended before today.
    static QColor overdueColour() { return QColor(255, 199, 199); }
    // The colour of any other rented locker.
    static QColor rentedColour() { return QColor(255, 246, 214); }

public slots:
    // A kind's button: makes the kind current and shows its first page.
    void chooseKind(int code);
    void btnPrevClick();
    void btnNextClick();
    // Double click on a cell: the rental dialog of its locker.
    void openLocker(int row, int column);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readKinds();
    void loadPage();
    void showPaging();
    void fitCells();

    TDm &m_dm;
    TLockerInfo &m_info;
    RentalRunner m_runRental;
    TFrmLockerInput::MemberFinder m_findMember;
    QList<QPushButton *> m_kindButtons; // each with its kind in the property "lockerCode"
    QPushButton *m_chosen = nullptr;

    QWidget *pnlBoard;
    QTableWidget *grdLocker;
    QLabel *lblKind;
    QPushButton *btnPrev;
    QPushButton *btnNext;
    QWidget *pnlKinds;
};
