/*
 * Makes a member card with a barcode of the card number, which can be saved, printed or prepared
 * as a picture for a text message. Zint encodes the number; its output is reduced to a list of bar
 * and space widths, which is then painted here at the wanted sizes. The card is a real widget, and
 * saving and printing both use a grab of it, so they match what is on screen. Typing redraws the
 * card at once, but the output buttons are switched on by a successful "만들기" and switched off by a
 * number that cannot be encoded. The message picture is drawn separately, in another symbology,
 * and goes to a fixed file before the hand-off is called.
 */
#include "members/ui/uCustNoBarcode.h"

#include "store/OwnUser.h"
#include "store/uDm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <zint.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Applies to typing; a longer number set by setMember() is kept, see TypingLimit.
constexpr int kTypedCardNoLength = 8;

// Card barcode: Code 39, narrow element 4 pixels, wide = 3 x narrow, 200 high.
constexpr int kCardNarrow = 4;
constexpr int kCardRatio = 3;
constexpr int kCardHeight = 200;
// Message barcode: Code 128, module 1 pixel, 60 high, number in 10-point type.
constexpr int kMessageModule = 1;
constexpr int kMessageHeight = 60;
constexpr int kMessageFontPoints = 10;
constexpr int kMessageJpegQuality = 100;
constexpr int kCardJpegQuality = 90;
// Quiet zone on either side of the bars, in narrow elements (modules).
constexpr int kQuietModules = 10;

// The bars and spaces of a one-row symbol, from the left: module counts,
// starting with a bar.
using ElementRuns = QList<int>;

// Returns the widths in modules, or nothing with the reason in error, which may be null. The text
// goes in as UTF-8; characters that the symbology cannot hold make Zint fail, and its own message
// is passed on.
std::optional<ElementRuns> encodeElements(int symbology, const QString &text, QString *error)
{
    // The deleter frees the symbol together with its vector data on every return path.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        if (error)
            *error = u"바코드를 만들 수 없습니다."_s;
        return std::nullopt;
    }
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->option_2 = 0; // Code 39: no check character
    // The callers add the quiet zone themselves, so the first run is a bar and not a margin.
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(data.data()),
                                                     int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings and are accepted; the symbol must still have a vector
    // and a width, as the next step divides by it.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }
    // The vector output is in its own units; the symbol width is in modules.
    const double unit = double(symbol->vector->width) / double(symbol->width);
    ElementRuns runs;
    int cursor = 0;
    // Each rectangle is a bar, and the gap before it becomes a space. With unit 2, bars at x 0 (2
    // wide) and x 6 (4 wide) start at modules 0 and 3, giving the runs 1, 2, 2.
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        const int start = qRound(r->x / unit);
        const int width = qRound(r->width / unit);
        // No gap is recorded before the first bar, which keeps bars at even and spaces at odd
        // positions, as paintBars() expects.
        if (!runs.isEmpty() && start > cursor)
            runs << start - cursor;
        runs << width;
        cursor = start + width;
    }
    if (runs.isEmpty()) {
        if (error)
            *error = u"바코드를 만들 수 없습니다."_s;
        return std::nullopt;
    }
    return runs;
}

// Draws the runs from x0 with the given pixel width per run.
template<typename WidthOf>
void paintBars(QPainter &p, const ElementRuns &runs, int x0, int y0, int height, WidthOf widthOf)
{
    int x = x0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const int w = widthOf(runs[i]);
        // Even positions are bars; spaces just move x on and leave the background as it is, so the
        // image must be filled with white beforehand.
        if (i % 2 == 0)
            p.fillRect(QRect(x, y0, w, height), Qt::black);
        x += w;
    }
}

// Gives the total paintBars() will cover, provided both get the same widthOf; otherwise the bars
// would not fit the image made for them.
template<typename WidthOf>
int barsWidth(const ElementRuns &runs, WidthOf widthOf)
{
    int width = 0;
    for (const int r : runs)
        width += widthOf(r);
    return width;
}

// The format is fixed to JPEG whatever the file name ends in. An empty name cannot be opened and
// so comes back as an error.
bool writeJpeg(const QImage &image, const QString &fileName, int quality, QString *error)
{
    QImageWriter writer(fileName, "jpg");
    writer.setQuality(quality);
    if (writer.write(image.convertToFormat(QImage::Format_RGB888)))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

QLabel *cardLabel(const QString &text, int points, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Limits typing to 8 characters without cutting a longer number that the
// member record put into the field: the text may not grow beyond either. The
// current length must be known before a text is set, or the line edit takes
// the new text for invalid and lets the next key through unchecked.
class TFrmCustNoBarcode::TypingLimit final : public QValidator
{
public:
    TypingLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    void setCurrentLength(qsizetype length) { m_current = length; }
    State validate(QString &input, int &) const override
    {
        // The second condition lets a longer number be shortened: from 13 characters it may go to
        // 12, but 12 then becomes the new limit and a 13th is refused. Below 8 the typing limit
        // applies again.
        return input.size() <= m_limit || input.size() <= m_current ? Acceptable : Invalid;
    }

private:
    int m_limit;
    qsizetype m_current = 0;
};

TFrmCustNoBarcode::TFrmCustNoBarcode(TDm &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(u"고객카드번호 바코드 생성"_s);
    const TUserInfo &user = m_dm.UserInfo();

    // The card itself: what is saved, printed and shown.
    m_card = new QFrame(this);
    m_card->setFrameShape(QFrame::Box);
    // Colours are set explicitly so that the saved and printed card is black on white under any
    // desktop theme.
    m_card->setAutoFillBackground(true);
    QPalette pal = m_card->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    m_card->setPalette(pal);
    m_card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_barcode = new QLabel(m_card);
    m_barcode->setAlignment(Qt::AlignCenter);
    // Keeps the card from collapsing while there is no barcode: at least 400 x 200 pixels.
    m_barcode->setMinimumSize(kCardNarrow * 100, kCardHeight);
    m_numberCaption = cardLabel(QString(), 14, true, m_card);
    m_nameCaption = cardLabel(QString(), 12, false, m_card);
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    cardLayout->addWidget(cardLabel(user.FSangho, 16, true, m_card));
    cardLayout->addWidget(m_barcode);
    cardLayout->addWidget(m_numberCaption);
    cardLayout->addWidget(m_nameCaption);
    cardLayout->addWidget(cardLabel(user.FTel, 10, false, m_card));
    cardLayout->addWidget(cardLabel(user.FJuso1, 10, false, m_card));
    cardLayout->addWidget(cardLabel(user.FJuso2, 10, false, m_card));

    m_cardNo = new QLineEdit(this);
    m_typingLimit = new TypingLimit(kTypedCardNoLength, m_cardNo);
    m_cardNo->setValidator(m_typingLimit);
    m_name = new QLineEdit(this);
    m_mobile = new QLineEdit(this);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"카드번호"_s, this), 0, 0);
    fields->addWidget(m_cardNo, 0, 1);
    fields->addWidget(new QLabel(u"고객성명"_s, this), 1, 0);
    fields->addWidget(m_name, 1, 1);
    fields->addWidget(new QLabel(u"이동전화"_s, this), 2, 0);
    fields->addWidget(m_mobile, 2, 1);

    m_make = new QPushButton(u"만들기"_s, this);
    m_save = new QPushButton(u"저장"_s, this);
    m_print = new QPushButton(u"출력"_s, this);
    m_send = new QPushButton(u"문자전송"_s, this);
    m_close = new QPushButton(u"닫기"_s, this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_make, m_save, m_print, m_send, m_close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Nothing can be saved, printed or sent until btnMakeClick() has succeeded.
    setOutputsEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_card, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The dialog follows the size of its content, since the card grows and shrinks with the length
    // of the number.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The length is updated first, as the validator compares the next key with it. Errors are not
    // reported while typing; a bad number just disables the outputs, and a good one does not
    // enable them again.
    connect(m_cardNo, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_typingLimit->setCurrentLength(text.size());
        if (!drawCard(text, nullptr))
            setOutputsEnabled(false);
    });
    connect(m_make, &QPushButton::clicked, this, [this] { btnMakeClick(); });
    connect(m_save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(m_print, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(m_send, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmCustNoBarcode::~TFrmCustNoBarcode() = default;

// Setting the number draws the card through textChanged, while the name caption has to be set
// directly, because nothing connects the name field to it.
void TFrmCustNoBarcode::setMember(const QString &cardNo, const QString &name, const QString &mobile)
{
    m_name->setText(name);
    m_mobile->setText(mobile);
    m_nameCaption->setText(name);
    m_typingLimit->setCurrentLength(cardNo.size());
    m_cardNo->setText(cardNo);
}

void TFrmCustNoBarcode::setOutputsEnabled(bool enabled)
{
    for (QPushButton *b : {m_save, m_print, m_send})
        b->setEnabled(enabled);
}

// The caption shows the number even when it cannot be encoded; the barcode is then cleared and
// false returned. The error pointer may be null.
bool TFrmCustNoBarcode::drawCard(const QString &cardNo, QString *error)
{
    m_numberCaption->setText(u"No. "_s + cardNo);
    const QImage barcode = cardBarcode(cardNo, error);
    if (barcode.isNull())
        m_barcode->clear();
    else
        m_barcode->setPixmap(QPixmap::fromImage(barcode));
    // Keep the card at the size of its content, shown or not, so that it can
    // be copied at any time.
    m_card->layout()->activate();
    m_card->adjustSize();
    return !barcode.isNull();
}

// Takes over the name as well, which typing alone does not put on the card, and is the one place
// that enables the outputs.
bool TFrmCustNoBarcode::btnMakeClick()
{
    QString error;
    const bool ok = drawCard(m_cardNo->text(), &error);
    m_nameCaption->setText(m_name->text());
    setOutputsEnabled(ok);
    if (!ok)
        m_dm.asker().error(u"만들기 오류"_s, error);
    return ok;
}

// grab() renders the widget itself, so windows covering the dialog do not appear in the picture.
QImage TFrmCustNoBarcode::cardPicture() const
{
    return m_card->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

bool TFrmCustNoBarcode::saveCard(const QString &fileName, QString *error) const
{
    return writeJpeg(cardPicture(), fileName, kCardJpegQuality, error);
}

void TFrmCustNoBarcode::btnSaveClick()
{
    QString file = m_chooseFile ? m_chooseFile(this)
                                : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                               u"JPEG Image File (*.jpg *.jpeg)"_s);
    if (file.isEmpty())
        return;
    // A name typed without an ending gets one: "card" becomes "card.jpg".
    if (QFileInfo(file).suffix().isEmpty())
        file += u".jpg"_s;
    QString error;
    if (!saveCard(file, &error))
        m_dm.asker().error(u"저장 오류"_s, error);
}

void TFrmCustNoBarcode::printCard(QPrinter &printer) const
{
    const QImage picture = cardPicture();
    if (picture.isNull() || picture.width() == 0)
        return;
    // Makes the origin the corner of the sheet and not of the printable area, to match the full
    // page rectangle used below.
    printer.setFullPage(true);
    QPainter painter(&printer);
    // The painter is inactive when the printer could not be started; nothing is drawn then.
    if (!painter.isActive())
        return;
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    // The card takes 80 % of the page width with a tenth left free at the left and top, and its
    // height follows the picture's proportions. On a page 5000 pixels wide, a 400 x 300 picture
    // becomes 4000 x 3000, starting at x 500.
    const int width = qRound(page.width() * 0.8);
    const int height = qRound(double(width) * picture.height() / picture.width());
    const QRect target(qRound(page.width() * 0.1), qRound(page.height() * 0.1), width, height);
    painter.drawImage(target, picture);
}

void TFrmCustNoBarcode::btnPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // A dialog function that was set replaces the system's print dialog; either one configures
    // this same printer object.
    const bool accepted = m_printDialog ? m_printDialog(printer, this) : [&] {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (accepted)
        printCard(printer);
}

// Each step must succeed before the next: encode, write the file, hand off. The hand-off is given
// the names and numbers but no path, so its receiver has to find the picture at
// messagePictureFile(). Without a hand-off the file is still written.
void TFrmCustNoBarcode::btnSendClick()
{
    QString error;
    const QImage picture = messageBarcode(m_cardNo->text(), &error);
    if (picture.isNull()) {
        m_dm.asker().error(u"만들기 오류"_s, error);
        return;
    }
    if (!writeJpeg(picture, messagePictureFile(), kMessageJpegQuality, &error)) {
        m_dm.asker().error(u"저장 오류"_s, error);
        return;
    }
    if (m_smsHandOff)
        m_smsHandOff(m_name->text(), m_mobile->text(), m_dm.UserInfo().FSangho, m_dm.UserInfo().FTel);
}

// Without a private folder the name is empty, so writing fails and btnSendClick() reports it
// instead of putting the picture elsewhere.
QString TFrmCustNoBarcode::messagePictureFile()
{
    const QString folder = ownPrivateFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(u"pomibarcode.jpg"_s);
}

QImage TFrmCustNoBarcode::cardBarcode(const QString &cardNo, QString *error)
{
    // Zint draws Code 39 with wide elements of two modules; the card uses a
    // ratio of three, so every element is drawn narrow or wide here.
    const auto runs = encodeElements(BARCODE_CODE39, cardNo, error);
    if (!runs)
        return {};
    // One module becomes 4 pixels, more than one becomes 12. A Code 39 character has six narrow
    // and three wide elements, so it takes 6 x 4 + 3 x 12 = 60 pixels.
    const auto widthOf = [](int modules) { return modules > 1 ? kCardNarrow * kCardRatio : kCardNarrow; };
    const int quiet = kQuietModules * kCardNarrow;
    // For "12" the start and stop characters make four characters: 4 x 60 plus three gaps of 4 is
    // 252 pixels, and with 40 pixels of quiet zone on either side the image is 332 wide.
    QImage image(barsWidth(*runs, widthOf) + 2 * quiet, kCardHeight, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    paintBars(p, *runs, quiet, 0, kCardHeight, widthOf);
    return image;
}

QImage TFrmCustNoBarcode::messageBarcode(const QString &cardNo, QString *error)
{
    // Zint 2.11 cannot be told to stay in code set A; its set B gives the
    // same symbol values for the digits and capitals of card numbers and, as
    // set A would, never packs digit pairs.
    const auto runs = encodeElements(BARCODE_CODE128B, cardNo, error);
    if (!runs)
        return {};
    const auto widthOf = [](int modules) { return modules * kMessageModule; };
    const int quiet = kQuietModules * kMessageModule;
    const int bars = barsWidth(*runs, widthOf);

    // The font is measured against an image and not the screen, so the widths match the resolution
    // of the image the text is drawn on.
    QImage probe(1, 1, QImage::Format_RGB888);
    QFont font;
    font.setPointSize(kMessageFontPoints);
    const QFontMetrics metrics(font, &probe);
    const int textWidth = metrics.horizontalAdvance(cardNo);
    // The wider of bars and number decides the width. Eight characters in Code 128 take 11 modules
    // each, plus 11 for the start, 11 for the check and 13 for the stop: 123 pixels, so 143 with
    // the quiet zones if the number is narrower.
    const int width = std::max(bars, textWidth) + 2 * quiet;
    const int top = 4;
    // The number starts at 4 + 60 + 2 = 66, two pixels below the bars.
    const int textTop = top + kMessageHeight + 2;
    QImage image(width, textTop + metrics.height() + 4, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    // Centred, so a number wider than the bars adds to the quiet zone on both sides and does not
    // reduce it.
    paintBars(p, *runs, (width - bars) / 2, top, kMessageHeight, widthOf);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, textTop, width, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, cardNo);
    return image;
}
