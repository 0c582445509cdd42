#pragma once

// Paints the label lists of goods/LabelSheets.h on a printer: A4 portrait,
// every label at the place its sheet gives, texts in "굴림" (a Nanum font
// where that is not installed), barcodes as EAN-13 with their digits.
// A blank label prints nothing.

#include "reports/LabelSheets.h"

#include <QList>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QRectF;
class QWidget;

// Called after each label painted: labels done so far, labels in all.
using LabelProgress = std::function<void(int done, int total)>;

// Sets the printer to A4 portrait with the sheet's margins, measured from the
// corner of the paper.
void setUpBarcodeSheet(QPrinter &printer);
void setUpAddressSheet(QPrinter &printer);

// Paints every sheet of the list; nothing when the list is empty.
void paintBarcodeLabels(QPrinter &printer, const QList<BarcodeLabel> &labels, const LabelProgress &progress = {});
void paintAddressLabels(QPrinter &printer, const QList<AddressLabel> &labels, const LabelProgress &progress = {});

// The EAN-13 symbol of the barcode with its digits, fitted into the rectangle
// (device units). False, and nothing drawn, when the text is no EAN-13 code
// (12 digits, or 13 with the right check digit).
bool paintEan13(QPainter &painter, const QRectF &target, const QString &barcode);

// Qt's print preview with the title over the pages that paint() draws, from
// which the operator prints; returns when the preview closes.
void previewLabels(QWidget *parent, const QString &title, const std::function<void(QPrinter &)> &paint);
