/*
 * Shows small frameless notices above other windows and keeps a list of those still open. popUp()
 * creates a notice, places it by the number already open, slides it in and starts its sound and
 * timer. A click or the timer closes it; closing deletes it, and deletion takes it off the list.
 */
#include "controls/ui/CallNotice.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Holds plain pointers without owning them; popUp() sees to it that each leaves the list on
// destruction.
QList<CallNotice *> &notices()
{
    static QList<CallNotice *> list;
    return list;
}
} // namespace

CallNotice::CallNotice(const QString &title, const QString &text)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the keyboard focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    setObjectName(u"CallNotice"_s);
    setStyleSheet(u"#CallNotice { background: #fff8dc; border: 1px solid #b08d3c; }"_s);
    m_title = new QLabel(title, this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(QString(text).replace(u'\r', u'\n'), this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
}

QString CallNotice::title() const
{
    return m_title->text();
}

QString CallNotice::text() const
{
    return m_text->text();
}

// Returns a copy of the list; its pointers hold only as long as the notices stay open.
QList<CallNotice *> CallNotice::open()
{
    return notices();
}

CallNotice *CallNotice::popUp(const QString &title, const QString &text, const QString &soundFile,
                              int visibleMilliseconds)
{
    auto *notice = new CallNotice(title, text);
    notices().append(notice);
    // The pointer is only compared here, never followed, as the notice is already being destroyed.
    connect(notice, &QObject::destroyed, [notice] { notices().removeAll(notice); });

    // Stack above the notices already showing, sliding up from the bottom edge.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // The new notice is in the list already, hence the minus one. On the 1024 by 768 fallback the
    // first ends at y = 767 - 150 = 617, the second at 467.
    const int stacked = int(notices().size()) - 1;
    const QPoint end(screen.right() - kWidth, screen.bottom() - kHeight * (stacked + 1));
    notice->move(end.x(), screen.bottom());
    notice->show();
    // No start value is set, so the slide begins at the current position, the bottom edge.
    auto *slide = new QPropertyAnimation(notice, "pos", notice);
    slide->setDuration(300);
    slide->setEndValue(end);
    slide->start(QAbstractAnimation::DeleteWhenStopped);

    if (!soundFile.isEmpty() && QFileInfo::exists(soundFile)) {
        // Without an audio device the effect simply stays silent.
        auto *sound = new QSoundEffect(notice);
        sound->setSource(QUrl::fromLocalFile(soundFile));
        sound->play();
    }
    // Zero or less leaves the notice up until it is clicked. With the notice as context, the timer
    // does nothing if it is gone earlier.
    if (visibleMilliseconds > 0)
        QTimer::singleShot(visibleMilliseconds, notice, &QWidget::close);
    return notice;
}

void CallNotice::mousePressEvent(QMouseEvent *)
{
    close();
}
