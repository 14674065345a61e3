#include "device_choice.h"

#include <algorithm>

#include "iaxc.h"

namespace iax::audio {

namespace {

int deviceAtPosition(const std::vector<DeviceInfo> &devices, int position, long capability, long defaultBit)
{
    int seen = 0;
    int firstCapable = -1;
    int flaggedDefault = -1;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        const long caps = devices[static_cast<std::size_t>(i)].capabilities;
        if ((caps & capability) == 0)
            continue;
        if (seen++ == position)
            return i;
        if (firstCapable < 0)
            firstCapable = i;
        if (flaggedDefault < 0 && (caps & defaultBit) != 0)
            flaggedDefault = i;
    }
    return flaggedDefault >= 0 ? flaggedDefault : firstCapable;
}

int indexByName(const std::vector<DeviceInfo> &before, int device, const std::vector<DeviceInfo> &after)
{
    if (device < 0 || device >= static_cast<int>(before.size()))
        return -1;
    const std::string &name = before[static_cast<std::size_t>(device)].name;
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

int positionAmong(const std::vector<DeviceInfo> &devices, int device, long capability)
{
    if (device < 0 || device >= static_cast<int>(devices.size()))
        return -1;
    int position = 0;
    for (int i = 0; i < device; ++i)
        position += (devices[static_cast<std::size_t>(i)].capabilities & capability) != 0 ? 1 : 0;
    return (devices[static_cast<std::size_t>(device)].capabilities & capability) != 0 ? position : -1;
}

DeviceChoice followByName(const std::vector<DeviceInfo> &before, const DeviceChoice &choice,
                          const std::vector<DeviceInfo> &after)
{
    return {indexByName(before, choice.input, after), indexByName(before, choice.output, after),
            indexByName(before, choice.ring, after)};
}

} // namespace iax::audio
