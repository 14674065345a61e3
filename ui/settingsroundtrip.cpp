/*
 * Moves settings between the dialog's widgets and the Account and Prefs objects, in both
 * directions. fillSettingsDialog writes the stored values into the widgets and leaves a follower
 * object on the dialog, which lists the audio devices again when they change;
 * takeSettingsFromDialog later reads the widgets back. The two functions mirror each other, so a
 * setting added to one needs its counterpart in the other. Both use the same table of filter
 * boxes, and the first fill and the later refills of the device boxes share one routine.
 */
#include "settingsroundtrip.h"

#include "account.h"
#include "iaxc.h"
#include "prefs.h"
#include "settingsdialog.h"

#include <QEvent>
#include <QTimer>

#include <array>
#include <utility>

namespace {

using FilterBox = std::pair<QCheckBox *, int>;

// Pairs each filter check box with its bit. takeSettingsFromDialog builds the filter value from
// these rows alone, so a filter without a row here is stored as off. A const dialog is enough even
// for filling, as its members are pointers and the boxes behind them stay writable.
std::array<FilterBox, 5> filterBoxes(const SettingsDialog &dialog)
{
    return {{{dialog.checkBox_NoiseRecuction, IAXC_FILTER_DENOISE},
             {dialog.checkBox_AnalogAutomaticGainControl, IAXC_FILTER_AAGC},
             {dialog.checkBox_AutomaticGainControl, IAXC_FILTER_AGC},
             {dialog.checkBox_EchoCancellation, IAXC_FILTER_ECHO},
             {dialog.checkBox_ComfortNoise, IAXC_FILTER_CN}}};
}

// Expects an empty box, since the names are added to what it holds. A row in the box is the
// device's position in names, the same number the preferences take back.
void fillDeviceBox(QComboBox *box, const QStringList &names, int chosen)
{
    box->addItems(names);
    // A stored position outside the list leaves the box without a current item.
    box->setCurrentIndex(chosen >= 0 && chosen < box->count() ? chosen : -1);
}

// A box listed again keeps the device the user picked while it is there.
void refillDeviceBox(QComboBox *box, const QStringList &names, int stored)
{
    // Read before clear(), which would lose it. The device is then looked up by name because its
    // position may have changed: one that moves from row 2 to row 1 is selected at 1. If it is
    // gone, the stored position decides.
    const QString picked = box->currentText();
    box->clear();
    fillDeviceBox(box, names, names.contains(picked) ? int(names.indexOf(picked)) : stored);
}

// fill is fillDeviceBox for a new dialog and refillDeviceBox for one already in use.
void fillDeviceBoxes(SettingsDialog &dialog, Prefs &prefs,
                     void (*fill)(QComboBox *, const QStringList &, int))
{
    // Comes first so that the names read below are the current ones.
    prefs.refreshAudioDevices();
    fill(dialog.comboBox_AudioOutput, prefs.outputDeviceNames(), prefs.outputDevice());
    fill(dialog.comboBox_AudioInput, prefs.inputDeviceNames(), prefs.inputDevice());
    fill(dialog.comboBox_AudioRing, prefs.ringDeviceNames(), prefs.ringDevice());
}

// While the dialog is shown, asks the library twice a second whether the
// device list moved (one atomic read, no scan); hidden, it costs nothing.
class DeviceListFollower : public QObject
{
public:
    // The dialog is the parent and deletes the follower with itself, so nobody keeps a pointer to
    // it. The preferences are held by reference and have to outlive the dialog. The generation
    // noted here stands for the boxes as just filled.
    DeviceListFollower(SettingsDialog &dialog, Prefs &prefs)
        : QObject(&dialog), m_dialog(dialog), m_prefs(prefs), m_generation(iaxc_audio_devices_generation())
    {
        m_timer.setInterval(500);
        connect(&m_timer, &QTimer::timeout, this, &DeviceListFollower::check);
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Checking at once on showing catches a change made while the dialog was hidden, without
        // waiting for the first tick.
        if (event->type() == QEvent::Show) {
            check();
            m_timer.start();
        } else if (event->type() == QEvent::Hide) {
            m_timer.stop();
        }
        // The filter only watches; returning true would keep the event from the dialog itself.
        return false;
    }

private:
    void check()
    {
        const unsigned now = iaxc_audio_devices_generation();
        // exchange stores the new number and yields the old one, so one change refills once. The
        // number was read before the refill starts, so a change during it is noticed at the next
        // tick.
        if (std::exchange(m_generation, now) != now)
            fillDeviceBoxes(m_dialog, m_prefs, refillDeviceBox);
    }

    SettingsDialog &m_dialog;
    Prefs &m_prefs;
    unsigned m_generation;
    QTimer m_timer;
};

}  // namespace

void fillSettingsDialog(SettingsDialog &dialog, const Account &account, Prefs &prefs)
{
    dialog.lineEdit_Username->setText(account.username());
    dialog.lineEdit_Password->setText(account.password());
    dialog.lineEdit_ServerName->setText(account.server());
    dialog.selectCodecs(account.codecs());
    dialog.selectEncryption(account.encryption());

    fillDeviceBoxes(dialog, prefs, fillDeviceBox);
    new DeviceListFollower(dialog, prefs);
    dialog.checkBox_RingBuzzer->setChecked(prefs.buzzerRing());
    dialog.checkBox_RingAsEvent->setChecked(prefs.ringRole() == QLatin1String("event"));

    for (const auto &[box, bit] : filterBoxes(dialog))
        box->setChecked(prefs.filters() & bit);
    dialog.checkBox_SilenceSuppression->setChecked(silenceSuppressionOn(prefs.silenceThreshold()));
    dialog.checkBox_AcceptFromAnyone->setChecked(prefs.acceptCallsFromAnyone());

    dialog.lineEdit_VoicemailNumber->setText(account.voicemailNumber());
    // Ticking this box or the automatic answer box fires the toggled connections from
    // SettingsDialog's constructor, which enable the widget that depends on it.
    dialog.checkBox_IntercomAnswer->setChecked(account.intercomAnswer());
    dialog.checkBox_IntercomMuted->setChecked(account.intercomMuted());
    // 0 seconds stands for no automatic answer. The spin box then keeps the form's value instead
    // of being set to 0.
    dialog.checkBox_AutoAnswer->setChecked(account.autoAnswerSeconds() > 0);
    if (account.autoAnswerSeconds() > 0)
        dialog.spinBox_AutoAnswerSeconds->setValue(account.autoAnswerSeconds());
    dialog.checkBox_Docked->setChecked(prefs.docked());
    dialog.checkBox_HiddenOnStartup->setChecked(prefs.hiddenOnStartup());
    dialog.checkBox_ConnectedOnStartup->setChecked(prefs.connectedOnStartup());
    dialog.checkBox_MuteIncomingRing->setChecked(prefs.muteIncomingRing());
    dialog.checkBox_MuteOutgoingRing->setChecked(prefs.muteOutgoingRing());
    dialog.checkBox_ExecuteCommandOnRing->setChecked(prefs.executeCommandOnRing());
    dialog.lineEdit_CommandOnRing->setText(prefs.commandOnRing());

    const DirectorySettings directory = prefs.directory();
    dialog.lineEdit_DirectoryUrl->setText(directory.url);
    dialog.lineEdit_DirectoryBaseDn->setText(directory.baseDn);
    dialog.lineEdit_DirectoryBindDn->setText(directory.bindDn);
    dialog.lineEdit_DirectoryPassword->setText(directory.password);
    dialog.lineEdit_DirectoryNameAttributes->setText(directory.nameAttributes.join(QStringLiteral(", ")));
    dialog.lineEdit_DirectoryNumberAttributes->setText(directory.numberAttributes.join(QStringLiteral(", ")));
}

void takeSettingsFromDialog(const SettingsDialog &dialog, Account &account, Prefs &prefs)
{
    account.setUsername(dialog.lineEdit_Username->text());
    account.setPassword(dialog.lineEdit_Password->text());
    // Taken untrimmed: SettingsDialog::accept lets no address with a blank through.
    account.setServer(dialog.lineEdit_ServerName->text());
    account.setCodecs(dialog.selectedCodecs());
    // The checked codec leads even when the order cannot list it (G723.1).
    if (dialog.selectedCodec() != account.codec())
        account.setCodec(dialog.selectedCodec());
    account.setEncryption(dialog.selectedEncryption());

    // A box without a current item gives -1, which fillDeviceBox turns back into no selection next
    // time.
    prefs.setOutputDevice(dialog.comboBox_AudioOutput->currentIndex());
    prefs.setInputDevice(dialog.comboBox_AudioInput->currentIndex());
    prefs.setRingDevice(dialog.comboBox_AudioRing->currentIndex());
    prefs.setBuzzerRing(dialog.checkBox_RingBuzzer->isChecked());
    // Only "event" ticks the box when filling, so a role other than these two comes back as
    // "phone".
    prefs.setRingRole(dialog.checkBox_RingAsEvent->isChecked() ? QStringLiteral("event") : QStringLiteral("phone"));

    int filters = 0;
    for (const auto &[box, bit] : filterBoxes(dialog)) {
        if (box->isChecked())
            filters |= bit;
    }
    prefs.setFilters(filters);
    prefs.setSilenceThreshold(silenceThresholdFor(dialog.checkBox_SilenceSuppression->isChecked()));
    prefs.setAcceptCallsFromAnyone(dialog.checkBox_AcceptFromAnyone->isChecked());

    account.setVoicemailNumber(dialog.lineEdit_VoicemailNumber->text().trimmed());
    account.setIntercomAnswer(dialog.checkBox_IntercomAnswer->isChecked());
    account.setIntercomMuted(dialog.checkBox_IntercomMuted->isChecked());
    // The counterpart of the fill: 5 with the box ticked is stored as 5, and unticking it stores 0
    // whatever the spin box shows.
    account.setAutoAnswerSeconds(dialog.checkBox_AutoAnswer->isChecked() ? dialog.spinBox_AutoAnswerSeconds->value() : 0);
    prefs.setDocked(dialog.checkBox_Docked->isChecked());
    prefs.setHiddenOnStartup(dialog.checkBox_HiddenOnStartup->isChecked());
    prefs.setConnectedOnStartup(dialog.checkBox_ConnectedOnStartup->isChecked());
    prefs.setMuteIncomingRing(dialog.checkBox_MuteIncomingRing->isChecked());
    prefs.setMuteOutgoingRing(dialog.checkBox_MuteOutgoingRing->isChecked());
    prefs.setExecuteCommandOnRing(dialog.checkBox_ExecuteCommandOnRing->isChecked());
    prefs.setCommandOnRing(dialog.lineEdit_CommandOnRing->text());

    // Starts from the stored settings, so a field without a widget here keeps its value.
    DirectorySettings directory = prefs.directory();
    directory.url = dialog.lineEdit_DirectoryUrl->text().trimmed();
    directory.baseDn = dialog.lineEdit_DirectoryBaseDn->text().trimmed();
    directory.bindDn = dialog.lineEdit_DirectoryBindDn->text().trimmed();
    // Not trimmed like its neighbours, as a blank may belong to a password.
    directory.password = dialog.lineEdit_DirectoryPassword->text();
    // Emptied or unusable: back to inetOrgPerson's.
    const QStringList names = attributeNames(dialog.lineEdit_DirectoryNameAttributes->text());
    const QStringList numbers = attributeNames(dialog.lineEdit_DirectoryNumberAttributes->text());
    directory.nameAttributes = names.isEmpty() ? DirectorySettings().nameAttributes : names;
    directory.numberAttributes = numbers.isEmpty() ? DirectorySettings().numberAttributes : numbers;
    prefs.setDirectory(directory);
}
