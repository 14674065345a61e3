#pragma once

#include <QLatin1String>
#include <QString>

// Key paths of one record in the settings store: the section prefix, the
// record's id, then the key name. Built from the current id on every use, so a
// record whose id changed is always written under its new group.
namespace SettingsPaths {

inline QString recordGroup(const char *section, const QString &id)
{
    return QLatin1String(section) + id + QLatin1Char('/');
}

inline QString recordKey(const char *section, const QString &id, const char *name)
{
    return recordGroup(section, id) + QLatin1String(name);
}

} // namespace SettingsPaths
