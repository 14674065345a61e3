#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One number of a person the directory knows; a person with three numbers
// gives three entries.
struct DirectoryEntry
{
    QString name;
    QString number;
    QString kind; // the attribute the number came from: "mobile", "telephoneNumber", ...

    friend bool operator==(const DirectoryEntry &, const DirectoryEntry &) = default;
};

Q_DECLARE_METATYPE(DirectoryEntry)
