/*
 * Checks the settings dialog by filling it from an Account and a Prefs, working its widgets as a
 * user would, and taking the values back into the same objects. fillSettingsDialog and
 * takeSettingsFromDialog do the two halves of that trip, and most tests compare what went in with
 * what came out. The audio calls are answered by functions defined here over a fixed table of
 * three devices, so the contents of the device boxes are known beforehand. Two tests also save and
 * load again through new objects, which proves that the values reached the store and not just
 * memory.
 */
#include "account.h"
#include "prefs.h"
#include "serverdefaults.h"
#include "serveraddress.h"
#include "settingsdialog.h"
#include "settingsroundtrip.h"
#include "support/textsfit.h"

#include <iaxc.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTimer>

// The settings dialog's form and the way its widgets stand for the account
// and the preferences, there and back.

// Stand-ins for the library's device table, so the boxes have something to list.
namespace {
// The flags decide which box lists a device: input gets Mic and Headset, output gets Headset and
// Speaker, ring gets Speaker alone. devicesRoundTrip depends on these names and this order.
iaxc_audio_device devices[] = {
    {"Mic", IAXC_AD_INPUT, 1},
    {"Headset", IAXC_AD_INPUT | IAXC_AD_OUTPUT, 2},
    {"Speaker", IAXC_AD_OUTPUT | IAXC_AD_RING, 3},
};
}  // namespace

// C linkage gives the function the name the library's header declares, so calls from the dialog's
// code end here. The caller gets a pointer to the static table, which it must not free, and 0 as
// the current choice for all three uses.
extern "C" int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs, int *input, int *output, int *ring)
{
    *devs = devices;
    *nDevs = int(std::size(devices));
    *input = *output = *ring = 0;
    return 0;
}

// Keeps nothing, so the device numbers the tests read back come from Prefs alone.
extern "C" int iaxc_audio_devices_set(int, int, int)
{
    return 0;
}

extern "C" void iaxc_set_ring_role(const char *) {}

// The constant fits a table that stays the same for the whole run.
extern "C" unsigned iaxc_audio_devices_generation(void)
{
    return 0;
}

// A function ending in _data fills the table for the test of the same name, which then runs once
// for each row.
class SettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newDialogShowsTheFormDefaults();
    void okAcceptsAndCancelRejects();
    void serverAddressesTheLibraryCanRead_data();
    void serverAddressesTheLibraryCanRead();
    void okWithAnUnreadableServerKeepsTheDialogOpen();
    void codecRoundTrip_data();
    void codecRoundTrip();
    void codecOrderMoves_data();
    void codecOrderMoves();
    void encryptionRoundTrip_data();
    void encryptionRoundTrip();
    void filtersAndSilenceRoundTrip_data();
    void filtersAndSilenceRoundTrip();
    void acceptFromAnyoneRoundTrip();
    void devicesRoundTrip_data();
    void devicesRoundTrip();
    void acceptedValuesSurviveARestart();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
};

void SettingsDialogTest::initTestCase()
{
    // QSettings objects made without arguments find their store by these two names, so they are
    // set before any test makes one.
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk Software"));
    QCoreApplication::setApplicationName(QStringLiteral("VeskPhone"));
}

void SettingsDialogTest::newDialogShowsTheFormDefaults()
{
    // Nothing fills this dialog, so what it shows comes from the form and its constructor.
    SettingsDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("SettingsDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings Dialog"));
    // tabAbout is the whole tab widget, despite its name; the About page is only its last tab. The
    // pages are checked by position, so a page added before them shifts these numbers.
    QCOMPARE(dialog.tabAbout->count(), 8);
    QCOMPARE(dialog.tabAbout->tabText(4), QStringLiteral("Phone"));
    QCOMPARE(dialog.tabAbout->tabText(5), QStringLiteral("Answer"));
    QCOMPARE(dialog.tabAbout->tabText(6), QStringLiteral("Directory"));
    QCOMPARE(dialog.tabAbout->tabText(7), QStringLiteral("About"));
    // codecRoundTrip relies on this default for stored names that no button has.
    QCOMPARE(dialog.selectedCodec(), QStringLiteral("ulaw"));
    QVERIFY(dialog.checkBox_NoiseRecuction->isChecked());
    QVERIFY(dialog.checkBox_AutomaticGainControl->isChecked());
    QVERIFY(!dialog.checkBox_ComfortNoise->isChecked());
    // Codecs the library does not carry stay listed, greyed out and saying why.
    for (QRadioButton *unavailable : {dialog.radioButton_CodecG723_1, dialog.radioButton_CodecILBC}) {
        QVERIFY(!unavailable->isEnabled());
        QVERIFY(unavailable->toolTip().startsWith(QStringLiteral("Not available")));
    }
    const QList<QListWidgetItem *> ilbcInOrder =
        dialog.listWidget_CodecOrder->findItems(QStringLiteral("ilbc"), Qt::MatchExactly);
    QCOMPARE(ilbcInOrder.size(), 1);
    QVERIFY(!(ilbcInOrder.first()->flags() & Qt::ItemIsEnabled));
    // The codec is offered in two places, as a button and in the order list, and both must give
    // the same reason.
    QCOMPARE(ilbcInOrder.first()->toolTip(), dialog.radioButton_CodecILBC->toolTip());
    // Greyed out, yet a stored echo bit still ticks the box and is taken back, as the echo row of
    // filtersAndSilenceRoundTrip requires.
    QVERIFY(!dialog.checkBox_EchoCancellation->isEnabled());
    QCOMPARE(dialog.lineEdit_ServerName->text(), ServerDefaults::newAccountAddress());
    // The password never shows in clear.
    QCOMPARE(dialog.lineEdit_Password->echoMode(), QLineEdit::Password);
    QVERIFY(!dialog.label_Icon->pixmap().isNull());
}

void SettingsDialogTest::okAcceptsAndCancelRejects()
{
    SettingsDialog dialog;
    dialog.show();
    // OK checks the server address first, so this also needs the form's default address to be a
    // readable one.
    dialog.okButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The same dialog is opened again, so the result has to change from Accepted to Rejected.
    dialog.show();
    dialog.cancelButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void SettingsDialogTest::serverAddressesTheLibraryCanRead_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("problemStart"); // empty: the address is fine
    // Rows give just the start of the message, so the rest of its wording may change without
    // touching them.
    const QString port = QStringLiteral("The port");
    QTest::newRow("empty: no server") << "" << "";
    QTest::newRow("host") << "pbx.example.com" << "";
    QTest::newRow("host and port") << "127.0.0.1:4569" << "";
    // Without brackets a port could not be told from the last group of an IPv6 address, which is
    // why the IPv6 rows with a port use brackets.
    QTest::newRow("bare IPv6") << "::1" << "";
    QTest::newRow("bracketed IPv6 and port") << "[::1]:4570" << "";
    QTest::newRow("colon without port") << "host:" << port;
    // Ports run from 1 to 65535; this row and the next lie outside at either end.
    QTest::newRow("port too high") << "host:70000" << port;
    QTest::newRow("port zero") << "host:0" << port;
    // QString's own number conversion would accept the plus sign, so the check has to be stricter
    // than that.
    QTest::newRow("port with a sign") << "host:+80" << port;
    // The blank is reported, not trimmed, and it is named as the problem even though it stands in
    // the port.
    QTest::newRow("trailing blank") << "host:4569 " << "The server address must not contain blanks.";
    // U+00A0 looks like a space and counts as one in Unicode, but a search for the plain space
    // character would miss it.
    QTest::newRow("no-break space") << QStringLiteral("pbx\u00A0example") << "The server address must not contain blanks.";
    QTest::newRow("no host") << ":4569" << "The server address has no host name.";
    QTest::newRow("unclosed bracket") << "[::1:4569" << "The IPv6 address";
    QTest::newRow("junk after bracket") << "[::1]4569" << "Only a port";
    // One above the highest port, to show that the bracketed form has the same limit.
    QTest::newRow("bracketed port too high") << "[::1]:65536" << port;
}

void SettingsDialogTest::serverAddressesTheLibraryCanRead()
{
    QFETCH(QString, server);
    QFETCH(QString, problemStart);
    const QString problem = serverAddressProblem(server);
    // Compares only whether there is a problem at all. It has to come first, because the next line
    // lets a row without an expected problem pass whatever the message is.
    QCOMPARE(problem.isEmpty(), problemStart.isEmpty());
    QVERIFY2(problemStart.isEmpty() || problem.startsWith(problemStart), qPrintable(problem));
}

// The user hears why, and the dialog stays open with the server to correct.
void SettingsDialogTest::okWithAnUnreadableServerKeepsTheDialogOpen()
{
    SettingsDialog dialog;
    dialog.setModal(true);
    dialog.lineEdit_ServerName->setText(QStringLiteral("host:70000"));
    QString warning;
    // The warning runs its own loop inside the click, so the box is looked
    // for by a timer of its own, and the second OK comes after it closed.
    QTimer poll;
    // Until the warning appears, the active modal widget is not a message box and the tick does
    // nothing. The same holds for ticks after it has closed.
    connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The text is copied before the box is closed, while the box is sure to exist.
        warning = box->text();
        box->accept();
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.lineEdit_ServerName->setText(QStringLiteral("host:4570"));
            dialog.okButton->click();
        });
    });
    poll.start(10);
    // exec() blocks, so the first click is queued beforehand and happens once the dialog's loop is
    // running.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.okButton->click(); });
    // Accepted alone would not prove much, since a first OK that went straight through gives the
    // same result. The checks on the warning below tell the two apart: without a box the text
    // stays empty.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY2(warning.contains(QLatin1String("host:70000")), qPrintable(warning));
    QVERIFY2(warning.contains(QLatin1String("1 to 65535")), qPrintable(warning));
}

void SettingsDialogTest::codecRoundTrip_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("accepted");
    for (const char *codec : {"ulaw", "alaw", "gsm", "ilbc", "speex", "opus", "g722", "speex16"})
        QTest::newRow(codec) << QString::fromLatin1(codec) << QString::fromLatin1(codec);
    // A stored codec keeps its button even greyed out; a name no button has
    // leaves the form's ulaw.
    QTest::newRow("G723.1, greyed out") << "G723.1" << "G723.1";
    QTest::newRow("capitals are another name") << "ULAW" << "ulaw";
    QTest::newRow("a codec without a button") << "g729" << "ulaw";
}

// The first half fills and takes without touching a widget, so any change to the codec comes from
// the trip itself. With "ULAW" stored no button matches, the form's button stays checked, and
// "ulaw" is taken back.
void SettingsDialogTest::codecRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QString, accepted);
    Prefs prefs;
    Account account(QStringLiteral("codec"));
    account.setCodec(stored);
    SettingsDialog dialog;
    fillSettingsDialog(dialog, account, prefs);
    takeSettingsFromDialog(dialog, account, prefs);
    QCOMPARE(account.codec(), accepted);

    // A codec without a button keeps the earlier choice.
    dialog.radioButton_CodecGSM->setChecked(true);
    // Setting an unknown name leaves the checked button alone, so gsm, checked just above, is
    // still the answer.
    dialog.selectCodec(QStringLiteral("G.729"));
    QCOMPARE(dialog.selectedCodec(), QStringLiteral("gsm"));
}

// Moves on the codec page, one word each: "<codec>" checks its button,
// "<codec><" and "<codec>>" select it in the order and press the arrow that
// wants it sooner or later.
void SettingsDialogTest::codecOrderMoves_data()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("stored");
    // Without SkipEmptyParts, list("") would hold one empty string instead of no moves, and the
    // untouched row would look for a button without a text.
    const auto list = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    QTest::newRow("untouched") << list("") << list("ulaw opus g722 speex16 alaw gsm speex ilbc");
    // g722 goes from third place to first; the others keep their order behind it.
    QTest::newRow("a button puts its codec first") << list("g722")
                                                   << list("g722 ulaw opus speex16 alaw gsm speex ilbc");
    // speex16 starts in the fourth place, so three steps bring it to the front, where it also
    // becomes the selected codec.
    QTest::newRow("sooner, three times, into the lead") << list("speex16< speex16< speex16<")
                                                  << list("speex16 ulaw opus g722 alaw gsm speex ilbc");
    QTest::newRow("the first one later") << list("ulaw>") << list("opus ulaw g722 speex16 alaw gsm speex ilbc");
    // ulaw is already first and ilbc already last, so both presses must leave the list as it is.
    QTest::newRow("past the ends nothing moves") << list("ulaw< ilbc>")
                                                 << list("ulaw opus g722 speex16 alaw gsm speex ilbc");
    // gsm goes to the front first, leaving speex and ilbc at the end; one step sooner then swaps
    // those two.
    QTest::newRow("a button, then the last one sooner") << list("gsm ilbc<")
                                                        << list("gsm ulaw opus g722 speex16 alaw ilbc speex");
}

void SettingsDialogTest::codecOrderMoves()
{
    QFETCH(QStringList, moves);
    QFETCH(QStringList, stored);
    Prefs prefs;
    Account account(QStringLiteral("order"));
    SettingsDialog dialog;
    fillSettingsDialog(dialog, account, prefs);
    // Taken by value, because the arrow sign is cut off the copy below.
    for (QString move : moves) {
        QToolButton *arrow = nullptr;
        if (move.endsWith(QLatin1Char('<')))
            arrow = dialog.toolButton_CodecEarlier;
        else if (move.endsWith(QLatin1Char('>')))
            arrow = dialog.toolButton_CodecLater;
        // No arrow sign means the word is a codec, found by the text on its button. It is clicked,
        // not just checked, so that whatever listens for a click runs too.
        if (arrow == nullptr) {
            for (QRadioButton *button : dialog.tab_Codec->findChildren<QRadioButton *>())
                if (button->text() == move)
                    button->click();
            continue;
        }
        move.chop(1);
        // Looked up again for each move, since earlier moves change the rows. The count is checked
        // before first() is used, which needs a list that is not empty.
        const QList<QListWidgetItem *> items = dialog.listWidget_CodecOrder->findItems(move, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // The arrows work on the current item, so it must be chosen before the press.
        dialog.listWidget_CodecOrder->setCurrentItem(items.first());
        arrow->click();
    }
    // The checked button and the head of the order are one choice seen twice, so a codec moved
    // into the lead must also have its button checked.
    QCOMPARE(dialog.selectedCodec(), stored.first());
    takeSettingsFromDialog(dialog, account, prefs);
    QVERIFY(account.save());
    // A new object with the same name can know the order only from what save() wrote.
    Account reread(QStringLiteral("order"));
    QVERIFY(reread.load());
    QCOMPARE(reread.codecs(), stored);
    QCOMPARE(reread.codec(), stored.first());
}

void SettingsDialogTest::encryptionRoundTrip_data()
{
    // The number is the row in the combo box, which follows the order of
    // Account::encryptionValues().
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("off") << "off" << 0;
    QTest::newRow("when offered") << "offered" << 1;
    QTest::newRow("required") << "required" << 2;
}

void SettingsDialogTest::encryptionRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Prefs prefs;
    Account account(QStringLiteral("encryption"));
    account.setEncryption(stored);
    SettingsDialog dialog;
    fillSettingsDialog(dialog, account, prefs);
    QCOMPARE(dialog.comboBox_Encryption->currentIndex(), shown);
    // Overwritten in between, so that the stored value can come back only from the box and not
    // from an account that was left alone.
    account.setEncryption(QStringLiteral("off"));
    takeSettingsFromDialog(dialog, account, prefs);
    QCOMPARE(account.encryption(), stored);

    // Changing the box changes the account.
    dialog.comboBox_Encryption->setCurrentIndex((shown + 1) % 3);
    takeSettingsFromDialog(dialog, account, prefs);
    QCOMPARE(account.encryption(), Account::encryptionValues().at((shown + 1) % 3));
}

void SettingsDialogTest::filtersAndSilenceRoundTrip_data()
{
    QTest::addColumn<int>("filters");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<int>("acceptedFilters");
    QTest::addColumn<int>("acceptedThreshold");
    // 0x1B is 11011 in binary: four filter bits set and the echo bit between them clear. The fifth
    // box is silence suppression, which belongs to the threshold; 0 already counts as on, and on
    // is taken back as 1.
    QTest::newRow("all but echo, silence at 0") << 0x1B << 0
        << QStringList{"checkBox_NoiseRecuction", "checkBox_AutomaticGainControl",
                       "checkBox_AnalogAutomaticGainControl", "checkBox_ComfortNoise",
                       "checkBox_SilenceSuppression"}
        << 0x1B << 1;
    // Off is written as -99, so this value comes back unchanged.
    QTest::newRow("echo only, silence off") << int(IAXC_FILTER_ECHO) << -99
        << QStringList{"checkBox_EchoCancellation"} << int(IAXC_FILTER_ECHO) << -99;
    // 0xE0 sets only bits 5 to 7, for which the page has no box, so nothing is ticked and 0 is
    // taken back. A threshold of -1 is below 0, reads as off and becomes -99.
    QTest::newRow("unknown bits are dropped") << 0xE0 << -1 << QStringList{} << 0 << -99;
    QTest::newRow("any threshold above 0 reads as on") << 0 << 42
        << QStringList{"checkBox_SilenceSuppression"} << 0 << 1;
}

void SettingsDialogTest::filtersAndSilenceRoundTrip()
{
    QFETCH(int, filters);
    QFETCH(int, threshold);
    QFETCH(QStringList, checked);
    QFETCH(int, acceptedFilters);
    QFETCH(int, acceptedThreshold);
    Prefs prefs;
    prefs.setFilters(filters);
    prefs.setSilenceThreshold(threshold);
    Account account(QStringLiteral("filters"));
    SettingsDialog dialog;
    fillSettingsDialog(dialog, account, prefs);
    // Goes through all check boxes on the page, so one that is ticked without being listed in the
    // row fails as well.
    for (QCheckBox *box : dialog.tab_Filter->findChildren<QCheckBox *>())
        QCOMPARE(box->isChecked(), checked.contains(box->objectName()));
    takeSettingsFromDialog(dialog, account, prefs);
    QCOMPARE(prefs.filters(), acceptedFilters);
    QCOMPARE(prefs.silenceThreshold(), acceptedThreshold);
}

void SettingsDialogTest::acceptFromAnyoneRoundTrip()
{
    SettingsDialog fresh;
    QVERIFY(!fresh.checkBox_AcceptFromAnyone->isChecked());
    // Each pass tests both directions: the stored value must show, and its opposite, set in the
    // box, must be taken back.
    for (const bool anyone : {true, false}) {
        Prefs prefs;
        prefs.setAcceptCallsFromAnyone(anyone);
        Account account(QStringLiteral("direct"));
        SettingsDialog dialog;
        fillSettingsDialog(dialog, account, prefs);
        QCOMPARE(dialog.checkBox_AcceptFromAnyone->isChecked(), anyone);
        // The box is turned over before taking, so a Prefs object that was never written to would
        // fail.
        dialog.checkBox_AcceptFromAnyone->setChecked(!anyone);
        takeSettingsFromDialog(dialog, account, prefs);
        QCOMPARE(prefs.acceptCallsFromAnyone(), !anyone);
    }
}

void SettingsDialogTest::devicesRoundTrip_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("acceptedRing");
    // The numbers count within each box's own list, not within the table: 0 is Mic for input,
    // Headset for output and Speaker for ring.
    QTest::newRow("first of each list") << 0 << 0 << 0;
    // 1 is Headset for input and Speaker for output, but the ring list has only entry 0, so the
    // ring device comes back as -1, none chosen.
    QTest::newRow("second, past the one ring device") << 1 << 1 << -1;
    QTest::newRow("past every end") << 5 << -1 << -1;
    QTest::newRow("none chosen") << -1 << -1 << -1;
}

void SettingsDialogTest::devicesRoundTrip()
{
    QFETCH(int, stored);
    QFETCH(int, accepted);
    QFETCH(int, acceptedRing);
    Prefs prefs;
    prefs.setInputDevice(stored);
    prefs.setOutputDevice(stored);
    prefs.setRingDevice(stored);
    // The buzzer box is not touched later and must keep its value, while the ring role is changed
    // through its box.
    prefs.setBuzzerRing(true);
    prefs.setRingRole(QStringLiteral("event"));
    Account account(QStringLiteral("devices"));
    SettingsDialog dialog;
    fillSettingsDialog(dialog, account, prefs);

    // A device with two capabilities is listed in both boxes, at its own place in each.
    const auto items = [](QComboBox *box) {
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    };
    // Headset shows why places differ: it is entry 1 among the inputs and entry 0 among the
    // outputs.
    QCOMPARE(items(dialog.comboBox_AudioInput), (QStringList{"Mic", "Headset"}));
    QCOMPARE(items(dialog.comboBox_AudioOutput), (QStringList{"Headset", "Speaker"}));
    QCOMPARE(items(dialog.comboBox_AudioRing), (QStringList{"Speaker"}));
    QVERIFY(dialog.checkBox_RingBuzzer->isChecked());
    QVERIFY(dialog.checkBox_RingAsEvent->isChecked());
    // Unticking the box turns the role from "event" to "phone", which is checked after taking.
    dialog.checkBox_RingAsEvent->setChecked(false);

    takeSettingsFromDialog(dialog, account, prefs);
    QCOMPARE(prefs.inputDevice(), accepted);
    QCOMPARE(prefs.outputDevice(), accepted);
    QCOMPARE(prefs.ringDevice(), acceptedRing);
    QVERIFY(prefs.buzzerRing());
    QCOMPARE(prefs.ringRole(), QStringLiteral("phone"));
}

void SettingsDialogTest::acceptedValuesSurviveARestart()
{
    // Starts from an empty store, so that neither earlier tests nor earlier runs supply the values
    // taken for defaults below.
    QSettings().clear();
    Prefs prefs;
    prefs.loadAll();
    Account *account = prefs.currentAccountOrBuiltIn();
    SettingsDialog dialog;
    fillSettingsDialog(dialog, *account, prefs);
    QVERIFY(dialog.lineEdit_Username->text().isEmpty());
    dialog.lineEdit_Username->setText(QStringLiteral("alice"));
    dialog.lineEdit_Password->setText(QStringLiteral("s3cret"));
    dialog.lineEdit_ServerName->setText(QStringLiteral("pbx.example"));
    dialog.radioButton_CodecSpeex->setChecked(true);
    dialog.checkBox_ComfortNoise->setChecked(true);
    // The Phone page starts from the stored defaults: connect at start, the rest off.
    QVERIFY(dialog.lineEdit_VoicemailNumber->text().isEmpty());
    QVERIFY(dialog.checkBox_ConnectedOnStartup->isChecked());
    for (QCheckBox *box : {dialog.checkBox_Docked, dialog.checkBox_HiddenOnStartup, dialog.checkBox_MuteIncomingRing,
                           dialog.checkBox_MuteOutgoingRing, dialog.checkBox_ExecuteCommandOnRing}) {
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        // Turned against its default, as connecting at start is below, so that a value lost on the
        // way to the store cannot pass for one that was kept.
        box->setChecked(true);
    }
    dialog.checkBox_ConnectedOnStartup->setChecked(false);
    // Nothing answers by itself until the user says so.
    QVERIFY(!dialog.checkBox_IntercomAnswer->isChecked() && !dialog.checkBox_IntercomMuted->isEnabled());
    QVERIFY(!dialog.checkBox_AutoAnswer->isChecked() && !dialog.spinBox_AutoAnswerSeconds->isEnabled());
    dialog.checkBox_IntercomAnswer->setChecked(true);
    // Ticking the intercom box both enables the muted box and ticks it, so answering by intercom
    // starts out muted.
    QVERIFY(dialog.checkBox_IntercomMuted->isChecked() && dialog.checkBox_IntercomMuted->isEnabled());
    // Unticked again to show that the user's choice is stored and not replaced by that starting
    // value.
    dialog.checkBox_IntercomMuted->setChecked(false);
    // The seconds box was disabled until now and takes its value after this tick.
    dialog.checkBox_AutoAnswer->setChecked(true);
    dialog.spinBox_AutoAnswerSeconds->setValue(15);
    // The blanks around the number must be gone after the restart, as must those around the
    // directory address.
    dialog.lineEdit_VoicemailNumber->setText(QStringLiteral(" *97 "));
    // The quotation marks are part of the command and have to come through the store unchanged.
    dialog.lineEdit_CommandOnRing->setText(QStringLiteral("notify-send \"a call\""));
    // No directory yet: inetOrgPerson's attributes are offered.
    QVERIFY(dialog.lineEdit_DirectoryUrl->text().isEmpty());
    QCOMPARE(dialog.lineEdit_DirectoryNameAttributes->text(), QStringLiteral("cn"));
    QCOMPARE(dialog.lineEdit_DirectoryNumberAttributes->text(), QStringLiteral("telephoneNumber, mobile, homePhone"));
    dialog.lineEdit_DirectoryUrl->setText(QStringLiteral(" ldap://ldap.example "));
    dialog.lineEdit_DirectoryBaseDn->setText(QStringLiteral("dc=example"));
    dialog.lineEdit_DirectoryBindDn->setText(QStringLiteral("cn=phone,dc=example"));
    dialog.lineEdit_DirectoryPassword->setText(QStringLiteral("dir secret"));
    // The second entry holds parentheses, = and *, which have a meaning of their own in LDAP
    // filters. It is no attribute name, so only displayName may remain.
    dialog.lineEdit_DirectoryNameAttributes->setText(QStringLiteral("displayName, cn)(x=*"));
    // An empty field does not mean no attributes: the defaults take its place.
    dialog.lineEdit_DirectoryNumberAttributes->setText(QString());
    takeSettingsFromDialog(dialog, *account, prefs);
    // The account and the preferences are saved separately, and both must be written before the
    // second load.
    account->save();
    prefs.saveAll();

    // Stands for the next start of the program: it shares nothing with prefs but the store.
    Prefs restarted;
    restarted.loadAll();
    const Account *stored = restarted.currentAccountOrBuiltIn();
    QCOMPARE(stored->id(), account->id());
    QCOMPARE(stored->username(), QStringLiteral("alice"));
    QCOMPARE(stored->password(), QStringLiteral("s3cret"));
    QCOMPARE(stored->server(), QStringLiteral("pbx.example"));
    QCOMPARE(stored->codec(), QStringLiteral("speex"));
    QCOMPARE(restarted.filters(), prefs.filters());
    QVERIFY(restarted.filters() & IAXC_FILTER_CN);
    QCOMPARE(stored->voicemailNumber(), QStringLiteral("*97"));
    QVERIFY(stored->intercomAnswer() && !stored->intercomMuted());
    QCOMPARE(stored->autoAnswerSeconds(), 15);
    QVERIFY(restarted.docked() && restarted.hiddenOnStartup() && !restarted.connectedOnStartup());
    QVERIFY(restarted.muteIncomingRing() && restarted.muteOutgoingRing() && restarted.executeCommandOnRing());
    QCOMPARE(restarted.commandOnRing(), QStringLiteral("notify-send \"a call\""));
    const DirectorySettings directory = restarted.directory();
    QCOMPARE(directory.url, QStringLiteral("ldap://ldap.example"));
    QCOMPARE(directory.baseDn, QStringLiteral("dc=example"));
    QCOMPARE(directory.bindDn, QStringLiteral("cn=phone,dc=example"));
    QCOMPARE(directory.password, QStringLiteral("dir secret"));
    // Reads the raw entry: the password comes back whole through directory(), but its words must
    // not stand readable in the store.
    QVERIFY(!QSettings().value(QStringLiteral("directory/password")).toString().contains(QStringLiteral("secret")));
    QCOMPARE(directory.nameAttributes, QStringList{"displayName"});
    QCOMPARE(directory.numberAttributes, DirectorySettings().numberAttributes);
}

void SettingsDialogTest::everyTextShowsWhole_data()
{
    addLanguageRows();
}

// Longer words in other languages grow the dialog rather than cut a tab
// title, a label or the sign-up link short.
void SettingsDialogTest::everyTextShowsWhole()
{
    QFETCH(QString, language);
    // shown owns the dialog, so the reference taken from it below is good until the end of the
    // row.
    ShownInLanguage<SettingsDialog> shown(language);
    QVERIFY(shown.ready());
    SettingsDialog &dialog = shown.widget;

    // The bar holds every tab at its full size: nothing elided, no scrolling.
    const QTabBar *tabs = dialog.tabAbout->tabBar();
    // A bar narrower than its size hint would have to elide titles or offer scroll buttons.
    QVERIFY2(tabs->width() >= tabs->sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(tabs->width()).arg(tabs->sizeHint().width())));
    // A tab scrolled out of view has a rectangle outside the bar, even when the bar's width looks
    // right.
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
    for (int i = 0; i < dialog.tabAbout->count(); ++i) {
        // A page in the background may not have its final layout yet, so each one is brought to
        // the front and waited for before its texts are measured.
        dialog.tabAbout->setCurrentIndex(i);
        QWidget *page = dialog.tabAbout->currentWidget();
        QTRY_VERIFY(page->isVisible());
        // cutTexts lists what does not fit, so a failure names the texts concerned.
        QVERIFY2(cutTexts(page).isEmpty(), qPrintable(cutTexts(page).join(u' ')));
        QVERIFY(keepPicture(&dialog, QStringLiteral("settings_") + page->objectName(), language));
    }
    // Once more for the whole dialog, to include what lies outside the pages, such as the buttons.
    QVERIFY2(cutTexts(&dialog).isEmpty(), qPrintable(cutTexts(&dialog).join(u' ')));
    // The sign-up address, which cannot wrap, fits on one line.
    const QLabel *signUp = dialog.label_GetAccount;
    // The angle brackets tie the match to the visible text between the tags of the link, not to
    // its target.
    QVERIFY(signUp->text().contains(QLatin1String(">https://www.vesk-software.com/signup<")));
    // Measured with the bare address, because the label's own text is markup and would come out
    // far too wide.
    QVERIFY(signUp->width()
            >= signUp->fontMetrics().horizontalAdvance(QStringLiteral("https://www.vesk-software.com/signup")));
}

// Makes the QApplication that widgets need and runs the tests. The class has Q_OBJECT in a source
// file, so its moc output is included after it.
QTEST_MAIN(SettingsDialogTest)
#include "settingsdialog_test.moc"
