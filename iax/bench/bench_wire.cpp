// Frames parsed and built per second.
#include <benchmark/benchmark.h>

#include "wire/frame.h"
#include "wire/information_elements.h"

using namespace iax::wire;

namespace {

// Chains ten information elements into one writer and wraps them as the payload of a full frame.
// Format and capability go in twice, as 32-bit and as versioned 64-bit elements of equal value.
std::vector<std::uint8_t> newFrame()
{
    IeWriter ies;
    ies.u16(Ie::Version, 2)
        .string(Ie::CalledNumber, "600")
        .string(Ie::CallingNumber, "201")
        .string(Ie::CallingName, "Bob")
        .string(Ie::Username, "bob")
        .u32(Ie::Format, 4)
        .u32(Ie::Capability, 0x60E)
        .versioned64(Ie::Format2, 4)
        .versioned64(Ie::Capability2, 0x60E)
        .empty(Ie::CallToken);
    return encodeFullFrame({4660, 0, false, 0, 0, 0, FrameType::Iax, 1}, ies.data());
}

void parseNewWithIes(benchmark::State &state)
{
    // Built once outside the loop, so only parsing is timed.
    const auto bytes = newFrame();
    for (auto _ : state) {
        const auto datagram = parseDatagram(bytes);
        // std::get throws unless the datagram parsed as a full frame. The reference points into
        // datagram, which must outlive it.
        const auto &frame = std::get<FullFrame>(datagram);
        const auto ies = IeList::parse(frame.payload);
        // Looks up one element near the front of the list and one near its end; DoNotOptimize
        // keeps the compiler from dropping the results.
        benchmark::DoNotOptimize(ies->string(Ie::CalledNumber));
        benchmark::DoNotOptimize(ies->versioned64(Ie::Capability2));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseNewWithIes);

void parseMiniVoice(benchmark::State &state)
{
    const std::vector<std::uint8_t> payload(160, 0xFF);
    const auto bytes = encodeMiniFrame(4660, 20000, payload);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseDatagram(bytes));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseMiniVoice);

void buildNewWithIes(benchmark::State &state)
{
    // Each iteration writes the elements anew, so their cost is in the figure along with that of
    // the frame.
    for (auto _ : state)
        benchmark::DoNotOptimize(newFrame());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(buildNewWithIes);

void buildFullVoice(benchmark::State &state)
{
    const std::vector<std::uint8_t> payload(160, 0xFF);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeFullFrame({4660, 2317, false, 20000, 5, 4, FrameType::Voice, 4}, payload));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(buildFullVoice);

} // namespace
