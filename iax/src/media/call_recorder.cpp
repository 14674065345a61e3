/*
 * Records a call as interleaved stereo. Far-end samples wait in heard_ until spoke() pairs them
 * with a microphone frame and pushes the result to ring_, so the microphone sets the pace and
 * nothing is written without it. The writer thread drains the ring into the file; once a write
 * fails it stops and spoke() queues no more. On destruction the thread drains what is left before
 * the file is closed.
 */
#include "call_recorder.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace iax::media {

namespace {

// The writer wakes this often; the ring holds seconds, so it never fills
// while the disk keeps up.
constexpr auto kWritePeriod = std::chrono::milliseconds(100);

} // namespace

CallRecorder::CallRecorder(const std::string &path, int rate, std::function<void()> failed)
    : rate_(rate), onFailure_(std::move(failed))
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file_ == nullptr) {
        // With no file handle, libsndfile reports why the last open failed. No lock is needed, as
        // the writer thread does not exist yet.
        error_ = sf_strerror(nullptr);
        return;
    }
    // The header follows every write: a phone that dies mid-call leaves a
    // file that plays up to that moment.
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    // Started last, when the file is open and the members it uses are ready. After a failed open
    // there is no thread at all.
    writer_ = std::jthread([this](const std::stop_token &stop) { write(stop); });
}

CallRecorder::~CallRecorder()
{
    // The writer uses file_ until its last drain, so it must be joined before the file is closed.
    if (writer_.joinable()) {
        writer_.request_stop();
        writer_.join();
    }
    if (file_ != nullptr)
        sf_close(file_);
}

std::string CallRecorder::error() const
{
    std::lock_guard lock(errorMutex_);
    return error_;
}

// The result points either at the caller's frame or into `buffer`, so it holds only until that
// buffer is used again. Each direction passes a buffer and resampler of its own.
ConstFrame CallRecorder::atFileRate(ConstFrame frame, FrameResampler &resampler,
                                    std::array<std::int16_t, kMaxFrameSamples> &buffer) const
{
    const std::size_t wanted = frameSamples(rate_);
    if (frame.size() == wanted)
        return frame;
    const Frame out = std::span(buffer).first(wanted);
    resampler.convert(frame, out);
    return out;
}

void CallRecorder::heard(ConstFrame farEnd)
{
    const ConstFrame frame = atFileRate(farEnd, farResampler_, farBuffer_);
    if (heardSize_ + frame.size() > heard_.size()) {
        // The microphone has stalled: the oldest of the far end goes.
        const std::size_t drop = heardSize_ + frame.size() - heard_.size();
        // Moving the rest to the front keeps the newest samples and frees just the room the new
        // frame lacks.
        std::copy(heard_.begin() + static_cast<std::ptrdiff_t>(drop),
                  heard_.begin() + static_cast<std::ptrdiff_t>(heardSize_), heard_.begin());
        heardSize_ -= drop;
    }
    std::copy(frame.begin(), frame.end(), heard_.begin() + static_cast<std::ptrdiff_t>(heardSize_));
    heardSize_ += frame.size();
}

void CallRecorder::spoke(ConstFrame microphone)
{
    if (failed())
        return;
    const ConstFrame near = atFileRate(microphone, nearResampler_, nearBuffer_);
    std::array<std::int16_t, 2 * kMaxFrameSamples> stereo{};
    const std::size_t paired = std::min(near.size(), heardSize_);
    for (std::size_t i = 0; i < near.size(); ++i) {
        stereo[2 * i] = near[i];
        // Where the far end has delivered too little, the right channel is filled with silence:
        // 160 microphone samples with 100 waiting give 60 zeros.
        stereo[2 * i + 1] = i < paired ? heard_[i] : std::int16_t{0};
    }
    // Unpaired samples move to the front for the next microphone frame: of 240 waiting, 160 are
    // used and 80 stay.
    std::copy(heard_.begin() + static_cast<std::ptrdiff_t>(paired),
              heard_.begin() + static_cast<std::ptrdiff_t>(heardSize_), heard_.begin());
    heardSize_ -= paired;
    // Whole frames only, so the channels never swap; the producer's view of
    // the free room is never larger than the truth.
    const std::span<const std::int16_t> samples = std::span(stereo).first(2 * near.size());
    // A frame that does not fit is left out whole. Its far-end samples are already used up, so
    // both channels lose the same moment and stay aligned.
    if (ring_.size() + samples.size() <= kRingSamples)
        (void)ring_.push(samples);
}

void CallRecorder::write(const std::stop_token &stop)
{
    std::vector<std::int16_t> chunk(16384);
    for (;;) {
        // Read before draining, so samples queued before the stop request are still written. Read
        // afterwards, it could end the loop with samples that arrived after the last pop.
        const bool stopping = stop.stop_requested();
        std::size_t got = 0;
        while ((got = ring_.pop(chunk)) > 0) {
            const auto frames = static_cast<sf_count_t>(got / 2);
            if (sf_writef_short(file_, chunk.data(), frames) != frames) {
                fail(sf_strerror(file_));
                return;
            }
        }
        if (stopping)
            return;
        // The predicate is always false, so this sleeps for the full period unless a stop is
        // requested. spoke() never has to notify or take a lock.
        std::unique_lock lock(wakeMutex_);
        (void)wake_.wait_for(lock, stop, kWritePeriod, [] { return false; });
    }
}

void CallRecorder::fail(std::string why)
{
    {
        std::lock_guard lock(errorMutex_);
        error_ = std::move(why);
    }
    // Set after the text is stored, so a thread that sees failed() also finds the reason in
    // error().
    failed_.store(true, std::memory_order_release);
    // Called without the lock, so the callback may call error(). It must not destroy the recorder,
    // whose destructor joins this very thread.
    if (onFailure_)
        onFailure_();
}

} // namespace iax::media
