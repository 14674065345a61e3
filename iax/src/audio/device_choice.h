// Turns the device numbers the application stores into devices.
//
// The application keeps, for each role, a position in the list of devices
// that have that role's capability (IAXC_AD_INPUT, _OUTPUT, _RING), so that is
// what these numbers are. A negative or out-of-range number means the
// system default for the role: the device flagged *_DEFAULT, else the first
// capable one, else none.
#pragma once

#include <vector>

#include "audio_driver.h"

namespace iax::audio {

// Positions among the devices with one capability, for any list whose
// entries carry `capabilities` (the drivers' and the C interface's).
// The index in `devices` of the device at `position`, or -1.
template <typename Device>
[[nodiscard]] int indexAtPosition(const Device *devices, int count, int position, long capability)
{
    for (int i = 0; devices && i < count; ++i) {
        if ((devices[i].capabilities & capability) != 0 && position-- == 0)
            return i;
    }
    return -1;
}
// The inverse: the position of `devices[index]`, or -1 when it lacks the capability.
template <typename Device>
[[nodiscard]] int positionAmong(const Device *devices, int count, int index, long capability)
{
    if (!devices || index < 0 || index >= count || (devices[index].capabilities & capability) == 0)
        return -1;
    int position = 0;
    for (int i = 0; i < index; ++i)
        position += (devices[i].capabilities & capability) != 0 ? 1 : 0;
    return position;
}

[[nodiscard]] DeviceChoice chooseDevices(const std::vector<DeviceInfo> &devices, int input, int output, int ring);
[[nodiscard]] inline int positionAmong(const std::vector<DeviceInfo> &devices, int device, long capability)
{
    return positionAmong(devices.data(), static_cast<int>(devices.size()), device, capability);
}
// A re-scan can insert devices before the ones in use and shift their
// indices, but a device keeps its name: carries a choice made on `before`
// over to `after` by name. -1 for a device that is gone.
[[nodiscard]] DeviceChoice followByName(const std::vector<DeviceInfo> &before, const DeviceChoice &choice,
                                        const std::vector<DeviceInfo> &after);

} // namespace iax::audio
