/*
 * Puts the phone in the tray and keeps the icon in step with the engine. The constructor builds
 * menu and icon only when there is a tray and the "docked" preference is on; otherwise both
 * pointers stay null and no signal is connected. Engine and account signals all lead to follow(),
 * which works out the state afresh instead of tracking changes, then sets icon and tooltip from
 * it. Accounts reach follow() through watch(), both those present at the start and those that ask
 * for registration later. The window must outlive the tray, whose destructor still calls it.
 */
#include "phonetray.h"

#include "account.h"
#include "iaxwrapper.h"
#include "mainwindow.h"
#include "prefs.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {

// The application's icon with a dot in its corner: green while registered,
// red while a call is up, grey otherwise.
QIcon stateIcon(PhoneTray::State state)
{
    const QColor dot = state == PhoneTray::State::InCall       ? QColor(204, 44, 44)
                       : state == PhoneTray::State::Registered ? QColor(40, 160, 60)
                                                               : QColor(128, 128, 128);
    QIcon icon;
    // The dot is drawn for each size on its own, so it stays sharp. At 16 pixels it is 16 * 0.42 =
    // 6.72 wide and starts at 16 - 6.72 - 0.5 = 8.78; the half pixel leaves room for the outline,
    // which is 1 wide there.
    for (int pixels : {16, 22, 24, 32, 48, 64}) {
        QPixmap picture(QStringLiteral(":/icons/veskphone-%1.png").arg(pixels));
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal size = pixels * 0.42;
        p.setPen(QPen(Qt::white, std::max(1.0, pixels / 16.0)));
        p.setBrush(dot);
        p.drawEllipse(QRectF(pixels - size - 0.5, pixels - size - 0.5, size, size));
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace

PhoneTray::PhoneTray(IaxWrapper *engine, MainWindow *window, bool trayAvailable)
    : m_engine(engine)
    , m_window(window)
{
    // follow() uses m_icon without a check, which holds because its connections are made only past
    // this point.
    if (!trayAvailable || !engine->prefs()->docked())
        return;
    m_menu = std::make_unique<QMenu>();
    m_menu->addAction(tr("Show"), this, &PhoneTray::showWindow);
    m_menu->addSeparator();
    m_menu->addActions(window->phoneActions());
    // Do not disturb from the tray, in step with the handset's DND key.
    Prefs *prefs = engine->prefs();
    QAction *doNotDisturb = m_menu->addAction(tr("Do not disturb"));
    doNotDisturb->setObjectName(QStringLiteral("action_TrayDoNotDisturb"));
    doNotDisturb->setCheckable(true);
    doNotDisturb->setChecked(prefs->doNotDisturb());
    // triggered comes from the user's click and not from setChecked(), so a change arriving from
    // the preferences is not sent back to them.
    connect(doNotDisturb, &QAction::triggered, prefs, &Prefs::setDoNotDisturb);
    connect(prefs, &Prefs::doNotDisturbChanged, doNotDisturb, &QAction::setChecked);
    m_menu->addSeparator();
    m_menu->addAction(tr("Settings"), window, [window] {
        window->show();
        // Queued, so the settings open from the event loop after this menu handler has returned.
        QMetaObject::invokeMethod(window, &MainWindow::settings, Qt::QueuedConnection);
    });
    m_menu->addAction(tr("Quit"), qApp, &QCoreApplication::quit);
    connect(m_menu.get(), &QMenu::aboutToShow, window, &MainWindow::refreshPhoneActions);

    m_icon = std::make_unique<QSystemTrayIcon>();
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons are ignored, among them the click that opens the context menu.
        if (reason == QSystemTrayIcon::Trigger)
            toggleWindow();
    });
    // Hidden, the window is not the last one closed: the phone ends by Quit.
    QApplication::setQuitOnLastWindowClosed(false);
    window->setClosesToTray(true);

    connect(engine, &IaxWrapper::signalCalling, this, &PhoneTray::follow);
    for (auto signal : {&IaxWrapper::signalIncomingRinging, &IaxWrapper::signalComplete, &IaxWrapper::signalInactive})
        connect(engine, signal, this, &PhoneTray::follow);
    connect(engine, &IaxWrapper::signalUnregistered, this, &PhoneTray::follow);
    connect(engine, &IaxWrapper::signalRegistrationRequested, this, &PhoneTray::watch);
    for (Account *account : engine->prefs()->accounts())
        watch(account);
    // watch() has done this for each account already; this call sets the icon when there are none.
    follow();
    m_icon->show();
}

PhoneTray::~PhoneTray()
{
    if (m_icon)
        m_window->setClosesToTray(false);
}

bool PhoneTray::startsHidden(const Prefs &prefs, bool trayAvailable)
{
    // The same two conditions as for the icon itself: without it, a hidden handset would have no
    // icon to bring it back.
    return trayAvailable && prefs.docked() && prefs.hiddenOnStartup();
}

void PhoneTray::watch(Account *account)
{
    // An account passes here again with each registration request; the unique connection keeps
    // follow() from running several times per signal.
    for (auto signal : {&Account::signalRegistrationAccepted, &Account::signalRegistrationInactive,
                        &Account::signalRegistrationRejected, &Account::signalRegistrationTimeout})
        connect(account, signal, this, &PhoneTray::follow, Qt::UniqueConnection);
    follow();
}

// Follows the engine after its own handlers have run, so a call that just
// ended no longer counts.
void PhoneTray::follow()
{
    const QList<Account *> accounts = m_engine->prefs()->accounts();
    const bool registered = std::any_of(accounts.begin(), accounts.end(),
                                        [](const Account *account) { return account->registrationState() == 2; });
    // A call outranks registration, so the icon shows InCall even when no account is registered.
    // One registered account is enough for Registered.
    m_state = m_engine->callInProgress() ? State::InCall : registered ? State::Registered : State::NotRegistered;
    m_icon->setIcon(stateIcon(m_state));
    m_icon->setToolTip(toolTip());
}

QString PhoneTray::toolTip() const
{
    switch (m_state) {
    case State::InCall: return tr("VeskPhone: in a call");
    case State::Registered: return tr("VeskPhone: logged in");
    case State::NotRegistered: break;
    }
    return tr("VeskPhone: not logged in");
}

void PhoneTray::showWindow()
{
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void PhoneTray::toggleWindow()
{
    // Qt counts a minimised window as visible, so without the second test a click would hide it
    // instead of bringing it back.
    if (m_window->isVisible() && !m_window->isMinimized())
        m_window->hide();
    else
        showWindow();
}
