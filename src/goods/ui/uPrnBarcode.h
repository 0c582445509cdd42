#pragma once

// "바코드 출력": barcode labels for the goods just bought, one label per unit
// of every basket line whose barcode the program generated, on A4 sheets of
// 65 labels. Modal over the purchase screen, which creates it as
//
//   TFrmPrnBarcode(dm, basketLines, this).exec();
//
// "라벨 공란수" skips that many positions of a partly used first sheet.

#include "reports/LabelSheets.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TDm;

class TFrmPrnBarcode : public QDialog
{
    Q_OBJECT

public:
    // Shows the pages that paint() draws in a print preview with the title, from
    // which the operator prints; returns when the preview closes.
    using Preview = std::function<void(QWidget *parent, const QString &title,
                                       const std::function<void(QPrinter &)> &paint)>;

    TFrmPrnBarcode(TDm &dm, QList<BarcodeBasketLine> basket, QWidget *parent = nullptr);

    // Replaces the print preview (tests print to a file instead).
    void setPreview(Preview preview) { m_preview = std::move(preview); }

    // The label list "출력" builds from the basket and the blank positions.
    QList<BarcodeLabel> buildLabels();
    // Builds the list as "출력" does and paints it on the printer.
    void printTo(QPrinter &printer);

    QSpinBox *edtBlank;
    QPushButton *btnPrint;
    QPushButton *btnCancel;
    QProgressBar *ProgressBar1; // building the list
    QProgressBar *ProgressBar2; // painting the labels

public slots:
    // "출력": builds the list and shows the preview.
    void btnPrintClick();

private:
    void paint(QPrinter &printer, const QList<BarcodeLabel> &labels);

    TDm &m_dm;
    QList<BarcodeBasketLine> m_basket;
    Preview m_preview;
};
