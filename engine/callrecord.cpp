/*
 * Gives each call record an id and moves the record between memory and the QSettings call
 * register. The constructor makes the id for a new call, load takes over that of a stored one, and
 * save, load and remove all build their keys from it. Direction, times, party and quality are
 * stored; the live, active and incoming flags, the end reason and the properties are not, and load
 * leaves those as they were.
 */
#include "callrecord.h"

#include "settingspaths.h"

#include <QDateTime>
#include <QSettings>

namespace {

constexpr const char *section = "/callregister/calls/";

// Ten digits hold every value of the counter, so the width never grows and
// text order stays creation order for the life of the process.
constexpr int counterWidth = 10;

// Advances with every default-constructed record, even a blank one added by a map look-up, so
// stored ids may skip numbers. Copies keep their id.
quint32 recordCounter = 0;

QString nowText()
{
    return QString::number(quint32(QDateTime::currentSecsSinceEpoch()));
}

} // namespace

CallRecord::CallRecord()
    : m_callerIdName(QStringLiteral("user"))
    , m_callerIdNumber(QStringLiteral("0123456789"))
    , m_callStartTime(nowText())
    , m_callEndTime(QStringLiteral("0"))
    , m_accountId(QStringLiteral("0"))
{
    // With start time 1700000000 and the counter at 7, the id is "17000000000000000007".
    m_id = m_callStartTime + QStringLiteral("%1").arg(recordCounter++, counterWidth, 10, QLatin1Char('0'));
}

QString CallRecord::property(const QString &name)
{
    const QString value = m_properties[name];
    return value.isEmpty() ? QStringLiteral("false") : value;
}

void CallRecord::setProperty(const QString &name, const QString &value)
{
    m_properties.insert(name, value);
}

bool CallRecord::save() const
{
    QSettings settings;
    // Asked before the first write, because setValue itself returns no result.
    if (!settings.isWritable())
        return false;
    const auto key = [this](const char *name) { return SettingsPaths::recordKey(section, m_id, name); };
    settings.setValue(key("callStartTime"), m_callStartTime);
    settings.setValue(key("callerIdName"), m_callerIdName);
    settings.setValue(key("callerIdNumber"), m_callerIdNumber);
    settings.setValue(key("outgoing"), m_outgoing);
    settings.setValue(key("answered"), m_answered);
    settings.setValue(key("callEndTime"), m_callEndTime);
    settings.setValue(key("accountId"), m_accountId);
    settings.setValue(key("encrypted"), m_encrypted);
    settings.setValue(key("codec"), m_codec);
    if (!m_recording.isEmpty())
        settings.setValue(key("recording"), m_recording);
    // A negative estimate means nothing was measured, so neither quality key is written and load
    // gives -1 for both.
    if (m_averageEstimate >= 0) {
        settings.setValue(key("estimate"), QString::number(m_averageEstimate, 'f', 2));
        settings.setValue(key("lossPercent"), m_lossPercent);
    }
    return true;
}

void CallRecord::load(const QString &id)
{
    // Must come first: read builds every key from m_id. An unknown id is no error, it just yields
    // the fallbacks.
    m_id = id;
    QSettings settings;
    const auto read = [this, &settings](const char *name, const QVariant &fallback) {
        return settings.value(SettingsPaths::recordKey(section, m_id, name), fallback);
    };
    m_callStartTime = read("callStartTime", QStringLiteral("0")).toString();
    m_callerIdName = read("callerIdName", QStringLiteral("user")).toString();
    m_callerIdNumber = read("callerIdNumber", QStringLiteral("12345678")).toString();
    m_outgoing = read("outgoing", true).toBool();
    m_answered = read("answered", true).toBool();
    m_callEndTime = read("callEndTime", QStringLiteral("0")).toString();
    m_accountId = read("accountId", QStringLiteral("0")).toString();
    m_encrypted = read("encrypted", false).toBool();
    m_codec = read("codec", QString()).toString();
    m_recording = read("recording", QString()).toString();
    // A hand-edited register may hold anything: what is out of range was never measured.
    bool estimateRead = false;
    // A missing key reads as empty text, which fails to convert and so counts as not measured.
    const double estimate = read("estimate", QString()).toString().toDouble(&estimateRead);
    m_averageEstimate = estimateRead && estimate >= 1 && estimate <= 4.5 ? estimate : -1;
    bool lossRead = false;
    const int loss = read("lossPercent", QString()).toString().toInt(&lossRead);
    // Needs the estimate settled above: a stored loss of 12 beside an estimate of 7 becomes -1, as
    // the estimate did.
    m_lossPercent = lossRead && loss >= 0 && loss <= 100 && m_averageEstimate >= 0 ? loss : -1;
}

void CallRecord::remove() const
{
    if (m_id.isEmpty())
        return; // the group path would name the whole register
    QSettings settings;
    settings.remove(SettingsPaths::recordGroup(section, m_id));
}
