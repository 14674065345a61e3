// Lock-free single-producer single-consumer ring of samples: the only thing
// an audio device callback and the media thread share.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace iax::audio {

template <std::size_t Capacity>
class SpscRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer side. Returns how many samples fitted.
    std::size_t push(std::span<const std::int16_t> samples)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t n = std::min(samples.size(), Capacity - (tail - head));
        for (std::size_t i = 0; i < n; ++i)
            buffer_[(tail + i) & (Capacity - 1)] = samples[i];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Producer side: the consumer skips everything queued so far at its next
    // pop, so what is pushed next is taken at once.
    void dropQueued() { skip_.store(tail_.load(std::memory_order_relaxed), std::memory_order_release); }

    // Consumer side. Returns how many samples were read.
    std::size_t pop(std::span<std::int16_t> out)
    {
        const std::size_t head = std::max(head_.load(std::memory_order_relaxed), skip_.load(std::memory_order_acquire));
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t n = std::min(out.size(), tail - head);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = buffer_[(head + i) & (Capacity - 1)];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer side: forgets everything queued.
    void drain() { head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release); }

    // Either side; exact only on the consumer side.
    [[nodiscard]] std::size_t size() const
    {
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        return tail - std::max(head_.load(std::memory_order_acquire), skip_.load(std::memory_order_acquire));
    }

private:
    std::array<std::int16_t, Capacity> buffer_{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    std::atomic<std::size_t> skip_{0}; // positions before it count as taken

};

// Two thirds of a second at 48 kHz: far more than any device buffers.
using SampleRing = SpscRing<32768>;

} // namespace iax::audio
