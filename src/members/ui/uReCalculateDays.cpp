/*
 * Runs Anniversaries::refresh over the database of TDm in a modal dialog and draws its progress.
 * The run button calls the refresh directly from its slot; refresh reports through a callback that
 * moves the bar and processes events, so the window repaints although the slot has not returned. A
 * database error is held until the dialog is usable again and then shown through TDm.
 */
#include "members/ui/uReCalculateDays.h"

#include "members/Anniversaries.h"
#include "store/uDm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

TFrmReCalculateDays::TFrmReCalculateDays(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"금년생일 및 기념일을  정리합니다."_s);
    setModal(true);

    m_explanation = new QLabel(u"모든 회원의 금년생일, 금년기념일과 나이를 다시 계산합니다."_s, this);
    m_explanation->setWordWrap(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // A range of 0 to 0 would make Qt draw its moving busy bar, so the idle dialog starts at 0 of
    // 1.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    btnOk = new QPushButton(u"실행"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TFrmReCalculateDays::btnOkClick);
    btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explanation);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(420, 140);
}

void TFrmReCalculateDays::showProgress(int done, int total)
{
    // A total of 0 gives the range 0 to 1, again to keep Qt from switching to the busy bar.
    ProgressBar1->setRange(0, qMax(total, 1));
    ProgressBar1->setValue(done);
    // Let the bar be drawn between the members, without taking clicks.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmReCalculateDays::btnOkClick()
{
    btnOk->setEnabled(false);
    btnClose->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The error outlives the catch block, so the cursor and both buttons are restored before the
    // message appears.
    std::optional<fb::Error> failure;
    try {
        Anniversaries(m_dm.Database()).refresh(m_dm.clock().today(),
                             [this](int done, int total) { showProgress(done, total); });
    } catch (const fb::Error &e) {
        failure = e;
    }
    QApplication::restoreOverrideCursor();
    btnOk->setEnabled(true);
    btnClose->setEnabled(true);
    if (failure)
        m_dm.ShowError(*failure, u"오류"_s);
}
