/*
 * Lets an operator in: the constructor builds the fields and loads the names, and btnLogInClick
 * decides each try. A try first asks the throttle, then the database, and on success fills the
 * data module's TLogInInfo before accept() closes the dialog. Separately, the first showEvent
 * queues an update check whose answer arrives in updateChecked; that may start the utility and
 * then leave through btnExitClick. The update check, the new-password dialog and the program start
 * are replaceable callbacks, set to working defaults in the constructor.
 */
#include "shell/ui/uLogIn.h"

#include "shell/ui/StartupLog.h"
#include "shell/ui/uMyMenu.h"
#include "shell/ui/uNewPassword.h"

#include "shell/LoginThrottle.h"
#include "shell/Operators.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateInfo.h"
#include "store/ChildProcess.h"
#include "store/uDm.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kErrorTitle = u"오류 메세지"_s;
// The desk program's file, which the utility replaces.
const QString kDeskProgram = u"pomispt"_s;

// The dialog's panel: the login picture behind the fields, and its own edge
// since the dialog has no window frame.
class PicturePanel : public QFrame
{
public:
    explicit PicturePanel(QWidget *parent) : QFrame(parent), m_picture(u":/pictures/login.svg"_s) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        if (m_picture.isValid())
            m_picture.render(&painter, QRectF(rect()));
        // The painter must be finished first, as QFrame opens its own on the same widget and only
        // one may be active. The frame is painted last so that the picture does not cover it.
        painter.end();
        QFrame::paintEvent(event);
    }

private:
    QSvgRenderer m_picture;
};

} // namespace

TFrmLogIn::TFrmLogIn(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_throttle(&LoginThrottle::ofProgram())
{
    m_runNewPassword = [](TFrmNewPassword &dialog) { return dialog.exec() == QDialog::Accepted; };
    m_updateCheck = [this] { startUpdateCheck(); };
    m_startProgram = [](const QString &program, const QStringList &args, const QString &folder) {
        return startDetachedProgram(program, args, folder);
    };
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(u"로그인"_s); // not drawn (no frame), but names the window to the system

    cmbUser = new QComboBox(this);
    cmbUser->setObjectName(u"cmbUser"_s);
    // A name may also be typed, which leaves a way in when the list could not be read; NoInsert
    // keeps typed names out of the list.
    cmbUser->setEditable(true);
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    cmbUser->lineEdit()->setPlaceholderText(u"관리자선택"_s);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(u"edtPassword"_s);
    edtPassword->setEchoMode(QLineEdit::Password);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(u"lblStatus"_s);
    btnLogIn = new QPushButton(u"로그인"_s, this);
    btnLogIn->setObjectName(u"btnLogIn"_s);
    btnExit = new QPushButton(u"종료"_s, this);
    btnExit->setObjectName(u"btnExit"_s);
    // Kept out of the choice of default button, so Enter elsewhere in the dialog does not end the
    // program.
    btnExit->setAutoDefault(false);
    connect(btnLogIn, &QPushButton::clicked, this, &TFrmLogIn::btnLogInClick);
    connect(btnExit, &QPushButton::clicked, this, &TFrmLogIn::btnExitClick);

    auto *panel = new PicturePanel(this);
    panel->setObjectName(u"pnlLogIn"_s);
    panel->setFrameShape(QFrame::Box);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"관리자"_s, panel), 0, 0);
    fields->addWidget(cmbUser, 0, 1);
    fields->addWidget(new QLabel(u"비밀번호"_s, panel), 1, 0);
    fields->addWidget(edtPassword, 1, 1);
    fields->addWidget(lblStatus, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogIn);
    buttons->addWidget(btnExit);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(24, 24, 24, 16);
    inner->addLayout(fields);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setMinimumWidth(340);

    cmbUser->installEventFilter(this);
    edtPassword->installEventFilter(this);

    loadNames();
}

void TFrmLogIn::loadNames()
{
    // Stays empty when reading fails. The error is shown, the dialog still opens, and the cursor
    // goes to the name box instead of the password box.
    QStringList names;
    try {
        names = Operators(m_dm.Database(), m_dm.install()).loadOperatorNames();
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
    } catch (const MissingSetting &e) {
        m_dm.asker().error(kErrorTitle, e.text());
    }
    cmbUser->addItems(names);
    if (!names.isEmpty()) {
        cmbUser->setCurrentIndex(0);
        edtPassword->setFocus();
    } else {
        cmbUser->setFocus();
    }
}

QString TFrmLogIn::statusText() const
{
    return lblStatus->text();
}

void TFrmLogIn::btnLogInClick()
{
    StartupLog::loginPressed();
    const QString name = cmbUser->currentText();
    const QDateTime now = m_dm.clock().now();
    // A name that must still wait is turned away before the database is asked, and the try is not
    // counted as a further failure. With 30 seconds left the text says "30초 후에".
    if (const int wait = m_throttle->secondsToWait(name, now); wait > 0) {
        lblStatus->setText(u"비밀번호를 여러 번 틀렸습니다. %1초 후에 다시 하세요."_s.arg(wait));
        edtPassword->clear();
        edtPassword->setFocus();
        return;
    }
    LoginResult result;
    // An error here says nothing about the password: the try is not counted, and the dialog stays
    // open with the input kept.
    try {
        result = Operators(m_dm.Database(), m_dm.install()).login(name, edtPassword->text());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return;
    } catch (const MissingSetting &e) {
        m_dm.asker().error(kErrorTitle, e.text());
        return;
    }

    switch (result.outcome) {
    case LoginResult::Outcome::Ok: {
        m_throttle->succeeded(name);
        // The throttle has been told of the success already, since the password was right. If no
        // new password gets stored, TLogInInfo is left as it was and the dialog stays open, so the
        // initial password alone does not complete a login.
        if (result.initialPassword && !replaceInitialPassword(result.id, result.name, edtPassword->text())) {
            lblStatus->setText(u"새 암호를 정해야 로그인할 수 있습니다."_s);
            edtPassword->clear();
            edtPassword->setFocus();
            break;
        }
        TLogInInfo &info = m_dm.LogInInfo();
        info.FLogIn = true;
        info.FUserName = result.name;
        info.FLevel = result.level;
        accept();
        break;
    }
    case LoginResult::Outcome::WrongPassword:
        m_throttle->failed(name, now);
        StartupLog::loginFailed(name, now);
        lblStatus->setText(u"비밀번호가 틀립니다."_s);
        edtPassword->clear();
        edtPassword->setFocus();
        break;
    // The throttle is not told, and the password stays in the box so that just the name needs
    // correcting.
    case LoginResult::Outcome::NoSuchOperator:
        lblStatus->setText(u"등록되지 않은 관리자"_s);
        break;
    }
}

bool TFrmLogIn::replaceInitialPassword(int id, const QString &name, const QString &initial)
{
    TFrmNewPassword dialog(m_dm.asker(), name, initial, this);
    if (!m_runNewPassword || !m_runNewPassword(dialog))
        return false;
    // The dialog only supplies the password; it is stored here. A database error counts as no new
    // password, and the caller then refuses the login.
    try {
        Operators(m_dm.Database(), m_dm.install()).setOwnPassword(id, dialog.password());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, kErrorTitle);
        return false;
    }
    return true;
}

void TFrmLogIn::btnExitClick()
{
    // Both marks are set before reject(), which ends exec(): exitRequested() reads the flag, and
    // the property carries the same wish under the name TMyMenu gives it.
    m_exitRequested = true;
    setProperty(TMyMenu::kExitProgramProperty, true);
    reject();
}

void TFrmLogIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    StartupLog::loginShown(this);
    centre();
    // Run from the event loop, so the check does not hold up this show event; with the dialog as
    // context it is dropped if the dialog is destroyed first.
    if (m_updateCheck)
        QTimer::singleShot(0, this, [this] { m_updateCheck(); });
}

void TFrmLogIn::startUpdateCheck()
{
    const QUrl info = updateInfoUrl(m_dm.install(), u"pomispt.inf"_s);
    // An existing m_check means a check was already started, so one dialog makes at most one. The
    // signal is connected before start() so that an early answer is not missed.
    if (info.isEmpty() || m_check)
        return;
    m_check = new UpdateCheck(this);
    connect(m_check, &UpdateCheck::finished, this, &TFrmLogIn::updateChecked);
    m_check->start(info, kDeskProgramVersion);
}

void TFrmLogIn::updateChecked()
{
    // Logged in meanwhile: the question waits for the next login.
    if (m_check->outcome() != UpdateCheck::Outcome::Newer || !isVisible())
        return;
    const QString notice = m_check->info().notice.isEmpty()
                               ? u"포미 고객관리의 새 버전이 출시되었습니다.\r\n지금 업데이트 하시겠습니까?"_s
                               : m_check->info().notice;
    // Visibility is tested again because the dialog may have closed while the question stood open.
    if (!m_dm.asker().askYesNo(u"출시 안내"_s, notice) || !isVisible())
        return;
    const QString utility = m_dm.paths().file(TMyMenu::utilityProgram());
    if (!m_startProgram(utility, {kDeskProgram}, m_dm.paths().programFolder())) {
        m_dm.asker().warning(u"오류"_s, u"\"%1\" 을(를) 실행할 수 없습니다."_s.arg(utility));
        return;
    }
    // The utility replaces the program file and starts the new program.
    btnExitClick();
}

void TFrmLogIn::centre()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The free area leaves out the task bar. In one of 1920 by 1040 at 0,0 a dialog of 340 by 200
    // gets the centre 959,519 and so the corner 790,420.
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// Enter in the operator box goes on to the password; in the password box it
// logs in, and the arrow keys step to the previous or next control.
bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == cmbUser && enter) {
        edtPassword->setFocus();
        return true;
    }
    if (watched == edtPassword) {
        // Enter is consumed here; passed on, it could make QDialog click its default button as
        // well and start a second try.
        if (enter) {
            btnLogInClick();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            (key == Qt::Key_Up ? static_cast<QWidget *>(cmbUser) : btnLogIn)->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
