#include "shell/ui/AppStart.h"

#include "shell/ui/Translations.h"

#include <QApplication>
#include <QLocale>
#include <QString>

#include <clocale>

namespace {

// What beforeApplication() changed, to be put back.
struct LocaleEnvironment
{
    bool changed = false;
    bool hadAll = false;
    QByteArray all;
};

LocaleEnvironment &changedEnvironment()
{
    static LocaleEnvironment saved;
    return saved;
}

// The environment's name for the dates, by the C library's order of
// precedence.
QByteArray timeLocaleName()
{
    for (const char *name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

void restoreEnvironment()
{
    LocaleEnvironment &saved = changedEnvironment();
    if (!saved.changed)
        return;
    if (saved.hadAll)
        qputenv("LC_ALL", saved.all);
    else
        qunsetenv("LC_ALL");
    saved.changed = false;
    // The application object set the C library's locale from the borrowed
    // name, which this system may not have; set it from the system's again.
    std::setlocale(LC_ALL, "");
}

} // namespace

void beforeApplication()
{
    if (timeLocaleName().startsWith("ko"))
        return;
    LocaleEnvironment &saved = changedEnvironment();
    saved.changed = true;
    saved.hadAll = qEnvironmentVariableIsSet("LC_ALL");
    saved.all = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ko_KR.UTF-8");
}

void prepareApplication(QApplication &app, const QString &name)
{
    restoreEnvironment();
    QApplication::setApplicationName(name);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    installKoreanTranslations(app);
}
