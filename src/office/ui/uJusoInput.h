#pragma once

// "자주 사용하는 주소 [등록/수정]": the three fields of one favourite address.
// "저장" stores the row at once (a new row draws its NUM first) and closes
// with OK; "취소" or closing drops it. Nothing is validated; empty fields are
// stored as they are. Enter and the down arrow move to the next control, the
// up arrow to the previous one.

#include "office/Favourites.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDm;

class TFrmJusoInput : public QDialog
{
    Q_OBJECT

public:
    // A new row when address.num is 0.
    TFrmJusoInput(TDm &dm, const FavouriteAddress &address, QWidget *parent = nullptr);

    // The NUM stored by "저장"; 0 before.
    int storedNum() const { return m_storedNum; }

    QLineEdit *edtZipcode;
    QLineEdit *edtJuso1;
    QLineEdit *edtJuso2;
    QPushButton *btnSave;
    QPushButton *btnCancel;

public slots:
    void btnSaveClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDm &m_dm;
    int m_num;
    int m_storedNum = 0;
};
