#include "jitter_buffer.h"

#include <algorithm>
#include <cstddef>

#include <speex/speex_jitter.h>

#include "codec.h"

namespace iax::media {

// speexdsp hands a destroy callback nothing but the data pointer, so each
// slot carries its owner just before its bytes.
struct JitterBuffer::Slot {
    JitterBuffer *owner = nullptr;
    // What speexdsp holds in the slot, so a queued packet can be found by time.
    bool queued = false;
    std::uint32_t timestampMs = 0;
    std::uint32_t spanMs = 0;
    std::size_t length = 0;
    std::uint64_t format = 0;
    std::array<std::uint8_t, kMaxPayloadBytes> bytes{};
};

namespace {
// Two seconds of 20 ms frames: more than speexdsp keeps queued anyway.
constexpr std::size_t kSlotCount = 100;
} // namespace

JitterBuffer::JitterBuffer() : jitter_(jitter_buffer_init(kFrameMs)), slots_(kSlotCount)
{
    free_.reserve(kSlotCount);
    for (Slot &slot : slots_) {
        slot.owner = this;
        free_.push_back(&slot);
    }
    auto *destroy = &JitterBuffer::releaseSlot;
    jitter_buffer_ctl(jitter_, JITTER_BUFFER_SET_DESTROY_CALLBACK, reinterpret_cast<void *>(destroy));
    // One frame of margin keeps the added delay low on a clean network; the
    // buffer grows by itself when packets start arriving late.
    spx_int32_t margin = 0;
    jitter_buffer_ctl(jitter_, JITTER_BUFFER_SET_MARGIN, &margin);
}

JitterBuffer::~JitterBuffer()
{
    emptying_ = true;
    releaseHeld();
    jitter_buffer_destroy(jitter_);
}

void JitterBuffer::releaseSlot(void *data)
{
    auto *slot = reinterpret_cast<Slot *>(static_cast<std::uint8_t *>(data) - offsetof(Slot, bytes));
    slot->queued = false;
    slot->owner->free_.push_back(slot);
    // speexdsp lets a frame go unplayed when it came after its turn or the buffer overflowed.
    if (!slot->owner->emptying_)
        ++slot->owner->dropped_;
}

JitterBuffer::Slot *JitterBuffer::acquireSlot()
{
    if (free_.empty())
        return nullptr;
    Slot *slot = free_.back();
    free_.pop_back();
    return slot;
}

void JitterBuffer::releaseHeld()
{
    if (held_ != nullptr) {
        free_.push_back(held_);
        held_ = nullptr;
    }
}

bool JitterBuffer::put(std::uint32_t timestampMs, std::uint32_t spanMs, std::uint64_t format,
                       std::span<const std::uint8_t> payload)
{
    if (payload.empty() || payload.size() > kMaxPayloadBytes || spanMs == 0)
        return false;
    Slot *slot = acquireSlot();
    if (slot == nullptr) {
        ++dropped_;
        return false;
    }
    const std::uint32_t end = timestampMs + spanMs;
    if (!anyPut_ || static_cast<std::int32_t>(end - newestEnd_) > 0)
        newestEnd_ = end;
    anyPut_ = true;
    std::copy(payload.begin(), payload.end(), slot->bytes.begin());
    slot->queued = true;
    slot->timestampMs = timestampMs;
    slot->spanMs = spanMs;
    slot->length = payload.size();
    slot->format = format;
    JitterBufferPacket packet{};
    packet.data = reinterpret_cast<char *>(slot->bytes.data());
    packet.len = static_cast<spx_uint32_t>(payload.size());
    packet.timestamp = timestampMs;
    packet.span = spanMs;
    const auto pointer = static_cast<std::uint32_t>(jitter_buffer_get_pointer_timestamp(jitter_));
    jitter_buffer_put(jitter_, &packet);
    reclaimRefused(pointer, slot);
    return true;
}

// speexdsp neither keeps nor hands back a packet that comes far too late: its
// slot would stay taken for good, and enough of them on a poor network would
// leave no room for the call's sound. A put first throws out everything that
// ends at or before the play-out point (through the destroy callback), so a
// slot still taken from before then was refused. The packet just put is
// judged at a later put, when the point has moved past it.
void JitterBuffer::reclaimRefused(std::uint32_t pointer, const Slot *justPut)
{
    for (Slot &slot : slots_) {
        const auto end = static_cast<std::int32_t>(slot.timestampMs + slot.spanMs - pointer);
        if (slot.queued && &slot != justPut && end <= 0) {
            slot.queued = false;
            free_.push_back(&slot);
            ++dropped_;
        }
    }
}

bool JitterBuffer::pop(Packet &packet)
{
    releaseHeld();
    JitterBufferPacket got{};
    spx_int32_t offset = 0;
    const int result = jitter_buffer_get(jitter_, &got, kFrameMs, &offset);
    jitter_buffer_tick(jitter_);
    lastWasMissing_ = result == JITTER_BUFFER_MISSING;
    missingTimestamp_ = got.timestamp;
    if (result != JITTER_BUFFER_OK || got.data == nullptr)
        return false;
    // What is queued beyond the frame now due is what a frame arriving now waits.
    const auto pointer = static_cast<std::uint32_t>(jitter_buffer_get_pointer_timestamp(jitter_));
    const double waiting = std::max(0, static_cast<std::int32_t>(newestEnd_ - pointer));
    delayMs_ += (waiting - delayMs_) / 8;
    held_ = reinterpret_cast<Slot *>(reinterpret_cast<std::uint8_t *>(got.data) - offsetof(Slot, bytes));
    held_->queued = false;
    packet.payload = std::span<const std::uint8_t>(held_->bytes.data(), got.len);
    packet.timestampMs = got.timestamp;
    packet.spanMs = got.span;
    packet.format = held_->format;
    return true;
}

bool JitterBuffer::peekAfterLoss(Packet &packet) const
{
    if (!lastWasMissing_)
        return false;
    const std::uint32_t wanted = missingTimestamp_ + kFrameMs;
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [wanted](const Slot &slot) { return slot.queued && slot.timestampMs == wanted; });
    if (found == slots_.end())
        return false;
    packet.payload = std::span<const std::uint8_t>(found->bytes.data(), found->length);
    packet.timestampMs = found->timestampMs;
    packet.spanMs = kFrameMs;
    packet.format = found->format;
    return true;
}

void JitterBuffer::carryOver(std::uint32_t remainingMs)
{
    jitter_buffer_remaining_span(jitter_, remainingMs);
    jitter_buffer_tick(jitter_);
}

void JitterBuffer::reset()
{
    releaseHeld();
    lastWasMissing_ = false;
    emptying_ = true;
    jitter_buffer_reset(jitter_);
    emptying_ = false;
}

PlayoutFigures JitterBuffer::figures() const
{
    return {dropped_, static_cast<std::uint32_t>(delayMs_ + 0.5)};
}

} // namespace iax::media
