#pragma once

#include <QString>
#include <QStringList>

// The company directory (LDAP) the phone searches: none while the URL is
// empty. Stored under "directory"; the password like an account's.
struct DirectorySettings
{
    QString url; // ldap://host[:port] or ldaps://...
    QString baseDn;
    QString bindDn; // empty: an anonymous search
    QString password;
    // inetOrgPerson's; stored settings naming no valid attribute fall back to these.
    QStringList nameAttributes{QStringLiteral("cn")};
    QStringList numberAttributes{QStringLiteral("telephoneNumber"), QStringLiteral("mobile"),
                                 QStringLiteral("homePhone")};
    int timeoutSeconds = 5;

    bool configured() const { return !url.isEmpty(); }

    static DirectorySettings load();
    void save() const;
};

// The attribute names of a comma- or space-separated text that LDAP accepts
// (a letter, then letters, digits and hyphens; or a numeric OID); others are
// left out, so a stored value cannot reach into a search filter.
QStringList attributeNames(const QString &text);
