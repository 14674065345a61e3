/*
 * Loads and saves the LDAP directory settings under one QSettings group. Loading trims the texts,
 * filters the attribute lists and bounds the timeout, so later code gets usable values even from
 * an edited store. The password passes through PasswordVault both ways under one fixed key.
 */
#include "directorysettings.h"

#include "passwordvault.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {

// The key the password goes under in the desktop's password store.
const QString vaultKey = QStringLiteral("ldap-directory");
constexpr int longestTimeout = 60;

QString key(const char *name)
{
    return QStringLiteral("/directory/") + QLatin1String(name);
}

} // namespace

QStringList attributeNames(const QString &text)
{
    static const QRegularExpression valid(QStringLiteral("^([A-Za-z][A-Za-z0-9-]{0,63}|[0-9]+(\\.[0-9]+){1,31})$"));
    QStringList names;
    for (const QString &name : text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts)) {
        if (valid.match(name).hasMatch() && !names.contains(name))
            names.append(name);
    }
    return names;
}

DirectorySettings DirectorySettings::load()
{
    QSettings settings;
    DirectorySettings directory;
    directory.url = settings.value(key("url")).toString().trimmed();
    directory.baseDn = settings.value(key("baseDn")).toString().trimmed();
    directory.bindDn = settings.value(key("bindDn")).toString().trimmed();
    directory.password = PasswordVault::reveal(vaultKey, settings.value(key("password")).toString()).password;
    // Filtered into locals first, so a list with no valid name leaves the struct's defaults in
    // place.
    const QStringList names = attributeNames(settings.value(key("nameAttributes")).toString());
    const QStringList numbers = attributeNames(settings.value(key("numberAttributes")).toString());
    if (!names.isEmpty())
        directory.nameAttributes = names;
    if (!numbers.isEmpty())
        directory.numberAttributes = numbers;
    // A stored 0 becomes 1 and 500 becomes 60. Text that is no number reads as 0 and so also ends
    // up as 1; an absent key gives 5.
    directory.timeoutSeconds = std::clamp(settings.value(key("timeoutSeconds"), 5).toInt(), 1, longestTimeout);
    return directory;
}

void DirectorySettings::save() const
{
    QSettings settings;
    if (!settings.isWritable())
        return;
    // No directory, no section: a phone without one keeps a settings file without it.
    if (!configured()) {
        // QSettings ignores a leading slash, so this group covers the keys that key() builds with
        // "/directory/".
        settings.remove(QStringLiteral("directory"));
        return;
    }
    settings.setValue(key("url"), url);
    settings.setValue(key("baseDn"), baseDn);
    settings.setValue(key("bindDn"), bindDn);
    settings.setValue(key("password"), password.isEmpty() ? QString() : PasswordVault::protect(vaultKey, password));
    settings.setValue(key("nameAttributes"), nameAttributes.join(QLatin1Char(',')));
    settings.setValue(key("numberAttributes"), numberAttributes.join(QLatin1Char(',')));
    settings.setValue(key("timeoutSeconds"), timeoutSeconds);
}
