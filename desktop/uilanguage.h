#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The language the phone speaks: the first of the desktop's languages
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as QLocale reads them) that it has a
// translation for, e.g. "de" for "de-AT" when only German is there. Empty
// when English comes first or nothing matches: the texts are written in
// English.
QString chooseTranslation(const QStringList &uiLanguages, const QStringList &available);

// The languages of the translations built into the program.
QStringList builtInTranslations();

// Installs the phone's translation for the desktop's languages and, where the
// system has it, Qt's own (the standard buttons of the dialogs). Returns the
// language chosen, empty for English.
QString installTranslations(QCoreApplication &app);
