#include "shell/ui/StartupLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <functional>
#include <utility>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Marks
{
    double loginShown = -1;
    double loginPressed = -1;
};

Marks &marks()
{
    static Marks m;
    return m;
}

bool enabled()
{
    static const bool on = !qEnvironmentVariableIsEmpty("POMI_STARTUP_LOG");
    return on;
}

// Field 22 of /proc/self/stat: the start time in clock ticks after boot.
double processStartMs()
{
    QFile f(u"/proc/self/stat"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The command name (field 2) may hold blanks: count from its closing parenthesis.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (the state), so field 22 is fields[19].
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qulonglong ticks = fields.at(19).toULongLong(&ok);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0)
        return -1;
    return double(ticks) * 1000.0 / double(perSecond);
}

double bootClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// VmRSS or VmHWM of /proc/self/status in MB; -1 when not found.
double statusMb(const QByteArray &key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

QString figure(double ms)
{
    return ms < 0 ? u"-"_s : QString::number(ms, 'f', 0);
}

void writeLine(double mainShown)
{
    const Marks &m = marks();
    const double toLogin = m.loginShown;
    const double open = m.loginShown >= 0 && m.loginPressed >= 0 ? m.loginPressed - m.loginShown : -1;
    // No login (the connection failed): everything up to the window counts.
    const double afterLogin = m.loginPressed >= 0 ? mainShown - m.loginPressed : -1;
    const double total = open >= 0 ? toLogin + afterLogin : mainShown;
    const QString line = u"startup to-login=%1 login-open=%2 after-login=%3 total=%4 rss=%5 hwm=%6\n"_s
                             .arg(figure(toLogin), figure(open), figure(afterLogin), figure(total))
                             .arg(statusMb("VmRSS:"), 0, 'f', 1)
                             .arg(statusMb("VmHWM:"), 0, 'f', 1);
    QFile f(qEnvironmentVariable("POMI_STARTUP_LOG"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(line.toUtf8());
}

// Waits for the first paint of a window and calls back from the event loop
// after it, once the painted frame has gone to the screen.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> painted) : QObject(window), m_painted(std::move(painted))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_painted();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_painted;
    bool m_seen = false;
};

} // namespace

namespace StartupLog {

double msSinceProcessStart()
{
    static const double start = processStartMs();
    return start < 0 ? -1 : bootClockMs() - start;
}

void loginShown(QWidget *dialog)
{
    if (!enabled() || !dialog || marks().loginShown >= 0)
        return;
    new FirstPaint(dialog, [] {
        if (marks().loginShown < 0)
            marks().loginShown = msSinceProcessStart();
    });
}

void loginPressed()
{
    if (enabled())
        marks().loginPressed = msSinceProcessStart();
}

void loginFailed(const QString &name, const QDateTime &at)
{
    // Read each time: a log named after the start still gets the line.
    const QString file = qEnvironmentVariable("POMI_STARTUP_LOG");
    if (file.isEmpty())
        return;
    QString shown = name;
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((u"login-failed name=%1 at=%2\n"_s.arg(shown, at.toString(u"yyyy-MM-dd HH:mm:ss"_s))).toUtf8());
}

void watchMainWindow(QWidget *mainWindow)
{
    if (enabled() && mainWindow)
        new FirstPaint(mainWindow, [] { writeLine(msSinceProcessStart()); });
}

} // namespace StartupLog
