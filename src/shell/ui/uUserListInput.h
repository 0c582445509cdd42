#pragma once

// The operator edit dialog: name, level and a new password with its
// confirmation. It only collects the values; the operators screen stores them.

#include <QDialog>

class Asker;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmUserListInput : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmUserListInput(Asker &asker, QWidget *parent = nullptr);

    // The row being edited (empty name and level 2 for a new one). The
    // operator "마스터" keeps its name and level; levelLocked keeps the level
    // of anyone else (a level-2 operator editing itself).
    void setRow(const QString &name, int level, bool levelLocked = false);

    QString userName() const;
    int level() const;
    // The new password; empty keeps the stored one.
    QString password() const;

public slots:
    void btnOkClick();
    void btnCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusFirstField();

    Asker &m_asker;
    QString m_name;
    int m_level = 2;
    QLineEdit *edtName;
    QComboBox *cmbGrade;
    QLineEdit *edtPwd;
    QLineEdit *edtPwdConfirm;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
