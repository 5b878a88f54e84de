/*
 * Loads Qt's qtbase catalogue for a fixed Japanese locale and installs it in the application.
 */
#include "qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace host {

bool installJapaneseQtTexts(QCoreApplication &app)
{
    // Owned by the application, since an installed translator must outlive this call.
    auto *texts = new QTranslator(&app);
    if (texts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(texts))
        return true;
    delete texts;
    return false;
}

} // namespace host
