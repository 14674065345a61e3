// What the client reports to the application: the protocol core's news of
// registrations and calls, and the client's own (why nothing was sent, the
// audio levels, the devices, the recordings). The C interface turns each
// into one of its events.
#pragma once

#include <functional>
#include <string>
#include <variant>

#include "common/media_port.h"
#include "protocol/events.h"

namespace iax::client {

// A call's state together with what only the client knows of it.
struct CallStateReport {
    protocol::CallState state;
    bool selected = false;
};

// Why a registration or call was not sent, or another word on a call's
// state; callId -1 when it concerns no call.
struct StatusText {
    int callId = -1;
    std::string text;
};

struct AudioLevels {
    float inputDb = 0;
    float outputDb = 0;
};

// The audio devices came or went; told about the call selected then.
struct DevicesAvailability {
    bool available = true;
    int selectedCall = -1;
};

using ClientEvent = std::variant<protocol::RegistrationReply, CallStateReport, protocol::CallEnded,
                                 protocol::TransferRefused, protocol::CallStatistics, protocol::ConnectionLost,
                                 protocol::Dtmf, protocol::Text, StatusText, AudioLevels, DevicesAvailability,
                                 RecordingEnd>;

// Called on the processing thread, in the order things happened.
using EventSink = std::function<void(const ClientEvent &)>;

} // namespace iax::client
