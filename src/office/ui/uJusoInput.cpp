/*
 * Edits one favourite address and writes it straight to the store. The NUM handed in decides
 * between insert and update; only a successful write fills m_storedNum and accepts the dialog, so
 * the caller may read storedNum after an accepted result. An event filter on the fields and
 * buttons turns Enter and the arrow keys into focus moves.
 */
#include "office/ui/uJusoInput.h"

#include "controls/ui/FieldWidths.h"
#include "store/FbError.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmJusoInput::TFrmJusoInput(TDm &dm, const FavouriteAddress &address, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_num(address.num)
{
    setWindowTitle(u"자주 사용하는 주소 [등록/수정]"_s);

    // The object name is the column's name, unlike the member's name. Each field also gets the key
    // filter.
    const auto line = [this](const QString &column, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(column);
        edit->installEventFilter(this);
        return edit;
    };
    edtZipcode = line(u"ZIPCODE"_s, address.zipcode);
    edtZipcode->setMaximumWidth(100);
    edtJuso1 = line(u"JUSO1"_s, address.juso1);
    edtJuso2 = line(u"JUSO2"_s, address.juso2);
    btnSave = new QPushButton(u"저장"_s, this);
    btnSave->setObjectName(u"btnSave"_s);
    // Without autoDefault on either button, QDialog has none to press when Enter is hit.
    btnSave->setAutoDefault(false);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    for (QPushButton *b : {btnSave, btnCancel})
        b->installEventFilter(this);

    // A failed width lookup must not keep the dialog from opening; the fields then simply get no
    // limit from here.
    try {
        limitFieldsToColumns(this, textColumnWidths(m_dm.Database(), u"TB_ZIPCODE"_s));
    } catch (const fb::Error &) {
        // The service checks the widths again when it stores.
    }

    auto *form = new QFormLayout;
    form->addRow(u"우편번호"_s, edtZipcode);
    form->addRow(u"주소1"_s, edtJuso1);
    form->addRow(u"주소2"_s, edtJuso2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 150);

    connect(btnSave, &QPushButton::clicked, this, &TFrmJusoInput::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edtZipcode->setFocus();
}

void TFrmJusoInput::btnSaveClick()
{
    try {
        const Favourites favourites(m_dm.Database());
        // 0 means not stored yet. If add throws, m_num keeps its 0, so pressing the button again
        // still inserts.
        if (m_num == 0) {
            m_num = favourites.add(edtZipcode->text(), edtJuso1->text(), edtJuso2->text());
        } else {
            favourites.update(m_num, edtZipcode->text(), edtJuso1->text(), edtJuso2->text());
        }
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"오류 메세지"_s);
        return;
    }
    // Set only after the write went through; a failed one leaves it at 0 and the dialog open with
    // the typed text.
    m_storedNum = m_num;
    accept();
}

bool TFrmJusoInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            // Focus follows the order in which the widgets were created, so Enter in the last
            // field lands on btnSave without pressing it. Returning true keeps the key from the
            // field and the dialog.
            focusNextChild();
            return true;
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton *>(watched)) {
        // On a button only the arrows are taken; Enter and Space go on to the normal handling.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
