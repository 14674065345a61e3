#include <gtest/gtest.h>

#include "device_choice.h"
#include "iaxc.h"

using namespace iax::audio;

namespace {
// A capture-only card, a playback-only card holding the output default, a
// headset that does both and is the input default.
const std::vector<DeviceInfo> kDevices = {
    {"mic", IAXC_AD_INPUT},
    {"speakers", IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_OUTPUT_DEFAULT | IAXC_AD_RING_DEFAULT},
    {"headset", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING | IAXC_AD_INPUT_DEFAULT},
};
} // namespace

TEST(DeviceChoice, PositionsCountOnlyDevicesOfTheRoleAndBadOnesFallBackToTheDefault)
{
    struct Case {
        int input, output, ring;
        int wantInput, wantOutput, wantRing;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1},       // first of each list
        {1, 1, 1, 2, 2, 2},       // the headset is second in every list
        {-1, -1, -1, 2, 1, 1},    // negative: the flagged defaults
        {7, 2, 99, 2, 1, 1},      // beyond the lists: the defaults too
    };
    for (const Case &c : cases) {
        const DeviceChoice choice = chooseDevices(kDevices, c.input, c.output, c.ring);
        EXPECT_EQ(choice.input, c.wantInput) << c.input;
        EXPECT_EQ(choice.output, c.wantOutput) << c.output;
        EXPECT_EQ(choice.ring, c.wantRing) << c.ring;
    }
    EXPECT_TRUE(chooseDevices(kDevices, 0, 0, 0).ringIsOutput());
    EXPECT_FALSE(chooseDevices(kDevices, 0, 0, 1).ringIsOutput());
}

TEST(DeviceChoice, WithoutDefaultsTheFirstCapableAndWithoutDevicesNone)
{
    const std::vector<DeviceInfo> plain = {{"a", IAXC_AD_OUTPUT}, {"b", IAXC_AD_INPUT | IAXC_AD_OUTPUT}};
    const DeviceChoice choice = chooseDevices(plain, -3, 10, 0);
    EXPECT_EQ(choice.input, 1);
    EXPECT_EQ(choice.output, 0);
    EXPECT_EQ(choice.ring, -1);

    const DeviceChoice none = chooseDevices({}, 0, -1, 5);
    EXPECT_EQ(none.input, -1);
    EXPECT_EQ(none.output, -1);
    EXPECT_EQ(none.ring, -1);
}

TEST(DeviceChoice, PositionAmongIsTheInverse)
{
    EXPECT_EQ(positionAmong(kDevices, 2, IAXC_AD_INPUT), 1);
    EXPECT_EQ(positionAmong(kDevices, 1, IAXC_AD_OUTPUT), 0);
    EXPECT_EQ(positionAmong(kDevices, 0, IAXC_AD_OUTPUT), -1);
    EXPECT_EQ(positionAmong(kDevices, -1, IAXC_AD_INPUT), -1);
    EXPECT_EQ(positionAmong(kDevices, 3, IAXC_AD_INPUT), -1);
}

TEST(DeviceChoice, FollowsDevicesByNameAcrossARescan)
{
    // A card plugged in ahead of the others shifts them; the speakers are gone.
    const std::vector<DeviceInfo> after = {
        {"usb", IAXC_AD_INPUT | IAXC_AD_OUTPUT | IAXC_AD_RING},
        kDevices[2],
        kDevices[0],
    };
    const DeviceChoice followed = followByName(kDevices, {0, 1, 2}, after);
    EXPECT_EQ(followed.input, 2);
    EXPECT_EQ(followed.output, -1);
    EXPECT_EQ(followed.ring, 1);

    const DeviceChoice none = followByName(kDevices, {-1, 3, -1}, after);
    EXPECT_EQ(none.input, -1);
    EXPECT_EQ(none.output, -1);
    EXPECT_EQ(none.ring, -1);
}
