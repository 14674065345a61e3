// Figures for the media path, printed as a table (not a test):
//   - CPU time per call-second with every filter on, per codec
//   - encode and decode throughput per codec
//   - memory per call
//   - allocations per frame in the steady state
//   - CPU time per call-second of encrypting and decrypting the voice (AES-128)
//   - the extra CPU of a three-way conference over one call
//   - latency added by the media path (microphone file → encode → decode →
//     jitter buffer → speaker file) with the file driver, in process
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "call_media.h"
#include "capture_pipeline.h"
#include "codec.h"
#include "conference_voices.h"
#include "crypto/frame_encryption.h"
#include "iaxc.h"
#include "wire/frame.h"
#include "media_port.h"
#include "wav_file.h"

using namespace iax::media;

namespace {

// Raised by the operator new at the end of the file. Memory that C code takes straight from malloc
// is not counted. Atomic because any thread may allocate.
std::atomic<long> g_allocations{0};

// CPU time of the calling thread alone: sleeping and the work of other threads don't show in
// differences of this value.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The signal is the same in every run, as the noise starts from a fixed seed. Its peak stays below
// 6000 + 3000 + 200 = 9200, well inside 16 bits, so the cast can't overflow.
std::vector<std::int16_t> speechLike(std::size_t samples, int rate)
{
    // Two formant-like tones, amplitude-modulated at a syllable rate, plus noise.
    std::vector<std::int16_t> out(samples);
    std::uint32_t seed = 7;
    for (std::size_t n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / rate;
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The upper 24 bits
        // are then scaled to 0..1, shifted by -0.5 and multiplied by 400, giving noise between
        // -200 and 200.
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 400.0;
        // Swings between 0 and 1 four times a second.
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 4.0 * t);
        out[n] = static_cast<std::int16_t>(envelope * (6000.0 * std::sin(2.0 * M_PI * 500.0 * t) +
                                                       3000.0 * std::sin(2.0 * M_PI * 1500.0 * t)) + noise);
    }
    return out;
}

// Whatever has no case of its own is printed as opus, so a format added to kFormats needs a case
// here as well.
const char *nameOf(std::uint64_t format)
{
    switch (format) {
    case IAXC_FORMAT_ULAW: return "ulaw";
    case IAXC_FORMAT_ALAW: return "alaw";
    case IAXC_FORMAT_GSM: return "gsm";
    case IAXC_FORMAT_SPEEX: return "speex";
    case IAXC_FORMAT_G722: return "g722";
    case IAXC_FORMAT_SPEEX16: return "speex16";
    default: return "opus";
    }
}

constexpr std::uint64_t kFormats[] = {IAXC_FORMAT_ULAW, IAXC_FORMAT_ALAW,    IAXC_FORMAT_GSM, IAXC_FORMAT_SPEEX,
                                      IAXC_FORMAT_G722, IAXC_FORMAT_SPEEX16, IAXC_FORMAT_OPUS};

// Two seconds of the speech-like signal at each rate the media path runs at.
struct Microphones {
    std::vector<std::int16_t> narrowband = speechLike(kNarrowbandRate * 2, kNarrowbandRate);
    std::vector<std::int16_t> wideband = speechLike(kWidebandRate * 2, kWidebandRate);
    // Every rate other than the wideband one gets the narrowband signal.
    [[nodiscard]] const std::vector<std::int16_t> &at(int rate) const
    {
        return rate == kWidebandRate ? wideband : narrowband;
    }
};

// One call-second of both directions, the way the media thread runs it, at
// the codec's rate.
struct CallSecond {
    // The members are initialized in the order they are declared, and frame and pipeline are
    // computed from rate, so rate must stay first.
    CallSecond(std::uint64_t format, int filters)
        : rate(formatRate(format)), frame(frameSamples(rate)), pipeline(rate), call(format)
    {
        pipeline.configure(filters, filters != 0 ? 0.0f : kSilenceThresholdOff);
    }

    // Runs 50 frames of 20 ms. State carries over from one call to the next, so repeated runs
    // behave like one long conversation.
    void run(const std::vector<std::int16_t> &mic)
    {
        const auto speakerFrame = std::span(speaker).first(frame);
        for (std::size_t f = 0; f < 50; ++f) {
            std::array<std::int16_t, kMaxFrameSamples> buffer;
            const auto captured = std::span(buffer).first(frame);
            // The modulus keeps a whole frame inside the signal. With 160-sample frames and 16000
            // samples the last start is 49 * 160 = 7840, below the limit of 15840, so a run plays
            // the first second and the next run plays it again.
            std::copy_n(mic.begin() + static_cast<std::ptrdiff_t>((f * frame) % (mic.size() - frame)), frame,
                        captured.begin());
            // speakerFrame still holds what the previous pass played, or silence on the very first
            // one; the pipeline gets it next to the captured sound.
            const auto decision = pipeline.process(captured, speakerFrame);
            // The frame is sent whatever the pipeline decided, so the encoder runs for every
            // frame, silent ones included.
            call.sendVoice(captured);
            (void)decision;
            iax::OutgoingMedia out;
            // The call's own output is fed back as if its peer had sent it, so one CallMedia does
            // both the sending and the receiving work.
            while (call.takeOutgoing(out)) {
                call.receiveVoice(out.format, timestamp, std::span(out.payload.data(), out.size));
                timestamp += 20;
            }
            call.playoutFrame(speakerFrame);
        }
    }

    int rate;
    std::size_t frame;
    CapturePipeline pipeline;
    std::array<std::int16_t, kMaxFrameSamples> speaker{};
    CallMedia call;
    // Never reset between runs, so the receiving side sees one unbroken stream in 20 ms steps.
    std::uint32_t timestamp = 0;
};

// Measures each format with a fresh CallSecond. The warm-up run comes before both counters are
// read, which keeps first-use allocations and start-up costs out of the averages.
void cpuPerCallSecond(const Microphones &mics, int filters, const char *title)
{
    std::printf("\nCPU per call-second at the codec's rate, %s:\n", title);
    for (const auto format : kFormats) {
        CallSecond second(format, filters);
        const auto &mic = mics.at(second.rate);
        second.run(mic); // warm up
        constexpr int kSeconds = 60;
        const long allocationsBefore = g_allocations;
        const double start = threadCpuSeconds();
        for (int i = 0; i < kSeconds; ++i)
            second.run(mic);
        // CPU seconds per second of call: 0.005 prints as 5 ms and as 0.50 % of a core.
        const double cpu = (threadCpuSeconds() - start) / kSeconds;
        // 60 s of 50 frames make 3000 frames, so 3000 allocations print as 1.00.
        const double perFrame = static_cast<double>(g_allocations - allocationsBefore) / (kSeconds * 50.0);
        std::printf("  %-7s %7.3f ms CPU per call-second = %5.2f %% of one core; C++ allocations per frame %.2f\n",
                    nameOf(format), cpu * 1e3, cpu * 100.0, perFrame);
    }
}

// A second of a conference the way the media thread runs it: the microphone
// through the filters once, then for each of the two calls the microphone
// plus the other call's voice encoded, and both calls decoded into the
// speaker; against a second of one call with the other on hold (whose peer,
// asked by QUELCH, sends nothing; its playout still runs, as in the media thread).
struct ConferenceSecond {
    explicit ConferenceSecond(std::uint64_t format)
        : rate(formatRate(format)), frame(frameSamples(rate)), pipeline(rate), calls{CallMedia(format), CallMedia(format)}
    {
        pipeline.configure(IAXC_FILTER_DENOISE | IAXC_FILTER_AGC | IAXC_FILTER_ECHO | IAXC_FILTER_AAGC | IAXC_FILTER_CN,
                           0.0f);
        for (CallMedia &call : calls)
            call.quelched = false;
    }

    // Each pass captures and filters once, sends for the members that talk, then plays out both
    // calls. Since sending comes before playout, the voice mixed into a call's outgoing frame was
    // heard in an earlier pass.
    void run(const std::vector<std::int16_t> &mic, bool conference)
    {
        const auto speakerFrame = std::span(speaker).first(frame);
        for (std::size_t f = 0; f < 50; ++f) {
            std::array<std::int16_t, kMaxFrameSamples> captureBuffer;
            const auto captured = std::span(captureBuffer).first(frame);
            std::copy_n(mic.begin() + static_cast<std::ptrdiff_t>((f * frame) % (mic.size() - frame)), frame,
                        captured.begin());
            (void)pipeline.process(captured, speakerFrame);
            for (int member = 0; member < 2; ++member) {
                // Outside a conference the second call is on hold and sends nothing.
                if (!conference && member == 1)
                    break;
                // Each member starts from its own copy of the filtered microphone; mixing into a
                // shared buffer would send the first member's mix on to the second.
                std::array<std::int16_t, kMaxFrameSamples> mixBuffer = captureBuffer;
                const auto mix = std::span(mixBuffer).first(frame);
                // Member 0 gets the voice of call 1 and member 1 that of call 0, so neither hears
                // itself.
                if (conference)
                    voices.mixOldestInto(1 - member, mix);
                calls[static_cast<std::size_t>(member)].sendVoice(mix);
            }
            // The far ends talk back: each call's queue stands in for its peer.
            std::fill(speakerFrame.begin(), speakerFrame.end(), std::int16_t{0});
            for (int member = 0; member < 2; ++member) {
                iax::OutgoingMedia out;
                CallMedia &call = calls[static_cast<std::size_t>(member)];
                // A held call has queued nothing, so it receives nothing here, yet its playout
                // below still runs and is part of the cost.
                if (call.takeOutgoing(out))
                    call.receiveVoice(out.format, timestamps[member], std::span(out.payload.data(), out.size));
                // Advances with every pass, even when no frame was taken, so the timestamp keeps
                // pace with playout.
                timestamps[member] += 20;
                std::array<std::int16_t, kMaxFrameSamples> voiceBuffer{};
                const auto voice = std::span(voiceBuffer).first(frame);
                call.playoutFrame(voice);
                if (conference)
                    voices.heard(member, voice);
                // The held call's sound is produced but kept out of the speaker.
                if (conference || member == 0)
                    mixSaturating(speakerFrame, voice);
            }
        }
    }

    int rate;
    std::size_t frame;
    CapturePipeline pipeline;
    std::array<std::int16_t, kMaxFrameSamples> speaker{};
    std::array<CallMedia, 2> calls;
    ConferenceVoices voices;
    std::array<std::uint32_t, 2> timestamps{};
};

// Runs the same 60 seconds in both modes and prints the difference. Each mode gets new calls and a
// new pipeline, so the first measurement leaves no state behind for the second.
void conferenceCost(const Microphones &mics)
{
    std::printf("\nThree-way conference, all filters on: CPU per second of the media path's work\n");
    for (const auto format : kFormats) {
        double cpu[2] = {};
        for (const bool conference : {false, true}) {
            ConferenceSecond second(format);
            const auto &mic = mics.at(second.rate);
            second.run(mic, conference); // warm up
            constexpr int kSeconds = 60;
            const double start = threadCpuSeconds();
            for (int i = 0; i < kSeconds; ++i)
                second.run(mic, conference);
            // Index 0 holds the figure for one call plus one held, index 1 that for the
            // conference.
            cpu[conference ? 1 : 0] = (threadCpuSeconds() - start) / kSeconds;
        }
        std::printf("  %-7s one call + one held %7.3f ms, conference %7.3f ms: extra %6.3f ms = %5.2f %% of one core\n",
                    nameOf(format), cpu[0] * 1e3, cpu[1] * 1e3, (cpu[1] - cpu[0]) * 1e3, (cpu[1] - cpu[0]) * 100.0);
    }
    std::printf("  (one thread, 60 s of 20 ms frames per figure; each call's own frames come back as its\n"
                "   peer's voice, so encode, jitter buffer and decode run for every call that talks)\n");
}

// Times encoding and decoding separately for each codec. The encoding loop also keeps its first
// 200 frames, which the decoding loop then goes through 100 times to reach the same 20000.
void codecThroughput(const Microphones &mics)
{
    std::printf("\nCodec throughput (20 ms frames per CPU second):\n");
    for (const auto format : kFormats) {
        auto codec = makeCodec(format);
        const auto &mic = mics.at(codec->sampleRate());
        const std::size_t frame = frameSamples(codec->sampleRate());
        std::array<std::uint8_t, 640> payload{};
        std::array<std::int16_t, 640> decoded{};
        constexpr int kFrames = 20000;
        // Lengths are kept beside the fixed 640-byte buffers because the decoder must be given
        // just the bytes the encoder wrote.
        std::vector<std::size_t> sizes;
        std::vector<std::array<std::uint8_t, 640>> encoded(200);
        double start = threadCpuSeconds();
        for (int i = 0; i < kFrames; ++i) {
            // For 160-sample frames the start returns to 0 after 99 frames, as 99 * 160 = 15840 is
            // the size of the signal less one frame.
            const auto offset = (static_cast<std::size_t>(i) * frame) % (mic.size() - frame);
            const auto n = codec->encode(ConstFrame(mic.data() + offset, frame), payload);
            if (i < 200) {
                encoded[static_cast<std::size_t>(i)] = payload;
                sizes.push_back(n);
            }
        }
        // Frames per CPU second: 20000 frames in 0.5 s give 40000.
        const double encodeRate = kFrames / (threadCpuSeconds() - start);
        start = threadCpuSeconds();
        for (int i = 0; i < kFrames; ++i) {
            const auto k = static_cast<std::size_t>(i % 200);
            (void)codec->decode(std::span(encoded[k].data(), sizes[k]), decoded);
        }
        const double decodeRate = kFrames / (threadCpuSeconds() - start);
        // The bytes per frame are those of the first encoded frame, not an average.
        std::printf("  %-7s encode %9.0f   decode %9.0f   (%zu bytes per frame)\n", nameOf(format), encodeRate,
                    decodeRate, sizes.front());
    }
}

// One encrypted call-second: 50 voice frames sent and 50 received, each a mini
// frame of the codec's payload, encrypted on the way out and decrypted on the
// way in, as the protocol core does per datagram.
void encryptionPerCallSecond(const Microphones &mics)
{
    std::printf("\nEncryption CPU per call-second (AES-128-CBC through OpenSSL EVP, 50 frames out + 50 in):\n");
    const iax::crypto::CallKey key{0x9C, 0xE5, 0x2C, 0x22, 0x93, 0x30, 0xE0, 0xF5,
                                   0xB8, 0xC2, 0x3D, 0xAD, 0x9B, 0x89, 0x1B, 0x30};
    for (const auto format : kFormats) {
        auto codec = makeCodec(format);
        std::array<std::uint8_t, 640> payload{};
        // Only the first frame of the signal is encoded, and all the rounds below reuse it, so the
        // codec's own time stays out of the figure.
        const auto n = codec->encode(ConstFrame(mics.at(codec->sampleRate()).data(), frameSamples(codec->sampleRate())),
                                     payload);
        const auto frame = iax::wire::encodeMiniFrame(0x1234, 20000, std::span(payload.data(), n));
        // Sealed once in advance, so that each round can decrypt without depending on the
        // encryption it has just timed.
        const auto sealed = iax::crypto::encryptFrame(key, frame);
        constexpr int kSeconds = 400;
        std::size_t bytes = 0;
        const double start = threadCpuSeconds();
        for (int s = 0; s < kSeconds; ++s) {
            for (int f = 0; f < 50; ++f) {
                bytes += iax::crypto::encryptFrame(key, frame).size();
                // The result is dereferenced without a test, which relies on sealed having been
                // made with the same key.
                bytes += iax::crypto::decryptFrame(key, sealed)->size();
            }
        }
        const double cpu = (threadCpuSeconds() - start) / kSeconds;
        // The two leading bytes of a mini frame, its call number, stay in clear and are left out.
        // A 178-byte datagram holds 176 / 16 = 11 blocks, so 100 datagrams make 1100.
        const double blocks = 50.0 * 2.0 * static_cast<double>(sealed.size() - 2) / 16.0;
        std::printf("  %-7s %7.3f ms CPU per call-second = %5.3f %% of one core; %4.0f AES blocks per call-second"
                    " (%zu-byte datagrams)\n",
                    nameOf(format), cpu * 1e3, cpu * 100.0, blocks, sealed.size());
        // Using the sum here also gives the loop a visible result, so its work can't be optimized
        // away.
        if (bytes == 0)
            std::printf("  (nothing encrypted)\n");
    }
    std::printf("  (pad bytes from the system's random source included; key setup per datagram)\n");
}

// Takes the difference in the bytes malloc has in use before and after making 50 calls. They go
// through the seven formats in turn, so the figure is an average over that mix, with one ulaw call
// more than of the others; the vector's own pointers are counted too.
void memoryPerCall()
{
    constexpr int kCalls = 50;
    const auto before = mallinfo2().uordblks;
    std::vector<std::unique_ptr<CallMedia>> calls;
    for (int i = 0; i < kCalls; ++i)
        calls.push_back(std::make_unique<CallMedia>(kFormats[static_cast<std::size_t>(i) % std::size(kFormats)]));
    // A received frame of each format creates the decoders too.
    const std::array<std::uint8_t, 160> frame{};
    for (int i = 0; i < kCalls; ++i) {
        const std::uint64_t format = kFormats[static_cast<std::size_t>(i) % std::size(kFormats)];
        // The format is worked out from the same index as when the call was made, so each call
        // receives its own.
        calls[static_cast<std::size_t>(i)]->receiveVoice(format, 0, frame);
        std::array<std::int16_t, kMaxFrameSamples> out;
        calls[static_cast<std::size_t>(i)]->playoutFrame(std::span(out).first(frameSamples(formatRate(format))));
    }
    // Read while the calls are still alive; once the vector is gone their memory would no longer
    // count.
    const auto after = mallinfo2().uordblks;
    std::printf("\nMemory per call (codec states, jitter buffer and its packet pool, queues): %.1f KiB\n",
                static_cast<double>(after - before) / kCalls / 1024.0);
    CapturePipeline pipeline(kSampleRate);
    std::printf("Shared by all calls: capture filters %.1f KiB (measured the same way)\n",
                [] {
                    const auto b = mallinfo2().uordblks;
                    // p is destroyed only after the return value has been computed, so its memory
                    // is still in use at the second reading.
                    auto p = std::make_unique<CapturePipeline>(kSampleRate);
                    return static_cast<double>(mallinfo2().uordblks - b) / 1024.0;
                }());
}

// Writes mono 16-bit samples at kSampleRate. When writing, libsndfile takes the format from info,
// so it must be filled in before the file is opened.
void writeWav(const std::filesystem::path &path, const std::vector<std::int16_t> &samples)
{
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// Index of the first sample whose magnitude is above 3000, or the size when there is none. The
// clicks peak at 16000, so the threshold leaves room for codec noise below it and for some loss of
// level.
std::size_t firstLoud(const std::vector<std::int16_t> &samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > 3000)
            return i;
    return samples.size();
}

// Plays clicks from a file through a real media port, returns each outgoing frame to the same
// call, and compares where the clicks land in the recorded speaker file with where they were in
// the microphone file. This runs in real time, a little over four seconds per format.
void latency(const std::filesystem::path &dir)
{
    std::printf("\nLatency added by the media path, file driver in process, loopback with no network delay:\n");
    // Clicks every 500 ms after a silent start: each must come out of the speaker.
    std::vector<std::int16_t> mic(8000 * 4, 0);
    // Seven clicks, at samples 4000 to 28000. Each lasts 80 samples, 10 ms at 8000 Hz, which is
    // ten cycles of 1000 Hz.
    for (std::size_t click = 4000; click + 80 < mic.size(); click += 4000)
        for (std::size_t i = 0; i < 80; ++i)
            mic[click + i] = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 8000.0));
    const auto micPath = dir / "latency-mic.wav";
    writeWav(micPath, mic);
    for (const auto format : kFormats) {
        const auto speakerPath = dir / "latency-speaker.wav";
        {
            // The inner block destroys the port before the speaker file is read below, so the
            // driver is done with the file by then.
            auto port = iax::makeMediaPort(AUDIO_INTERNAL_FILE, {micPath.string(), speakerPath.string(), ""});
            port->openCall(1, format);
            port->selectCall(1);
            port->callAnswered(1); // the microphone file starts with the conversation
            port->start();
            std::uint32_t timestamp = 0;
            // 200 ms longer than the four seconds of microphone sound, to let its end travel
            // through.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4200);
            while (std::chrono::steady_clock::now() < end) {
                iax::OutgoingMedia out;
                while (port->takeOutgoing(1, out)) {
                    port->receiveVoice(1, out.format, timestamp, std::span(out.payload.data(), out.size));
                    // Advances by the duration each frame states, so the stream stays continuous
                    // whatever length of frame a codec sends.
                    timestamp += out.durationMs;
                }
                // A frame may wait about this long before it is picked up, and that wait is part
                // of the measured latency.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            port->stop();
        }
        std::vector<std::int16_t> heard;
        (void)iax::audio::readWavAt8k(speakerPath.string(), heard);
        // Measure click by click: the onset in the output minus the onset in the input.
        std::vector<double> delays;
        // Each click is looked for in the 500 ms that follow its place in the input, so a delay of
        // 500 ms or more would be credited to the next click.
        for (std::size_t click = 4000; click + 4000 <= mic.size(); click += 4000) {
            // Both ends are clamped to the recording, so a short or empty one gives short or empty
            // windows instead of reading past its end.
            std::vector<std::int16_t> window(heard.begin() + static_cast<std::ptrdiff_t>(std::min(click, heard.size())),
                                             heard.begin() + static_cast<std::ptrdiff_t>(std::min(click + 4000, heard.size())));
            const auto onset = firstLoud(window);
            // A click that was not heard is left out of the mean; the printed count shows how many
            // were found. Eight samples make a millisecond, so an onset at 240 is 30 ms.
            if (onset < window.size())
                delays.push_back(static_cast<double>(onset) / 8.0);
        }
        double sum = 0.0;
        for (const double d : delays)
            sum += d;
        // -1.0 stands for no click heard, which also avoids dividing by zero.
        std::printf("  %-7s %5.1f ms mean over %zu clicks\n", nameOf(format),
                    delays.empty() ? -1.0 : sum / static_cast<double>(delays.size()), delays.size());
    }
    std::printf("  (capture frame, jitter buffer, the file driver's 20 ms speaker queue, thread wake-ups)\n");
}

} // namespace

// Counting replacement of the global allocator; GCC mistakes the pairing of
// the replaced operators with malloc/free for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    // The default array and nothrow forms of new call this one, so their allocations are counted
    // as well.
    ++g_allocations;
    // operator new must return a non-null pointer even for size 0, while malloc(0) may return
    // null, so one byte is asked for.
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    // Has to be free, since the memory came from malloc in the operator above.
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

int main()
{
    // Made once and shared by the benchmarks that need a microphone, so the cost of generating the
    // signals falls outside all their timings.
    const Microphones mics;
    std::printf("VeskPhone media path figures\n");
    cpuPerCallSecond(mics, IAXC_FILTER_DENOISE | IAXC_FILTER_AGC | IAXC_FILTER_ECHO | IAXC_FILTER_AAGC | IAXC_FILTER_CN,
                     "all filters on (DENOISE AGC ECHO AAGC CN, VAD)");
    cpuPerCallSecond(mics, 0, "filters off");
    conferenceCost(mics);
    codecThroughput(mics);
    encryptionPerCallSecond(mics);
    memoryPerCall();
    const auto dir = std::filesystem::temp_directory_path() / "vesk-media-bench";
    std::filesystem::create_directories(dir);
    latency(dir);
    // Only after latency has returned, as it rereads the microphone file for every format.
    std::filesystem::remove_all(dir);
    return 0;
}
