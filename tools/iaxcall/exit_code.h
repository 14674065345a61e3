// How iaxcall ends. Every code but Ok comes with one line on standard error;
// the manual page lists them too.
#pragma once

namespace vesk::iaxcall {

enum Exit {
    Ok = 0,                   // registered, or the call was answered and ended, or ended by a signal
    Usage = 1,                // bad or missing options, an unreadable password or --play file,
                              // an unwritable --record file
    RegistrationRejected = 2,
    RegistrationTimeout = 3,
    CallRejected = 4,
    CallBusy = 5,             // busy or congested (hung up as soon as the far end says so)
    NotAnswered = 6,          // ended or timed out before answer
    NoIncomingCall = 7,       // none before the timeout (--answer)
    UnknownServer = 8,        // the server's host name cannot be looked up
    NoServer = 9,             // nothing there: it is iaxcall's own port
    CannotStart = 10,         // the library or its audio devices failed to start
    TransferRefused = 11,     // the server refused --transfer (the call was hung up)
};

// The line on standard error for an outcome of a session that is not success.
[[nodiscard]] const char *outcomeText(int code);

} // namespace vesk::iaxcall
