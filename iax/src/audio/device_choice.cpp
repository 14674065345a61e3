/*
 * Resolves the application's per-role positions to indices in one device list, and carries such
 * indices over to a newer list. Nothing is kept between calls, so an index means something only
 * together with the list it came from.
 */
#include "device_choice.h"

#include <algorithm>

#include "iaxc.h"

namespace iax::audio {

namespace {

int deviceAtPosition(const std::vector<DeviceInfo> &devices, int position, long capability, long defaultBit)
{
    const int count = static_cast<int>(devices.size());
    // The position counts capable devices only: among an input, an output and another input, input
    // position 1 gives index 2. A negative position never matches, so it falls through to the
    // defaults.
    if (const int chosen = indexAtPosition(devices.data(), count, position, capability); chosen >= 0)
        return chosen;
    for (int i = 0; i < count; ++i) {
        const long caps = devices[static_cast<std::size_t>(i)].capabilities;
        if ((caps & capability) != 0 && (caps & defaultBit) != 0)
            return i;
    }
    return indexAtPosition(devices.data(), count, 0, capability);
}

int indexByName(const std::vector<DeviceInfo> &before, int device, const std::vector<DeviceInfo> &after)
{
    if (device < 0 || device >= static_cast<int>(before.size()))
        return -1;
    const std::string &name = before[static_cast<std::size_t>(device)].name;
    // Names are compared exactly; when several devices share one, the first in the new list is
    // taken.
    const auto found = std::find_if(after.begin(), after.end(), [&](const DeviceInfo &d) { return d.name == name; });
    return found == after.end() ? -1 : static_cast<int>(found - after.begin());
}

} // namespace

DeviceChoice chooseDevices(const std::vector<DeviceInfo> &devices, int input, int output, int ring)
{
    DeviceChoice choice;
    choice.input = deviceAtPosition(devices, input, IAXC_AD_INPUT, IAXC_AD_INPUT_DEFAULT);
    choice.output = deviceAtPosition(devices, output, IAXC_AD_OUTPUT, IAXC_AD_OUTPUT_DEFAULT);
    choice.ring = deviceAtPosition(devices, ring, IAXC_AD_RING, IAXC_AD_RING_DEFAULT);
    return choice;
}

DeviceChoice followByName(const std::vector<DeviceInfo> &before, const DeviceChoice &choice,
                          const std::vector<DeviceInfo> &after)
{
    return {indexByName(before, choice.input, after), indexByName(before, choice.output, after),
            indexByName(before, choice.ring, after)};
}

} // namespace iax::audio
