/*
 * Picks one language from the desktop's list and loads the phone's texts for it from the program's
 * resources, then Qt's texts from the Qt installation. The names of the embedded files are the
 * list of languages on offer, so adding a file there is enough to make it a choice.
 */
#include "uilanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString resourceFolder = QStringLiteral(":/i18n");
const QString filePrefix = QStringLiteral("veskphone_");

}  // namespace

QString chooseTranslation(const QStringList &uiLanguages, const QStringList &available)
{
    for (QString language : uiLanguages) {
        // "pt-BR" becomes "pt_BR", the form the file names use.
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString base = language.section(QLatin1Char('_'), 0, 0).toLower();
        if (base == QLatin1String("en"))
            return {};
        // The full name goes before the base, so "pt_BR" would win over a plain "pt".
        if (available.contains(language))
            return language;
        if (available.contains(base))
            return base;
    }
    return {};
}

QStringList builtInTranslations()
{
    QStringList languages;
    const QStringList files = QDir(resourceFolder).entryList({filePrefix + QLatin1String("*.qm")}, QDir::Files);
    // "veskphone_de.qm" loses its prefix and the three characters of ".qm", which leaves "de".
    for (const QString &file : files)
        languages << file.mid(filePrefix.size()).chopped(3);
    return languages;
}

QString installTranslations(QCoreApplication &app)
{
    const QString language = chooseTranslation(QLocale::system().uiLanguages(), builtInTranslations());
    if (language.isEmpty())
        return {};
    // Both live as long as the application that uses them.
    auto *phone = new QTranslator(&app);
    if (!phone->load(filePrefix + language, resourceFolder))
        return {};
    QCoreApplication::installTranslator(phone);
    auto *qt = new QTranslator(&app);
    if (qt->load(QLatin1String("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}
