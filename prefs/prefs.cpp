/*
 * Holds the phone's preferences in memory and moves them to and from QSettings, one group per
 * topic. loadAll() fills the members and saveAll() writes most of them back, while a few settings
 * are stored the moment they change. For audio devices the order matters: load the stored
 * positions and names, match them with refreshAudioDevices(), then hand the result to the iaxc
 * library with applyAudioDevices().
 */
#include "prefs.h"

#include <utility>

#include <iaxc.h>

#include <QLocale>
#include <QSettings>

// Without a name the object name stays empty.
Prefs::Prefs(QObject *parent, const char *name)
    : QObject(parent)
{
    if (name)
        setObjectName(QLatin1String(name));
}

Prefs::~Prefs() = default;

void Prefs::loadAll()
{
    loadCallRegister();
    loadContacts();
    loadAccounts();
    loadDevices();
    loadFilters();
    loadMisc();
    loadSession();
    m_directory = DirectorySettings::load();
}

// Contacts are written under their own ids and none are deleted here, so an entry dropped from the
// list needs its own remove(). The window layout values of the session group are not part of this.
void Prefs::saveAll()
{
    for (const auto &account : m_accounts)
        account->save();
    for (const Contact &contact : std::as_const(m_contacts))
        contact.save();
    saveDefaultAccountId();
    saveDevices();
    saveFilters();
    saveMisc();
    m_directory.save();
}

// Writes this one value by itself, since saveAll() does not cover it.
void Prefs::saveShowAccountNumberCombos()
{
    QSettings().setValue(QStringLiteral("/session/showAccountNumberCombos"), m_showAccountNumberCombos);
}

void Prefs::loadSession()
{
    QSettings s;
    m_showDialHangupButtons = s.value(QStringLiteral("/session/showDialHangupButtons"), true).toBool();
    m_showAccountNumberCombos = s.value(QStringLiteral("/session/showAccountNumberCombos"), true).toBool();
    m_showDialPad = s.value(QStringLiteral("/session/showDialPad"), true).toBool();
    m_showToolbar = s.value(QStringLiteral("/session/showToolbar"), true).toBool();
    m_showCallRegister = s.value(QStringLiteral("/session/showCallRegister"), true).toBool();
    // With nothing stored, the system language's English name is used, such as "German", not a
    // code like "de".
    m_preferredLanguage = s.value(QStringLiteral("/session/preferredLanguage"),
                                  QLocale::languageToString(QLocale::system().language())).toString();
    const int x = s.value(QStringLiteral("/session/winPosX"), 20).toInt();
    const int y = s.value(QStringLiteral("/session/winPosY"), 20).toInt();
    const int top = s.value(QStringLiteral("/session/widgetGeometryTop"), 20).toInt();
    const int bottom = s.value(QStringLiteral("/session/widgetGeometryBottom"), 520).toInt();
    const int left = s.value(QStringLiteral("/session/widgetGeometryLeft"), 20).toInt();
    const int right = s.value(QStringLiteral("/session/widgetGeometryRight"), 280).toInt();
    // The values are read into locals first because both setters take them together.
    setWinPos(x, y);
    setWidgetGeometry(left, top, right, bottom);
}

// The corners are inclusive in QRect: the defaults 20, 20, 280, 520 give a width of 261 and a
// height of 501.
void Prefs::setWidgetGeometry(int left, int top, int right, int bottom)
{
    m_widgetGeometry = QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {

// Ties a settings key to one bit of m_filters. Loading and saving walk the same table, so a filter
// added there is handled by both.
struct FilterKey {
    const char *name;
    int bit;
};

// The store's order, which is not the order of the bits.
constexpr FilterKey filterKeys[] = {
    {"/filters/NoiseReduction", IAXC_FILTER_DENOISE},
    {"/filters/AGC", IAXC_FILTER_AGC},
    {"/filters/EchoCancelation", IAXC_FILTER_ECHO},
    {"/filters/CNFrames", IAXC_FILTER_CN},
    {"/filters/AAGC", IAXC_FILTER_AAGC},
};

} // namespace

void Prefs::loadFilters()
{
    QSettings s;
    // Cleared first, because the loop just sets bits; otherwise a filter switched off in the store
    // would survive a reload.
    m_filters = 0;
    for (const FilterKey &key : filterKeys) {
        // Echo cancellation is the one filter that starts switched off; an empty store gives the
        // other four bits.
        const bool onByDefault = key.bit != IAXC_FILTER_ECHO;
        if (s.value(QLatin1String(key.name), onByDefault).toBool())
            m_filters |= key.bit;
    }
    m_muteIncomingRing = s.value(QStringLiteral("/filters/MuteIncomingRing"), false).toBool();
    m_muteOutgoingRing = s.value(QStringLiteral("/filters/MuteOutgoingRing"), false).toBool();
    m_silenceThreshold = s.value(QStringLiteral("/filters/SilenceThreshold"), -99).toInt();
}

void Prefs::saveFilters()
{
    QSettings s;
    // Each filter is stored as its own true or false, so the file does not depend on the library's
    // bit values.
    for (const FilterKey &key : filterKeys)
        s.setValue(QLatin1String(key.name), (m_filters & key.bit) != 0);
    s.setValue(QStringLiteral("/filters/SilenceThreshold"), m_silenceThreshold);
    s.setValue(QStringLiteral("/filters/MuteIncomingRing"), m_muteIncomingRing);
    s.setValue(QStringLiteral("/filters/MuteOutgoingRing"), m_muteOutgoingRing);
}

void Prefs::loadMisc()
{
    QSettings s;
    m_docked = s.value(QStringLiteral("/misc/docked"), false).toBool();
    m_hiddenOnStartup = s.value(QStringLiteral("/misc/hiddenOnStartup"), false).toBool();
    m_connectedOnStartup = s.value(QStringLiteral("/misc/connectedOnStartup"), true).toBool();
    m_raiseWindow = s.value(QStringLiteral("/misc/raiseWindow"), true).toBool();
    // Two lines unless the settings say otherwise: a second call can wait.
    m_maxCalls = s.value(QStringLiteral("/misc/maxCalls"), 2).toInt();
    m_doNotDisturb = s.value(QStringLiteral("/misc/doNotDisturb"), false).toBool();
    m_executeCommandOnRing = s.value(QStringLiteral("/misc/ExecuteCommandOnRing"), false).toBool();
    m_commandOnRing = s.value(QStringLiteral("/misc/CommandOnRing"), QString()).toString();
    // Anything but "anyone" (absent, unknown, damaged) keeps the safe default.
    m_acceptCallsFromAnyone = s.value(QStringLiteral("/misc/acceptCallsFrom")).toString() == QLatin1String("anyone");
}

// Stored at once rather than at the next saveAll(). The early return avoids a needless write and
// stops a listener that sets the same value again from looping. The member is updated before the
// signal, so slots that read it see the new state.
void Prefs::setDoNotDisturb(bool on)
{
    if (m_doNotDisturb == on)
        return;
    m_doNotDisturb = on;
    QSettings().setValue(QStringLiteral("/misc/doNotDisturb"), on);
    emit doNotDisturbChanged(on);
}

void Prefs::saveMisc()
{
    QSettings s;
    s.setValue(QStringLiteral("/misc/docked"), m_docked);
    s.setValue(QStringLiteral("/misc/hiddenOnStartup"), m_hiddenOnStartup);
    s.setValue(QStringLiteral("/misc/connectedOnStartup"), m_connectedOnStartup);
    s.setValue(QStringLiteral("/misc/raiseWindow"), m_raiseWindow);
    s.setValue(QStringLiteral("/misc/maxCalls"), m_maxCalls);
    s.setValue(QStringLiteral("/misc/doNotDisturb"), m_doNotDisturb);
    s.setValue(QStringLiteral("/misc/ExecuteCommandOnRing"), m_executeCommandOnRing);
    s.setValue(QStringLiteral("/misc/CommandOnRing"), m_commandOnRing);
    // Stored as a word, not a flag; loadMisc() compares with "anyone", and "servers" reads back as
    // false like any other text.
    s.setValue(QStringLiteral("/misc/acceptCallsFrom"),
               m_acceptCallsFromAnyone ? QStringLiteral("anyone") : QStringLiteral("servers"));
}

// Positions and names are taken as stored, without checking them against the devices present;
// refreshAudioDevices() does that.
void Prefs::loadDevices()
{
    QSettings s;
    m_inputDevice = s.value(QStringLiteral("/devices/inputDevice"), 0).toInt();
    m_outputDevice = s.value(QStringLiteral("/devices/outputDevice"), 0).toInt();
    m_ringDevice = s.value(QStringLiteral("/devices/ringDevice"), 0).toInt();
    m_inputDeviceName = s.value(QStringLiteral("/devices/inputDeviceName")).toString();
    m_outputDeviceName = s.value(QStringLiteral("/devices/outputDeviceName")).toString();
    m_ringDeviceName = s.value(QStringLiteral("/devices/ringDeviceName")).toString();
    m_buzzerRing = s.value(QStringLiteral("/devices/buzzerRing"), false).toBool();
    // Goes through the setter, so an absent or unknown role becomes "phone".
    setRingRole(s.value(QStringLiteral("/devices/ringRole")).toString());
}

// Two roles exist, "event" and "phone"; any other text falls back to "phone", so the member always
// holds one of them.
void Prefs::setRingRole(const QString &role)
{
    m_ringRole = role == QLatin1String("event") ? role : QStringLiteral("phone");
}

void Prefs::saveDevices()
{
    QSettings s;
    s.setValue(QStringLiteral("/devices/inputDevice"), m_inputDevice);
    s.setValue(QStringLiteral("/devices/outputDevice"), m_outputDevice);
    s.setValue(QStringLiteral("/devices/ringDevice"), m_ringDevice);
    s.setValue(QStringLiteral("/devices/buzzerRing"), m_buzzerRing);
    s.setValue(QStringLiteral("/devices/ringRole"), m_ringRole);
    // Only names that are known: a position not yet mapped keeps its meaning.
    for (const auto &[key, name] : {std::pair{"/devices/inputDeviceName", &m_inputDeviceName},
                                    std::pair{"/devices/outputDeviceName", &m_outputDeviceName},
                                    std::pair{"/devices/ringDeviceName", &m_ringDeviceName}}) {
        // Removing the key makes the next load see an empty name, which is the sign for
        // placeDevice() to learn it from the position.
        if (name->isEmpty())
            s.remove(QLatin1String(key));
        else
            s.setValue(QLatin1String(key), *name);
    }
}

namespace {

// Out-of-range positions, including -1 for the system default, give an empty name.
QString nameAt(const QStringList &names, int position)
{
    return position >= 0 && position < names.size() ? names.at(position) : QString();
}

// A known name decides the position: where the device stands now, or the
// system default (-1) while it is away (the name is kept for its return).
// An unknown name is learned from the position, once.
int placeDevice(QString &name, int position, const QStringList &names)
{
    // Take the list "Mic", "Headset". Position 1 without a name learns "Headset" and stays 1. If
    // the list later reads "Headset", "Mic", the name moves the position to 0; if the headset is
    // unplugged, the result is -1. A position outside the list teaches no name and is returned
    // unchanged, so learning is tried again at the next refresh.
    if (name.isEmpty()) {
        name = nameAt(names, position);
        return position;
    }
    return int(names.indexOf(name));
}

} // namespace

// Rebuilds the three name lists from the library's devices and then settles the chosen positions
// against them. The library's own current selection is fetched because the call requires it, but
// it is not used. Call this again when devices come or go.
void Prefs::refreshAudioDevices()
{
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    int input = 0;
    int output = 0;
    int ring = 0;
    iaxc_audio_devices_get(&devices, &count, &input, &output, &ring);

    m_inputDeviceNames.clear();
    m_outputDeviceNames.clear();
    m_ringDeviceNames.clear();
    // A null list is treated as empty. Positions count within each list, not over all devices:
    // with a microphone first and a speaker second, the speaker is output 0. A device with several
    // capabilities appears in several lists, and one without a name still takes its place so that
    // later positions do not shift.
    for (int i = 0; devices && i < count; ++i) {
        const iaxc_audio_device &device = devices[i];
        const QString name = QLatin1String(device.name ? device.name : "");
        if (device.capabilities & IAXC_AD_INPUT)
            m_inputDeviceNames.append(name);
        if (device.capabilities & IAXC_AD_OUTPUT)
            m_outputDeviceNames.append(name);
        if (device.capabilities & IAXC_AD_RING)
            m_ringDeviceNames.append(name);
    }
    // Runs after the lists are complete, because the result depends on where a name stands in
    // them. The name is passed by reference and may be filled in here.
    m_inputDevice = placeDevice(m_inputDeviceName, m_inputDevice, m_inputDeviceNames);
    m_outputDevice = placeDevice(m_outputDeviceName, m_outputDevice, m_outputDeviceNames);
    m_ringDevice = placeDevice(m_ringDeviceName, m_ringDevice, m_ringDeviceNames);
}

// The name is taken from the list of the last refresh. Before the first refresh that list is
// empty, so the name stays empty and is learned later.
void Prefs::setInputDevice(int device)
{
    if (device == m_inputDevice)
        return; // unchanged: a chosen device that is away stays chosen
    m_inputDevice = device;
    m_inputDeviceName = nameAt(m_inputDeviceNames, device);
}

// Choosing -1 clears the name, so the system default stays selected when devices change.
void Prefs::setOutputDevice(int device)
{
    if (device == m_outputDevice)
        return; // unchanged: a chosen device that is away stays chosen
    m_outputDevice = device;
    m_outputDeviceName = nameAt(m_outputDeviceNames, device);
}

// Changes the members alone; the library hears of it through applyAudioDevices().
void Prefs::setRingDevice(int device)
{
    if (device == m_ringDevice)
        return; // unchanged: a chosen device that is away stays chosen
    m_ringDevice = device;
    m_ringDeviceName = nameAt(m_ringDeviceNames, device);
}

// Passes on the positions as they stand, so a refresh should come first if devices may have moved.
// The Latin-1 copy of the role lasts until the call returns.
void Prefs::applyAudioDevices()
{
    iaxc_audio_devices_set(m_inputDevice, m_outputDevice, m_ringDevice);
    iaxc_set_ring_role(m_ringRole.toLatin1().constData());
}
