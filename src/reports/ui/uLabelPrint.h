#pragma once

// "DM 라벨 출력": address labels for direct mail to the members of a list
// (the member list, the program, locker and goods reports), on A4 sheets of
// 16 labels. Members who refuse post, or whose chosen address has no postal
// code, get none. Modal, stays on top, centred on the window that opens it:
//
//   TFrmLabelPrint(dm, members, this).exec();
//
// A list of GridRows turns into members with labelMemberFromRow()
// (goods/LabelSheets.h).

#include "reports/LabelSheets.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TDm;

class TFrmLabelPrint : public QDialog
{
    Q_OBJECT

public:
    // Shows the pages that paint() draws in a print preview with the title, from
    // which the operator prints; returns when the preview closes.
    using Preview = std::function<void(QWidget *parent, const QString &title,
                                       const std::function<void(QPrinter &)> &paint)>;

    TFrmLabelPrint(TDm &dm, QList<LabelMember> members, QWidget *parent = nullptr);

    // Replaces the print preview (tests print to a file instead).
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    // The label list "출력" builds from the members, the blank positions and "번호 출력".
    QList<AddressLabel> buildLabels();
    // Builds the list as "출력" does and paints it on the printer.
    void printTo(QPrinter &printer);

    static QString previewTitle() { return QStringLiteral("라벨인쇄"); }

    QSpinBox *edtBlank;
    QCheckBox *chkNumber;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QProgressBar *ProgressBar1;

public slots:
    // "출력": builds the list and shows the preview "라벨인쇄".
    void btnPrintClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void paint(QPrinter &printer, const QList<AddressLabel> &labels);

    TDm &m_dm;
    QList<LabelMember> m_members;
    Preview m_preview;
    bool m_placed = false;
};
