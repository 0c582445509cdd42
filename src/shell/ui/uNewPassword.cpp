/*
 * Asks an operator for a new password typed twice and keeps asking until the pair passes the check
 * or the operator cancels. The button and Enter in the second box both end in btnOkClick, the one
 * place that accepts. The caller reads password() from the still existing dialog after it was
 * accepted.
 */
#include "shell/ui/uNewPassword.h"

#include "shell/Operators.h"
#include "store/Asker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmNewPassword::TFrmNewPassword(Asker &asker, const QString &operatorName, const QString &initialPassword,
                                 QWidget *parent)
    : QDialog(parent), m_asker(asker), m_initial(initialPassword)
{
    setWindowTitle(u"새 암호"_s);
    setModal(true);

    auto *note = new QLabel(u"%1 님은 처음 암호로 로그인했습니다.\n사용할 새 암호를 두 번 입력하세요."_s.arg(operatorName),
                            this);
    edtNewPassword = new QLineEdit(this);
    edtNewPassword->setObjectName(u"edtNewPassword"_s);
    edtNewPassword->setEchoMode(QLineEdit::Password);
    edtNewPasswordConfirm = new QLineEdit(this);
    edtNewPasswordConfirm->setObjectName(u"edtNewPasswordConfirm"_s);
    edtNewPasswordConfirm->setEchoMode(QLineEdit::Password);
    btnOk = new QPushButton(u"확인"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Push buttons in a dialog react to Enter by default; with this off, Enter does not cancel
    // even when this button has the focus.
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TFrmNewPassword::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(u"새 암호"_s, edtNewPassword);
    form->addRow(u"새 암호 확인"_s, edtNewPasswordConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Only these two boxes may get the filter: eventFilter treats Enter in any object other than
    // edtNewPassword as pressing "확인".
    edtNewPassword->installEventFilter(this);
    edtNewPasswordConfirm->installEventFilter(this);
    edtNewPassword->setFocus();
}

// Reads the box itself, so after a cancel it returns whatever was typed, unchecked.
QString TFrmNewPassword::password() const
{
    return edtNewPassword->text();
}

void TFrmNewPassword::btnOkClick()
{
    // An empty text means the pair is acceptable; otherwise the text is shown as the warning.
    const QString problem =
        Operators::newPasswordProblem(edtNewPassword->text(), edtNewPasswordConfirm->text(), m_initial);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    m_asker.warning(u"알림"_s, problem);
    // Both boxes are hidden text, so the operator starts again from empty ones; the dialog stays
    // open.
    edtNewPassword->clear();
    edtNewPasswordConfirm->clear();
    edtNewPassword->setFocus();
}

// Enter in the first box goes on to the second; in the second it presses "확인".
bool TFrmNewPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtNewPassword)
                edtNewPasswordConfirm->setFocus();
            else
                btnOkClick();
            // Swallowing the key keeps QDialog from also clicking its default button, which would
            // check the pair while the second box is still empty.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
