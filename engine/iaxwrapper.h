#pragma once

#include "callquality.h"
#include "callrecord.h"
#include "playedsounds.h"

#include <iaxc.h>

#include <QMap>
#include <QSet>
#include <QMutex>
#include <QObject>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class Account;
class IaxWrapperEvent;
class DirectoryCallerNames;
class Prefs;
class QTimer;

// The telephony engine: the one object that drives the IAX client library.
// It owns the preferences, keeps the table of calls by library call number,
// turns library events into signals on the GUI thread, and offers the slots
// through which the rest of the program places and controls calls, plays
// tones and registers accounts.
class IaxWrapper : public QObject
{
    Q_OBJECT

public:
    explicit IaxWrapper(QObject *parent = nullptr, const char *name = nullptr);
    ~IaxWrapper() override;

    Prefs *prefs() const { return m_prefs; }

    // The window reads and removes entries directly; a lookup with operator[]
    // inserts a default record for an unknown call number.
    QMap<int, CallRecord> &calls() { return m_calls; }

    bool isRegistered() const { return m_registered; }
    const iaxc_sound *userTone() const { return m_userTone; }
    const iaxc_sound *ringSound() const { return m_ringSound; }
    const QTimer *ringTimer() const { return m_ringTimer.get(); }
    const QTimer *callDurationTimer() const { return m_callDurationTimer.get(); }

    // True when a call is listed and the library's selected call is active.
    bool selectedCallActive();
    // True while any call that was set up has not ended: one being placed,
    // ringing either way, or connected.
    bool callInProgress() const;
    int liveCalls() const;

    // Desk-phone call control (iaxwrappercallcontrol.cpp).
    bool microphoneMuted() const { return m_microphoneMuted; }
    // Connected calls (answered and not ended), by call number.
    QList<int> connectedCalls() const;
    bool onHold(int callNo) const;
    // The connected call that is not on hold, or -1.
    int talkingCall() const;
    // A call that rings here while another one is connected; -1 when none.
    int waitingCall() const;
    bool inConference() const { return m_conference; }
    // The call rings (or plays the intercom tone) towards an answer of its own.
    bool answerPlanned(int callNo) const { return m_scheduledAnswers.contains(callNo); }

    // Call recording (iaxwrapperrecording.cpp): the file a call is being
    // recorded to, empty while it is not.
    QString recordingPath(int callNo) const { return m_recordings.value(callNo); }

    // The library format bit for a codec name; unknown names give u-law.
    static iaxc_format codecFormat(const QString &codec);
    // The codec name of a library format bit; empty for none.
    static QString codecName(iaxc_format format);
    // Whether the named codec is a wideband (HD voice) one.
    [[nodiscard]] static bool isWideband(const QString &codec);
    // The library's IAXC_ENCRYPTION_* for an account's "encryption" value.
    static int encryptionMode(const QString &encryption);

    Account *findAccountByRegistrationId(int registrationId) const;
    // The index of the account with this id, 0 when no account has it.
    int accountIndexForId(const QString &accountId) const;

    CallRecord createCallRecord(const QString &accountId, const QString &callerIdName,
                                const QString &callerIdNumber, bool outgoing) const;

    bool event(QEvent *event) override;

signals:
    void signalFree();
    void signalCalling(int callNumber, QString callerStatus);
    void signalAnsweredCall(int callNo);
    void signalHoldCall(int callNo);
    void signalResumedCall(int callNo);
    void signalBusy(int callNo);
    void signalTransfer(int callNo);
    void signalRegistered();
    void signalUnregistered();
    void signalLevels(int inValue, int outValue, int threshold);
    void signalOutgoingRinging(int callNo);
    void signalIncomingRinging(int callNo);
    void signalComplete(int callNo);
    // The call is encrypted (sent once per call, with its first encrypted state).
    void signalEncrypted(int callNo);
    // The call runs a wideband (HD voice) codec (sent once per call).
    void signalWideband(int callNo);
    void signalInactive(int callNo);
    // The call's network quality, every few seconds while it carries voice
    // and once more (final) as it ends.
    void signalQuality(int callNo, CallQuality quality);
    // A call rings here while another one is connected: no ringer, the
    // call-waiting tone in the call's audio instead.
    void signalCallWaiting(int callNo);
    // Do not disturb refused the call with busy; it goes to the register as
    // missed, and its record has the property "refusedBusy" until it ends.
    void signalRefusedBusy(int callNo);
    void signalMuted(bool muted);
    // The calls were joined in a conference, or the conference ended.
    void signalConference(bool joined);
    // A recording of the call started or ended (with its call, stopped, failed).
    void signalRecording(int callNo, bool on);
    void signalRegistrationRequested(Account *account);
    // The library refused to send the registration (a server it cannot read).
    void signalRegistrationNotSent(Account *account);
    // The library placed no call: no free call slot, or a target it cannot read.
    void signalDialRefused(QString contactNumber);
    // Ready for the machine to sleep: the calls ended and the servers were
    // told (or did not answer in time).
    void signalReadyToSleep();
    // The directory named the party of a call after it began; the record holds the name.
    void signalCallerNamed(int callNo);
    void signalTextMessage(int id, int status);
    void signalTextMessage(QString message);
    void signalDebug(const char *error);
    void callTime(int callNo, int hours, int minutes, int seconds);
    void fatalError(QString message);

public slots:
    virtual void registerWithServer();
    virtual void unregisterFromServer();
    // Ends every registration by the user's choice; the library keeps running
    // and the accounts keep their receivers, so registerWithServer() connects again.
    virtual void disconnectFromServer();
    // The machine is about to sleep: calls end ("going to sleep" as their
    // end reason), registrations are released, then signalReadyToSleep.
    virtual void prepareForSleep();
    // Back from sleep: registers again if the phone was registered before.
    virtual void resumeAfterSleep();
    virtual void dial(QString accountId, QString contactName, QString contactNumber);
    // Calls `peer` ("[user@]host:port") directly for a link to a host that is
    // not the account's server: the account's codec and caller id, none of its
    // credentials.
    virtual void dialDirect(QString accountId, QString peer, QString contactNumber);
    virtual void answer_call(int callNo);
    virtual void hold_call(int callNo);
    virtual void resume_call(int callNo);
    virtual void interrupt_call();
    virtual void reject_call(int callNo);
    virtual void select_call(int callNumber);
    virtual void transfer_call(int callNo, QString number);
    // Hands the held call over to the talking one's party: the consultation
    // call ends, the held call is transferred to its number.
    virtual void complete_transfer();
    virtual void reject_busy(int callNo);
    virtual void setMicrophoneMuted(bool muted);
    // The held call talks, the talking one waits on hold.
    virtual void swap_calls();
    // Two connected calls become one conversation of three.
    virtual void join_calls();
    virtual void send_dtmf(char digit);
    // Records the call to a new file in the recordings folder; the call
    // register keeps the file's path. A failure shows as a status text.
    virtual void startRecording(int callNo);
    virtual void stopRecording(int callNo);
    virtual void ring();
    virtual void startRing();
    virtual void stopRing();
    virtual void playUserTone(int F1, int F2, int Dur, int Len, int Repeat);
    virtual bool init_iax_client();
    virtual void start_iax_client();
    virtual void stop_iax_client();
    virtual int registerAccount(Account *account);
    virtual int unregisterAccount(Account *account);
    virtual void registerMultipleAccounts();
    virtual void configureCall(int accountNumber);
    virtual void shutdown_iax_client();
    // A new sound, owned by the caller until it is handed to the library.
    virtual iaxc_sound *initTone(int F1, int F2, int Dur, int Len, int Repeat);

public:
    // Dispatches the carried library event whatever the Qt event type.
    virtual void handleEvent(IaxWrapperEvent *event);

protected slots:
    void callDuration();

private:
    void dispatchEvent(iaxc_event e);
    void event_text(int type, const char *message);
    void event_levels(float input, float output);
    void event_state(int callNo, int state, iaxc_format format, const char *remote, const char *remoteName,
                     int registrationId, bool autoAnswer);
    void noteCodec(int callNo, iaxc_format format);
    void event_registration(int id, int reply, int msgcount);
    void event_recording(int callNo, int outcome, const char *reason);
    void event_netstats(const iaxc_ev_netstats &stats);

    void placeCall(const CallRecord &record, const QString &target);
    // A party neither the phone book nor the network named is asked of the directory.
    void nameFromDirectory(int callNo);
    void takeDirectoryName(int callNo, const QString &number, const QString &name);

    // Sleep (iaxwrappersleep.cpp).
    void endCallsBecause(const QString &reason);
    void registrationReleased(int registrationId);
    void sleepReleasesDone();

    void enterCallInactive(int callNo);
    void recordCallsCutByTheStop();
    void enterIncomingRinging(int callNo, const char *remote, const char *remoteName, int registrationId,
                              bool autoAnswer);
    void enterCallComplete(int callNo);
    // After a call ended: mute, conference and the waiting tone follow it.
    void afterCallEnded(int callNo, bool wasAnswered);
    void holdOtherCalls(int callNo);
    void leaveConference();
    void playCallWaitingTone();
    // A call that waited while the only connected call ended rings now.
    void ringCallLeftWaiting();

    // Answering by itself (iaxwrapperautoanswer.cpp). True when the call is
    // answered without ringing (an intercom call); a call answered after a
    // time rings meanwhile.
    bool answerByItself(int callNo, const Account *account, bool intercom);
    void scheduleAnswer(int callNo, int delayMs, bool muted, bool withoutRinging);
    void cancelScheduledAnswer(int callNo);
    void answerWhenDue(int callNo, bool muted);

    // Hands a sound to the library for the ring device and keeps it alive
    // for as long as the library may read it.
    void playOnRingDevice(iaxc_sound *sound);

    // Ends a registration the library still refreshes, so that changed or
    // switched-off accounts do not keep registering with their old values.
    void releaseRegistration(int registrationId);

    Prefs *m_prefs = nullptr;
    DirectoryCallerNames *m_directoryNames = nullptr;
    iaxc_sound *m_userTone = nullptr;
    iaxc_sound *m_ringSound = nullptr;
    iaxc_sound *m_buzzerSound = nullptr; // the ring's copy on the speaker
    std::unique_ptr<QTimer> m_ringTimer;
    std::unique_ptr<QTimer> m_callDurationTimer;
    std::unique_ptr<QTimer> m_callWaitingTimer;
    bool m_microphoneMuted = false;
    bool m_conference = false;
    QMap<int, QString> m_recordings; // by call number, while they run
    struct ScheduledAnswer
    {
        QTimer *timer = nullptr;
        bool withoutRinging = false;
    };
    QMap<int, ScheduledAnswer> m_scheduledAnswers; // by call number, until the call answers by itself
    bool m_registered = false;
    bool m_asleep = false;             // from prepareForSleep until resumeAfterSleep
    bool m_preparingForSleep = false;  // waiting for the servers to take the releases
    bool m_registeredBeforeSleep = false;
    QSet<int> m_pendingReleases;
    // Whether the library's processing thread runs, so that registering again
    // while it runs does not start a second one.
    bool m_processing = false;
    QMap<int, CallRecord> m_calls;
    QMutex m_mutex;
    QList<int> m_liveRegistrations; // in the order they were made
    PlayedSounds m_playedSounds;
    // Per call, while it lasts: its estimates so far and whether "poor
    // connection" was said.
    struct QualityTally
    {
        double sum = 0;
        int count = 0;
        PoorConnectionWatch poor;
    };
    QMap<int, QualityTally> m_quality;

public:
    // How often the library reports a call's network quality.
    static constexpr int QualityIntervalSeconds = 2;
};

// The engine the library's event callback posts to. Set by the engine's
// constructor before the processing thread can start, cleared by its
// destructor after the library has shut down.
extern std::atomic<IaxWrapper *> iaxWrapperInstance;

// Runs on the library's processing thread: copies the event and posts it.
int iax_event_callback(iaxc_event e);
