/*
 * Lets the operator edit the device settings stored in the conf file. The constructor builds the
 * fields and lists the serial ports once; each show started by the program runs FormActivate(),
 * which refills the printers and loads the stored values. A change of the reader model goes
 * through applyModelRule(), which decides whether the card number position or the message line can
 * be edited. Applying checks the two ports against each other, writes the fields into the file and
 * closes the dialog only when the file was saved. Cancelling writes nothing.
 */
#include "devices/ui/uReaderCidSet.h"

#include "store/AppSettings.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// This text is both the first list entry and the value written to the file, and the port check in
// btnApplyClick() exempts it, so all three change together.
const QString kNone = u"NONE"_s;

// Models that read no card: the position of the card number is fixed and the
// "Message" line is stored for them instead.
bool isFixedPositionModel(const QString &model)
{
    // The comparison is exact and minds case: a typed "tp3800" is not treated as a fixed position
    // model.
    return model == u"TP3800"_s || model == u"KB205S"_s;
}

QComboBox *editableList(const QStringList &items, const QString &hint, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // Enter keeps the typed text as it is instead of adding it to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // The hint shows only while the field is empty, so any stored text hides it.
    if (!hint.isEmpty())
        box->lineEdit()->setPlaceholderText(hint);
    return box;
}

// Shows the text exactly, selecting the entry that matches it when there is one.
void showText(QComboBox *box, const QString &text)
{
    // Case matters here, so a stored "com3" does not select the entry "COM3" but is shown as typed
    // text.
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
    // This runs with or without a match. Text that is not in the list is shown without being added
    // to it, and currentText() returns it, so an unlisted model or port survives loading and
    // saving.
    box->setEditText(text);
}

QSpinBox *rangeBox(int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    // A number left below the range goes to the nearest limit instead of back to the previous
    // value: 2 typed into a box of 4 to 20 becomes 4.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return box;
}

QLabel *restartLabel(QWidget *parent)
{
    return new QLabel(u"프로그램을 다시 실행해야  변경 내용이 적용됩니다."_s, parent);
}

} // namespace

TFrmReaderCidSet::DeviceLists TFrmReaderCidSet::DeviceLists::system()
{
    // Only the functions are stored here; no device is looked up until the dialog calls them.
    return {&DeviceLists::systemSerialPorts, &DeviceLists::systemPrinters};
}

QStringList TFrmReaderCidSet::DeviceLists::systemSerialPorts()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    // The system location is the device path rather than the bare port name, which matches the
    // form of the built-in "/dev/ttyS0" entries.
    for (const QSerialPortInfo &port : ports)
        names << port.systemLocation();
    return names;
}

QStringList TFrmReaderCidSet::DeviceLists::systemPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QStringList TFrmReaderCidSet::builtInPorts()
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
#ifdef Q_OS_WIN
        names << u"COM%1"_s.arg(i + 1);
#else
        names << u"/dev/ttyS%1"_s.arg(i);
#endif
    }
    return names;
}

TFrmReaderCidSet::TFrmReaderCidSet(TDm &dm, QWidget *parent) : TFrmReaderCidSet(dm, DeviceLists::system(), parent)
{
}

TFrmReaderCidSet::TFrmReaderCidSet(TDm &dm, DeviceLists lists, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_lists(std::move(lists))
{
    setWindowTitle(u"발신자 정보 표시기(CID) , 카드 장비 및 영수증 프린터 설정"_s);

    // The machine's ports replace both built-in lists; the caller-ID list
    // keeps an empty entry only among the built-in ones.
    const QStringList found = m_lists.serialPorts ? m_lists.serialPorts() : QStringList();
    // NONE leads both lists whatever ports are found, so the choice of no port is always offered.
    QStringList readerPorts{kNone};
    QStringList cidPorts{kNone};
    if (found.isEmpty()) {
        readerPorts << builtInPorts();
        cidPorts << builtInPorts() << QString();
    } else {
        readerPorts << found;
        cidPorts << found;
    }

    cmbCidModel = editableList({kNone, u"SEEID"_s, u"CTIXXX"_s}, u"기종 선택"_s, this);
    cmbCidModel->setObjectName(u"cmbCidModel"_s);
    cmbCidPort = editableList(cidPorts, u"포트 선택"_s, this);
    cmbCidPort->setObjectName(u"cmbCidPort"_s);
    cmbReaderModel = editableList({kNone, u"TP3800"_s, u"KB205S"_s, u"KBTYPE"_s, u"JST1320"_s}, {}, this);
    cmbReaderModel->setObjectName(u"cmbReaderModel"_s);
    cmbReaderPort = editableList(readerPorts, {}, this);
    cmbReaderPort->setObjectName(u"cmbReaderPort"_s);
    spnLeft = rangeBox(1, 20, this);
    spnLeft->setObjectName(u"spnLeft"_s);
    spnLength = rangeBox(4, 20, this);
    spnLength->setObjectName(u"spnLength"_s);
    edtMessage = new QLineEdit(this);
    edtMessage->setObjectName(u"edtMessage"_s);
    edtMessage->setMaxLength(kMessageLength);
    edtMessage->setPlaceholderText(u"TP3800, KB205S 3째줄 내용 입력하세요."_s);
    lstPrinter = new QListWidget(this);
    lstPrinter->setObjectName(u"lstPrinter"_s);
    chkSoundPlay = new QCheckBox(u"음성 알림"_s, this);
    chkSoundPlay->setObjectName(u"chkSoundPlay"_s);
    spnSoundSec = rangeBox(1, 10, this);
    spnSoundSec->setObjectName(u"spnSoundSec"_s);
    btnApply = new QPushButton(u"적용"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnCancel = new QPushButton(u"취소"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enter then stays with the apply button even while the cancel button has the focus.
    btnCancel->setAutoDefault(false);

    auto *grpCid = new QGroupBox(u"발신자 정보표시기(CID) 설정"_s, this);
    auto *cidForm = new QFormLayout(grpCid);
    cidForm->addRow(u"모델명"_s, cmbCidModel);
    cidForm->addRow(u"포트번호"_s, cmbCidPort);
    cidForm->addRow(restartLabel(grpCid));

    auto *grpReader = new QGroupBox(u"카드 장비 설정"_s, this);
    auto *readerForm = new QFormLayout(grpReader);
    readerForm->addRow(u"모델명"_s, cmbReaderModel);
    readerForm->addRow(u"포트번호"_s, cmbReaderPort);
    auto *position = new QHBoxLayout;
    position->addWidget(spnLeft);
    position->addWidget(new QLabel(u"부터"_s, grpReader));
    position->addWidget(spnLength);
    position->addWidget(new QLabel(u"자리"_s, grpReader));
    position->addStretch();
    readerForm->addRow(u"유효자리"_s, position);
    readerForm->addRow(edtMessage);
    readerForm->addRow(restartLabel(grpReader));

    auto *grpPrinter = new QGroupBox(u"영수증 프린터 선택"_s, this);
    auto *printerLayout = new QVBoxLayout(grpPrinter);
    printerLayout->addWidget(lstPrinter);

    auto *grpVisit = new QGroupBox(u"방문화면 설정"_s, this);
    auto *visitLayout = new QVBoxLayout(grpVisit);
    visitLayout->addWidget(chkSoundPlay);
    auto *seconds = new QHBoxLayout;
    seconds->addWidget(new QLabel(u"화면알림 시간                   (1~10)"_s, grpVisit));
    seconds->addWidget(spnSoundSec);
    seconds->addStretch();
    visitLayout->addLayout(seconds);
    visitLayout->addStretch();

    auto *devices = new QHBoxLayout;
    devices->addWidget(grpCid);
    devices->addWidget(grpReader);
    auto *others = new QHBoxLayout;
    others->addWidget(grpPrinter);
    others->addWidget(grpVisit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(devices);
    layout->addLayout(others);
    layout->addLayout(buttons);

    // The signals are connected after the lists are filled, so filling them does not run the model
    // rule. Because the box is editable, this signal comes for every typed character as well as
    // for a picked entry.
    connect(cmbReaderModel, &QComboBox::currentTextChanged, this, &TFrmReaderCidSet::cmbReaderModelChange);
    connect(lstPrinter, &QListWidget::itemChanged, this, &TFrmReaderCidSet::lstPrinterItemChanged);
    connect(btnApply, &QPushButton::clicked, this, &TFrmReaderCidSet::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmReaderCidSet::btnCancelClick);
}

// Read on every show rather than on every activation, so that what the
// operator changed survives a message box in front of the dialog.
void TFrmReaderCidSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Loading again on those would throw away unsaved edits.
    if (!event->spontaneous())
        FormActivate();
}

void TFrmReaderCidSet::FormActivate()
{
    const ConfSettings conf = ConfSettings::read(m_dm.paths().confFile());

    {
        // Setting flags and check states below would otherwise report each item to
        // lstPrinterItemChanged() while the list is half built. Only the widget's own signals are
        // held back; the view still follows its model.
        const QSignalBlocker blocker(lstPrinter);
        lstPrinter->clear();
        const QStringList printers = m_lists.printers ? m_lists.printers() : QStringList();
        for (const QString &name : printers) {
            auto *item = new QListWidgetItem(name, lstPrinter);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item displays a check box only once it has a check state, so the unticked state
            // must be set explicitly.
            item->setCheckState(Qt::Unchecked);
        }
        // An index outside the present list ticks nothing: with two printers, 0 and 1 are
        // accepted, while 2 or -1 is ignored.
        if (conf.printerIndex >= 0 && conf.printerIndex < lstPrinter->count())
            lstPrinter->item(conf.printerIndex)->setCheckState(Qt::Checked);
    }

    showText(cmbCidModel, conf.cidModel);
    showText(cmbCidPort, conf.cidPort);
    {
        // Showing the stored model keeps the stored position of the card number.
        const QSignalBlocker blocker(cmbReaderModel);
        showText(cmbReaderModel, conf.readerModel);
    }
    showText(cmbReaderPort, conf.readerPort);
    // The boxes pull stored values into their ranges, so a stored position of 0 is shown as 1, and
    // applying then writes the 1.
    spnLeft->setValue(conf.readerLeft);
    spnLength->setValue(conf.readerLength);
    // Text longer than kMessageLength is cut to that length when shown, and the cut text is what
    // applying stores.
    edtMessage->setText(conf.readerMessage);
    chkSoundPlay->setChecked(conf.soundPlay);
    spnSoundSec->setValue(conf.soundSeconds);
    // The model box was silenced above, so its slot has not run and the fields are enabled or
    // disabled here. Passing false keeps the stored position: a TP3800 stored with 3 and 5 shows 3
    // and 5, not 1 and 7.
    applyModelRule(conf.readerModel, false);
}

void TFrmReaderCidSet::cmbReaderModelChange(const QString &model)
{
    applyModelRule(model, true);
}

// Position and message line are never editable together. With fixPosition a fixed position model
// also gets its preset position, which is meant for a change by the operator and not for loading.
// Disabled fields keep their contents, and btnApplyClick() stores those too.
void TFrmReaderCidSet::applyModelRule(const QString &model, bool fixPosition)
{
    const bool fixed = isFixedPositionModel(model);
    if (fixed && fixPosition) {
        // Position 1 and length 7 select characters 1 to 7. Going back to another model leaves
        // these numbers in place and only unlocks the boxes.
        spnLeft->setValue(1);
        spnLength->setValue(7);
    }
    spnLeft->setEnabled(!fixed);
    spnLength->setEnabled(!fixed);
    edtMessage->setEnabled(fixed);
}

void TFrmReaderCidSet::lstPrinterItemChanged(QListWidgetItem *item)
{
    // Clearing a tick needs no follow-up, so the operator can leave the list with no printer
    // ticked.
    if (item->checkState() != Qt::Checked)
        return;
    // Without this, each row cleared below would call this slot again.
    const QSignalBlocker blocker(lstPrinter);
    for (int row = 0; row < lstPrinter->count(); ++row) {
        QListWidgetItem *other = lstPrinter->item(row);
        if (other != item)
            other->setCheckState(Qt::Unchecked);
    }
}

// The search runs from the bottom, so the last ticked row would win if there were several;
// lstPrinterItemChanged() keeps it to one. An empty list also gives -1.
int TFrmReaderCidSet::tickedPrinter() const
{
    for (int row = lstPrinter->count() - 1; row >= 0; --row) {
        if (lstPrinter->item(row)->checkState() == Qt::Checked)
            return row;
    }
    return -1;
}

void TFrmReaderCidSet::btnApplyClick()
{
    const QString readerPort = cmbReaderPort->currentText();
    // Both units may be set to NONE, but otherwise equal texts are refused. The check comes before
    // anything is written, so the dialog stays open and the file unchanged.
    if (readerPort != kNone && readerPort == cmbCidPort->currentText()) {
        m_dm.asker().error(u"오류 알림"_s, u"설정한 CID와 리더기의 시리얼 포트가 충돌합니다.\r\n\r\n다시 설정하세요."_s);
        return;
    }
    // A number still being typed counts, taken into its range.
    for (QSpinBox *box : {spnLeft, spnLength, spnSoundSec})
        box->interpretText();

    const QString confFile = m_dm.paths().confFile();
    // The stored file is the starting point because the visit screen keeps its VISITFORM section
    // there; a new IniFile would hold just the keys written below.
    IniFile ini = IniFile::fromFile(confFile);
    ini.writeString(u"CID"_s, u"MODEL"_s, cmbCidModel->currentText());
    ini.writeString(u"CID"_s, u"COMPORT"_s, cmbCidPort->currentText());
    ini.writeString(u"READER"_s, u"MODEL"_s, cmbReaderModel->currentText());
    ini.writeString(u"READER"_s, u"COMPORT"_s, readerPort);
    ini.writeInteger(u"READER"_s, u"LEFT"_s, spnLeft->value());
    ini.writeInteger(u"READER"_s, u"LENGTH"_s, spnLength->value());
    ini.writeString(u"READER"_s, u"Message"_s, edtMessage->text());
    // With no printer ticked the key is not written, so an index already in the file stays and is
    // read again at the next show.
    if (const int printer = tickedPrinter(); printer >= 0)
        ini.writeInteger(u"Printer"_s, u"indx"_s, printer);
    ini.writeBool(u"SOUND"_s, u"PLAY"_s, chkSoundPlay->isChecked());
    ini.writeInteger(u"SOUND"_s, u"SEC"_s, spnSoundSec->value());
    // The dialog is accepted only after a successful save. On failure it stays open with the
    // entries, so the operator can try again.
    if (!ini.save(confFile)) {
        m_dm.asker().error(u"오류"_s, u"설정 파일에 쓸 수 없습니다: "_s + confFile);
        return;
    }
    accept();
}

void TFrmReaderCidSet::btnCancelClick()
{
    reject();
}
