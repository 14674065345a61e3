// Opus at 16 or 48 kHz for voice: what each rate costs and what it carries.
// Prints figures; asserts nothing. The encoder is set as the phone sets it
// (VOIP, voice signal, 32 kbit/s constant, in-band FEC for 10 % loss,
// complexity 5, 20 ms frames); the filters are speexdsp's echo canceller
// (256 ms tail, 10 ms blocks) and preprocessor (denoise, AGC, VAD, echo
// residue) as the capture path runs them, at the same rate as the codec.
#include <opus/opus.h>
#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

constexpr int Seconds = 30;
constexpr int BitRate = 32000;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A vowel: harmonics of a pitch gliding 120-200 Hz up to 7 kHz, falling
// 6 dB per octave, with a syllable-rate envelope; plus a steady 6 kHz tone,
// the top of what wideband voice keeps.
std::vector<std::int16_t> voice(int rate, bool withSixKilohertz)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(rate) * Seconds);
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        const double pitch = 160.0 + 40.0 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
        phase += 2.0 * std::numbers::pi * pitch / rate;
        double sum = 0.0;
        for (int k = 1; k * pitch < 7000.0; ++k)
            sum += std::sin(k * phase) / k;
        const double envelope = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 4.0 * t);
        double sample = 3000.0 * envelope * sum;
        if (withSixKilohertz)
            sample += 1500.0 * std::sin(2.0 * std::numbers::pi * 6000.0 * t);
        out[n] = static_cast<std::int16_t>(std::clamp(sample, -32767.0, 32767.0));
    }
    return out;
}

OpusEncoder *phoneEncoder(int rate)
{
    int error = OPUS_OK;
    OpusEncoder *encoder = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(BitRate));
    opus_encoder_ctl(encoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(encoder, OPUS_SET_PACKET_LOSS_PERC(10));
    opus_encoder_ctl(encoder, OPUS_SET_COMPLEXITY(5));
    opus_encoder_ctl(encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(encoder, OPUS_SET_VBR(0));
    return encoder;
}

struct Coded {
    std::vector<std::int16_t> decoded;
    double encodeMs = 0; // CPU per call-second
    double decodeMs = 0;
    int lookahead = 0;
};

Coded throughOpus(const std::vector<std::int16_t> &input, int rate)
{
    const int frame = rate / 50;
    OpusEncoder *encoder = phoneEncoder(rate);
    int error = OPUS_OK;
    OpusDecoder *decoder = opus_decoder_create(rate, 1, &error);
    Coded coded;
    opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&coded.lookahead));
    std::vector<std::vector<unsigned char>> packets;
    double start = threadCpuSeconds();
    for (std::size_t at = 0; at + static_cast<std::size_t>(frame) <= input.size(); at += static_cast<std::size_t>(frame)) {
        std::vector<unsigned char> packet(1500);
        const int bytes = opus_encode(encoder, input.data() + at, frame, packet.data(), 1500);
        packet.resize(static_cast<std::size_t>(std::max(bytes, 0)));
        packets.push_back(std::move(packet));
    }
    coded.encodeMs = (threadCpuSeconds() - start) * 1e3 / Seconds;
    coded.decoded.resize(input.size());
    start = threadCpuSeconds();
    std::size_t at = 0;
    for (const auto &packet : packets) {
        const int samples = opus_decode(decoder, packet.data(), static_cast<opus_int32>(packet.size()),
                                        coded.decoded.data() + at, frame, 0);
        at += static_cast<std::size_t>(std::max(samples, 0));
    }
    coded.decodeMs = (threadCpuSeconds() - start) * 1e3 / Seconds;
    opus_encoder_destroy(encoder);
    opus_decoder_destroy(decoder);
    return coded;
}

// CPU per call-second of the capture filters at `rate`, fed with the voice as
// microphone and a delayed, quieter copy as the speaker's echo.
double filtersMs(const std::vector<std::int16_t> &input, int rate)
{
    const int block = rate / 100;
    SpeexEchoState *echo = speex_echo_state_init(block, rate / 1000 * 256);
    speex_echo_ctl(echo, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    SpeexPreprocessState *preprocess = speex_preprocess_state_init(block, rate);
    int on = 1;
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_AGC, &on);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_VAD, &on);
    speex_preprocess_ctl(preprocess, SPEEX_PREPROCESS_SET_ECHO_STATE, echo);
    std::vector<std::int16_t> mic(static_cast<std::size_t>(block)), out(static_cast<std::size_t>(block));
    const double start = threadCpuSeconds();
    const std::size_t delay = static_cast<std::size_t>(rate) / 20;
    for (std::size_t at = delay; at + static_cast<std::size_t>(block) <= input.size(); at += static_cast<std::size_t>(block)) {
        for (int i = 0; i < block; ++i)
            mic[static_cast<std::size_t>(i)] =
                static_cast<std::int16_t>(input[at + static_cast<std::size_t>(i)] / 2 + input[at - delay + static_cast<std::size_t>(i)] / 4);
        speex_echo_cancellation(echo, mic.data(), input.data() + at, out.data());
        speex_preprocess_run(preprocess, out.data());
    }
    const double ms = (threadCpuSeconds() - start) * 1e3 / Seconds;
    speex_preprocess_state_destroy(preprocess);
    speex_echo_state_destroy(echo);
    return ms;
}

// Decoded against the input, the codec's delay taken out, from the second
// second on: the mean distance between their spectra in the speech band
// (125 Hz bands up to 7.5 kHz, each 20 ms block, dB; a waveform comparison
// says little of a codec that keeps the spectrum rather than the wave), and
// how much of the input's 6 kHz level comes through.
struct Quality {
    double spectralDistanceDb = 0;
    double sixKilohertzShare = 0;
};

double bandEnergy(const std::int16_t *x, std::size_t n, double from, double to, int rate)
{
    double energy = 0;
    for (double hz = from; hz < to; hz += 31.25) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
            re += x[i] * std::cos(phase);
            im += x[i] * std::sin(phase);
        }
        energy += re * re + im * im;
    }
    return energy;
}

double levelAt(const std::int16_t *x, std::size_t n, double hz, int rate)
{
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        re += x[i] * std::cos(phase);
        im += x[i] * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(n);
}

Quality compare(const std::vector<std::int16_t> &input, const Coded &coded, int rate)
{
    const auto delay = static_cast<std::size_t>(coded.lookahead);
    const std::size_t block = static_cast<std::size_t>(rate) / 50;
    double distance = 0;
    int terms = 0;
    // Every fifth block keeps the direct transforms quick enough.
    for (std::size_t at = static_cast<std::size_t>(rate); at + block + delay < input.size(); at += 5 * block)
        for (double band = 125.0; band < 7500.0; band += 125.0) {
            const double in = bandEnergy(input.data() + at, block, band, band + 125.0, rate);
            const double out = bandEnergy(coded.decoded.data() + at + delay, block, band, band + 125.0, rate);
            distance += std::abs(10.0 * std::log10((out + 1.0) / (in + 1.0)));
            ++terms;
        }
    const std::size_t window = static_cast<std::size_t>(rate) / 10;
    double in = 0, out = 0;
    for (std::size_t at = static_cast<std::size_t>(rate); at + window + delay < input.size(); at += window) {
        in += levelAt(input.data() + at, window, 6000.0, rate);
        out += levelAt(coded.decoded.data() + at + delay, window, 6000.0, rate);
    }
    return {terms > 0 ? distance / terms : 0.0, in > 0 ? out / in : 0.0};
}

} // namespace

int main()
{
    std::printf("Opus for voice at 16 and 48 kHz (%s), %d s of a synthetic vowel (harmonics of a\n"
                "120-200 Hz pitch up to 7 kHz, 4 Hz syllable envelope), once with a 6 kHz tone added.\n"
                "Encoder as the phone sets it: VOIP, voice, %d kbit/s constant, FEC for 10 %% loss, complexity 5.\n"
                "CPU: this thread's CPU time per call-second (encode and decode; speexdsp echo canceller 256 ms\n"
                "tail + preprocessor with denoise, AGC and VAD at the same rate). Spectral distance: mean |dB|\n"
                "between input and decoded in 125 Hz bands up to 7.5 kHz per 20 ms block (lookahead taken out;\n"
                "lower is better). 6 kHz kept: decoded level / input level at 6 kHz.\n\n",
                opus_get_version_string(), Seconds, BitRate / 1000);
    std::printf("  %-6s %10s %10s %11s %14s %11s\n", "rate", "encode ms", "decode ms", "filters ms", "spectral dB",
                "6 kHz kept");
    for (const int rate : {16000, 48000}) {
        const auto plain = voice(rate, false);
        const auto withTone = voice(rate, true);
        const Coded coded = throughOpus(plain, rate);
        const Quality plainQuality = compare(plain, coded, rate);
        const Quality toneQuality = compare(withTone, throughOpus(withTone, rate), rate);
        std::printf("  %-6d %10.2f %10.2f %11.2f %14.2f %10.0f%%\n", rate, coded.encodeMs, coded.decodeMs,
                    filtersMs(plain, rate), plainQuality.spectralDistanceDb, toneQuality.sixKilohertzShare * 100.0);
    }
    return 0;
}
