/*
 * Builds barcode labels from a basket and paints them on a printer, with one progress bar for each
 * of the two stages. The print button builds the list once and hands the preview a function that
 * paints it, while printTo() runs the same stages straight on a given printer. A preview set with
 * setPreview() takes the place of the standard one.
 */
#include "goods/ui/uPrnBarcode.h"

#include "reports/ui/LabelPainter.h"
#include "store/uDm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A range of 0 to 0 would turn the bar into a busy indicator, so an empty list counts as 0 of 1.
// The bar is redrawn by processing events in the middle of the work; user input is left out so
// that a click can't start a second run or close the dialog meanwhile.
void showProgress(QProgressBar *bar, int done, int total)
{
    bar->setRange(0, qMax(total, 1));
    bar->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFrmPrnBarcode::TFrmPrnBarcode(TDm &dm, QList<BarcodeBasketLine> basket, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_basket(std::move(basket))
{
    setWindowTitle(u"바코드 출력"_s);
    setModal(true);

    edtBlank = new QSpinBox(this);
    edtBlank->setObjectName(u"edtBlank"_s);
    edtBlank->setRange(0, std::numeric_limits<int>::max());
    edtBlank->setValue(0);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(u"ProgressBar2"_s);
    ProgressBar2->setRange(0, 1);
    ProgressBar2->setValue(0);

    btnPrint = new QPushButton(u"출력"_s, this);
    btnPrint->setObjectName(u"btnPrint"_s);
    // Without this, Enter in the blank count field would press the button.
    btnPrint->setAutoDefault(false);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmPrnBarcode::btnPrintClick);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"라벨 공란수"_s, this), 0, 0);
    fields->addWidget(edtBlank, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar1);
    layout->addWidget(ProgressBar2);
    layout->addLayout(buttons);
    resize(360, 160);
}

QList<BarcodeLabel> TFrmPrnBarcode::buildLabels()
{
    // The list is built line by line, so that the bar follows the basket.
    QList<BarcodeLabel> labels = barcodeLabels({}, edtBlank->value());
    const int total = int(m_basket.size());
    showProgress(ProgressBar1, 0, total);
    for (int i = 0; i < total; ++i) {
        for (BarcodeLabel label : barcodeLabels({m_basket.at(i)}, 0)) {
            // Each call sees a single basket line, so its labels are renumbered to continue the
            // list: after 3 entries the next label gets number 4.
            label.Num = int(labels.size()) + 1;
            labels.append(label);
        }
        showProgress(ProgressBar1, i + 1, total);
    }
    return labels;
}

void TFrmPrnBarcode::paint(QPrinter &printer, const QList<BarcodeLabel> &labels)
{
    // The sheet has to be set up before painting on the printer begins.
    setUpBarcodeSheet(printer);
    showProgress(ProgressBar2, 0, int(labels.size()));
    paintBarcodeLabels(printer, labels, [this](int done, int total) { showProgress(ProgressBar2, done, total); });
}

void TFrmPrnBarcode::printTo(QPrinter &printer)
{
    paint(printer, buildLabels());
}

void TFrmPrnBarcode::btnPrintClick()
{
    const QList<BarcodeLabel> labels = buildLabels();
    // The function refers to the local list, so it is valid only while this method runs. That is
    // enough because the preview returns only after it has closed, and it may paint more than once
    // from the same list.
    const auto paintLabels = [this, &labels](QPrinter &printer) { paint(printer, labels); };
    if (m_preview)
        m_preview(this, windowTitle(), paintLabels);
    else
        previewLabels(this, windowTitle(), paintLabels);
}
