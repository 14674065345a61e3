#pragma once

#include "contact.h"

#include <QList>
#include <QString>

// Writes every contact to path, oldest first: CSV when the name ends in .csv, vCard
// otherwise. The file is replaced whole or not at all. On failure returns
// false and says why in *error.
bool exportContacts(const QList<Contact> &phoneBook, const QString &path, QString *error);
