#pragma once

// "금년생일 및 기념일을  정리합니다.": recomputes this year's birthday and
// anniversary and the age of every member, with a progress bar over the
// members. Modal; the main menu creates it as
//
//   std::make_unique<TFrmReCalculateDays>(dm, owner)   // TFrmReCalculateDays(TDm &, QWidget *parent)

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TDm;

class TFrmReCalculateDays : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmReCalculateDays(TDm &dm, QWidget *parent = nullptr);

    QPushButton *btnOk;
    QPushButton *btnClose;
    QProgressBar *ProgressBar1;

public slots:
    // Runs the refresh for all members.
    void btnOkClick();

private:
    void showProgress(int done, int total);

    TDm &m_dm;
    QLabel *m_explanation;
};
