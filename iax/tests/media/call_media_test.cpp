/*
 * Drives a call's media in both directions without a network or a sound device. Outgoing frames go
 * in through sendVoice and sendComfortNoise and are drained with takeOutgoing. Incoming voice goes
 * in through receiveVoice with a millisecond timestamp and comes out of playoutFrame, one 20 ms
 * frame of 160 samples at a time. The receiving tests alternate the two, so each frame played
 * stands for time passing, and then judge the sound by its level and dominant frequency.
 */
#include <gtest/gtest.h>

#include <vector>

#include "call_media.h"
#include "codec.h"
#include "g711.h"
#include "iaxc.h"
#include "levels.h"
#include "signals.h"

using namespace iax::media;
using iax::OutgoingMedia;

namespace {

// Makes a fresh codec on each call, so no encoder state carries over from one packet to the next.
// Samples after the last whole frame are dropped: 240 samples give one encoded frame and lose 80.
std::vector<std::uint8_t> encodeFrames(std::uint32_t format, const std::vector<std::int16_t> &pcm)
{
    auto codec = makeCodec(format);
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 640> out{};
    for (std::size_t f = 0; f + kFrameSamples <= pcm.size(); f += kFrameSamples) {
        const auto n = codec->encode(ConstFrame(pcm.data() + f, kFrameSamples), out);
        bytes.insert(bytes.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return bytes;
}

std::vector<std::int16_t> playFrames(CallMedia &call, int frames)
{
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        std::array<std::int16_t, kFrameSamples> frame{};
        call.playoutFrame(frame);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

} // namespace

TEST(CallMedia, SendsEncodedVoiceAndComfortNoiseButNothingWhenQuelched)
{
    CallMedia call(IAXC_FORMAT_GSM);
    const auto pcm = iax::testing::tone(400.0, kFrameSamples);
    call.sendVoice(ConstFrame(pcm.data(), kFrameSamples));
    call.sendComfortNoise(60);
    OutgoingMedia out;
    ASSERT_TRUE(call.takeOutgoing(out));
    EXPECT_EQ(out.kind, OutgoingMedia::Kind::Voice);
    EXPECT_EQ(out.format, std::uint32_t{IAXC_FORMAT_GSM});
    EXPECT_EQ(out.size, kGsmFrameBytes);
    EXPECT_EQ(out.durationMs, std::uint32_t{kFrameMs});
    ASSERT_TRUE(call.takeOutgoing(out));
    EXPECT_EQ(out.kind, OutgoingMedia::Kind::ComfortNoise);
    EXPECT_EQ(out.noiseLevel, 60);
    EXPECT_FALSE(call.takeOutgoing(out));

    call.setFormat(IAXC_FORMAT_ALAW);
    call.sendVoice(ConstFrame(pcm.data(), kFrameSamples));
    ASSERT_TRUE(call.takeOutgoing(out));
    EXPECT_EQ(out.format, std::uint32_t{IAXC_FORMAT_ALAW});
    EXPECT_EQ(out.size, kFrameSamples);

    call.quelched = true;
    call.sendVoice(ConstFrame(pcm.data(), kFrameSamples));
    call.sendComfortNoise(60);
    EXPECT_FALSE(call.takeOutgoing(out));
}

TEST(CallMedia, AClientThatStopsTakingKeepsOnlyRecentFrames)
{
    CallMedia call(IAXC_FORMAT_ULAW);
    std::array<std::int16_t, kFrameSamples> pcm{};
    for (int i = 0; i < 100; ++i)
        call.sendVoice(pcm);
    // A hundred frames are two seconds of audio; at most ten, or 200 ms, may still be waiting, so
    // old speech is discarded instead of arriving late.
    int queued = 0;
    OutgoingMedia out;
    while (call.takeOutgoing(out))
        ++queued;
    EXPECT_GT(queued, 0);
    EXPECT_LE(queued, 10);
}

TEST(CallMedia, FollowsAFormatChangeAndSplitsLongPayloads)
{
    CallMedia call(IAXC_FORMAT_ULAW);
    const auto pcm = iax::testing::tone(700.0, 60 * kFrameSamples);
    // Runs on through both loops: 15 packets of 40 ms bring it to 600, where the first GSM packet
    // continues, so only the format changes and the timeline has no jump.
    std::uint32_t ts = 0;
    std::vector<std::int16_t> played;
    // 40 ms µ-law packets first, then 20 ms GSM packets on the same call.
    for (int i = 0; i < 30; i += 2, ts += 40) {
        std::vector<std::int16_t> part(pcm.begin() + i * 160, pcm.begin() + (i + 2) * 160);
        call.receiveVoice(IAXC_FORMAT_ULAW, ts, encodeFrames(IAXC_FORMAT_ULAW, part));
        const auto out = playFrames(call, 2);
        played.insert(played.end(), out.begin(), out.end());
    }
    auto gsm = makeCodec(IAXC_FORMAT_GSM);
    for (int i = 30; i < 60; ++i, ts += 20) {
        std::vector<std::int16_t> part(pcm.begin() + i * 160, pcm.begin() + (i + 1) * 160);
        call.receiveVoice(IAXC_FORMAT_GSM, ts, encodeFrames(IAXC_FORMAT_GSM, part));
        const auto out = playFrames(call, 1);
        played.insert(played.end(), out.begin(), out.end());
    }
    const std::span<const std::int16_t> all(played);
    // Samples 1600 to 4000 lie in the µ-law half and 6400 to 8800 in the GSM half, which starts
    // near 4800; both windows stay clear of the start-up and the changeover.
    EXPECT_NEAR(iax::testing::dominantFrequency(all.subspan(1600, 2400)), 700.0, 10.0);
    EXPECT_NEAR(iax::testing::dominantFrequency(all.subspan(6400, 2400)), 700.0, 10.0);
    // No frame in the steady part is silent: the 40 ms packets played whole.
    for (std::size_t f = 10; f < 58; ++f)
        EXPECT_GT(levelDb(rmsOf(all.subspan(f * 160, 160))), -30.0f) << f;
}

TEST(CallMedia, PlaysPayloadsThatAreNotWholeFramesWithoutGaps)
{
    CallMedia call(IAXC_FORMAT_ULAW);
    const auto pcm = iax::testing::tone(350.0, 90 * kFrameSamples);
    std::vector<std::int16_t> played;
    // 30 ms packets: two arrive for every three 20 ms ticks.
    for (std::uint32_t tick = 0, packet = 0; tick < 84; ++tick) {
        // Two packets of 240 samples cover three ticks of 160. Ticks 0 and 1 deliver one each and
        // tick 2 none, so the 80 samples left over from a packet must be kept for a later tick.
        if (tick % 3 != 2) {
            std::vector<std::int16_t> part(pcm.begin() + packet * 240, pcm.begin() + (packet + 1) * 240);
            std::vector<std::uint8_t> bytes(part.size());
            // Converted sample by sample because encodeFrames would cut each 240-sample packet to
            // 160.
            std::transform(part.begin(), part.end(), bytes.begin(), iax::media::g711::linearToUlaw);
            call.receiveVoice(IAXC_FORMAT_ULAW, packet * 30, bytes);
            ++packet;
        }
        const auto out = playFrames(call, 1);
        played.insert(played.end(), out.begin(), out.end());
    }
    const std::span<const std::int16_t> all(played);
    for (std::size_t f = 10; f < 80; ++f)
        EXPECT_GT(levelDb(rmsOf(all.subspan(f * 160, 160))), -30.0f) << f;
    EXPECT_NEAR(iax::testing::dominantFrequency(all.subspan(3200, 4000)), 350.0, 10.0);
}

TEST(CallMedia, ConcealsALossAndPlaysComfortNoiseAfterTheSilenceFrame)
{
    CallMedia call(IAXC_FORMAT_ULAW);
    EXPECT_EQ(iax::testing::energy(playFrames(call, 3)), 0.0); // nothing received: silence

    const auto pcm = iax::testing::tone(500.0, 20 * kFrameSamples);
    for (int i = 0; i < 10; ++i) {
        std::vector<std::int16_t> part(pcm.begin() + i * 160, pcm.begin() + (i + 1) * 160);
        call.receiveVoice(IAXC_FORMAT_ULAW, static_cast<std::uint32_t>(i) * 20,
                          encodeFrames(IAXC_FORMAT_ULAW, part));
        (void)playFrames(call, 1);
    }
    const auto concealed = playFrames(call, 1); // packet 10 never came
    EXPECT_GT(levelDb(rmsOf(concealed)), -30.0f);

    call.receiveComfortNoise(50);
    const auto noise = playFrames(call, 10);
    // Leaves out the first five of the ten frames, so that a transition from concealment to noise
    // does not count towards the level.
    EXPECT_NEAR(levelDb(rmsOf(std::span(noise).subspan(800))), -50.0f, 2.0f);

    // Ignores what it cannot decode.
    const std::array<std::uint8_t, 10> junk{};
    call.receiveVoice(IAXC_FORMAT_ILBC, 400, junk);
    // Two format bits at once name no single codec. Nothing is asserted afterwards; the call only
    // has to survive being played on.
    call.receiveVoice(IAXC_FORMAT_ULAW | IAXC_FORMAT_GSM, 400, junk);
    (void)playFrames(call, 2);
}
