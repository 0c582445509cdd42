#pragma once
// The visit screen at the entrance: the member's name, photo and lockers, the
// program sales valid today with what each allows now, and the entry that
// records one use of every ticked program.
#include "devices/VisitRules.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class DataGrid;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class TDm;
class VisitReading;

class TFrmVisit : public QWidget
{
    Q_OBJECT

public:
    // Grid columns past the visible ones: the sale id, the program code id
    // and the last-use mark. The grid's columns() name their fields.
    enum Column { ColTick = 0, ColName, ColStart, ColEnd, ColUses, ColSalesId, ColProgCode, ColLastUse, ColCount };

    TFrmVisit(TDm &dm, QObject *mainWindow);
    ~TFrmVisit() override;

    // Fills the screen for the member; called once before it is shown.
    void ReadData(int CustId);

    // Opens the member's account screen (double click on the greeting).
    void setViewCustomer(std::function<void(int)> view) { m_viewCustomer = std::move(view); }
    // Plays a sound file without waiting; the default uses the audio output
    // and is silent without one.
    void setSoundPlayer(std::function<void(const QString &)> play) { m_playSound = std::move(play); }

    int custId() const { return fcustid; }
    bool lockerExpired() const { return m_lockerExpired; }
    DataGrid *grid() const { return AdvGrid; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void readPhoto(VisitReading &reading, int custId);
    void readMember(VisitReading &reading);
    void readLockers(VisitReading &reading);
    void readPrograms(VisitReading &reading);
    void playSound();
    QVariantList programRow(VisitReading &reading, const VisitProgram &program);
    void updateEntryButton();
    void btnOkClick();
    void tmrEntryTimer();
    void saveSettings() const;
    bool anyTicked() const;

    TDm &m_dm;
    QPointer<QObject> m_mainWindow;
    std::function<void(int)> m_viewCustomer;
    std::function<void(const QString &)> m_playSound;

    bool isSoundPlay = false;
    int ViewTime = 2;
    int fcustid = 0;
    int fLeft = 300;
    int ftop = 100;
    bool m_lockerExpired = false;
    QDateTime m_filledAt;
    QPoint m_dragOffset;

    QLabel *imgLogo = nullptr;
    QLabel *imgPhoto = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblLocker = nullptr;
    DataGrid *AdvGrid = nullptr;
    QCheckBox *chkAutoEntry = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer *tmrEntry = nullptr;
};
