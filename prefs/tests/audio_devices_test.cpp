#include "prefs.h"

#include <iaxc.h>

#include <QSettings>
#include <QTest>

// This test stands in for the IAX library's two device functions, so the
// device table is whatever the test says it is.
namespace {

iaxc_audio_device fakeDevices[] = {
    {"Mic", IAXC_AD_INPUT, 10},
    {"Headset", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_INPUT_DEFAULT, 11},
    {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 12},
    {"Caf\xe9 bell", IAXC_AD_RING, 13},
    {nullptr, IAXC_AD_INPUT, 14},
};
iaxc_audio_device *fakeList = fakeDevices;
int fakeDeviceCount = 0;
int appliedDevices[3] = {-2, -2, -2};

} // namespace

extern "C" int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs, int *input,
                                      int *output, int *ring)
{
    *devs = fakeDeviceCount > 0 ? fakeList : nullptr;
    *nDevs = fakeDeviceCount;
    *input = *output = *ring = 7;
    return 0;
}

extern "C" int iaxc_audio_devices_set(int input, int output, int ring)
{
    appliedDevices[0] = input;
    appliedDevices[1] = output;
    appliedDevices[2] = ring;
    return 0;
}

extern "C" void iaxc_set_ring_role(const char *) {}

class AudioDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void namesByCapability()
    {
        fakeDeviceCount = int(std::size(fakeDevices));
        Prefs prefs;
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.inputDeviceNames(), (QStringList{"Mic", "Headset", ""}));
        QCOMPARE(prefs.outputDeviceNames(), (QStringList{"Headset", "Speaker"}));
        QCOMPARE(prefs.ringDeviceNames(), (QStringList{"Speaker", QStringLiteral("Caf\u00e9 bell")}));

        // A later, empty list empties the names rather than keeping old ones.
        fakeDeviceCount = 0;
        prefs.refreshAudioDevices();
        QVERIFY(prefs.inputDeviceNames().isEmpty());
        QVERIFY(prefs.outputDeviceNames().isEmpty());
        QVERIFY(prefs.ringDeviceNames().isEmpty());
    }

    void positionsFollowTheirDevicesAcrossScans()
    {
        const long both = IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING;
        iaxc_audio_device first[] = {{"Mic", IAXC_AD_INPUT, 0}, {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 1},
                                     {"default", both, 2}};
        // A headset plugged in lands ahead of "default"; then the speaker is unplugged.
        iaxc_audio_device plugged[] = {{"Mic", IAXC_AD_INPUT, 0}, {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 1},
                                       {"Headset", both, 2}, {"default", both, 3}};
        iaxc_audio_device unplugged[] = {{"Mic", IAXC_AD_INPUT, 0}, {"Headset", both, 1}, {"default", both, 2}};

        Prefs prefs;
        prefs.setInputDevice(1);  // "default" among the inputs
        prefs.setOutputDevice(1); // "default" among the outputs
        prefs.setRingDevice(0);   // "Speaker"
        fakeList = first;
        fakeDeviceCount = int(std::size(first));
        prefs.refreshAudioDevices(); // no earlier list this session: stored positions stand
        QCOMPARE(prefs.inputDevice(), 1);

        fakeList = plugged;
        fakeDeviceCount = int(std::size(plugged));
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.inputDevice(), 2);
        QCOMPARE(prefs.outputDevice(), 2);
        QCOMPARE(prefs.ringDevice(), 0);

        fakeList = unplugged;
        fakeDeviceCount = int(std::size(unplugged));
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.inputDevice(), 2);
        QCOMPARE(prefs.outputDevice(), 1);
        QCOMPARE(prefs.ringDevice(), -1); // gone: the system default

        fakeList = fakeDevices;
        fakeDeviceCount = 0;
    }

    // Settings from before names were kept hold positions: the first list
    // turns them into names, which then decide, across runs and reorderings.
    void choicesAreKeptByNameAndOldPositionsMappedOnce()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
        QCoreApplication::setApplicationName(QStringLiteral("VeskPhone audio devices test"));
        QSettings().clear();
        QSettings().setValue(QStringLiteral("/devices/outputDevice"), 1);
        QSettings().setValue(QStringLiteral("/devices/inputDevice"), 0);
        const long all = IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING;
        iaxc_audio_device lastRun[] = {{"Default", all, 0}, {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 1},
                                       {"Mic", IAXC_AD_INPUT, 2}};
        // A headset came in ahead of the speaker.
        iaxc_audio_device today[] = {{"Default", all, 0}, {"Headset", all, 1},
                                     {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 2}, {"Mic", IAXC_AD_INPUT, 3}};
        iaxc_audio_device speakerAway[] = {{"Default", all, 0}, {"Mic", IAXC_AD_INPUT, 1}};
        const auto list = [](iaxc_audio_device *devices, int count) {
            fakeList = devices;
            fakeDeviceCount = count;
        };
        {
            Prefs prefs;
            prefs.loadDevices();
            list(lastRun, int(std::size(lastRun)));
            prefs.refreshAudioDevices();
            QCOMPARE(prefs.outputDevice(), 1);
            QCOMPARE(prefs.outputDeviceName(), QStringLiteral("Speaker"));
            QCOMPARE(prefs.inputDeviceName(), QStringLiteral("Default"));
            prefs.saveDevices();
        }
        Prefs prefs;
        prefs.loadDevices();
        list(today, int(std::size(today)));
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.outputDevice(), 2);
        QCOMPARE(prefs.inputDevice(), 0);

        // Away: the system default for now; still chosen when it is back,
        // even after the dialog was accepted unchanged meanwhile.
        list(speakerAway, int(std::size(speakerAway)));
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.outputDevice(), -1);
        prefs.setOutputDevice(-1);
        list(today, int(std::size(today)));
        prefs.refreshAudioDevices();
        QCOMPARE(prefs.outputDevice(), 2);

        // A new pick is stored by its name.
        prefs.setOutputDevice(1);
        prefs.saveDevices();
        QCOMPARE(QSettings().value(QStringLiteral("/devices/outputDeviceName")).toString(), QStringLiteral("Headset"));
        list(fakeDevices, 0);
    }

    void storedPositionsApplied()
    {
        Prefs prefs;
        prefs.setInputDevice(2);
        prefs.setOutputDevice(-1);
        prefs.setRingDevice(1);
        prefs.applyAudioDevices();
        QCOMPARE(appliedDevices[0], 2);
        QCOMPARE(appliedDevices[1], -1);
        QCOMPARE(appliedDevices[2], 1);
    }
};

QTEST_GUILESS_MAIN(AudioDevicesTest)
#include "audio_devices_test.moc"
