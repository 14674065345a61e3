// No sound card: the microphone is silent and what is played is dropped.
#pragma once

#include "paced_driver.h"

namespace iax::audio {

class NullDriver final : public PacedDriver {
public:
    ~NullDriver() override { stop(); }
    std::vector<DeviceInfo> devices() override;

protected:
    void capture(std::span<std::int16_t> out) override;
    void play(bool, std::span<const std::int16_t>) override {}
};

} // namespace iax::audio
