/*
 * Edits the text of one day and saves it under that date. The caller passes the present text in
 * and learns from the dialog result whether anything was stored; it has to read the memos again
 * itself.
 */
#include "office/ui/uMemo.h"

#include "office/Schedule.h"
#include "store/FbError.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmMemo::TFrmMemo(TDm &dm, const QDate &day, const QString &memo, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_day(day)
{
    setWindowTitle(u"메모"_s);
    setModal(true);
    resize(420, 300);

    memMemo = new QPlainTextEdit(this);
    memMemo->setObjectName(u"memMemo"_s);
    memMemo->setPlainText(memo);
    memMemo->installEventFilter(this);

    btnSave = new QPushButton(u"저장"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enter belongs to the text: no button takes it.
    for (QPushButton *b : {btnSave, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnSave, &QPushButton::clicked, this, &TFrmMemo::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memMemo);
    layout->addLayout(buttons);

    memMemo->setFocus();
    // Typing then continues an existing memo instead of going in front of it.
    memMemo->moveCursor(QTextCursor::End);
}

void TFrmMemo::btnSaveClick()
{
    try {
        // toPlainText separates lines with '\n', the character at which the calendar splits the
        // memo.
        Schedule(m_dm.Database()).save(m_day, memMemo->toPlainText());
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 알림"_s);
        return;
    }
    accept();
}

bool TFrmMemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memMemo && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the one on the keypad. Only with Alt is the key taken here, before the
        // editor sees it; otherwise it falls through and breaks the line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
