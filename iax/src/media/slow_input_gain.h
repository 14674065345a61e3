// A software stand-in for an analog input gain control (the AAGC filter):
// sound cards here expose no mixer to steer, so the microphone signal itself
// is scaled, slowly, the way a person would turn the capture knob.
// Speech quieter than the target raises the gain by a fraction of a dB per
// frame; loud speech lowers it; near-clipping peaks lower it at once.
#pragma once

#include "codec.h"

namespace iax::media {

class SlowInputGain {
public:
    void process(Frame frame);
    [[nodiscard]] float gainDb() const { return gainDb_; }
    void reset() { gainDb_ = 0.0f; }

private:
    float gainDb_ = 0.0f;
};

} // namespace iax::media
