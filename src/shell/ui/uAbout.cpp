/*
 * Builds a modal dialog of two tabs, one with the product and the seller's contacts, the other
 * with the change history. The constructor reads everything at once through the data module's
 * paths and install settings, so an open dialog does not follow later changes. Two small helpers
 * make the labels and fix how each treats its text, and an event filter on the picture turns a
 * click into accept().
 */
#include "shell/ui/uAbout.h"

#include "store/uDm.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label whose link opens with the system's mail or web handler.
QLabel *linkLabel(const QString &name, const QUrl &url, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    // Without a text the label stays blank, so a seller with no homepage or mail address gets no
    // empty link. Both values go into one arg() call, which fills them in a single pass: in
    // chained calls the start of a "%2F" in the encoded address would be taken for the second
    // place marker.
    if (!text.isEmpty())
        label->setText(u"<a href=\"%1\">%2</a>"_s.arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                      text.toHtmlEscaped()));
    return label;
}

QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Names from the settings appear as they are written; by default a QLabel would guess from the
    // content whether to read it as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The lines of the change history (UTF-8), or the notice that it is missing.
QStringList historyLines(const QString &file)
{
    QFile f(file);
    // Text mode turns "\r\n" into "\n", so no line keeps a carriage return at its end.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {u"변경 정보를 표시할 수 없습니다."_s};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    // A closing line break leaves an empty last piece: "a\nb\n" splits into "a", "b" and "", and
    // the "" goes. An empty file thus gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TFrmAbout::TFrmAbout(TDm &dm, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"프로그램 정보"_s);
    setModal(true);

    const TSalerInfo saler = ReadSalerInfo(dm.paths().saleInfoFile(), dm.install());
    const QString blog = dm.install().value(u"Maker"_s, u"BlogUrl"_s);

    // Made without a parent, as is the history box below; addTab() hands both to the tab widget,
    // which then owns them.
    auto *page = new QWidget;
    m_picture = new QLabel(page);
    m_picture->setObjectName(u"imgPicture"_s);
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                           : QApplication::windowIcon();
    m_picture->setPixmap(icon.pixmap(64, 64));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->installEventFilter(this);

    auto *product = plainLabel(u"lblProduct"_s, u"포미고객관리(Zelta Sports)"_s, page);
    QFont big = product->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    product->setFont(big);

    auto *grid = new QGridLayout(page);
    grid->addWidget(m_picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(product, 0, 1, 1, 2);
    grid->addWidget(plainLabel(u"lblEdition"_s, u"스포츠 센터 버전"_s, page), 1, 1, 1, 2);
    grid->addWidget(plainLabel(u"lblVersion"_s, GetVersionText(), page), 2, 1, 1, 2);
    grid->addWidget(new QLabel(u"공급자  :"_s, page), 3, 1);
    grid->addWidget(plainLabel(u"lblSaler"_s, saler.FSangho, page), 3, 2);
    const QString home = saler.FHomepage.isEmpty() ? QString() : u"("_s + saler.FHomepage + u")"_s;
    grid->addWidget(linkLabel(u"lblHomepage"_s, QUrl::fromUserInput(saler.FHomepage), home, page), 4, 2);
    grid->addWidget(new QLabel(u"연락처  :"_s, page), 5, 1);
    grid->addWidget(plainLabel(u"lblTel"_s, saler.FTel, page), 5, 2);
    grid->addWidget(new QLabel(u"이메일 :"_s, page), 6, 1);
    grid->addWidget(linkLabel(u"lblEmail"_s, QUrl(u"mailto:"_s + saler.FEmail), saler.FEmail, page), 6, 2);
    grid->addWidget(new QLabel(u"공식블러그  :"_s, page), 7, 1);
    grid->addWidget(linkLabel(u"lblBlog"_s, QUrl::fromUserInput(blog), blog, page), 7, 2);
    grid->setColumnStretch(2, 1);
    // Row 8 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(8, 1);

    m_history = new QPlainTextEdit;
    m_history->setObjectName(u"memHistory"_s);
    m_history->setReadOnly(true);
    m_history->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_history->setPlainText(historyLines(dm.paths().file(u"pomispt.txt"_s)).join(u'\n'));

    auto *tabs = new QTabWidget(this);
    tabs->addTab(page, u"프로그램 정보"_s);
    tabs->addTab(m_history, u"변경 정보"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(480, 360);
}

bool TFrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no clicked signal, so the button's release is caught here.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
