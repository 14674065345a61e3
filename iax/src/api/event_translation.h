// The client's reports as the C interface's events.
#pragma once

#include "client/client_events.h"
#include "iaxc.h"

namespace iax::api {

[[nodiscard]] iaxc_event toCEvent(const client::ClientEvent &event);

// A sink that hands every report to the application's callback; none when
// there is no callback.
[[nodiscard]] client::EventSink deliverTo(iaxc_event_callback_t callback);

} // namespace iax::api
