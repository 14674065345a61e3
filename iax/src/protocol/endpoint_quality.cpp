// Call quality: our PINGs and LAGRQs measure the round trip, our PONGs tell
// the peer how we hear it, and its PONGs tell us how it hears us.
#include "endpoint.h"
#include "endpoint_state.h"

namespace iax::protocol {

using wire::Command;
using wire::FrameType;

wire::ReceiverReport Endpoint::ourReport(const Call &call) const
{
    return call.quality.ourReport(playoutOf_ ? playoutOf_(call.id) : PlayoutFigures{});
}

std::optional<wire::ReceiverReport> Endpoint::receiverReport(int callId) const
{
    const auto it = calls_.find(callId);
    if (it == calls_.end())
        return std::nullopt;
    return ourReport(*it->second);
}

void Endpoint::answerPing(Call &call, const wire::FullFrame &frame, TimeMs now)
{
    wire::IeWriter ies;
    if (call.mediaOpen)
        writeReceiverReport(ies, ourReport(call));
    send(*call.link, call.link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(Command::Pong), ies.data(), now,
                                             frame.timestamp));
}

void Endpoint::probeAnswered(Call &call, const wire::FullFrame &frame, const wire::IeList &ies, TimeMs now)
{
    call.quality.probeAnswered(frame.timestamp, now);
    if (frame.isCommand(Command::Pong))
        if (const auto report = wire::readReceiverReport(ies))
            call.quality.peerReported(*report);
}

void Endpoint::sendProbes(Call &call, TimeMs now)
{
    // A PING every time (its PONG brings the peer's report), a LAGRQ every
    // other time: a peer that answers only one of them still gives a round trip.
    const bool lagToo = call.pingsSent++ % 2 == 1;
    for (const Command command : {Command::Ping, Command::LagRq}) {
        if (command == Command::LagRq && !lagToo)
            continue;
        const std::uint32_t timestamp = call.link->nextTimestamp(now);
        call.quality.probeSent(timestamp, now);
        send(*call.link, call.link->sendReliable(FrameType::Iax, static_cast<std::int64_t>(command), {}, now, timestamp));
    }
}

void Endpoint::reportStatistics(Call &call, bool final)
{
    CallStatistics statistics;
    statistics.callId = call.id;
    statistics.final = final;
    statistics.format = call.format;
    statistics.encrypted = call.link->encrypted();
    statistics.rttMs = call.quality.rtt();
    statistics.local = ourReport(call);
    statistics.remote = call.quality.peerReport();
    // The last report sums the call up: its loss is the whole call's.
    const double recent = call.quality.lossSinceLast();
    const std::uint32_t expected = call.quality.reception().expected();
    statistics.recentLossPercent =
        final ? (expected == 0 ? 0 : 100.0 * call.quality.reception().lost() / expected) : recent;
    events_.push_back(statistics);
}

void Endpoint::tickStatistics(Call &call, TimeMs now)
{
    if (options_.statisticsInterval <= 0 || !call.mediaOpen) {
        call.nextReport = Never;
        return;
    }
    if (call.nextReport == Never) {
        call.nextReport = now + options_.statisticsInterval;
        return;
    }
    if (call.nextReport <= now) {
        reportStatistics(call, false);
        call.nextReport = now + options_.statisticsInterval;
    }
}

void Endpoint::setStatisticsInterval(TimeMs interval, TimeMs now)
{
    options_.statisticsInterval = std::max<TimeMs>(interval, 0);
    for (const auto &[id, call] : calls_) {
        call->nextReport = Never;
        if (call->phase == Call::Phase::Accepted)
            tickStatistics(*call, now);
    }
}

} // namespace iax::protocol
