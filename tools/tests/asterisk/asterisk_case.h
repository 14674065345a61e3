// The fixture of the iaxcall cases against Asterisk: a private PBX per case
// (started by the case, after any configuration of its own), iaxcall command
// lines for the sample users, and the PBX's log read at the end: a case
// passes only if Asterisk had nothing to warn about while it ran.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "asterisk_pbx.h"
#include "audio/wav_file.h"
#include "child_process.h"
#include "iaxc.h"
#include "recorded_tone.h"

namespace vesk::testing {

struct AsteriskCase : ::testing::Test {
    AsteriskPbx pbx;
    // Parts of WARNING lines a case provokes on purpose (a refused call).
    // One comes with any call we end: Asterisk hands packets to several
    // helper threads, and a voice frame we sent a moment before our HANGUP
    // (ahead of it on the wire, as captures show) is now and then handled
    // after the HANGUP removed the call, on a busy machine.
    std::vector<std::string> expectedWarnings{"Silently dropping frame without existent call number"};

    void SetUp() override
    {
        if (!AsteriskPbx::available())
            GTEST_SKIP() << "no Asterisk PBX at " << AsteriskPbx::script();
    }

    void TearDown() override
    {
        if (!pbx.running())
            return;
        for (const auto &line : pbx.warnings()) {
            const bool expected = std::ranges::any_of(
                expectedWarnings, [&](const std::string &part) { return line.find(part) != std::string::npos; });
            if (!expected)
                ADD_FAILURE() << "Asterisk warned: " << line;
        }
        if (HasFailure())
            printLog();
    }

    // What Asterisk said about the calls, for the reader of a failure.
    void printLog() const
    {
        std::cout << "--- Asterisk's log (" << pbx.logPath() << ") while it was up:\n";
        for (const auto &line : pbx.callLines())
            std::cout << line << '\n';
        std::cout << "---\n";
    }

    // A file in the PBX's private folder, removed with it.
    [[nodiscard]] std::string file(const std::string &name) const { return pbx.folder() + "/" + name; }

    // iaxcall as `user` of the sample configuration (password "<user>pw"), waiting 15 s unless told otherwise.
    [[nodiscard]] std::vector<std::string> iaxcall(const std::string &user, std::vector<std::string> args,
                                                   const std::string &password = "") const
    {
        const std::string passwordFile = file(user + ".pw");
        std::ofstream(passwordFile) << (password.empty() ? user + "pw" : password) << '\n';
        std::vector<std::string> argv{IAXCALL_PATH, "--port", "0", "--server", pbx.address(), "--user", user,
                                      "--password-file", passwordFile};
        argv.insert(argv.end(), args.begin(), args.end());
        if (std::ranges::find(args, "--timeout") == args.end())
            argv.insert(argv.end(), {"--timeout", "15"});
        return argv;
    }

    // Waits until Asterisk acknowledged the registration of `phone` (iaxcall --register).
    bool registered(ChildProcess &phone) const
    {
        return phone.waitForLine({"\"registration\"", "\"ack\""}, std::chrono::seconds(15));
    }
};

// iaxcall's JSON events of one kind.
inline std::vector<nlohmann::json> eventsOf(const std::vector<std::string> &lines, const std::string &kind)
{
    std::vector<nlohmann::json> found;
    for (const auto &line : lines) {
        auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.value("event", "") == kind)
            found.push_back(std::move(event));
    }
    return found;
}

// The codec of the first state event that shows the call connected; empty when it never was.
inline std::string connectedCodec(const std::vector<std::string> &lines)
{
    for (const auto &state : eventsOf(lines, "state"))
        if (state.value("state", 0) & IAXC_CALL_STATE_COMPLETE)
            return state.value("codec", "");
    return {};
}

// The share of a recording's 100 ms blocks that carry `hz` (see toneBlocks).
inline double recordedTone(const std::string &wav, double hz)
{
    std::vector<std::int16_t> samples;
    if (!iax::audio::readWavAt8k(wav, samples))
        return 0.0;
    return toneBlocks(samples, hz);
}

// Frames of the far end's sound that came late or never and were made up
// for, from iaxcall's last quality line.
inline int concealedFrames(const std::vector<std::string> &lines)
{
    const auto quality = eventsOf(lines, "quality");
    if (quality.empty() || !quality.back().contains("inbound") || !quality.back()["inbound"].is_object())
        return 0;
    const auto &inbound = quality.back()["inbound"];
    return inbound.value("late", 0) + inbound.value("lost", 0);
}

// The tone at `hz` fills the call `lines` recorded into `wav`. Speex, given a
// pure tone, never finds its way back after one concealed frame (libspeex's
// decoder alone does the same), so after a late frame on a busy machine a
// Speex recording says nothing about us and is not judged.
inline void expectTone(const std::string &wav, double hz, const std::vector<std::string> &lines, const std::string &what)
{
    const std::string codec = connectedCodec(lines);
    if (codec.starts_with("speex") && concealedFrames(lines) > 0) {
        std::cout << what << ": " << codec << " concealed a frame, the tone is not judged\n";
        return;
    }
    EXPECT_GE(recordedTone(wav, hz), 0.75) << what << " in " << codec;
}

} // namespace vesk::testing
