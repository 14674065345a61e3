#pragma once

#include "callquality.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QMap>

class QAbstractButton;
class QComboBox;
class QMenu;
class QAction;
class Account;
class CallRecord;
struct CallButtons;
class ContactsDialog;
class IaxWrapper;
class Prefs;
class SettingsDialog;

// The handset window: the phone's face, moved by its top, driven by the
// mouse and the keyboard.
class MainWindow : public QMainWindow, private Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The form's button a key stands for, or null when the key has none.
    QAbstractButton *buttonForKey(int key) const;

    // Start-up: connects the engine's and the current account's events to the
    // display, chooses the account, initialises the library and registers.
    // Until this runs the window only shows itself and builds numbers.
    void connectToEngine(IaxWrapper *iaxWrapper);

    // A fatal error was reported and the application is ending; start-up
    // must not go on to the event loop.
    bool endedByFatalError() const { return fatalErrorReported; }

    // Ends the phone as its Quit does, also while a dialog waits for the user
    // (it closes as if cancelled; start-up then registers nothing).
    void endSession();
    bool sessionEnding() const { return sessionEnds; }

    // What the phone offers beyond its keys (connect or disconnect by hand),
    // shown by the window's menu and the tray's; refreshPhoneActions() brings
    // their enabled and visible states up to date before a menu shows.
    QList<QAction *> phoneActions() const;
    void refreshPhoneActions();

    // On: closing the window hides it (the tray brings it back) instead of
    // ending the phone.
    void setClosesToTray(bool on) { closesToTray = on; }

    // Opens the settings dialog, as the handset's gear does.
    void settings();
    // The phone's end as the application's end (aboutToQuit) brings it:
    // registrations released.
    void stopTheMusic();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void digit0Pressed();
    void digit1Pressed();
    void digit2Pressed();
    void digit3Pressed();
    void digit4Pressed();
    void digit5Pressed();
    void digit6Pressed();
    void digit7Pressed();
    void digit8Pressed();
    void digit9Pressed();
    void digitPoundPressed();
    void digitStarPressed();
    void dial();
    void drop();
    void dial_Ans_Drop();
    void hold_Resume();
    void toggleMute();
    // First press: the dial pad types the target; second press: blind transfer
    // to it. With a consultation call up: hands the held call over to it.
    void transfer();
    void swapCalls();
    void joinCalls();
    void toggleDoNotDisturb();
    void credit();
    void phonebook();
    void telNumberChanged(const QString &text);
    void pushButton_BackspaceClear();
    void scrollCallRecord_Backward();
    void scrollCallRecord_Forward();
    void settingsAccepted();
    void settingsRejected();
    void phoneBookCalled();
    void startTheMusic(bool initOK, bool changedSettings);
    void connectByHand();
    void disconnectByHand();
    void showMailbox();
    void callVoicemail();
    void toggleRecording();
    void openRecording();
    void chooseAccount(int index);
    void offerRecentNumbers();
    void newAccount();
    void renameAccount();
    void removeAccount();
    void toggleAccountNumberCombos(bool on);

protected slots:
    void fatalError(QString errorMsg);

public slots:
    virtual void handleIaxWrapperEventRegistered();
    virtual void handleIaxWrapperEventUnregistered();
    virtual void handleIaxWrapperEventCalling(int callNumber, QString status);
    virtual void handleIaxWrapperEventAnsweredCall(int callNo);
    virtual void handleIaxWrapperEventHoldCall(int callNo);
    virtual void handleIaxWrapperEventResumedCall(int callNo);
    virtual void handleIaxWrapperEventLevels(int inValue, int outValue, int threshold);
    virtual void handleIaxWrapperEventFree();
    virtual void handleIaxWrapperEventBusy(int callNo);
    virtual void handleIaxWrapperEventTransfer(int callNo);
    // A status text of the library, such as "connection lost" after a call's peer fell silent.
    virtual void handleIaxWrapperEventStatusText(QString text);
    virtual void handleIaxWrapperEventOutgoingRinging(int callNo);
    virtual void handleIaxWrapperEventIncomingRinging(int callNo);
    virtual void handleIaxWrapperEventComplete(int callNo);
    virtual void handleIaxWrapperEventInactive(int callNo);
    virtual void handleIaxWrapperEventEncrypted(int callNo);
    virtual void handleIaxWrapperEventWideband(int callNo);
    virtual void handleIaxWrapperEventQuality(int callNo, CallQuality quality);
    // The selected call's network figures and the estimate, in a window of their own.
    void showQualityDetails();
    virtual void handleIaxWrapperEventRegistrationInactive(Account *account);
    virtual void handleIaxWrapperEventRegistrationConnecting(Account *account);
    virtual void handleIaxWrapperEventRegistrationRequested(Account *account);
    virtual void handleIaxWrapperEventRegistrationNotSent(Account *account);
    virtual void handleIaxWrapperEventDialRefused(QString contactNumber);
    void handleIaxWrapperEventCallerNamed(int callNo);
    virtual void handleIaxWrapperEventRegistrationAccepted(Account *account);
    virtual void handleIaxWrapperEventRegistrationRejected(Account *account);
    virtual void handleIaxWrapperEventRegistrationTimeout(Account *account);
    virtual void updateCallDuration(int callNo, int hours, int minutes, int seconds);
    virtual void handleIaxWrapperEventCallWaiting(int callNo);
    virtual void handleIaxWrapperEventRefusedBusy(int callNo);
    virtual void handleIaxWrapperEventMuted(bool muted);
    virtual void handleIaxWrapperEventConference(bool joined);
    virtual void handleDoNotDisturbChanged(bool on);

public:
    // The display's context menu as it would open now (the caller owns it).
    QMenu *displayMenu();

private:
    void connectEngineEvents();
    // Connects (or, with false, disconnects) the current account's registration events to the display.
    void connectAccountEvents(bool on);

    void setCallButtonsEnabled(const CallButtons &buttons);
    void setCallButtonIcons(const char *dialAnsDropIcon, const char *holdResumeIcon);
    void showCallState(const QString &status, const CallButtons &buttons, const char *dialAnsDropIcon,
                       const char *holdResumeIcon);
    // The number of a call and the name the phone book or the caller gives it.
    void showCallParty(const CallRecord &record);
    int selectedCallNumber() const;
    CallRecord &selectedRecord();
    bool selectedCallActive() const;
    bool selectedCallOnHold();
    bool callInProgress() const;
    void showRegistrationState(const QString &status, const CallButtons &buttons);
    // The desk-phone controls and the display's second line follow every
    // change of the calls.
    void showCallControls();
    void showCallMarks(const CallRecord &shown);
    void connectCallControls();
    bool inTransferEntry() const { return transferEntry; }

    void pressKey(char key);
    void enterDigit(char digit);
    void showCallRecord(int position);

    void connectButtons();
    void createPhoneActions();
    // A flat picture button of the handset's own, made in code.
    QPushButton *addFlatButton(QWidget *parent, const char *name, const QRect &geometry, const QString &icon,
                               const QSize &iconSize);
    void createVoicemailControl();
    void createRecordingControls();
    void createQualityMark();
    void showQuality();
    void forgetQuality(int callNo);
    [[nodiscard]] int recordableCall() const;
    // The REC key and the display's recording mark follow the calls and the register.
    void showRecording();
    void showRegisterEntryRecording(const CallRecord &entry);
    void connectMailboxes();
    void createAccountControls();
    bool severalAccounts() const;
    void showAccountControls();
    void showStatusCaption();
    void showCurrentRegistration();
    // The window works with `chosen` from now on, and start-up will too.
    void switchToAccount(Account *chosen);
    void createAccountActions();
    void refreshAccountActions();
    // Opens the settings dialog for the current account; true when the user accepted it.
    bool editSettings();
    void pickNumber(const QString &number);
    // Null: no call or entry on the display.
    void showCallAccount(const CallRecord *record);
    void keepCentralFrameAtItsOwnSize();
    void sharpenLevelSymbols();
    // Names that follow what a control does now (the static ones are in the form).
    enum class CallKeyAction { Dial, Answer, AnswerWaitingCall, Resume, HangUp, DialTransferTarget };
    CallKeyAction callKeyAction();
    QString callKeyName();
    QString dropKeyDescription() const;
    void describeCallKeys();
    void nameCreatedControls();
    void nameMuteKey(bool muted);
    void nameHoldKey(bool resumes);
    void nameRecordingControls(bool recording);
    void nameVoicemailKey(int newMessages);
    void showDoNotDisturbState(bool on);
    void letTheKeyboardReachEveryControl();

    bool dragging = false;
    int callRecordIndex = 0;
    bool startNewNumber = true;
    // The dial pad types a transfer target instead of sending digits.
    bool transferEntry = false;
    SettingsDialog *settingsDialog = nullptr;
    ContactsDialog *contactsDialog = nullptr;
    IaxWrapper *engine = nullptr;
    Prefs *prefs = nullptr;
    Account *currentAccount = nullptr;
    bool fatalErrorReported = false;
    bool sessionEnds = false;
    // Registering follows the user: "connectedOnStartup" at start, then the
    // menu's Connect and Disconnect.
    bool wantConnected = true;
    bool closesToTray = false;
    QAction *action_Connect = nullptr;
    QAction *action_Disconnect = nullptr;
    QAction *action_NewAccount = nullptr;
    QAction *action_RenameAccount = nullptr;
    QAction *action_RemoveAccount = nullptr;
    QAction *action_ShowAccountNumberCombos = nullptr;
    QPushButton *pushButton_Voicemail = nullptr;
    QPushButton *pushButton_Record = nullptr;
    QPushButton *pushButton_RecordingMark = nullptr;
    QPushButton *pushButton_QualityMark = nullptr;
    // The last quality report of each call still up.
    QMap<int, CallQuality> callQuality;
    QComboBox *comboBox_Account = nullptr;
    QPushButton *pushButton_RecentNumbers = nullptr;
    QLabel *label_CallAccount = nullptr;
    // "showAccountNumberCombos" is on and there are accounts to choose from.
    bool accountChooserWanted = false;
    // The recording of the register entry on the display, if it has one.
    QString shownRecording;
};
