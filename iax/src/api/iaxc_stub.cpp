// Placeholder until the real client lands: a library with no network and no
// devices, so that the rest of the program links and runs.
#include "iaxc.h"

extern "C" {
// Reports success so that a program's startup carries on, although no client exists and later
// calls and registrations return -1.
int iaxc_initialize(int, int) { return 0; }
void iaxc_shutdown(void) {}
void iaxc_set_event_callback(iaxc_event_callback_t) {}
int iaxc_start_processing_thread(void) { return 0; }
int iaxc_stop_processing_thread(void) { return 0; }
// Returns at once without sleeping, whatever the argument.
void iaxc_millisleep(long) {}
void iaxc_set_preferred_source_udp_port(int) {}
// No socket is ever opened, so there is no port to report.
int iaxc_get_bind_port(void) { return -1; }
void iaxc_set_callerid(const char *, const char *) {}
void iaxc_set_formats(int, int) {}
void iaxc_set_filters(int) {}
int iaxc_get_filters(void) { return 0; }
void iaxc_set_silence_threshold(float) {}
void iaxc_set_audio_output(int) {}
void iaxc_set_audio_files(const char *, const char *, const char *) {}
// Succeeds with an empty device list and index 0 for each role, so callers must check nDevs before
// using an index. Null pointers are skipped.
int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs, int *input, int *output, int *ring)
{
    if (devs) *devs = nullptr;
    if (nDevs) *nDevs = 0;
    if (input) *input = 0;
    if (output) *output = 0;
    if (ring) *ring = 0;
    return 0;
}
int iaxc_audio_devices_set(int, int, int) { return 0; }
// Fails like the other functions that would have to hand out an id or act on one, so callers never
// hold an id that means nothing.
int iaxc_register(const char *, const char *, const char *) { return -1; }
int iaxc_unregister(int) { return -1; }
int iaxc_call(const char *) { return -1; }
void iaxc_answer_call(int) {}
void iaxc_reject_call(void) {}
void iaxc_reject_call_number(int) {}
void iaxc_dump_call(void) {}
void iaxc_dump_call_number(int) {}
void iaxc_dump_all_calls(void) {}
int iaxc_select_call(int) { return -1; }
// No call can be placed, so there is never a selected one.
int iaxc_selected_call(void) { return -1; }
int iaxc_quelch(int, int) { return -1; }
int iaxc_unquelch(int) { return -1; }
void iaxc_blind_transfer_call(int, const char *) {}
void iaxc_send_dtmf(char) {}
void iaxc_send_text(const char *) {}
// Refuses every sound without looking at it, so no sound id is ever issued for iaxc_stop_sound.
int iaxc_play_sound(iaxc_sound *, int) { return -1; }
int iaxc_stop_sound(int) { return -1; }
}
