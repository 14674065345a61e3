#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Account;
class IaxWrapper;
class MainWindow;
class Prefs;
class QMenu;
class QSystemTrayIcon;

// The phone in the desktop's tray ("docked"): an icon that tells whether an
// account is registered and whether a call is up, a click that shows or
// hides the handset, and a menu with Show, the window's own actions
// (connect, disconnect), Do not disturb, Settings and Quit. With the tray the window's close
// button hides the handset instead of ending the phone, and
// "hiddenOnStartup" starts it hidden. Without a tray (the desktop has none,
// or "docked" is off) nothing changes: the window stays on screen.
class PhoneTray : public QObject
{
    Q_OBJECT

public:
    // `trayAvailable` is what the desktop says (QSystemTrayIcon::isSystemTrayAvailable()).
    PhoneTray(IaxWrapper *engine, MainWindow *window, bool trayAvailable);
    ~PhoneTray() override;

    bool docked() const { return m_icon != nullptr; }
    // Whether the handset starts hidden in the tray: only where there is one.
    static bool startsHidden(const Prefs &prefs, bool trayAvailable);

    enum class State { NotRegistered, Registered, InCall };
    State state() const { return m_state; }
    QString toolTip() const;
    QMenu *menu() const { return m_menu.get(); }

    // What a click on the icon does.
    void toggleWindow();

private:
    void follow();
    // Follows the account's registration too (an account may be added at any time).
    void watch(Account *account);
    void showWindow();

    IaxWrapper *m_engine;
    MainWindow *m_window;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    State m_state = State::NotRegistered;
};
