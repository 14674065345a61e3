// The audio devices by the numbers iaxcall shows: positions in the library's
// whole list.
#pragma once

#include "options.h"

namespace vesk::iaxcall {

// One JSON line per device: its number, name and what it can serve.
void listDevices();

// Gives the library the devices --input, --output and --ring name, keeping
// its own choice for every role not given; false (told on standard error)
// when a number names no device that can serve the role.
[[nodiscard]] bool chooseDevices(const Options &o);

} // namespace vesk::iaxcall
