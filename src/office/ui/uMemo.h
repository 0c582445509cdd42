#pragma once

// The memo of one day of the schedule ("메모"): a free text whose lines the
// calendar shows in the day's cell. "저장" stores it at once; "취소", Esc or
// Alt+Enter close without storing, a plain Enter starts a new line.

#include <QDate>
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDm;

class TFrmMemo : public QDialog
{
    Q_OBJECT

public:
    TFrmMemo(TDm &dm, const QDate &day, const QString &memo, QWidget *parent = nullptr);

    QPlainTextEdit *memMemo;
    QPushButton *btnSave;
    QPushButton *btnCancel;

public slots:
    // Stores the text as the day's memo and closes; a database error is shown
    // and the dialog stays open.
    void btnSaveClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDm &m_dm;
    QDate m_day;
};
