// One library event as one JSON line.
#pragma once

#include <nlohmann/json.hpp>

#include "iaxc.h"

namespace vesk::iaxcall {

[[nodiscard]] nlohmann::json eventToJson(const iaxc_event &event);

} // namespace vesk::iaxcall
