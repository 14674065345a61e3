/*
 * Turns each report the client emits into one flat iaxc_event that a C callback can read without
 * C++ types. toCEvent visits the ClientEvent variant, and overload resolution picks the translate
 * function for the alternative it holds. Every translate starts from a zeroed event, sets its type
 * and fills the matching member of ev; several reports with no structure of their own travel as
 * text through textEvent. deliverTo wraps the whole path in a sink that the client can call.
 */
#include "event_translation.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "codec.h"
#include "protocol/time.h"
#include "quality_estimate.h"

namespace iax::api {

namespace {

// Cuts a long string to N - 1 characters so the terminator always fits: with N = 4, "abcdef"
// arrives as "abc". The array is taken by reference so that N is deduced from the field and cannot
// disagree with it.
template <std::size_t N>
void copyField(char (&target)[N], const std::string &source)
{
    const std::size_t length = std::min(source.size(), N - 1);
    std::memcpy(target, source.data(), length);
    target[length] = '\0';
}

iaxc_event textEvent(int type, int callNo, const std::string &message)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_TEXT;
    event.ev.text.type = type;
    event.ev.text.callNo = callNo;
    copyField(event.ev.text.message, message);
    return event;
}

iaxc_netstat netstat(const wire::ReceiverReport &report)
{
    // Caps unsigned figures at the largest int, so 4000000000 becomes 2147483647 instead of a
    // negative number that could be mistaken for the -1 that marks absent remote figures.
    const auto value = [](std::uint32_t figure) {
        return static_cast<int>(std::min<std::uint32_t>(figure, std::numeric_limits<int>::max()));
    };
    // The values are matched to the fields of iaxc_netstat by position, so this order must follow
    // the declaration of that struct.
    return {value(report.jitterMs), value(report.lossPercent), value(report.lost),   value(report.received),
            value(report.delayMs),  value(report.dropped),     value(report.outOfOrder)};
}

iaxc_event translate(const protocol::RegistrationReply &reply)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_REGISTRATION;
    event.ev.reg = {reply.id, reply.reply, reply.msgcount};
    return event;
}

iaxc_event translate(const client::CallStateReport &report)
{
    const protocol::CallState &state = report.state;
    iaxc_event event{};
    event.type = IAXC_EVENT_STATE;
    event.ev.call.callNo = state.callId;
    // Selection comes from the client's report and encryption from the protocol state; both are
    // added as flag bits to the state the call already has.
    event.ev.call.state = state.state | (report.selected ? IAXC_CALL_STATE_SELECTED : 0) |
                          (state.encrypted ? IAXC_CALL_STATE_ENCRYPTED : 0);
    event.ev.call.format = state.format;
    copyField(event.ev.call.remote, state.remote);
    copyField(event.ev.call.remote_name, state.remoteName);
    copyField(event.ev.call.local, state.local);
    copyField(event.ev.call.local_context, state.localContext);
    event.ev.call.registration_id = state.registration;
    // Auto-answer is passed on only for a call tied to a registration: with registration -1 the
    // field is 0 even if autoAnswer is set.
    event.ev.call.auto_answer = state.autoAnswer && state.registration >= 0 ? 1 : 0;
    return event;
}

iaxc_event translate(const protocol::CallEnded &ended)
{
    // A rejected call with cause code 21 and cause "Busy" reads "rejected: cause 21 Busy"; with an
    // empty cause the text stops after the number, without a trailing space.
    return textEvent(IAXC_TEXT_TYPE_NOTICE, ended.callId,
                     std::string(ended.rejected ? "rejected" : "hung up") + ": cause " +
                         std::to_string(ended.causeCode) + (ended.cause.empty() ? "" : " " + ended.cause));
}

iaxc_event translate(const protocol::TransferRefused &refused)
{
    return textEvent(IAXC_TEXT_TYPE_STATUS, refused.callId, "transfer refused");
}

iaxc_event translate(const protocol::CallStatistics &statistics)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_NETSTAT;
    iaxc_ev_netstats &out = event.ev.netstats;
    out.callNo = statistics.callId;
    // A round trip not yet measured is given as -1, and a measured one is capped at 100000 ms
    // before it is narrowed to int.
    out.rtt = statistics.rttMs ? static_cast<int>(std::min<protocol::TimeMs>(*statistics.rttMs, 100000)) : -1;
    out.local = netstat(statistics.local);
    // Until the peer has sent a report, all seven remote figures are -1, which sets them apart
    // from a real report of zeros.
    out.remote = statistics.remote ? netstat(*statistics.remote) : iaxc_netstat{-1, -1, -1, -1, -1, -1, -1};
    out.format = statistics.format;
    out.bitrate = media::codecBitrate(statistics.format);
    out.encrypted = statistics.encrypted ? 1 : 0;
    out.recent_losspct = static_cast<float>(statistics.recentLossPercent);
    // The estimate takes the uncapped round trip, and 0 rather than -1 when there is none, so that
    // the marker for an unknown value never enters the calculation.
    out.estimate = static_cast<float>(media::estimateMos({statistics.format,
                                                          static_cast<double>(statistics.rttMs.value_or(0)),
                                                          static_cast<double>(statistics.local.delayMs),
                                                          statistics.recentLossPercent}));
    out.final = statistics.final ? 1 : 0;
    return event;
}

iaxc_event translate(const protocol::ConnectionLost &lost)
{
    return textEvent(IAXC_TEXT_TYPE_STATUS, lost.callId, "connection lost");
}

iaxc_event translate(const protocol::Dtmf &dtmf)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_DTMF;
    event.ev.text.callNo = dtmf.callId;
    // Only the first character is written; the zeroed event supplies the terminator, making the
    // digit a one-character string.
    event.ev.text.message[0] = dtmf.digit;
    return event;
}

iaxc_event translate(const protocol::Text &text)
{
    return textEvent(IAXC_TEXT_TYPE_IAX, text.callId, text.text);
}

iaxc_event translate(const client::StatusText &status)
{
    return textEvent(IAXC_TEXT_TYPE_STATUS, status.callId, status.text);
}

iaxc_event translate(const client::AudioLevels &levels)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_LEVELS;
    event.ev.levels = {levels.inputDb, levels.outputDb};
    return event;
}

iaxc_event translate(const client::DevicesAvailability &devices)
{
    return textEvent(IAXC_TEXT_TYPE_STATUS, devices.selectedCall,
                     devices.available ? "audio device available" : "audio device unavailable");
}

iaxc_event translate(const RecordingEnd &ended)
{
    iaxc_event event{};
    event.type = IAXC_EVENT_RECORDING;
    // Recording events reuse the text member of ev, so a receiver must look at event.type before
    // it interprets this type value.
    event.ev.text.type = ended.failed ? IAXC_RECORDING_FAILED : IAXC_RECORDING_ENDED;
    event.ev.text.callNo = ended.callNo;
    copyField(event.ev.text.message, ended.error);
    return event;
}

} // namespace

iaxc_event toCEvent(const client::ClientEvent &event)
{
    // A new alternative in ClientEvent needs its own translate overload above, or this visit does
    // not compile.
    return std::visit([](const auto &report) { return translate(report); }, event);
}

client::EventSink deliverTo(iaxc_event_callback_t callback)
{
    if (callback == nullptr)
        return {};
    // The callback pointer is captured by value, so changing the callback means installing a new
    // sink. The callback runs on whichever thread invokes the sink.
    return [callback](const client::ClientEvent &event) { callback(toCEvent(event)); };
}

} // namespace iax::api
