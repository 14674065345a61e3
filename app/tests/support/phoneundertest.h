#pragma once

#include "callrecord.h"
#include "phoneassembly.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Prefs;
class QAbstractButton;

// The phone as a user runs it, assembled as the program assembles it: the
// real window and engine over the real library (with the file audio driver:
// the microphone plays a WAV, the speaker is recorded to one), pointed at
// whatever server the test names.
// The library is one per process, so a test has one phone at a time.
//
// Every wait is on an event (a status text, a server line) with a generous
// limit; nothing sleeps for a fixed time, so a loaded machine is only slower.
class PhoneUnderTest : public PhoneAssembly
{
public:
    static constexpr int PatienceMs = 30000;
    // The microphone's tone, played from the first answer on.
    static constexpr double MicrophoneHz = 1000.0;

    PhoneUnderTest();
    virtual ~PhoneUnderTest();
    PhoneUnderTest(const PhoneUnderTest &) = delete;
    PhoneUnderTest &operator=(const PhoneUnderTest &) = delete;

    // Once per test program: the application's settings identity, the file
    // audio driver, the key file for passwords.
    static void prepareProcess();

    // Stored settings a test changes before the phone starts.
    using Settings = std::function<void(Prefs &)>;
    // A fresh settings store holding one account, the one the phone starts with.
    void storeAccount(const QString &user, const QString &password, const QString &server, int maxCalls = 1,
                      const Settings &settings = {});
    // Makes the phone's pieces, not yet wired, with the audio files as devices.
    void build();
    // Builds (unless built) and wires the phone as start-up does.
    void start();
    // The account stored, started and logged in ("Logged In [ user ]").
    [[nodiscard]] bool startLoggedIn(const QString &user, const QString &password, const QString &server,
                                     int maxCalls = 1, const Settings &settings = {});
    // What closing the window does at its end (aboutToQuit), then the objects go.
    void quit();

    QString status() const;
    // Dial, Drop, DialAnsDrop, HoldResume, Credit, Settings, Phonebook as 0/1.
    QString buttons() const;
    bool shows(const char *button, const char *icon) const;
    QAbstractButton *button(const char *name) const;
    QString numberEntry() const;
    QString timerText() const;
    // Clicks the dial pad's keys: digits, '*' and '#'.
    void press(const QString &keys);
    void pressEnter();

    [[nodiscard]] bool waitForStatus(const QString &status, int timeoutMs = PatienceMs);
    [[nodiscard]] bool waitForStatusStart(const QString &start);

    // The call register as stored, newest first.
    QList<CallRecord> callRegister() const;
    // What the speaker played so far: the file grows as the call goes, and
    // is complete after quit().
    std::vector<std::int16_t> speakerRecording() const;
    // What the ring device played: the second ring device, "ring file".
    std::vector<std::int16_t> ringRecording() const;

private:
    QTemporaryDir dir_;
    std::string microphone_;
    std::string speaker_;
    std::string ring_;
};
