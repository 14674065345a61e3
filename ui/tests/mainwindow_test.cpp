/*
 * Puts a real MainWindow on the screen and checks its outline, fixed layout, key map, dragging and
 * frame buttons. Each test row gets a new window: init builds and shows it, the test acts on it
 * through the shared window pointer, and cleanup destroys it, so a moved or minimised window
 * cannot affect the next row. Key and mouse events are mostly built by hand and sent straight to
 * the window, which lets a test read the accepted flag or the new position as soon as the call
 * returns. The drag tests need that order: a press first, then moves, then the position.
 */
#include "dragzone.h"
#include "mainwindow.h"
#include "styleveskcall.h"
#include "support/textsfit.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The handset window under the application style: its shape, its frame
// buttons, dragging by the top and the keyboard map.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formKeepsItsFixedGeometry();
    void shapedByTheHandsetPicture();
    void combinedCallButtonIsHiddenBehindDialAndDrop();
    void displayWordsShowWhole_data();
    void displayWordsShowWhole();
    void keysClickTheirButton_data();
    void keysClickTheirButton();
    void arrowsBrowseAfterAMouseClick();
    void otherKeysPropagate_data();
    void otherKeysPropagate();
    void dragStartsOnlyInTheTopHundredRows_data();
    void dragStartsOnlyInTheTopHundredRows();
    void releaseEndsTheDrag();
    void dragMath();
    void frameButtonsMinimiseAndClose();

private:
    // Finds a child by its object name in the form and returns null when there is none. The tests
    // use the result without a check, so the names here have to follow the form.
    QPushButton *button(const char *name) const;
    // Takes a position inside the window, whereas moveTo takes one on the screen.
    void press(Qt::MouseButton which, QPoint windowPos);
    void moveTo(QPoint global);

    std::unique_ptr<MainWindow> window;
};

void MainWindowTest::initTestCase()
{
    // QApplication takes ownership of the style. It is set before the first window exists, so the
    // windows are built under it.
    QApplication::setStyle(new StyleVeskCall);
}

// Qt Test calls this before each test function and again for each data row.
void MainWindowTest::init()
{
    window = std::make_unique<MainWindow>();
    window->show();
    // Geometry, mask and visibility are read right after this. If the window is not exposed in
    // time, the failure here keeps the test function from running.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowTest::cleanup()
{
    window.reset();
}

QPushButton *MainWindowTest::button(const char *name) const
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

void MainWindowTest::formKeepsItsFixedGeometry()
{
    QCOMPARE(window->size(), QSize(260, 500));
    QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto *central = window->findChild<QWidget *>(QStringLiteral("centralwidget"));
    QVERIFY(central);
    // QMainWindow stretches its real central widget to the room it has. The form's widget of that
    // name keeps its 260 by 480 inside the 500 high window because it is not installed as such.
    QVERIFY(window->centralWidget() != central);
    QCOMPARE(central->geometry(), QRect(0, 0, 260, 480));
    QCOMPARE(button("pushButton_Number_5")->parentWidget()->objectName(), QStringLiteral("frame_Dialpad"));
    // A disabled field takes no keyboard focus, so typed digits are left to the window's key map.
    QVERIFY(!window->findChild<QLineEdit *>(QStringLiteral("lineEdit_TelNumber"))->isEnabled());
    QCOMPARE(button("pushButton_CallRecord_Backward")->iconSize(), QSize(15, 15));
    // The level symbols survive the empty label texts of the form.
    for (const char *name : {"label_MicrophoneLabel", "label_SpeakerLabel"})
        QCOMPARE(window->findChild<QLabel *>(QLatin1String(name))->pixmap().deviceIndependentSize(), QSizeF(14, 12));
}

void MainWindowTest::shapedByTheHandsetPicture()
{
    const QRegion mask = window->mask();
    QVERIFY(mask.contains(QPoint(130, 250)));
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QPixmap picture(QStringLiteral(":/application/WindowMask.png"));
    // The expected region is made by the same call with the same argument. With true the mask
    // would fit the picture more tightly and the regions could differ.
    QCOMPARE(mask, QRegion(picture.createHeuristicMask(false)));
    // The face is drawn at the screen's density and still covers the outline.
    const QPixmap face = window->palette().brush(window->backgroundRole()).texture();
    // The ratio divides the pixel size: at a ratio of 2 the picture has 520 by 1000 pixels and
    // still measures 260 by 500.
    QCOMPARE(face.devicePixelRatio(), window->devicePixelRatioF());
    QCOMPARE(face.deviceIndependentSize(), QSizeF(260, 500));
}

void MainWindowTest::combinedCallButtonIsHiddenBehindDialAndDrop()
{
    // isVisible also depends on the parents being shown, so these checks mean something only
    // because init has shown the window.
    QVERIFY(!button("pushButton_DialAnsDrop")->isVisible());
    QVERIFY(button("pushButton_Dial")->isVisible());
    QVERIFY(button("pushButton_Drop")->isVisible());
}

void MainWindowTest::displayWordsShowWhole_data()
{
    addLanguageRows();
}

// The captions and marks of the display have room for the longer words of
// other languages; the status line and the second call's line shrink and
// elide on their own.
void MainWindowTest::displayWordsShowWhole()
{
    QFETCH(QString, language);
    // This is a second window, built for the language of the row; the one from init plays no part
    // here.
    ShownInLanguage<MainWindow> shown(language);
    QVERIFY(shown.ready());
    for (const char *name : {"label_TimerCaption", "label_StatusCaption", "label_Muted", "label_DoNotDisturb"}) {
        const auto *label = shown.widget.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    QVERIFY(keepPicture(&shown.widget, QStringLiteral("handset"), language));
}

void MainWindowTest::keysClickTheirButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("buttonName");
    // The codes Key_0 to Key_9 follow one another, so d = 7 gives Key_7 and pushButton_Number_7.
    for (int d = 0; d <= 9; ++d)
        QTest::addRow("digit %d", d) << int(Qt::Key_0 + d) << QStringLiteral("pushButton_Number_%1").arg(d);
    QTest::newRow("star") << int(Qt::Key_Asterisk) << QStringLiteral("pushButton_Number_Star");
    QTest::newRow("pound") << int(Qt::Key_NumberSign) << QStringLiteral("pushButton_Number_Pound");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QStringLiteral("pushButton_Backspace");
    QTest::newRow("delete") << int(Qt::Key_Delete) << QStringLiteral("pushButton_Backspace");
    QTest::newRow("return") << int(Qt::Key_Return) << QStringLiteral("pushButton_DialAnsDrop");
    QTest::newRow("enter") << int(Qt::Key_Enter) << QStringLiteral("pushButton_DialAnsDrop");
    QTest::newRow("left") << int(Qt::Key_Left) << QStringLiteral("pushButton_CallRecord_Backward");
    QTest::newRow("up") << int(Qt::Key_Up) << QStringLiteral("pushButton_CallRecord_Backward");
    QTest::newRow("right") << int(Qt::Key_Right) << QStringLiteral("pushButton_CallRecord_Forward");
    QTest::newRow("down") << int(Qt::Key_Down) << QStringLiteral("pushButton_CallRecord_Forward");
}

// Watches all the buttons, not just the expected one, so a key that clicks a second button fails
// too.
void MainWindowTest::keysClickTheirButton()
{
    QFETCH(int, key);
    QFETCH(QString, buttonName);
    // The hidden combined button still answers to Return and Enter once enabled.
    const auto buttons = window->findChildren<QPushButton *>();
    // A QSignalSpy can be neither copied nor moved, hence the pointers. Entry i watches
    // buttons[i], which the final loop relies on.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QPushButton *b : buttons) {
        // A disabled button ignores click(), so a right mapping would look like a missing one.
        b->setEnabled(true);
        clicks.push_back(std::make_unique<QSignalSpy>(b, &QPushButton::clicked));
    }
    // Keys on the number pad arrive with KeypadModifier and must act the same. Two presses make
    // the expected count 2.
    for (auto modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window.get(), &press);
        QVERIFY(press.isAccepted());
    }
    for (size_t i = 0; i < clicks.size(); ++i)
        QCOMPARE(clicks[i]->count(), buttons[int(i)]->objectName() == buttonName ? 2 : 0);
}

void MainWindowTest::arrowsBrowseAfterAMouseClick()
{
    QPushButton *forward = button("pushButton_CallRecord_Forward");
    forward->setEnabled(true);
    QSignalSpy browsed(forward, &QPushButton::clicked);
    // The click may leave the focus on the digit button, and a focused button can use arrow keys
    // itself to move the focus.
    QTest::mouseClick(button("pushButton_Number_5"), Qt::LeftButton);
    // Real keys go to the focused widget, so the test sends there too, and to the window when
    // nothing has the focus.
    QWidget *keyboardTarget = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(keyboardTarget, Qt::Key_Right);
    QCOMPARE(browsed.count(), 1);
}

void MainWindowTest::otherKeysPropagate_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("plus") << int(Qt::Key_Plus);
    QTest::newRow("F1") << int(Qt::Key_F1);
}

void MainWindowTest::otherKeysPropagate()
{
    QFETCH(int, key);
    // The lookup and the event handler must agree: no button for the key, and the event left
    // ignored for others to use.
    QCOMPARE(window->buttonForKey(key), nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &press);
    QVERIFY(!press.isAccepted());
}

void MainWindowTest::press(Qt::MouseButton which, QPoint windowPos)
{
    QMouseEvent event(QEvent::MouseButtonPress, windowPos, window->mapToGlobal(windowPos), which, which,
                      Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
}

void MainWindowTest::moveTo(QPoint global)
{
    // A move names no button of its own, only those held. The local position is worked out anew
    // each time because the window moves under the pointer.
    QMouseEvent event(QEvent::MouseMove, window->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
}

void MainWindowTest::dragStartsOnlyInTheTopHundredRows_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<bool>("drags");
    QTest::newRow("top row") << 0 << int(Qt::LeftButton) << true;
    // The zone is rows 0 to 99, so 99 and 100 lie on either side of its edge.
    QTest::newRow("last row of the zone") << 99 << int(Qt::LeftButton) << true;
    QTest::newRow("first row below") << 100 << int(Qt::LeftButton) << false;
    QTest::newRow("right button") << 10 << int(Qt::RightButton) << true;
    QTest::newRow("middle button") << 10 << int(Qt::MiddleButton) << true;
}

void MainWindowTest::dragStartsOnlyInTheTopHundredRows()
{
    QFETCH(int, y);
    QFETCH(int, mouseButton);
    QFETCH(bool, drags);
    // Starts away from (600, 600), so a window that did not move cannot pass for a dragged one.
    window->move(300, 200);
    const QPoint before = window->pos();
    press(Qt::MouseButton(mouseButton), QPoint(10, y));
    moveTo(QPoint(700, 650));
    // While dragged, the window keeps the pointer at its point (100, 50), wherever the press was:
    // 700 - 100 and 650 - 50 give (600, 600).
    QCOMPARE(window->pos(), drags ? QPoint(600, 600) : before);
}

void MainWindowTest::releaseEndsTheDrag()
{
    press(Qt::LeftButton, QPoint(10, 10));
    moveTo(QPoint(400, 300));
    QCOMPARE(window->pos(), QPoint(300, 250));
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(100, 50), QPoint(400, 300), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &release);
    moveTo(QPoint(500, 500));
    QCOMPARE(window->pos(), QPoint(300, 250));
    // A press below the zone also ends a drag that lost its release.
    press(Qt::LeftButton, QPoint(10, 10));
    // No release comes between the two presses. If the first drag were still on, the move would
    // take the window to (400, 450).
    press(Qt::LeftButton, QPoint(10, 150));
    moveTo(QPoint(500, 500));
    QCOMPARE(window->pos(), QPoint(300, 250));
}

void MainWindowTest::dragMath()
{
    QVERIFY(dragzone::contains({259, 99}));
    QVERIFY(!dragzone::contains({0, 100}));
    QCOMPARE(dragzone::windowTopLeft({100, 50}), QPoint(0, 0));
    // Negative results are kept, so the window may go past the left and top edges of the screen:
    // 10 - 100 and 10 - 50.
    QCOMPARE(dragzone::windowTopLeft({10, 10}), QPoint(-90, -40));
    QCOMPARE(dragzone::windowTopLeft({1000, 700}), QPoint(900, 650));
}

void MainWindowTest::frameButtonsMinimiseAndClose()
{
    button("pushButton_Minimize")->click();
    QVERIFY(window->isMinimized());
    window->showNormal();
    button("pushButton_Close")->click();
    // The window is still read after closing, so closing may only hide it; cleanup destroys it.
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
