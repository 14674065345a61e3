#pragma once

#include <QString>

// One phone-book entry, stored under "/contacts/<id>/".
class Contact
{
public:
    // The id is the creation second; a contact created in the same second as
    // an earlier one of this process gets "." and a zero-padded sequence
    // number appended, so ids stay distinct and still sort in creation order.
    Contact();

    QString id() const { return m_id; }
    QString contactName() const { return m_contactName; }
    void setContactName(const QString &name) { m_contactName = name; }
    QString contactNumber() const { return m_contactNumber; }
    void setContactNumber(const QString &number) { m_contactNumber = number; }

    // False, and nothing written, when the store is read-only.
    bool save() const;
    void load(const QString &id);
    void remove() const;

private:
    QString m_id;
    QString m_contactName;
    QString m_contactNumber;
};
