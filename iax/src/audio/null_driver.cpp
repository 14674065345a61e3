/*
 * Offers one device that fills every role and captures zeros, so calls run on the paced clock
 * without sound hardware.
 */
#include "null_driver.h"

#include <algorithm>

#include "iaxc.h"

namespace iax::audio {

std::vector<DeviceInfo> NullDriver::devices()
{
    return {{"null", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_INPUT_DEFAULT |
                         IAXC_AD_OUTPUT_DEFAULT | IAXC_AD_RING_DEFAULT}};
}

void NullDriver::capture(std::span<std::int16_t> out)
{
    std::fill(out.begin(), out.end(), std::int16_t{0});
}

} // namespace iax::audio
