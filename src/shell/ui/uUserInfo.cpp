/*
 * Edits the business data row and the logo picture, which are stored in two separate ways. The
 * constructor builds the fields and fills them through BusinessInfoStore; "적용" collects them again
 * and closes the dialog only when the save went through. The logo is written to its file as soon
 * as a picture is chosen, so "취소" does not bring the old one back. The row number read at the
 * start is kept in m_num and links the save to the row that was opened.
 */
#include "shell/ui/uUserInfo.h"

#include "controls/ui/FieldWidths.h"
#include "shell/BusinessInfoStore.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Relative to the program folder. storeLogo creates the folder part "image" by its own literal, so
// both must change together.
const QString kLogoFile = u"image/logo.bmp"_s;

QPushButton *plainButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter in a field moves on; it must not press a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TFrmUserInfo::TFrmUserInfo(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"사업자 정보"_s);
    setModal(true);

    // The default chooser, replaced by setImageChooser. It offers JPEG files only, but storeLogo
    // takes any picture that QImageReader can decode.
    m_chooseImage = [this] {
        return QFileDialog::getOpenFileName(this, u"이미지 지정"_s, m_dm.paths().programFolder(),
                                            u"JPEG (*.jpg *.jpeg)"_s);
    };

    auto *form = new QFormLayout;
    // The fields are created in the order in which Enter and Tab walk through them, since Qt's tab
    // order follows creation. Creating one elsewhere changes the operator's path even if its form
    // row stays put.
    m_sangho = addLine(u"SANGHO"_s);
    m_sano = addLine(u"SANO"_s);
    m_ceoName = addLine(u"CEONAME"_s);
    m_uptae = addLine(u"UPTAE"_s);
    m_jongmok = addLine(u"JONGMOK"_s);
    m_zipCode = addLine(u"ZIPCODE"_s);
    m_juso1 = addLine(u"JUSO1"_s);
    m_juso2 = addLine(u"JUSO2"_s);
    m_tel = addLine(u"TEL"_s);
    m_ddd = addLine(u"DDD"_s);
    m_notice = new QPlainTextEdit(this);
    m_notice->setObjectName(u"NOTICE"_s);
    // Tab leaves the notice instead of being typed into it. Enter still starts a new line here, as
    // this box does not come from addLine.
    m_notice->setTabChangesFocus(true);

    m_zipCode->setMaximumWidth(90);
    auto *address = new QHBoxLayout;
    address->addWidget(m_zipCode);
    address->addWidget(m_juso1, 1);

    form->addRow(u"상호"_s, m_sangho);
    form->addRow(u"사업자번호"_s, m_sano);
    form->addRow(u"대표자"_s, m_ceoName);
    form->addRow(u"업태"_s, m_uptae);
    form->addRow(u"종목"_s, m_jongmok);
    form->addRow(u"주소"_s, address);
    form->addRow(QString(), m_juso2);
    form->addRow(u"전화번호"_s, m_tel);
    form->addRow(u"지역번호"_s, m_ddd);
    form->addRow(u"영수증알림"_s, m_notice);

    m_logo = new QLabel(this);
    m_logo->setObjectName(u"imgLogo"_s);
    // The preview is half the stored size, 400 x 75, and the label scales the full bitmap down to
    // fit.
    m_logo->setFixedSize(kLogoWidth / 2, kLogoHeight / 2);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setScaledContents(true);
    auto *btnLogo = plainButton(u"지정"_s, u"btnLogo"_s, this);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(m_logo);
    logoRow->addWidget(btnLogo, 0, Qt::AlignBottom);
    logoRow->addStretch();
    form->addRow(u"로고 이미지"_s, logoRow);

    // A plain row: a button box would make "적용" the default button again.
    auto *btnApply = plainButton(u"적용"_s, u"btnApply"_s, this);
    auto *btnCancel = plainButton(u"취소"_s, u"btnCancel"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnApply, &QPushButton::clicked, this, &TFrmUserInfo::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLogo, &QPushButton::clicked, this, &TFrmUserInfo::btnLogoClick);

    // The row and the column widths below both need an open connection.
    if (!m_dm.Database().isOpen())
        m_dm.ConnectDatabase();
    const BusinessInfo info = BusinessInfoStore(m_dm.Database()).open();
    limitFieldsToColumns(this, textColumnWidths(m_dm.Database(), u"TB_USERINFO"_s));
    // No field shows this number; it is kept only to be handed back by btnApplyClick.
    m_num = info.num;
    m_sangho->setText(info.sangho);
    m_sano->setText(info.sano);
    m_ceoName->setText(info.ceoName);
    m_uptae->setText(info.uptae);
    m_jongmok->setText(info.jongmok);
    m_zipCode->setText(info.zipCode);
    m_juso1->setText(info.juso1);
    m_juso2->setText(info.juso2);
    m_tel->setText(info.tel);
    m_ddd->setText(info.ddd);
    m_notice->setPlainText(info.notice);
    showLogo();
}

TFrmUserInfo::~TFrmUserInfo() = default;

// Makes a field named after its column, in which Enter moves the focus on like Tab.
QLineEdit *TFrmUserInfo::addLine(const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(column);
    connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    return edit;
}

void TFrmUserInfo::btnApplyClick()
{
    // Starts from a fresh record, so a member added to BusinessInfo must be loaded in the
    // constructor and copied here too, or the save gets its default value instead of the stored
    // one.
    BusinessInfo info;
    info.num = m_num;
    info.sangho = m_sangho->text();
    info.sano = m_sano->text();
    info.ceoName = m_ceoName->text();
    info.uptae = m_uptae->text();
    info.jongmok = m_jongmok->text();
    info.zipCode = m_zipCode->text();
    info.juso1 = m_juso1->text();
    info.juso2 = m_juso2->text();
    info.tel = m_tel->text();
    info.ddd = m_ddd->text();
    info.notice = m_notice->toPlainText();
    try {
        BusinessInfoStore(m_dm.Database()).save(m_dm.LogInInfo(), info);
    } catch (const NoRightError &) {
        // Like the database error below, this returns before accept(), so the dialog stays open.
        m_dm.ShowNoRight();
        return;
    } catch (const fb::Error &e) {
        // The edits stay on the screen so that the operator can correct them.
        m_dm.ShowError(e, windowTitle());
        return;
    }
    accept();
}

// A missing chooser or an empty path ends this quietly. storeLogo reports its own failures, so no
// second message follows, and the preview changes only after the new file is in place.
void TFrmUserInfo::btnLogoClick()
{
    const QString source = m_chooseImage ? m_chooseImage() : QString();
    if (source.isEmpty())
        return;
    if (!storeLogo(source))
        return;
    showLogo();
    m_dm.asker().information(u"알림"_s, u"지정되었습니다."_s);
}

// Draws the picture stretched onto a 24-bit 800 x 150 bitmap and replaces the
// logo file in one step, so that a failure leaves the old logo.
bool TFrmUserInfo::storeLogo(const QString &source)
{
    QImageReader reader(source);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_dm.asker().error(u"이미지 지정"_s, u"그림 파일을 읽을 수 없습니다.\r\n%1\r\n(%2)"_s.arg(
                                                 QDir::toNativeSeparators(source), reader.errorString()));
        return false;
    }

    // The format has no alpha channel and a new QImage holds undefined pixels; the white fill
    // gives transparent parts of the picture a defined background.
    QImage logo(kLogoWidth, kLogoHeight, QImage::Format_RGB888);
    logo.fill(Qt::white);
    {
        // The inner block ends the painter before the bitmap is saved below.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The proportions are not kept: a 400 x 300 picture is doubled in width and halved in
        // height to fill 800 x 150.
        painter.drawImage(logo.rect(), picture);
    }

    const QString target = m_dm.paths().file(kLogoFile);
    QSaveFile file(target);
    // The steps run left to right and stop at the first failure. QSaveFile writes to a temporary
    // file and only commit() puts it in place of the logo; without a commit the temporary file is
    // discarded.
    if (!QDir(m_dm.paths().programFolder()).mkpath(u"image"_s) || !file.open(QIODevice::WriteOnly)
        || !logo.save(&file, "BMP") || !file.commit()) {
        m_dm.asker().error(u"이미지 지정"_s, u"로고 파일을 저장할 수 없습니다.\r\n%1\r\n(%2)"_s.arg(
                                                 QDir::toNativeSeparators(target), file.errorString()));
        return false;
    }
    return true;
}

// Reads the logo back from disk, so the preview shows what is really stored. A missing or
// unreadable file leaves the label empty.
void TFrmUserInfo::showLogo()
{
    const QImage logo(m_dm.paths().file(kLogoFile));
    m_logo->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
}
