/*
 * Creates phone-book entries under time-based ids and copies their two fields to and from
 * QSettings. The constructor draws a fresh id, load() swaps it for a stored one, and save() and
 * remove() address the record by whichever id is held.
 */
#include "contact.h"

#include "settingspaths.h"

#include <QDateTime>
#include <QSettings>

namespace {

constexpr const char *section = "/contacts/";
constexpr int sequenceWidth = 6;

QString nextContactId()
{
    static quint32 lastSecond = 0;
    static quint32 sequence = 0;
    const auto now = quint32(QDateTime::currentSecsSinceEpoch());
    // The clock may step back; staying on the last second keeps the order.
    if (now > lastSecond) {
        lastSecond = now;
        sequence = 0;
        return QString::number(now);
    }
    // Three contacts made in second 1700000000 get "1700000000", "1700000000.000001" and
    // "1700000000.000002". The padding keeps ".000010" behind ".000009" in text order.
    return QString::number(lastSecond) + QLatin1Char('.')
        + QStringLiteral("%1").arg(++sequence, sequenceWidth, 10, QLatin1Char('0'));
}

} // namespace

Contact::Contact()
    : m_id(nextContactId())
    , m_contactName(QStringLiteral("Unknown"))
    , m_contactNumber(QStringLiteral("0123456789"))
{
}

bool Contact::save() const
{
    QSettings settings;
    if (!settings.isWritable())
        return false;
    settings.setValue(SettingsPaths::recordKey(section, m_id, "contactName"), m_contactName);
    settings.setValue(SettingsPaths::recordKey(section, m_id, "contactNumber"), m_contactNumber);
    return true;
}

// A record that lacks a key does not fail: the default text stands in for it.
void Contact::load(const QString &id)
{
    m_id = id;
    QSettings settings;
    m_contactName = settings.value(SettingsPaths::recordKey(section, m_id, "contactName"),
                                   QStringLiteral("Unknown")).toString();
    m_contactNumber = settings.value(SettingsPaths::recordKey(section, m_id, "contactNumber"),
                                     QStringLiteral("12345678")).toString();
}

void Contact::remove() const
{
    if (m_id.isEmpty())
        return; // the group path would name the whole phone book
    QSettings settings;
    // Removing the group drops whatever keys lie under the id.
    settings.remove(SettingsPaths::recordGroup(section, m_id));
}
