/*
 * Turns the library's event and counter structures into JSON objects that the callers print one
 * per line. eventToJson picks the union member to read by the event's type and leaves state bits,
 * registration replies and network figures to the helpers above it. The "event" key tells a reader
 * which other keys to expect. Nothing here keeps state, so the functions depend on their arguments
 * alone.
 */
#include "event_json.h"

#include <cmath>

#include "common/codec_table.h"

namespace vesk::iaxcall {

namespace {

nlohmann::json stateFlags(int state)
{
    // Each value is a bit mask tested on its own, so a state of ACTIVE and SELECTED gives
    // ["active","selected"]. The order of this table is the order in the output, and a bit missing
    // from it is left out without notice.
    static const std::pair<int, const char *> names[] = {
        {IAXC_CALL_STATE_ACTIVE, "active"},     {IAXC_CALL_STATE_OUTGOING, "outgoing"},
        {IAXC_CALL_STATE_RINGING, "ringing"},   {IAXC_CALL_STATE_COMPLETE, "complete"},
        {IAXC_CALL_STATE_SELECTED, "selected"}, {IAXC_CALL_STATE_BUSY, "busy"},
        {IAXC_CALL_STATE_TRANSFER, "transfer"}, {IAXC_CALL_STATE_ENCRYPTED, "encrypted"},
    };
    auto flags = nlohmann::json::array();
    for (const auto &[bit, name] : names)
        if (state & bit)
            flags.push_back(name);
    return flags;
}

const char *replyName(int reply)
{
    switch (reply) {
    case IAXC_REGISTRATION_REPLY_ACK:
        return "ack";
    case IAXC_REGISTRATION_REPLY_REJ:
        return "rejected";
    case IAXC_REGISTRATION_REPLY_TIMEOUT:
        return "timeout";
    case IAXC_REGISTRATION_REPLY_RELEASED:
        return "released";
    // A reply this switch does not know still reaches the reader, since eventToJson prints the
    // number beside the name as "code".
    default:
        return "unknown";
    }
}

nlohmann::json directionToJson(const iaxc_netstat &n)
{
    // Used for both directions, so "inbound" and "outbound" carry the same keys and can be
    // compared one to one.
    return {{"received", n.packets},   {"lost", n.losscnt},     {"loss_percent", n.losspct},
            {"late", n.dropped},       {"out_of_order", n.ooo}, {"jitter_ms", n.jitter},
            {"jitter_buffer_ms", n.delay}};
}

nlohmann::json qualityToJson(const iaxc_ev_netstats &q)
{
    // Every figure of the peer's is -1 until its first report.
    const bool reported = q.remote.packets >= 0;
    // A figure not yet known becomes null rather than -1, so a reader cannot take it for a
    // measurement. Rounding happens after widening to double: a float 1.3 would otherwise print as
    // 1.2999999523, while 12.999999523 rounds to 13 and gives 1.3. The score keeps two places, so
    // 4.128 becomes 4.13.
    return {{"event", "quality"},
            {"call", q.callNo},
            {"final", q.final != 0},
            {"codec", std::string(iax::codecName(q.format))},
            {"encrypted", q.encrypted != 0},
            {"rtt_ms", q.rtt >= 0 ? nlohmann::json(q.rtt) : nlohmann::json(nullptr)},
            {"inbound", directionToJson(q.local)},
            {"outbound", reported ? directionToJson(q.remote) : nlohmann::json(nullptr)},
            {"recent_loss_percent", std::round(double{q.recent_losspct} * 10) / 10},
            {"estimated_mos", std::round(double{q.estimate} * 100) / 100}};
}

} // namespace

nlohmann::json eventToJson(const iaxc_event &e)
{
    using nlohmann::json;
    // Library strings are NUL-terminated, but bytes from the wire need not be UTF-8.
    auto text = [](const char *s) { return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace); };
    // Dumping with the replace handler turns invalid bytes into U+FFFD, and parsing that text back
    // gives a string value that is valid UTF-8. Without this round trip the caller's plain dump()
    // would throw on such bytes. The pointer must not be null, as std::string is built from it.
    auto safe = [&](const char *s) { return json::parse(text(s)); };
    switch (e.type) {
    case IAXC_EVENT_REGISTRATION:
        // A msgcount of 0x0203 (515) gives 3 new and 2 old messages; the packed number is printed
        // as well.
        return {{"event", "registration"}, {"id", e.ev.reg.id}, {"reply", replyName(e.ev.reg.reply)},
                {"code", e.ev.reg.reply}, {"msgcount", e.ev.reg.msgcount},
                // MSGCOUNT packs the old messages in its high byte, the new ones in its low byte.
                {"new_messages", e.ev.reg.msgcount & 0xFF}, {"old_messages", (e.ev.reg.msgcount >> 8) & 0xFF}};
    case IAXC_EVENT_STATE:
        // "encrypted" repeats one of the flags as a boolean, so a reader need not search the
        // array.
        return {{"event", "state"},
                {"call", e.ev.call.callNo},
                {"state", e.ev.call.state},
                {"flags", stateFlags(e.ev.call.state)},
                {"encrypted", (e.ev.call.state & IAXC_CALL_STATE_ENCRYPTED) != 0},
                {"format", e.ev.call.format},
                {"codec", std::string(iax::codecName(e.ev.call.format))},
                {"remote", safe(e.ev.call.remote)},
                {"remote_name", safe(e.ev.call.remote_name)},
                {"local", safe(e.ev.call.local)},
                {"registration", e.ev.call.registration_id},
                {"auto_answer", e.ev.call.auto_answer != 0}};
    case IAXC_EVENT_TEXT:
        return {{"event", "text"}, {"call", e.ev.text.callNo}, {"type", e.ev.text.type},
                {"message", safe(e.ev.text.message)}};
    case IAXC_EVENT_DTMF:
        // A digit travels in the text member of the union, with the digit as its message.
        return {{"event", "dtmf"}, {"call", e.ev.text.callNo}, {"digit", safe(e.ev.text.message)}};
    case IAXC_EVENT_NETSTAT:
        return qualityToJson(e.ev.netstats);
    case IAXC_EVENT_LEVELS:
        return {{"event", "levels"}, {"input", e.ev.levels.input}, {"output", e.ev.levels.output}};
    // An event type without a case still yields a line with its number, so none is lost from the
    // output.
    default:
        return {{"event", "other"}, {"type", e.type}};
    }
}

nlohmann::json statisticsToJson(const iaxc_statistics &stats)
{
    // nlohmann::json sorts object keys by name, so the printed order differs from the order here.
    return {{"event", "statistics"},
            {"received", stats.received},
            {"sent", stats.sent},
            {"malformed", stats.malformed},
            {"spoofed", stats.spoofed},
            {"out_of_window", stats.out_of_window},
            {"duplicates", stats.duplicates},
            {"unknown_dialog", stats.unknown_dialog},
            {"meta_dropped", stats.meta_dropped},
            {"retransmitted", stats.retransmitted},
            {"refused", stats.refused},
            {"setups_dropped", stats.setups_dropped},
            {"replies_suppressed", stats.replies_suppressed}};
}

} // namespace vesk::iaxcall
