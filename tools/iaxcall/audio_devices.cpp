/*
 * Prints the library's audio devices and turns the numbers a user gives into the library's choice
 * for each role. Both functions read the same library list, so a number printed by one is valid
 * for the other as long as that list has not changed. The choice starts from the library's current
 * one and is handed over in a single call at the end.
 */
#include "audio_devices.h"

#include <iostream>

#include <nlohmann/json.hpp>

namespace vesk::iaxcall {

namespace {

// Device numbers are positions in the whole list, as --list-devices prints
// them; the library counts only the devices that can serve the role.
std::optional<int> rolePosition(const iaxc_audio_device *devices, int count, int number, long capability)
{
    // With an output-only device 0 and a microphone 1, number 1 becomes input position 0; a
    // negative answer means the device cannot take the role.
    const int position = iaxc_audio_device_position(devices, count, number, capability);
    return position < 0 ? std::nullopt : std::optional<int>(position);
}

} // namespace

void listDevices()
{
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    iaxc_audio_devices_get(&devices, &count, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const long caps = devices[i].capabilities;
        std::cout << nlohmann::json{{"device", i},
                                    {"name", devices[i].name != nullptr ? devices[i].name : ""},
                                    {"input", (caps & IAXC_AD_INPUT) != 0},
                                    {"output", (caps & IAXC_AD_OUTPUT) != 0},
                                    {"ring", (caps & IAXC_AD_RING) != 0}}
                         .dump()
                  << std::endl;
    }
}

bool chooseDevices(const Options &o)
{
    if (!o.input && !o.output && !o.ring)
        return true;
    iaxc_audio_device *devices = nullptr;
    int count = 0;
    int input = -1;
    int output = -1;
    int ring = -1;
    // Fills in the present choice, so a role not given goes back unchanged in the set call below.
    iaxc_audio_devices_get(&devices, &count, &input, &output, &ring);
    // The position members are references: writing through a row changes input, output or ring
    // itself.
    const struct { const std::optional<int> &number; long capability; int &position; const char *option; } roles[] = {
        {o.input, IAXC_AD_INPUT, input, "--input"},
        {o.output, IAXC_AD_OUTPUT, output, "--output"},
        {o.ring, IAXC_AD_RING, ring, "--ring"}};
    for (const auto &role : roles) {
        if (!role.number)
            continue;
        const auto position = rolePosition(devices, count, *role.number, role.capability);
        if (!position) {
            std::cerr << "iaxcall: " << role.option << " " << *role.number
                      << " is no such device (see --list-devices)\n";
            // Leaves before anything is set, so a bad number for one role also discards the roles
            // already resolved.
            return false;
        }
        role.position = *position;
    }
    return iaxc_audio_devices_set(input, output, ring) == 0;
}

} // namespace vesk::iaxcall
