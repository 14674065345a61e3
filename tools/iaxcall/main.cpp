// iaxcall: a command-line IAX2 phone on the VeskPhone library.
//
// Prints every library event as one JSON line on standard output.
// --play and --record drive the call from files: the microphone reads the WAV
// from the moment the call is answered (silence after its end) and the
// speaker is recorded from then on, so both files share one time line.
// Otherwise the call talks through the machine's audio devices, by the
// desktop's sound server when one answers and PortAudio otherwise (silence
// when there are none; --audio or VESK_AUDIO_DRIVER choose the driver), or
// through none with --audio null.
// SIGTERM, SIGINT and SIGHUP hang the call up and release the registration,
// then iaxcall exits 0. The exit codes are in exit_code.h.
#include <cstdlib>
#include <iostream>

#include "audio_devices.h"
#include "event_json.h"
#include "event_queue.h"
#include "exit_code.h"
#include "iaxc.h"
#include "options.h"
#include "session.h"

using namespace vesk::iaxcall;

namespace {

// Everything the library must know before its processing thread starts.
void configureLibrary(const Options &o)
{
    iaxc_set_callerid(o.user.c_str(), o.user.c_str());
    if (o.formats)
        iaxc_set_format_preference(o.formats->data(), static_cast<int>(o.formats->size()));
    iaxc_set_accept_from(o.acceptFrom == "anyone" ? IAXC_ACCEPT_FROM_ANYONE : IAXC_ACCEPT_FROM_SERVERS);
    if (o.silenceTimeout)
        iaxc_set_silence_timeout(*o.silenceTimeout);
    iaxc_set_netstat_interval(o.statsInterval);
    iaxc_set_encryption(o.encryption == "off"        ? IAXC_ENCRYPTION_OFF
                        : o.encryption == "required" ? IAXC_ENCRYPTION_REQUIRED
                                                     : IAXC_ENCRYPTION_OFFERED);
}

} // namespace

int main(int argc, char **argv)
{
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.exitNow)
        return *commandLine.exitNow;
    const Options &o = commandLine.options;

    iaxc_set_preferred_source_udp_port(!o.port ? 0 : *o.port == 0 ? -1 : *o.port);
    iaxc_set_event_callback(queueEvent);
    const bool files = !o.play.empty() || !o.record.empty() || o.audio == "file";
    if (files)
        iaxc_set_audio_files(o.play.empty() ? nullptr : o.play.c_str(), o.record.empty() ? nullptr : o.record.c_str(),
                             nullptr);
    const int audioType = files ? AUDIO_INTERNAL_FILE : o.audio == "null" ? AUDIO_INTERNAL_NULL : AUDIO_INTERNAL;
    if (o.audio == "pulse" || o.audio == "portaudio")
        setenv("VESK_AUDIO_DRIVER", o.audio.c_str(), 1);
    iaxc_set_audio_application("iaxcall", nullptr, nullptr, nullptr);
    watchEndSignals();
    if (iaxc_initialize(audioType, 1) != 0) {
        std::cerr << "iaxcall: cannot initialise the IAX library\n";
        return CannotStart;
    }
    if (o.listDevices) {
        listDevices();
        iaxc_shutdown();
        return Ok;
    }
    if (!chooseDevices(o)) {
        iaxc_shutdown();
        return Usage;
    }
    configureLibrary(o);
    if (iaxc_start_processing_thread() != 0) {
        std::cerr << "iaxcall: cannot start the IAX library\n";
        iaxc_shutdown();
        return CannotStart;
    }
    std::cout << nlohmann::json{{"event", "started"}, {"port", iaxc_get_bind_port()}}.dump() << std::endl;

    Session session(o);
    const int result = session.run();
    iaxc_dump_all_calls();
    if (session.registered())
        iaxc_unregister(session.registrationId());
    iaxc_millisleep(300);
    printLastQuality();
    iaxc_statistics stats{};
    if (iaxc_get_statistics(&stats) == 0)
        std::cout << statisticsToJson(stats).dump() << std::endl;
    iaxc_stop_processing_thread();
    iaxc_shutdown();
    std::cout << nlohmann::json{{"event", "exit"}, {"code", result}}.dump() << std::endl;
    if (result == NoServer || result == UnknownServer)
        std::cerr << "iaxcall: " << session.reason() << "\n";
    else if (result != Ok)
        std::cerr << "iaxcall: " << outcomeText(result) << "\n";
    return result;
}
