#pragma once

// The enabled states of the seven call buttons, which the call display
// always sets together, and the patterns it uses. The dial pad, backspace
// and the frame buttons are never disabled; the register arrows have rules
// of their own.
struct CallButtons
{
    bool dial;
    bool drop;
    bool dialAnsDrop;
    bool holdResume;
    bool credit;
    bool settings;
    bool phonebook;

    friend bool operator==(const CallButtons &, const CallButtons &) = default;
};

namespace CallButtonPattern {
// registered, registration accepted, call ended
inline constexpr CallButtons Ready{true, false, true, false, true, true, true};
// unregistered, registration rejected or timed out: only the way to fix the account
inline constexpr CallButtons Idle{false, false, false, false, false, true, true};
// calling, the far end ringing, busy
inline constexpr CallButtons Placing{false, true, true, false, false, false, false};
// answered, connected, on hold, resumed
inline constexpr CallButtons Talking{false, true, true, true, false, false, false};
// a call ringing here: answer or reject
inline constexpr CallButtons Offered{true, true, true, false, false, false, false};
inline constexpr CallButtons Free{true, false, true, true, false, true, true};
inline constexpr CallButtons RegInactive{false, false, false, false, false, true, false};
inline constexpr CallButtons Connecting{false, true, false, false, false, false, false};
inline constexpr CallButtons LoggingIn{false, false, false, false, false, false, false};
}  // namespace CallButtonPattern

// The faces of the combined dial/answer/drop button and the hold/resume button.
namespace CallButtonIcon {
inline constexpr const char *Dial = ":/controlPad/Dial_a.png";
inline constexpr const char *Answer = ":/controlPad/Answer_a.png";
inline constexpr const char *Drop = ":/controlPad/Drop_a.png";
inline constexpr const char *HangUp = ":/controlPad/HangUp_a.png";
inline constexpr const char *Hold = ":/controlPad/Hold_a.png";
inline constexpr const char *Resume = ":/controlPad/Resume_a.png";
}  // namespace CallButtonIcon
