// Receive-side jitter buffer: speexdsp's adaptive buffer over a fixed pool of
// packet slots, so queuing a frame never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "playout_figures.h"

struct JitterBuffer_;

namespace iax::media {

inline constexpr std::size_t kMaxPayloadBytes = 640;

class JitterBuffer {
public:
    JitterBuffer();
    ~JitterBuffer();
    JitterBuffer(const JitterBuffer &) = delete;
    JitterBuffer &operator=(const JitterBuffer &) = delete;

    // timestampMs is the sender's 32-bit media clock; spanMs what the payload covers.
    // Returns false when the packet is dropped (too big, or no free slot).
    // `format` travels with the packet, so a format change mid-call decodes right.
    bool put(std::uint32_t timestampMs, std::uint32_t spanMs, std::uint64_t format,
             std::span<const std::uint8_t> payload);

    struct Packet {
        std::span<const std::uint8_t> payload; // valid until the next pop() or reset()
        std::uint32_t timestampMs = 0;
        std::uint32_t spanMs = 0;
        std::uint64_t format = 0;
    };
    // Once per 20 ms of playout. Returns the packet due now, or nothing when it
    // is missing (conceal) or the buffer is still filling.
    [[nodiscard]] bool pop(Packet &packet);
    // After a pop that found the packet due missing: the packet that follows
    // it, if it has arrived (it stays queued), whose redundancy may rebuild
    // the lost one.
    [[nodiscard]] bool peekAfterLoss(Packet &packet) const;
    // Tells the buffer the last packet covered more than one 20 ms tick and
    // `remainingMs` of it is still to be played.
    void carryOver(std::uint32_t remainingMs);
    void reset();
    // Frames thrown away unplayed since the buffer was made, and the delay
    // the frames played lately waited in it.
    [[nodiscard]] PlayoutFigures figures() const;

private:
    struct Slot;
    static void releaseSlot(void *data);
    Slot *acquireSlot();
    void releaseHeld();
    void reclaimRefused(std::uint32_t pointer, const Slot *justPut);

    JitterBuffer_ *jitter_;
    std::vector<Slot> slots_;
    std::vector<Slot *> free_;
    Slot *held_ = nullptr;
    bool lastWasMissing_ = false;
    std::uint32_t missingTimestamp_ = 0;
    // What reset() or the destructor releases was not dropped.
    bool emptying_ = false;
    std::uint32_t dropped_ = 0;
    bool anyPut_ = false;
    std::uint32_t newestEnd_ = 0; // end of the newest frame given
    double delayMs_ = 0;
};

} // namespace iax::media
