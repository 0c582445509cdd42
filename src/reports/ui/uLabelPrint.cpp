/*
 * Builds address labels from a list of members and has them painted in a preview or straight on a
 * printer. btnPrintClick() builds the list once and hands over a callback that paints it, so the
 * preview can ask for the pages again without another build; printTo() builds and paints in one
 * go. The blank count and the number box are read at each build.
 */
#include "reports/ui/uLabelPrint.h"

#include "reports/ui/LabelPainter.h"
#include "store/uDm.h"

#include <QApplication>
#include <QCheckBox>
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

TFrmLabelPrint::TFrmLabelPrint(TDm &dm, QList<LabelMember> members, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_members(std::move(members))
{
    setWindowTitle(u"DM 라벨 출력"_s);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    edtBlank = new QSpinBox(this);
    edtBlank->setObjectName(u"edtBlank"_s);
    // A spin box left alone would stop at 99.
    edtBlank->setRange(0, std::numeric_limits<int>::max());
    edtBlank->setValue(0);
    chkNumber = new QCheckBox(u"번호 출력"_s, this);
    chkNumber->setObjectName(u"chkNumber"_s);
    chkNumber->setChecked(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    btnPrint = new QPushButton(u"출력"_s, this);
    btnPrint->setObjectName(u"btnPrint"_s);
    btnPrint->setAutoDefault(false);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrintClick);
    btnClose = new QPushButton(u"닫기"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"라벨 공란수"_s, this), 0, 0);
    fields->addWidget(edtBlank, 0, 1);
    fields->addWidget(chkNumber, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(360, 150);
}

void TFrmLabelPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the first show only; shown again, the dialog stays where it was moved.
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
}

QList<AddressLabel> TFrmLabelPrint::buildLabels()
{
    // Member by member, so that the bar follows the list.
    QList<AddressLabel> labels = addressLabels({}, edtBlank->value(), chkNumber->isChecked());
    const int total = int(m_members.size());
    const auto progress = [this](int done, int all) {
        // At least 1, since a range of 0 to 0 would make the bar run endlessly for an empty list.
        ProgressBar1->setRange(0, qMax(all, 1));
        ProgressBar1->setValue(done);
        // Repaints the bar but holds back clicks and keys, so "출력" cannot start a second build
        // inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress(0, total);
    for (int i = 0; i < total; ++i) {
        for (AddressLabel label : addressLabels({m_members.at(i)}, 0, chkNumber->isChecked())) {
            // Each call sees a single member, so the number is set from the whole list: after 3
            // entries the next label gets 4.
            label.num = int(labels.size()) + 1;
            labels.append(label);
        }
        progress(i + 1, total);
    }
    return labels;
}

void TFrmLabelPrint::paint(QPrinter &printer, const QList<AddressLabel> &labels)
{
    setUpAddressSheet(printer);
    paintAddressLabels(printer, labels);
}

void TFrmLabelPrint::printTo(QPrinter &printer)
{
    paint(printer, buildLabels());
}

void TFrmLabelPrint::btnPrintClick()
{
    const QList<AddressLabel> labels = buildLabels();
    // Holds labels by reference, so the preview may call it only until btnPrintClick() returns.
    const auto paintLabels = [this, &labels](QPrinter &printer) { paint(printer, labels); };
    if (m_preview)
        m_preview(this, previewTitle(), paintLabels);
    else
        previewLabels(this, previewTitle(), paintLabels);
}
