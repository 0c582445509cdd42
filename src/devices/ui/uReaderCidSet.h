#pragma once

// The device settings of pomispt.conf: the caller-ID unit, the card reader,
// the receipt printer and the visit screen options. Every value takes effect
// at the next start of the program.
//
// The serial ports are listed once, when the dialog is made; the printers and
// the stored values are read each time it is shown. "적용" refuses a card
// reader on the caller-ID unit's port, otherwise writes the keys and accepts.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class TDm;

class TFrmReaderCidSet : public QDialog
{
    Q_OBJECT

public:
    // Where the dialog finds the machine's devices; tests give fixed lists.
    struct DeviceLists
    {
        // Serial port names as a serial reader opens them ("/dev/ttyUSB0",
        // "COM3"). An empty list leaves the built-in entries.
        std::function<QStringList()> serialPorts;
        // Printer names; [Printer] indx is an index into this list, so the
        // receipt printer must pick its printer from the same list.
        std::function<QStringList()> printers;

        static DeviceLists system();
        static QStringList systemSerialPorts();
        static QStringList systemPrinters();
    };

    // The port entries offered when the machine reports no serial port: the
    // usual names of the first ten ports of this platform ("COM1".."COM10" on
    // Windows, "/dev/ttyS0".."/dev/ttyS9" elsewhere).
    static QStringList builtInPorts();

    static constexpr int kMessageLength = 27;

    explicit TFrmReaderCidSet(TDm &dm, QWidget *parent = nullptr);
    TFrmReaderCidSet(TDm &dm, DeviceLists lists, QWidget *parent = nullptr);

    QComboBox *cmbCidModel = nullptr;
    QComboBox *cmbCidPort = nullptr;
    QComboBox *cmbReaderModel = nullptr;
    QComboBox *cmbReaderPort = nullptr;
    QSpinBox *spnLeft = nullptr;
    QSpinBox *spnLength = nullptr;
    QLineEdit *edtMessage = nullptr;
    QListWidget *lstPrinter = nullptr;
    QCheckBox *chkSoundPlay = nullptr;
    QSpinBox *spnSoundSec = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    // Fills the printer list and reads every key into the fields.
    void FormActivate();
    void cmbReaderModelChange(const QString &model);
    void btnApplyClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void lstPrinterItemChanged(QListWidgetItem *item);
    void applyModelRule(const QString &model, bool fixPosition);
    // The row of the ticked printer, -1 when none is ticked.
    int tickedPrinter() const;

    TDm &m_dm;
    DeviceLists m_lists;
};
