/*
 * Maps the exit code of a failed session to the sentence main prints after "iaxcall: ".
 */
#include "exit_code.h"

namespace vesk::iaxcall {

const char *outcomeText(int code)
{
    switch (code) {
    case RegistrationRejected: return "the server rejected the registration";
    case RegistrationTimeout: return "the server did not answer the registration";
    case CallRejected: return "the call was rejected";
    case CallBusy: return "the line is busy";
    case NotAnswered: return "the call was not answered";
    case NoIncomingCall: return "no call came in before the timeout";
    case TransferRefused: return "the server refused the transfer";
    // main prints the session's own reason for NoServer and UnknownServer, so those two do not
    // rely on this text.
    default: return "the library refused the server or the number";
    }
}

} // namespace vesk::iaxcall
