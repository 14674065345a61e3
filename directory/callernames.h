#pragma once

#include "directorysettings.h"

#include <QHash>
#include <QObject>

class DirectorySearch;

// Asks the directory who is behind the number of a call that nobody has
// named yet; answers only with a person whose number is the same line
// (however either side writes it).
class DirectoryCallerNames : public QObject
{
    Q_OBJECT

public:
    explicit DirectoryCallerNames(QObject *parent = nullptr);

    void lookUp(int callNo, const QString &number, const DirectorySettings &settings);

signals:
    void named(int callNo, const QString &number, const QString &name);

private:
    void forget(int callNo);

    QHash<int, DirectorySearch *> m_searches;
};
