#pragma once

#include <memory>

class CallLauncher;
class DesktopNotifications;
class EndSignals;
class IaxWrapper;
class IncomingCallNotifier;
class MainWindow;
class PhoneTray;
class RingCommand;
class SleepInhibitor;

// The phone's pieces as start-up puts them together: the window and the
// engine, and around them what joins them to the desktop (calls asked for
// from outside, the end signals, the tray, the notifications of incoming
// calls, the ring command, the machine's sleep). The program, its bench and the end-to-end tests
// all build the phone here, so none of them can miss a piece.
//
// The pieces go in the reverse order of their making: the desktop's first,
// then the window (its dialogs and connections), then the engine, whose end
// shuts the library down.
class PhoneAssembly
{
public:
    PhoneAssembly();
    ~PhoneAssembly();
    PhoneAssembly(const PhoneAssembly &) = delete;
    PhoneAssembly &operator=(const PhoneAssembly &) = delete;

    // Makes the window, the engine and the launcher of outside calls, not yet
    // wired: a caller may listen to the engine before it starts, and calls
    // asked for now are kept until start-up is over.
    void build();

    enum class Start {
        Running,
        // The session was ended while start-up waited for the user (the
        // first-start settings dialog): the event loop runs only to quit.
        EndedWhileStarting,
        // A fatal error was reported; the event loop must not run.
        FatalError,
    };
    // Wires what build() made as the phone runs: the window shown (unless it
    // starts hidden in the tray), the engine connected, registration begun,
    // the desktop's pieces added, kept calls dialled.
    Start start();

    // Takes the phone apart, in the reverse order of its making.
    void end();

    // Whether the desktop offers a tray; the program asks the desktop.
    bool trayAvailable;

    std::unique_ptr<IaxWrapper> engine;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CallLauncher> launcher;

    PhoneTray *tray() const { return tray_.get(); }

private:
    std::unique_ptr<EndSignals> endSignals_;
    std::unique_ptr<PhoneTray> tray_;
    std::unique_ptr<DesktopNotifications> notifications_;
    std::unique_ptr<IncomingCallNotifier> incomingCalls_;
    std::unique_ptr<RingCommand> ringCommand_;
    std::unique_ptr<SleepInhibitor> sleepInhibitor_;
};
