#pragma once

// "프로그램 정보": product, version, the seller's contacts and the change
// history ("pomispt.txt" in the program folder). Clicking the picture closes it.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TDm;

class TFrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAbout(TDm &dm, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_picture;
    QPlainTextEdit *m_history;
};
