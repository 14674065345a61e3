#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <algorithm>

// The record groups of a section in ascending text order. The order decides
// which records are newest, so it is made explicit rather than left to the
// settings back end.
inline QStringList sortedChildGroups(const QString &section)
{
    QSettings settings;
    settings.beginGroup(section);
    QStringList groups = settings.childGroups();
    std::sort(groups.begin(), groups.end());
    return groups;
}
