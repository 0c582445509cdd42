/*
 * Collects an operator's name, level and password and hands them out through getters once the
 * dialog is accepted. setRow() prepares each use: it remembers the given values, fills the boxes
 * and locks those that may not change. The getters return the remembered value for a locked box
 * and the typed one otherwise, so a locked value comes back exactly as it was given. An event
 * filter on the four fields turns Enter and the vertical arrows into focus moves.
 */
#include "shell/ui/uUserListInput.h"

#include "shell/Operators.h"
#include "store/Asker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameLength = 20; // TB_USERLIST.USERNAME

// Returns the first widget in the given order that can take the focus, or null when all are
// disabled.
QWidget *firstEnabled(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        if (w->isEnabled())
            return w;
    return nullptr;
}

} // namespace

TFrmUserListInput::TFrmUserListInput(Asker &asker, QWidget *parent) : QDialog(parent), m_asker(asker)
{
    setWindowTitle(u"관리자 [등록 / 수정]"_s);

    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    // The limit also cuts text set by the program, which is one reason why setRow() keeps the full
    // name in m_name.
    edtName->setMaxLength(kNameLength);
    cmbGrade = new QComboBox(this);
    cmbGrade->setObjectName(u"cmbGrade"_s);
    cmbGrade->addItems({u"1"_s, u"2"_s});
    edtPwd = new QLineEdit(this);
    edtPwd->setObjectName(u"edtPwd"_s);
    edtPwd->setEchoMode(QLineEdit::Password);
    edtPwdConfirm = new QLineEdit(this);
    edtPwdConfirm->setObjectName(u"edtPwdConfirm"_s);
    edtPwdConfirm->setEchoMode(QLineEdit::Password);

    btnOk = new QPushButton(u"적용"_s, this);
    btnOk->setObjectName(u"btnOk"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TFrmUserListInput::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmUserListInput::btnCancelClick);

    auto *form = new QFormLayout;
    form->addRow(u"성명"_s, edtName);
    form->addRow(u"사용권한"_s, cmbGrade);
    form->addRow(u"암호"_s, edtPwd);
    form->addRow(u"암호 확인"_s, edtPwdConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The casts give the list one common element type, which the loop needs because the fields are
    // of different classes.
    for (QWidget *w : {static_cast<QWidget *>(edtName), static_cast<QWidget *>(cmbGrade),
                       static_cast<QWidget *>(edtPwd), static_cast<QWidget *>(edtPwdConfirm)})
        w->installEventFilter(this);

    setRow(QString(), 2);
}

void TFrmUserListInput::setRow(const QString &name, int level, bool levelLocked)
{
    // Remembered apart from the boxes, because a box can change what it is given: the name is cut
    // at 20 characters and the level list offers only 1 and 2.
    m_name = name;
    m_level = level;
    const bool master = name == kMasterOperator;
    edtName->setText(name);
    edtName->setEnabled(!master);
    // A level that is not in the list leaves the former selection in place. If the box is locked,
    // level() still returns the value from m_level.
    cmbGrade->setCurrentText(QString::number(level));
    cmbGrade->setEnabled(!master && !levelLocked);
    edtPwd->clear();
    edtPwdConfirm->clear();
    // Must follow the setEnabled() calls, since the choice depends on which boxes are open.
    focusFirstField();
}

QString TFrmUserListInput::userName() const
{
    return edtName->isEnabled() ? edtName->text() : m_name;
}

int TFrmUserListInput::level() const
{
    // Reads the text of the entry, not its index: the entry "2" has index 1 but gives level 2.
    return cmbGrade->isEnabled() ? cmbGrade->currentText().toInt() : m_level;
}

QString TFrmUserListInput::password() const
{
    return edtPwd->text();
}

void TFrmUserListInput::btnOkClick()
{
    // Two empty boxes are equal and pass, which means that no new password was entered. On a
    // mismatch the dialog stays open with its values.
    if (edtPwd->text() != edtPwdConfirm->text()) {
        m_asker.warning(u"알림"_s, u"암호를 다시 확인 하세요.\r\n입력한 암호가 서로 다릅니다.\r\n"_s);
        edtPwd->setFocus();
        return;
    }
    accept();
}

void TFrmUserListInput::btnCancelClick()
{
    reject();
}

void TFrmUserListInput::focusFirstField()
{
    // The password box is the last choice; it gets the focus for the master operator, whose name
    // and level are both locked.
    if (QWidget *w = firstEnabled({edtName, cmbGrade, edtPwd}))
        w->setFocus();
}

// Enter moves to the next field (the last one to "적용"); the arrow keys move
// between the name and password boxes. The level list keeps its arrow keys.
bool TFrmUserListInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    QWidget *target = nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A locked level list is skipped, so Enter in the name box then leads straight to the
        // password.
        if (watched == edtName)
            target = firstEnabled({cmbGrade, edtPwd});
        else if (watched == cmbGrade)
            target = edtPwd;
        else if (watched == edtPwd)
            target = edtPwdConfirm;
        else if (watched == edtPwdConfirm)
            target = btnOk;
    } else if (key == Qt::Key_Down) {
        if (watched == edtName)
            target = edtPwd;
        else if (watched == edtPwd)
            target = edtPwdConfirm;
    } else if (key == Qt::Key_Up) {
        // Up from the password reaches the name only while that box is open; otherwise there is no
        // target and the key is handled normally.
        if (watched == edtPwdConfirm)
            target = edtPwd;
        else if (watched == edtPwd && edtName->isEnabled())
            target = edtName;
    }
    // Keys without a target go on to the field itself, so Up and Down still change the level in
    // the list.
    if (!target)
        return QDialog::eventFilter(watched, event);
    target->setFocus();
    // Swallows the key. Otherwise Enter would also reach the dialog and could press its default
    // button.
    return true;
}
