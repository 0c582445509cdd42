/*
 * Hands Qt's own Korean catalogue to the application, and reports a catalogue that cannot be
 * loaded through the result instead of stopping the start.
 */
#include "shell/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installKoreanTranslations(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // Also accepts a less specific file: without qtbase_ko_KR, qtbase_ko will do.
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
