#include "mainwindow.h"

#include "displaytexts.h"
#include "dragzone.h"
#include "statuslineaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

MainWindow::MainWindow(QWidget *parent)
    // The handset is its own frame: a window manager's title bar and border
    // would sit around the cut-out picture, so none is asked for.
    : QMainWindow(parent, Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
    QAccessible::installFactory(statusLineAccessible);
    setupUi(this);
    keepCentralFrameAtItsOwnSize();
    sharpenLevelSymbols();
    connectButtons();
    createPhoneActions();
    createAccountActions();
    createVoicemailControl();
    createRecordingControls();
    createQualityMark();
    createAccountControls();
    nameCreatedControls();
    letTheKeyboardReachEveryControl();
    QMetaObject::connectSlotsByName(this);
    // Levels are reported only while a call or a sound has the devices open,
    // so until then the bars show the silence that is there.
    handleIaxWrapperEventLevels(kSilenceDb, kSilenceDb, 0);
}

MainWindow::~MainWindow() = default;

// The form file has no way to say "a child frame that is not the central
// widget", so the generated code installs it as one. The frame is meant to
// keep its 260 x 480 and leave the window's last rows to the picture.
void MainWindow::keepCentralFrameAtItsOwnSize()
{
    QWidget *frame = takeCentralWidget();
    frame->setParent(this);
    frame->setGeometry(QRect(QPoint(0, 0), frame->minimumSize()));
    frame->lower();
    frame->show();
}

// Label pixmaps from the form are loaded at 1x only; an icon picks the 2x
// picture on a dense screen, so the level symbols and the lock are set through one.
void MainWindow::sharpenLevelSymbols()
{
    const auto sharpen = [this](QLabel *label, const QString &path) {
        label->setPixmap(QIcon(path).pixmap(label->size(), devicePixelRatioF()));
    };
    sharpen(label_MicrophoneLabel, QStringLiteral(":/application/microphone.png"));
    sharpen(label_SpeakerLabel, QStringLiteral(":/application/loudpeaker.png"));
    sharpen(label_Encrypted, QStringLiteral(":/application/encrypted.png"));
    sharpen(label_Wideband, QStringLiteral(":/application/hd.png"));
}

QPushButton *MainWindow::addFlatButton(QWidget *parent, const char *name, const QRect &geometry, const QString &icon,
                                       const QSize &iconSize)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(iconSize);
    return button;
}

void MainWindow::connectButtons()
{
    connect(pushButton_Settings, &QPushButton::clicked, this, &MainWindow::settings);
    connect(pushButton_Phonebook, &QPushButton::clicked, this, &MainWindow::phonebook);
    connect(pushButton_Dial, &QPushButton::clicked, this, &MainWindow::dial);
    connect(pushButton_Drop, &QPushButton::clicked, this, &MainWindow::drop);
    connect(pushButton_DialAnsDrop, &QPushButton::clicked, this, &MainWindow::dial_Ans_Drop);
    connect(pushButton_HoldResume, &QPushButton::clicked, this, &MainWindow::hold_Resume);
    connect(pushButton_Credit, &QPushButton::clicked, this, &MainWindow::credit);
    connect(pushButton_Mute, &QPushButton::clicked, this, &MainWindow::toggleMute);
    connect(pushButton_Transfer, &QPushButton::clicked, this, &MainWindow::transfer);
    connect(pushButton_Swap, &QPushButton::clicked, this, &MainWindow::swapCalls);
    connect(pushButton_Join, &QPushButton::clicked, this, &MainWindow::joinCalls);
    connect(pushButton_DoNotDisturb, &QPushButton::clicked, this, &MainWindow::toggleDoNotDisturb);
    pushButton_DoNotDisturb->setEnabled(true);
    connect(pushButton_Number_0, &QPushButton::clicked, this, &MainWindow::digit0Pressed);
    connect(pushButton_Number_1, &QPushButton::clicked, this, &MainWindow::digit1Pressed);
    connect(pushButton_Number_2, &QPushButton::clicked, this, &MainWindow::digit2Pressed);
    connect(pushButton_Number_3, &QPushButton::clicked, this, &MainWindow::digit3Pressed);
    connect(pushButton_Number_4, &QPushButton::clicked, this, &MainWindow::digit4Pressed);
    connect(pushButton_Number_5, &QPushButton::clicked, this, &MainWindow::digit5Pressed);
    connect(pushButton_Number_6, &QPushButton::clicked, this, &MainWindow::digit6Pressed);
    connect(pushButton_Number_7, &QPushButton::clicked, this, &MainWindow::digit7Pressed);
    connect(pushButton_Number_8, &QPushButton::clicked, this, &MainWindow::digit8Pressed);
    connect(pushButton_Number_9, &QPushButton::clicked, this, &MainWindow::digit9Pressed);
    connect(pushButton_Number_Star, &QPushButton::clicked, this, &MainWindow::digitStarPressed);
    connect(pushButton_Number_Pound, &QPushButton::clicked, this, &MainWindow::digitPoundPressed);
    connect(pushButton_Minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(pushButton_Close, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_Backspace, &QPushButton::clicked, this, &MainWindow::pushButton_BackspaceClear);
    connect(lineEdit_TelNumber, &QLineEdit::textChanged, this, &MainWindow::telNumberChanged);
    connect(pushButton_CallRecord_Forward, &QPushButton::clicked, this, &MainWindow::scrollCallRecord_Forward);
    connect(pushButton_CallRecord_Backward, &QPushButton::clicked, this, &MainWindow::scrollCallRecord_Backward);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::stopTheMusic);
}

QAbstractButton *MainWindow::buttonForKey(int key) const
{
    switch (key) {
    case Qt::Key_0: return pushButton_Number_0;
    case Qt::Key_1: return pushButton_Number_1;
    case Qt::Key_2: return pushButton_Number_2;
    case Qt::Key_3: return pushButton_Number_3;
    case Qt::Key_4: return pushButton_Number_4;
    case Qt::Key_5: return pushButton_Number_5;
    case Qt::Key_6: return pushButton_Number_6;
    case Qt::Key_7: return pushButton_Number_7;
    case Qt::Key_8: return pushButton_Number_8;
    case Qt::Key_9: return pushButton_Number_9;
    case Qt::Key_Asterisk: return pushButton_Number_Star;
    case Qt::Key_NumberSign: return pushButton_Number_Pound;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return pushButton_Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return pushButton_DialAnsDrop;
    case Qt::Key_Left:
    case Qt::Key_Up: return pushButton_CallRecord_Backward;
    case Qt::Key_Right:
    case Qt::Key_Down: return pushButton_CallRecord_Forward;
    case Qt::Key_M: return pushButton_Mute;
    case Qt::Key_T: return pushButton_Transfer;
    case Qt::Key_S: return pushButton_Swap;
    case Qt::Key_C: return pushButton_Join;
    case Qt::Key_D: return pushButton_DoNotDisturb;
    case Qt::Key_R: return pushButton_Record;
    default: return nullptr;
    }
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // Any button drags, as on the handset's original platform.
    dragging = dragzone::contains(event->position().toPoint());
}

void MainWindow::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging)
        move(dragzone::windowTopLeft(event->globalPosition().toPoint()));
}

// A fatal error closes for good, tray or not.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (closesToTray && !fatalErrorReported) {
        hide();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (QAbstractButton *button = buttonForKey(event->key()))
        button->click();
    else
        event->ignore();
}
