#include "shell/ui/AppStart.h"

#include "shell/ui/Translations.h"

#include <QApplication>
#include <QLocale>
#include <QString>

void prepareApplication(QApplication &app, const QString &name)
{
    QApplication::setApplicationName(name);
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    installKoreanTranslations(app);
}
