#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One IAX account: where and as whom to register, the caller id and codec for
// its calls, and its registration state (0 inactive, 1 connecting, 2 accepted,
// 3 rejected, 4 timed out), stored under "/accounts/<id>/".
class Account : public QObject
{
    Q_OBJECT

public:
    // An empty id is replaced by the current Unix second followed by the
    // process-wide account counter.
    explicit Account(const QString &id);
    ~Account() override;

    QString id() const { return m_id; }
    QString alias() const { return m_alias; }
    void setAlias(const QString &alias) { m_alias = alias; }
    QString server() const { return m_server; }
    void setServer(const QString &server) { m_server = server; }
    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString callerId() const { return m_callerId; }
    void setCallerId(const QString &callerId) { m_callerId = callerId; }
    QString callerIdNumber() const { return m_callerIdNumber; }
    void setCallerIdNumber(const QString &number) { m_callerIdNumber = number; }
    // The codecs calls may use, most wanted first ("codecs"); the first is
    // also stored alone as "codec", which older versions read.
    QStringList codecs() const { return m_codecs; }
    void setCodecs(const QStringList &codecs);
    QString codec() const { return m_codecs.value(0); }
    // `codec` first, then the others in the default order.
    void setCodec(const QString &codec);
    // Every codec name, in the order that follows an account's own codec:
    // wideband (HD voice) first, then narrowband.
    static const QStringList &defaultCodecs();
    // A new account's order: its codec "ulaw" (what stored files and older
    // versions expect of a new account), then the default order.
    static QStringList newAccountCodecs();
    // "off", "offered" (the default, also for an absent or unknown stored value) or "required".
    QString encryption() const { return m_encryption; }
    // The "encryption" values, from none to always.
    static const QStringList &encryptionValues();
    void setEncryption(const QString &encryption);
    // The number that reaches this account's mailbox; empty (the default): none.
    QString voicemailNumber() const { return m_voicemailNumber; }
    void setVoicemailNumber(const QString &number) { m_voicemailNumber = number; }
    // Answer at once, after a short tone, the calls this account's server
    // marks for it (intercom, paging); off by default.
    bool intercomAnswer() const { return m_intercomAnswer; }
    void setIntercomAnswer(bool on) { m_intercomAnswer = on; }
    // Whether such a call starts with the microphone muted (the default).
    bool intercomMuted() const { return m_intercomMuted; }
    void setIntercomMuted(bool muted) { m_intercomMuted = muted; }
    // Answer every call from this account's server after this many seconds
    // of ringing; 0 (the default): never.
    int autoAnswerSeconds() const { return m_autoAnswerSeconds; }
    // Values outside 0..maxAutoAnswerSeconds are taken as 0.
    void setAutoAnswerSeconds(int seconds);
    static constexpr int maxAutoAnswerSeconds = 600;
    bool registerAccount() const { return m_registerAccount; }
    void setRegisterAccount(bool enabled) { m_registerAccount = enabled; }
    int registrationId() const { return m_registrationId; }
    void setRegistrationId(int registrationId) { m_registrationId = registrationId; }
    int registrationState() const { return m_registrationState; }

    // Stores the state and announces it; a state outside 0..4 is stored silently.
    void setRegistrationState(int state);

    // The mailbox's messages as the server's last registration reply gave them.
    int newMessages() const { return m_newMessages; }
    int oldMessages() const { return m_oldMessages; }
    // Announces a count that differs from the one held.
    void setMessageCounts(int newMessages, int oldMessages);

    // False, and nothing written, when the store is read-only.
    bool save();
    // Missing keys take their load defaults, which differ from the
    // constructor's for "server" and "callerIdNumber". Always true.
    bool load();
    // Takes the account out of the store, its password out of the keyring.
    void remove() const;

signals:
    void signalRegistrationInactive(Account *account);
    void signalRegistrationConnecting(Account *account);
    void signalRegistrationAccepted(Account *account);
    void signalRegistrationRejected(Account *account);
    void signalRegistrationTimeout(Account *account);
    void signalMessageCountsChanged(Account *account);

private:
    QString m_id;
    QString m_alias;
    QString m_server;
    QString m_username;
    QString m_password;
    QString m_callerId;
    QString m_callerIdNumber;
    QStringList m_codecs;
    QString m_encryption;
    QString m_voicemailNumber;
    bool m_intercomAnswer = false;
    bool m_intercomMuted = true;
    int m_autoAnswerSeconds = 0;
    bool m_registerAccount = true;
    int m_registrationState = 0;
    int m_newMessages = 0;
    int m_oldMessages = 0;
    int m_registrationId = -1;

    // A stored password that could not be opened (keyring away, key file
    // lost): written back unchanged until the user enters a new password, so
    // a keyring that is only away for a moment loses nothing.
    QString m_unopenedStoredPassword;
};
