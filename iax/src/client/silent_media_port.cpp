// Stand-in for the media engine while none is built in: µ-law silence out,
// received audio discarded, no devices. Keeps the voice frame path exercised.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "common/media_port.h"

namespace iax {

namespace {

// Each open call has its own send clock in calls_, which takeOutgoing() advances as the client
// polls; no thread runs here. quelched_ has a mutex and filters_ is atomic, while calls_ has no
// lock and so must stay on the processing thread.
class SilentMediaPort final : public MediaPort {
public:
    bool start() override { return true; }
    void stop() override {}
    [[nodiscard]] std::uint32_t supportedFormats() const override { return IAXC_FORMAT_ULAW; }

    // A fresh Call restarts the clock, even for a number already open.
    void openCall(int callNo, std::uint32_t) override { calls_[callNo] = Call{}; }
    void setCallFormat(int, std::uint32_t) override {}
    void closeCall(int callNo) override { calls_.erase(callNo); }
    void selectCall(int) override {}
    void setCallQuelched(int callNo, bool quelched) override
    {
        std::lock_guard lock(mutex_);
        quelched_[callNo] = quelched;
    }

    void receiveVoice(int, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) override {}
    void receiveComfortNoise(int, std::uint8_t) override {}

    bool takeOutgoing(int callNo, OutgoingMedia &out) override
    {
        const auto it = calls_.find(callNo);
        if (it == calls_.end())
            return false;
        {
            std::lock_guard lock(mutex_);
            // A call number without an entry gets false from the map, so a call nobody quelched
            // sends.
            if (quelched_[callNo])
                return false;
        }
        const auto now = std::chrono::steady_clock::now();
        Call &call = it->second;
        // The epoch value marks a call that has not sent yet: its clock starts at the first
        // unquelched poll, not in openCall().
        if (call.due == std::chrono::steady_clock::time_point{})
            call.due = now;
        if (now < call.due)
            return false;
        // Stepping from the due time, not from now, keeps the average at 50 frames a second when
        // polls come late. Polled 100 ms late, due moves to 80 ms ago and the next polls return
        // the missed frames one by one; polled 300 ms late, due is still 280 ms behind and is
        // reset to now.
        call.due += std::chrono::milliseconds(20);
        if (now - call.due > std::chrono::milliseconds(200))
            call.due = now; // after a stall, do not burst to catch up
        out.kind = OutgoingMedia::Kind::Voice;
        out.format = IAXC_FORMAT_ULAW;
        out.samples = 160;
        out.size = 160;
        // 0xFF is zero level in µ-law; 160 bytes last 20 ms at 8000 samples a second, matching the
        // clock's step.
        out.payload.fill(0xFF);
        return true;
    }

    bool takeLevels(float &inputDb, float &outputDb) override
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextLevels_)
            return false;
        nextLevels_ = now + std::chrono::milliseconds(200);
        inputDb = -99.0f;
        outputDb = -99.0f;
        return true;
    }

    void setFilters(int filters) override { filters_ = filters; }
    [[nodiscard]] int filters() const override { return filters_; }
    void setSilenceThreshold(float) override {}
    void setOutputMuted(bool) override {}
    int devices(iaxc_audio_device **devs, int *count, int *input, int *output, int *ring) override
    {
        if (devs)
            *devs = nullptr;
        for (int *p : {count, input, output, ring})
            if (p)
                *p = 0;
        return 0;
    }
    int setDevices(int, int, int) override { return 0; }
    int playSound(iaxc_sound *, bool) override { return -1; }
    int stopSound(int) override { return -1; }

private:
    struct Call {
        std::chrono::steady_clock::time_point due{};
    };
    std::map<int, Call> calls_; // processing thread only
    std::mutex mutex_;
    std::map<int, bool> quelched_;
    std::atomic<int> filters_{0};
    std::chrono::steady_clock::time_point nextLevels_{};
};

} // namespace

// Both arguments are ignored, so every audio type gets this port.
std::unique_ptr<MediaPort> makeMediaPort(int, const AudioFiles &)
{
    return std::make_unique<SilentMediaPort>();
}

} // namespace iax
