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

[[nodiscard]] DeviceChoice chooseDevices(const std::vector<DeviceInfo> &devices, int input, int output, int ring);
// The inverse: a device's position among the devices capable of `capability`, or -1.
[[nodiscard]] int positionAmong(const std::vector<DeviceInfo> &devices, int device, long capability);
// A re-scan can insert devices before the ones in use and shift their
// indices, but a device keeps its name: carries a choice made on `before`
// over to `after` by name. -1 for a device that is gone.
[[nodiscard]] DeviceChoice followByName(const std::vector<DeviceInfo> &before, const DeviceChoice &choice,
                                        const std::vector<DeviceInfo> &after);

} // namespace iax::audio
