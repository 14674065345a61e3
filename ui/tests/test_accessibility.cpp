/*
 * Opens the handset window and two dialogs, reads them through Qt's accessibility interfaces,
 * sends them key presses and compares names, label relations, tab order and focus ring with
 * expected values. A fresh phone is started before each test row and torn down after it, so no
 * call state passes from one row to the next. Call situations are staged by writing records into
 * the engine's call map and then emitting the matching engine signal, which the window has to
 * react to. Tests that work on several windows get them by name from one helper, and the fixture
 * keeps ownership of them.
 */
#include "callrecordfactory.h"
#include "contactsdialog.h"
#include "settingsdialog.h"
#include "styleveskcall.h"
#include "support/wiredwindow.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The handset and its dialogs as assistive technology sees them: every
// control named, names that say what a key does now, and the keyboard's way
// through each window.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around every
    // data row, and a slot ending in _data fills the table for the slot without that ending.
    // Rename such a pair together.
    void initTestCase();
    void init();
    void cleanup();
    void everyControlAndFieldIsNamed_data();
    void everyControlAndFieldIsNamed();
    void callKeysSayWhatTheyDoNow_data();
    void callKeysSayWhatTheyDoNow();
    void dialogFieldsAreNamedByTheirLabels();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void handsetKeysWorkWhateverHasTheFocus();
    void focusIsRingedOnTheHandset();

private:
    QWidget *windowUnderTest(const QString &which);
    void setUpCalls(const QString &state);
    QString focusedName() const;

    WiredWindow phone;
    // Holds the dialog of the current test and stays empty while only the handset is used.
    std::unique_ptr<QDialog> dialog;
};

namespace {

// Picks the roles that must carry a name or a label. Lists, tables and progress bars count as well
// as the controls a user operates; plain text falls to the default and is judged separately in
// collectUnnamed().
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::ProgressBar:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// A display field may be named by what it shows, but then says what it is.
void collectUnnamed(QAccessibleInterface *node, QStringList &unnamed)
{
    // Walks the accessibility tree depth first and appends an entry for each offender, so one run
    // reports them all instead of stopping at the first.
    const QString name = node->text(QAccessible::Name);
    const QString what = node->object() ? node->object()->objectName() : QString();
    // Display fields are recognised by the "label_" prefix of their object name; other static
    // text, such as a caption with no such name, is not checked.
    const bool field = (node->role() == QAccessible::StaticText || node->role() == QAccessible::StatusBar)
                       && what.startsWith(QLatin1String("label_"));
    // A chooser's name is its current choice; its label names it by the relation.
    const bool labelled = !node->relations(QAccessible::Label).isEmpty();
    // A name made only of spaces counts as missing. The entry is the object name and the role in
    // hex, so an unnamed push button called "x" is reported as "x/2b".
    if (interactive(node->role()) && name.trimmed().isEmpty() && !labelled)
        unnamed << what + QLatin1Char('/') + QString::number(node->role(), 16);
    // For a field an empty name is accepted if there is a description, since a field that shows
    // nothing at the moment has no text to be named by.
    if (field && name.trimmed().isEmpty() && node->text(QAccessible::Description).isEmpty())
        unnamed << what;
    // A table's cells, a list's rows and a chooser's choices are named by their texts.
    if (node->role() == QAccessible::Table || node->role() == QAccessible::List
        || node->role() == QAccessible::ComboBox)
        return;
    // A child interface can be null, and such a child is skipped.
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            collectUnnamed(child, unnamed);
}

}  // namespace

// The style is set before any window exists, so every window is built with it. QApplication takes
// ownership of the style object.
void AccessibilityTest::initTestCase()
{
    WiredWindow::useTheApplicationStore();
    QApplication::setStyle(new StyleVeskCall);
}

// The account is stored before the phone starts, and the registered signal is emitted by hand
// afterwards because the engine is used only once start() has run. The expected handset tab order
// relies on this registered state.
void AccessibilityTest::init()
{
    WiredWindow::storeAccount(QStringLiteral("alice"));
    phone.start();
    emit phone.engine->signalRegistered();
}

// Dialog first, then the window, and the engine last, so that no window outlives the engine behind
// it.
void AccessibilityTest::cleanup()
{
    dialog.reset();
    phone.window.reset();
    phone.engine.reset();
}

// Returns a borrowed pointer: the fixture owns the window. Asking for another dialog destroys the
// previous one, so pointers into that one must not be kept. Any name other than "handset" and
// "settings" opens the contacts dialog.
QWidget *AccessibilityTest::windowUnderTest(const QString &which)
{
    if (which == QLatin1String("handset"))
        return phone.window.get();
    if (which == QLatin1String("settings"))
        dialog = std::make_unique<SettingsDialog>();
    else
        dialog = std::make_unique<ContactsDialog>();
    dialog->show();
    return dialog.get();
}

void AccessibilityTest::everyControlAndFieldIsNamed_data()
{
    QTest::addColumn<QString>("window");
    // Object names of widgets to show by hand before the check. Each must exist in the window,
    // because the test uses the lookup result directly.
    QTest::addColumn<QStringList>("shown");
    // The handset with everything it can show at once.
    QTest::newRow("handset") << "handset"
                             << QStringList{"pushButton_Voicemail", "pushButton_Record", "pushButton_RecordingMark",
                                            "pushButton_QualityMark", "comboBox_Account", "pushButton_RecentNumbers",
                                            "label_CallAccount", "label_Muted", "label_DoNotDisturb",
                                            "label_Encrypted", "label_Wideband", "label_SecondCall"};
    QTest::newRow("settings") << "settings" << QStringList{};
    QTest::newRow("contacts") << "contacts" << QStringList{};
}

void AccessibilityTest::everyControlAndFieldIsNamed()
{
    QFETCH(QString, window);
    QFETCH(QStringList, shown);
    QWidget *top = windowUnderTest(window);
    for (const QString &name : shown)
        top->findChild<QWidget *>(name)->show();
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(top), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
}

// Each row: the calls as the engine holds them, then what the keys say.
void AccessibilityTest::setUpCalls(const QString &state)
{
    // A reference to the engine's own map, so the writes below change what the engine holds. Each
    // record is complete before its signal goes out, because slots connected directly run inside
    // the emit.
    auto &calls = phone.engine->calls();
    if (state == QLatin1String("ringing")) {
        calls[-1] = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("600"), false);
        calls[-1].setLive(true);
        emit phone.engine->signalIncomingRinging(-1);
        return;
    }
    // Idle means no record and no signal: the handset stays as init() left it.
    if (state == QLatin1String("idle"))
        return;
    // All remaining states build on this one call under id -1, live, active and answered.
    calls[-1] = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("600"), true);
    calls[-1].setLive(true);
    calls[-1].setActive(true);
    calls[-1].setAnswered(true);
    // The hold flag is a text property, not a bool, and is set before the signal that announces
    // it.
    if (state == QLatin1String("held")) {
        calls[-1].setProperty(QStringLiteral("isHold"), QStringLiteral("true"));
        emit phone.engine->signalHoldCall(-1);
    } else if (state == QLatin1String("waiting")) {
        // The second call gets its own id, 3, and is only live; call -1 stays the active, answered
        // one beside it.
        calls[3] = createCallRecord(QStringLiteral("x"), QString(), QStringLiteral("601"), false);
        calls[3].setLive(true);
        emit phone.engine->signalCallWaiting(3);
    } else {
        // Reached for both "connected" and "muted"; the muted row then adds its mute signal on top
        // of the connected call.
        emit phone.engine->signalComplete(-1);
    }
    if (state == QLatin1String("muted"))
        emit phone.engine->signalMuted(true);
}

void AccessibilityTest::callKeysSayWhatTheyDoNow_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("callKey");
    // This column is compared with the drop key's description; the other three are compared with
    // names. The drop key's name is "Drop" in every row, so only its description tells what it
    // would do.
    QTest::addColumn<QString>("dropKey");
    QTest::addColumn<QString>("holdKey");
    QTest::addColumn<QString>("muteKey");
    QTest::newRow("idle") << "idle" << "Dial" << "" << "Hold" << "Mute";
    QTest::newRow("ringing") << "ringing" << "Answer" << "Rejects the call" << "Hold" << "Mute";
    QTest::newRow("connected") << "connected" << "Hang up" << "Hangs up" << "Hold" << "Mute";
    // While held, the call key and the hold key both offer to resume.
    QTest::newRow("held") << "held" << "Resume" << "Hangs up" << "Resume" << "Mute";
    // With a call waiting, the call and drop keys speak of the waiting call, while the hold key
    // still refers to the active one.
    QTest::newRow("waiting") << "waiting" << "Answer waiting call" << "Declines the waiting call" << "Hold" << "Mute";
    QTest::newRow("muted") << "muted" << "Hang up" << "Hangs up" << "Hold" << "Unmute";
}

void AccessibilityTest::callKeysSayWhatTheyDoNow()
{
    QFETCH(QString, state);
    QFETCH(QString, callKey);
    QFETCH(QString, dropKey);
    QFETCH(QString, holdKey);
    QFETCH(QString, muteKey);
    setUpCalls(state);
    // Queries the interface anew on each call and returns the requested text, so it reads the
    // state after setUpCalls().
    const auto said = [this](const char *name, QAccessible::Text what) {
        return QAccessible::queryAccessibleInterface(phone.find<QWidget>(name))->text(what);
    };
    // Both dial keys must give the same name in every state.
    QCOMPARE(said("pushButton_Dial", QAccessible::Name), callKey);
    QCOMPARE(said("pushButton_DialAnsDrop", QAccessible::Name), callKey);
    QCOMPARE(said("pushButton_Drop", QAccessible::Name), QStringLiteral("Drop"));
    QCOMPARE(said("pushButton_Drop", QAccessible::Description), dropKey);
    QCOMPARE(said("pushButton_HoldResume", QAccessible::Name), holdKey);
    QCOMPARE(said("pushButton_Mute", QAccessible::Name), muteKey);
    // The status line is a status bar named by what it shows.
    QCOMPARE(said("label_StatusText", QAccessible::Name), phone.find<QLabel>("label_StatusText")->text());
    QCOMPARE(QAccessible::queryAccessibleInterface(phone.find<QWidget>("label_StatusText"))->role(),
             QAccessible::StatusBar);
}

// Checks each field in two steps: a label in the window has the field as its buddy, and the
// field's accessible label relation leads back to that same label.
void AccessibilityTest::dialogFieldsAreNamedByTheirLabels()
{
    const QList<std::pair<QString, const char *>> fields{
        {"settings", "lineEdit_Username"},      {"settings", "lineEdit_Password"},
        {"settings", "lineEdit_ServerName"},    {"settings", "comboBox_AudioOutput"},
        {"settings", "comboBox_AudioInput"},    {"settings", "comboBox_AudioRing"},
        {"settings", "comboBox_Encryption"},    {"settings", "lineEdit_VoicemailNumber"},
        {"contacts", "lineEdit_ContactName"},   {"contacts", "lineEdit_ContactNumber"}};
    for (const auto &[window, field] : fields) {
        // Opens a new dialog for every field, so the widgets and labels found below are valid for
        // this pass of the loop only.
        QWidget *top = windowUnderTest(window);
        QWidget *widget = top->findChild<QWidget *>(QLatin1String(field));
        const QList<QLabel *> labels = top->findChildren<QLabel *>();
        const auto label = std::find_if(labels.cbegin(), labels.cend(),
                                        [widget](const QLabel *l) { return l->buddy() == widget; });
        QVERIFY2(label != labels.cend(), field);
        const auto labelledBy = QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
        QVERIFY2(!labelledBy.isEmpty() && labelledBy.constFirst().first->object() == *label, field);
    }
}

// Gives an empty string both when nothing has the focus and when the focused widget has no object
// name.
QString AccessibilityTest::focusedName() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void AccessibilityTest::tabFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    // The first name is where the walk starts; the rest are expected one Tab press at a time.
    QTest::addColumn<QStringList>("order");
    // Registered and idle: only the enabled keys take the focus.
    QTest::newRow("handset") << "handset"
                             << QStringList{"pushButton_Minimize", "pushButton_Close", "pushButton_CallRecord_Backward",
                                            "pushButton_CallRecord_Forward", "pushButton_Backspace",
                                            "pushButton_Number_1", "pushButton_Number_2", "pushButton_Number_3",
                                            "pushButton_Number_4", "pushButton_Number_5", "pushButton_Number_6",
                                            "pushButton_Number_7", "pushButton_Number_8", "pushButton_Number_9",
                                            "pushButton_Number_Star", "pushButton_Number_0",
                                            "pushButton_Number_Pound", "pushButton_Dial", "pushButton_Credit",
                                            "pushButton_Phonebook", "pushButton_DoNotDisturb", "pushButton_Settings"};
    // The first name is the one Qt itself gives to the tab bar inside a QTabWidget.
    QTest::newRow("settings") << "settings"
                              << QStringList{"qt_tabwidget_tabbar", "lineEdit_Username", "lineEdit_Password",
                                             "lineEdit_ServerName", "checkBox_AcceptFromAnyone", "okButton",
                                             "cancelButton"};
    // The buttons are off until the fields hold something.
    QTest::newRow("contacts") << "contacts"
                              << QStringList{"lineEdit_ContactName", "lineEdit_ContactNumber", "tableWidget_Contacts",
                                             "pushButton_Import", "pushButton_Export", "lineEdit_DirectorySearch"};
}

void AccessibilityTest::tabFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    QWidget *top = windowUnderTest(window);
    // The window must be active before focus is set, otherwise QApplication::focusWidget() would
    // not report the widget and the key presses would have no target.
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    top->findChild<QWidget *>(order.constFirst())->setFocus(Qt::TabFocusReason);
    // The tab bar's scroll arrows, when its tabs do not fit, come between.
    QStringList walked{focusedName()};
    // Stops when enough names are gathered, or after twice as many presses as there are names, so
    // a focus that is stuck on skipped widgets cannot loop forever. The 22 handset names need 21
    // presses and allow 44.
    for (int press = 0; walked.size() < order.size() && press < 2 * order.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!focusedName().startsWith(QLatin1String("Scroll")))
            walked << focusedName();
    }
    // Wrong order, a stray stop and a walk cut short by the limit all show up as a difference
    // here.
    QCOMPARE(walked, order);
}

void AccessibilityTest::handsetKeysWorkWhateverHasTheFocus()
{
    QWidget *window = phone.window.get();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *one = phone.find<QWidget>("pushButton_Number_1");
    one->setFocus(Qt::TabFocusReason);
    // Space presses the key in focus; the digits and the arrows stay the handset's.
    QTest::keyClick(one, Qt::Key_Space);
    // Sent to the focused "1" key, yet it must enter a 5: Space gave "1", this makes "15". The
    // right arrow would by default let a button pass the focus to a neighbour, so the last check
    // requires the focus to have stayed.
    QTest::keyClick(one, Qt::Key_5);
    QTest::keyClick(one, Qt::Key_Right);
    QCOMPARE(phone.find<QLineEdit>("lineEdit_TelNumber")->text(), QStringLiteral("15"));
    QCOMPARE(focusedName(), QStringLiteral("pushButton_Number_1"));
}

void AccessibilityTest::focusIsRingedOnTheHandset()
{
    QWidget *window = phone.window.get();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *key = phone.find<QWidget>("pushButton_Number_5");
    // Renders the key afresh on each call and counts pixels of exactly the ring's colour; blended
    // edge pixels do not match and are not counted.
    const auto amberPixels = [key] {
        const QImage image = key->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(227, 177, 0);
        return count;
    };
    // The zero count before focus shows that the colour is not part of the key's normal look, so
    // what is counted later comes from the focus. A key 60 wide then needs at least 120 such
    // pixels.
    QCOMPARE(amberPixels(), 0);
    key->setFocus(Qt::TabFocusReason);
    // Around the key's edge: at least its two long sides.
    QVERIFY2(amberPixels() >= 2 * key->width(), qPrintable(QString::number(amberPixels())));
}

// The test class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included
// below.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
