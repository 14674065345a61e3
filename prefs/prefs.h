#pragma once

#include "account.h"
#include "callrecord.h"
#include "contact.h"
#include "directorysettings.h"
#include "numbermatch.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The in-memory image of the settings store: every preference, the accounts,
// the call register and the phone book. Every operation opens its own
// short-lived QSettings, so the store is whichever one the application's
// organization and application names select.
class Prefs : public QObject
{
    Q_OBJECT

public:
    explicit Prefs(QObject *parent = nullptr, const char *name = nullptr);
    ~Prefs() override;

    // Whole store
    void loadAll();
    void saveAll();

    // Sections
    void loadSession();
    void loadFilters();
    void saveFilters();
    void loadMisc();
    void saveMisc();
    void loadDevices();
    void saveDevices();

    // Audio devices. A choice is kept by the device's name, so it survives
    // devices plugged in ahead of it; the position is where that name stands
    // in the last list. Settings from before names were kept hold positions
    // only: the first list maps each to its name, once.
    void refreshAudioDevices();
    void applyAudioDevices();
    QStringList inputDeviceNames() const { return m_inputDeviceNames; }
    QStringList outputDeviceNames() const { return m_outputDeviceNames; }
    QStringList ringDeviceNames() const { return m_ringDeviceNames; }
    int inputDevice() const { return m_inputDevice; }
    void setInputDevice(int device);
    int outputDevice() const { return m_outputDevice; }
    void setOutputDevice(int device);
    int ringDevice() const { return m_ringDevice; }
    void setRingDevice(int device);
    QString inputDeviceName() const { return m_inputDeviceName; }
    QString outputDeviceName() const { return m_outputDeviceName; }
    QString ringDeviceName() const { return m_ringDeviceName; }
    bool buzzerRing() const { return m_buzzerRing; }
    void setBuzzerRing(bool on) { m_buzzerRing = on; }
    // How the desktop treats the ring: "phone" (pauses music like a call, the
    // default) or "event" (a system sound). Other stored text reads as "phone".
    QString ringRole() const { return m_ringRole; }
    void setRingRole(const QString &role);

    // Filters and limits
    int filters() const { return m_filters; }
    void setFilters(int filters) { m_filters = filters; }
    int silenceThreshold() const { return m_silenceThreshold; }
    void setSilenceThreshold(int threshold) { m_silenceThreshold = threshold; }
    int maxCalls() const { return m_maxCalls; }
    void setMaxCalls(int calls) { m_maxCalls = calls; }
    // Direct calls from any source that proves its address; off: only the registered servers ring the phone.
    bool acceptCallsFromAnyone() const { return m_acceptCallsFromAnyone; }
    void setAcceptCallsFromAnyone(bool on) { m_acceptCallsFromAnyone = on; }

    // Other values
    bool docked() const { return m_docked; }
    void setDocked(bool on) { m_docked = on; }
    bool hiddenOnStartup() const { return m_hiddenOnStartup; }
    void setHiddenOnStartup(bool on) { m_hiddenOnStartup = on; }
    bool connectedOnStartup() const { return m_connectedOnStartup; }
    void setConnectedOnStartup(bool on) { m_connectedOnStartup = on; }
    bool showDialHangupButtons() const { return m_showDialHangupButtons; }
    void setShowDialHangupButtons(bool on) { m_showDialHangupButtons = on; }
    bool showAccountNumberCombos() const { return m_showAccountNumberCombos; }
    void setShowAccountNumberCombos(bool on) { m_showAccountNumberCombos = on; }
    // The one session value the user changes from the window (its menu), written at once.
    void saveShowAccountNumberCombos();
    bool showCallRegister() const { return m_showCallRegister; }
    void setShowCallRegister(bool on) { m_showCallRegister = on; }
    bool showDialPad() const { return m_showDialPad; }
    void setShowDialPad(bool on) { m_showDialPad = on; }
    bool raiseWindow() const { return m_raiseWindow; }
    void setRaiseWindow(bool on) { m_raiseWindow = on; }
    // Incoming calls are refused busy without ringing and listed as missed.
    // Changed from the window (and any other control bound to the signal),
    // it is stored at once.
    bool doNotDisturb() const { return m_doNotDisturb; }
    void setDoNotDisturb(bool on);
    bool showToolbar() const { return m_showToolbar; }
    void setShowToolbar(bool on) { m_showToolbar = on; }
    bool muteIncomingRing() const { return m_muteIncomingRing; }
    void setMuteIncomingRing(bool on) { m_muteIncomingRing = on; }
    bool muteOutgoingRing() const { return m_muteOutgoingRing; }
    void setMuteOutgoingRing(bool on) { m_muteOutgoingRing = on; }
    bool executeCommandOnRing() const { return m_executeCommandOnRing; }
    void setExecuteCommandOnRing(bool on) { m_executeCommandOnRing = on; }
    QString commandOnRing() const { return m_commandOnRing; }
    void setCommandOnRing(const QString &command) { m_commandOnRing = command; }
    QString preferredLanguage() const { return m_preferredLanguage; }
    void setPreferredLanguage(const QString &language) { m_preferredLanguage = language; }
    QPoint winPos() const { return m_winPos; }
    void setWinPos(int x, int y) { m_winPos = QPoint(x, y); }
    QRect widgetGeometry() const { return m_widgetGeometry; }
    void setWidgetGeometry(int left, int top, int right, int bottom);

    // Accounts
    void loadAccounts();
    int addAccount(const QString &id);
    Account *account(int index) const; // null outside 0..count-1
    QList<Account *> accounts() const;
    Account *findAccount(const QString &id) const;
    bool saveAccount(int index);
    // How the account is named to the user: its alias, with whom it logs in as
    // where the alias is missing or shared.
    QString accountLabel(const Account &account) const;
    // Out of the list and the store; the account object is deleted. False when no account has the id.
    bool removeAccount(const QString &id);
    QString defaultAccountId() const { return m_defaultAccountId; }
    void setDefaultAccountId(const QString &id) { m_defaultAccountId = id; }
    void saveDefaultAccountId();
    // The account the main window works with: the one "defaultAccountId"
    // names; when none does, the built-in "Default_Account", created with the
    // constructor's values and saved with everything else. A stored
    // "Default_Account" is taken as it is rather than created a second time.
    Account *currentAccountOrBuiltIn();

    // Call register, newest first, at most 20
    void loadCallRegister();
    CallRecord callRecord(int index) const; // a default record outside 0..count-1
    QList<CallRecord> callRecords() const { return m_callRegister; }

    // Phone book, newest first; names and numbers compare exactly
    void loadContacts();
    QList<Contact> contacts() const { return m_contacts; }
    QString nameForNumber(const QString &number) const;
    QString numberForName(const QString &name) const;
    bool hasContactNumber(const QString &number) const;
    bool hasContactName(const QString &name) const;
    bool hasContact(const QString &name, const QString &number) const;
    bool updateContactNumber(const QString &name, const QString &number);
    bool updateContactName(const QString &name, const QString &number);
    bool deleteContact(const QString &name, const QString &number);
    // The name for a number however it is written (spaces, dashes, brackets,
    // "+", "00" and a country code do not matter): the exact match first,
    // else the newest entry with the same number; empty when none has it.
    QString nameMatchingNumber(const QString &number) const;

    // The company directory; loaded and saved with everything else.
    DirectorySettings directory() const { return m_directory; }
    void setDirectory(const DirectorySettings &directory) { m_directory = directory; }

signals:
    void doNotDisturbChanged(bool on);

private:
    void indexContactNumbers();

    QString m_defaultAccountId;
    std::vector<std::unique_ptr<Account>> m_accounts;
    QList<CallRecord> m_callRegister;
    QList<Contact> m_contacts;
    contacts::NumberIndex m_contactNumbers; // positions in m_contacts
    DirectorySettings m_directory;
    QStringList m_inputDeviceNames;
    QStringList m_outputDeviceNames;
    QStringList m_ringDeviceNames;
    int m_inputDevice = 0;
    int m_outputDevice = 0;
    int m_ringDevice = 0;
    // Empty: not known yet (the position stands until a list names it).
    QString m_inputDeviceName;
    QString m_outputDeviceName;
    QString m_ringDeviceName;
    bool m_buzzerRing = false;
    QString m_ringRole = QStringLiteral("phone");
    int m_filters = 0x1D;
    int m_silenceThreshold = -99;
    bool m_docked = false;
    bool m_hiddenOnStartup = false;
    bool m_connectedOnStartup = true;
    bool m_showDialHangupButtons = true;
    bool m_showAccountNumberCombos = true;
    bool m_showCallRegister = true;
    bool m_showDialPad = true;
    bool m_raiseWindow = true;
    bool m_doNotDisturb = false;
    bool m_showToolbar = true;
    bool m_muteIncomingRing = false;
    bool m_muteOutgoingRing = false;
    bool m_executeCommandOnRing = false;
    QString m_commandOnRing;
    int m_maxCalls = 2;
    bool m_acceptCallsFromAnyone = false;
    QString m_preferredLanguage;
    QPoint m_winPos;
    QRect m_widgetGeometry;
};
