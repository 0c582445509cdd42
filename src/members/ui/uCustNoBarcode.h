#pragma once

// The member card ("고객카드번호 바코드 생성"): the member's card number as a
// barcode on a small card with the business's name and address, to save as a
// picture, print, or send to the member's mobile phone.

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class TDm;

class TFrmCustNoBarcode : public QDialog
{
    Q_OBJECT

public:
    // Shows the print dialog for the printer; false when cancelled.
    using PrintDialog = std::function<bool(QPrinter &printer, QWidget *parent)>;
    // Asks for the file to save the card in; empty when cancelled.
    using SaveFileChooser = std::function<QString(QWidget *parent)>;
    // Hands the member-number message to the text-message sender.
    using SmsHandOff = std::function<void(const QString &custName, const QString &custTel,
                                          const QString &companyName, const QString &companyTel)>;

    // The card shows the business information of the data module.
    explicit TFrmCustNoBarcode(TDm &dm, QWidget *parent = nullptr);
    ~TFrmCustNoBarcode() override;

    // Filled by the member record before the screen is shown. A card number
    // longer than the 8 characters the operator may type is kept in full.
    void setMember(const QString &cardNo, const QString &name, const QString &mobile);

    void setPrintDialog(PrintDialog dialog) { m_printDialog = std::move(dialog); }
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setSmsHandOff(SmsHandOff handOff) { m_smsHandOff = std::move(handOff); }

    // "만들기": draws the card; true on success (the save, print and send
    // buttons are enabled then).
    bool btnMakeClick();
    // "저장", "출력", "문자전송".
    void btnSaveClick();
    void btnPrintClick();
    void btnSendClick();

    // The card panel as a 24-bit picture, and written as JPEG.
    QImage cardPicture() const;
    bool saveCard(const QString &fileName, QString *error = nullptr) const;
    // The card on one page: 80 % of the page width, 10 % in from the left and top.
    void printCard(QPrinter &printer) const;

    // The barcode of the card: Code 39 without check character, narrow bars
    // 4 pixels, wide bars three times as wide, 200 pixels high. A null image
    // and the reason when the number cannot be drawn.
    static QImage cardBarcode(const QString &cardNo, QString *error = nullptr);
    // The picture of the text message: Code 128 without extra check
    // character, 1-pixel modules, 60 pixels high, the number centred under the
    // bars in 10-point type.
    static QImage messageBarcode(const QString &cardNo, QString *error = nullptr);
    // "pomibarcode.jpg" in the user's private folder (store/OwnUser.h),
    // where the text message sender picks the picture up; empty when there
    // is no private folder.
    static QString messagePictureFile();

    QLineEdit *cardNoEdit() const { return m_cardNo; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *mobileEdit() const { return m_mobile; }
    QLabel *numberCaption() const { return m_numberCaption; }
    QLabel *nameCaption() const { return m_nameCaption; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *sendButton() const { return m_send; }

private:
    class TypingLimit;

    bool drawCard(const QString &cardNo, QString *error);
    void setOutputsEnabled(bool enabled);

    TDm &m_dm;
    QFrame *m_card = nullptr;
    QLabel *m_barcode = nullptr;
    QLabel *m_numberCaption = nullptr;
    QLabel *m_nameCaption = nullptr;
    QLineEdit *m_cardNo = nullptr;
    TypingLimit *m_typingLimit = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_mobile = nullptr;
    QPushButton *m_make = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
    PrintDialog m_printDialog;
    SaveFileChooser m_chooseFile;
    SmsHandOff m_smsHandOff;
};
