#pragma once

// "사업자 정보": the centre's business data (the one row of TB_USERINFO) and
// the receipt logo "image/logo.bmp". Modal; the main window reloads TUserInfo
// after it closes.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDm;

class TFrmUserInfo : public QDialog
{
    Q_OBJECT

public:
    // The logo is always stored in this size, 24 bits per pixel.
    static constexpr int kLogoWidth = 800;
    static constexpr int kLogoHeight = 150;

    // Opens the row, creating it when the table is empty (see openBusinessInfo).
    // Throws fb::Error when the row cannot be read or created.
    TFrmUserInfo(TDm &dm, QWidget *parent = nullptr);
    ~TFrmUserInfo() override;

    // Asks for the logo's picture file; empty text when the operator cancels.
    // A file dialog by default; tests give a path.
    void setImageChooser(std::function<QString()> chooser) { m_chooseImage = std::move(chooser); }

private:
    void btnApplyClick();
    void btnLogoClick();
    bool storeLogo(const QString &source);
    void showLogo();
    QLineEdit *addLine(const QString &column);

    TDm &m_dm;
    int m_num = 1;
    std::function<QString()> m_chooseImage;
    QLineEdit *m_sangho;
    QLineEdit *m_sano;
    QLineEdit *m_ceoName;
    QLineEdit *m_uptae;
    QLineEdit *m_jongmok;
    QLineEdit *m_zipCode;
    QLineEdit *m_juso1;
    QLineEdit *m_juso2;
    QLineEdit *m_tel;
    QLineEdit *m_ddd;
    QPlainTextEdit *m_notice;
    QLabel *m_logo;
};
