// One library event as one JSON line.
#pragma once

#include <nlohmann/json.hpp>

#include "iaxc.h"

namespace vesk::iaxcall {

[[nodiscard]] nlohmann::json eventToJson(const iaxc_event &event);
// The library's network counters, printed once at exit.
[[nodiscard]] nlohmann::json statisticsToJson(const iaxc_statistics &stats);

} // namespace vesk::iaxcall
