/*
 * VeskPhone IAX2 client library: the C interface.
 *
 * One process-wide client. Every function may be called from any thread.
 * Events reach the application through one callback that runs on the
 * library's processing thread; it receives a copy of the event by value,
 * so nothing it is given points into library memory after it returns.
 */
#ifndef VESK_IAXC_H
#define VESK_IAXC_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Audio driver selection for iaxc_initialize ------------------------ */
#define AUDIO_INTERNAL      0   /* the platform audio devices (PortAudio) */
#define AUDIO_INTERNAL_NULL 100 /* no device: capture silence, discard playback */
#define AUDIO_INTERNAL_FILE 101 /* WAV files, see iaxc_set_audio_files() */

/* ---- Events ------------------------------------------------------------- */
#define IAXC_EVENT_TEXT         1
#define IAXC_EVENT_LEVELS       2
#define IAXC_EVENT_STATE        3
#define IAXC_EVENT_NETSTAT      4
#define IAXC_EVENT_URL          5
#define IAXC_EVENT_VIDEO        6
#define IAXC_EVENT_REGISTRATION 7

#define IAXC_EVENT_BUFSIZ 256

/* Call state bits */
#define IAXC_CALL_STATE_FREE     0
#define IAXC_CALL_STATE_ACTIVE   (1 << 1)
#define IAXC_CALL_STATE_OUTGOING (1 << 2)
#define IAXC_CALL_STATE_RINGING  (1 << 3)
#define IAXC_CALL_STATE_COMPLETE (1 << 4)
#define IAXC_CALL_STATE_SELECTED (1 << 5)
#define IAXC_CALL_STATE_BUSY     (1 << 6)
#define IAXC_CALL_STATE_TRANSFER (1 << 7)

/* Text event types */
#define IAXC_TEXT_TYPE_STATUS 1
#define IAXC_TEXT_TYPE_NOTICE 2
#define IAXC_TEXT_TYPE_ERROR  3
#define IAXC_TEXT_TYPE_FATALERROR 4
#define IAXC_TEXT_TYPE_IAX    5

/* Registration replies */
#define IAXC_REGISTRATION_REPLY_ACK     18
#define IAXC_REGISTRATION_REPLY_REJ     30
#define IAXC_REGISTRATION_REPLY_TIMEOUT 6
/* After iaxc_unregister: the registration is over (the server acknowledged
 * the release, could not be reached, or had never accepted it). */
#define IAXC_REGISTRATION_REPLY_RELEASED 17

/* Audio formats (the IAX2 format bits) */
#define IAXC_FORMAT_G723_1 (1 << 0)
#define IAXC_FORMAT_GSM    (1 << 1)
#define IAXC_FORMAT_ULAW   (1 << 2)
#define IAXC_FORMAT_ALAW   (1 << 3)
#define IAXC_FORMAT_G726   (1 << 4)
#define IAXC_FORMAT_ADPCM  (1 << 5)
#define IAXC_FORMAT_SLINEAR (1 << 6)
#define IAXC_FORMAT_LPC10  (1 << 7)
#define IAXC_FORMAT_G729A  (1 << 8)
#define IAXC_FORMAT_SPEEX  (1 << 9)
#define IAXC_FORMAT_ILBC   (1 << 10)
/* Wideband (16 kHz) formats. Speex wideband and Opus lie above bit 31: only
 * an iaxc_format holds them. */
#define IAXC_FORMAT_G722    (1 << 12)
#define IAXC_FORMAT_SPEEX16 (1ULL << 33)
#define IAXC_FORMAT_OPUS    (1ULL << 34)
typedef unsigned long long iaxc_format;

/* Audio filters */
#define IAXC_FILTER_DENOISE 0x01
#define IAXC_FILTER_AGC     0x02
#define IAXC_FILTER_ECHO    0x04
#define IAXC_FILTER_AAGC    0x08
#define IAXC_FILTER_CN      0x10

/* Audio device capabilities */
#define IAXC_AD_INPUT  0x01
#define IAXC_AD_OUTPUT 0x02
#define IAXC_AD_RING   0x04
#define IAXC_AD_INPUT_DEFAULT  0x08
#define IAXC_AD_OUTPUT_DEFAULT 0x10
#define IAXC_AD_RING_DEFAULT   0x20

struct iaxc_ev_levels {
    float input;  /* dB: 0 at full scale, negative below, -99 for silence */
    float output;
};

struct iaxc_ev_text {
    int type;
    int callNo; /* -1 when the text belongs to no call */
    char message[IAXC_EVENT_BUFSIZ];
};

struct iaxc_ev_call_state {
    int callNo;
    int state;
    iaxc_format format; /* the codec the call uses, one IAXC_FORMAT_* bit; 0 before it is agreed */
    char remote[IAXC_EVENT_BUFSIZ];
    char remote_name[IAXC_EVENT_BUFSIZ];
    char local[IAXC_EVENT_BUFSIZ];
    char local_context[IAXC_EVENT_BUFSIZ];
    /* An incoming call from a server the phone is registered with: the id
     * iaxc_register gave that registration (when several share the server,
     * the one whose user is the called number, else the lowest id).
     * -1 for any other call and for outgoing calls. */
    int registration_id;
    /* 1: the server asks for the call to be answered without ringing (an
     * intercom or paging call; Asterisk's Dial option `a`). Only a call from a
     * server the phone is registered with carries it: anyone else's request is
     * dropped, so a stranger cannot open the microphone. */
    int auto_answer;
};

struct iaxc_ev_registration {
    int id;
    int reply;
    int msgcount;
};

/* How one side of a call hears the other (see IAXC_EVENT_NETSTAT). */
struct iaxc_netstat {
    int jitter;  /* interarrival jitter in ms (RFC 3550, on the IAX2 timestamps) */
    int losspct; /* frames lost of those expected since the call began, percent */
    int losscnt; /* frames lost (missing from the sender's timeline) */
    int packets; /* frames received */
    int delay;   /* jitter-buffer delay in ms */
    int dropped; /* frames that came too late to play, or found no room */
    int ooo;     /* frames that came out of order */
};

struct iaxc_ev_netstats {
    int callNo;
    int rtt;                    /* round trip in ms (our PING/PONG, LAGRQ/LAGRP); -1 before the first answer */
    struct iaxc_netstat local;  /* how we hear the other side */
    struct iaxc_netstat remote; /* how it hears us, from the receiver report of its last PONG; all -1 before one */
    iaxc_format format;         /* the call's codec */
    int bitrate;                /* bits per second of the voice we send in it */
    int encrypted;              /* non-zero: the call is encrypted */
    float recent_losspct;       /* frames lost of those expected since the call's previous NETSTAT (the final
                                   one: since the call began), percent */
    float estimate;             /* estimated mean opinion score, 1 (bad) to 4.5 (best): see iaxc_set_netstat_interval */
    int final;                  /* non-zero: the call has ended; its last NETSTAT */
};

typedef struct iaxc_event_struct {
    int type;
    union {
        struct iaxc_ev_levels levels;
        struct iaxc_ev_text text;
        struct iaxc_ev_call_state call;
        struct iaxc_ev_registration reg;
        struct iaxc_ev_netstats netstats;
    } ev;
} iaxc_event;

typedef int (*iaxc_event_callback_t)(iaxc_event e);

/* A sound to play. The caller owns the record and its samples.
 * The library reads `data` until the sound has played `repeat` times
 * (repeat < 0: until stopped), until iaxc_stop_sound(id) returns, or until
 * iaxc_shutdown() returns, whichever comes first; it never touches the record
 * or its samples after that. `id` is written by iaxc_play_sound. */
typedef struct iaxc_sound_struct {
    short *data;     /* 16-bit signed samples at 8000 per second */
    long len;        /* number of samples */
    int malloced;    /* non-zero: the library frees `data` with free() when done */
    int channel;     /* informational; the ring flag of iaxc_play_sound decides */
    int repeat;      /* times to play; negative: until stopped */
    long pos;        /* library use */
    int id;          /* set by iaxc_play_sound */
    struct iaxc_sound_struct *next; /* library use */
} iaxc_sound;

typedef struct iaxc_audio_device_struct {
    const char *name;  /* valid until the next iaxc_audio_devices_get or iaxc_shutdown */
    long capabilities; /* IAXC_AD_* bits */
    int devID;
} iaxc_audio_device;

/* ---- Lifecycle ---------------------------------------------------------- */
/* Returns 0 on success, -1 on failure. */
int iaxc_initialize(int audType, int nCalls);
void iaxc_shutdown(void);
void iaxc_set_event_callback(iaxc_event_callback_t func);
int iaxc_start_processing_thread(void);
int iaxc_stop_processing_thread(void);
void iaxc_millisleep(long ms);

/* Local UDP port; call before iaxc_initialize. 0 means 4569, a positive value
 * that port, a negative value any free port; when the wanted port is taken,
 * any free port is used. */
void iaxc_set_preferred_source_udp_port(int port);
/* The UDP port actually bound, or -1 before initialisation. */
int iaxc_get_bind_port(void);

/* ---- Configuration ------------------------------------------------------ */
void iaxc_set_callerid(const char *name, const char *number);
void iaxc_set_formats(int preferred, int allowed);
/* The codecs calls may use, most wanted first (one IAXC_FORMAT_* bit each);
 * replaces iaxc_set_formats. A call we place offers them in this order. A
 * call we receive takes the caller's desired format when it is among them,
 * else the first of the caller's CODEC_PREFS that is, else the first of them
 * that the caller offers: a PBX can carry what it asked for. Formats this
 * build cannot encode are left out; nothing left: every format it has. */
void iaxc_set_format_preference(const iaxc_format *formats, int count);
void iaxc_set_filters(int filters);
int iaxc_get_filters(void);
void iaxc_set_silence_threshold(float thr);
/* 0: output plays; non-zero: output muted. */
void iaxc_set_audio_output(int mode);

/* For AUDIO_INTERNAL_FILE: WAV files (mono 16-bit; other rates are resampled).
 * Any of them may be NULL. Call before iaxc_initialize. The microphone file
 * starts playing, and the speaker file recording, when the first call is
 * answered; the ring file records from the start. */
void iaxc_set_audio_files(const char *microphone_wav, const char *speaker_wav,
                          const char *ring_wav);

/* How the phone shows in the desktop's sound mixer (PulseAudio, PipeWire):
 * application name, application id (the desktop file's id) and icon name,
 * and the role of the ringing stream: "phone" (pauses music like a call
 * does) or "event" (follows the system-sounds volume). NULL keeps the
 * default ("VeskPhone", none, none, "phone"). Call before iaxc_initialize. */
void iaxc_set_audio_application(const char *name, const char *app_id, const char *icon_name,
                                const char *ring_role);
/* The ringing stream's role while the library runs: "phone" or "event"
 * (anything else is ignored). A ring already sounding keeps its role; the
 * next one takes the new one. */
void iaxc_set_ring_role(const char *role);

/* ---- Audio devices ------------------------------------------------------ */
/* Each call after the first re-scans the system (the first is served by the
 * scan made at start-up), so devices plugged in since show up. During
 * a call the open devices are closed and reopened around the scan (a short gap
 * in the audio; the call goes on), found again by name. */
int iaxc_audio_devices_get(iaxc_audio_device **devs, int *nDevs,
                           int *input, int *output, int *ring);
int iaxc_audio_devices_set(int input, int output, int ring);
/* The device numbers above are positions among the devices with the role's
 * capability (IAXC_AD_INPUT, _OUTPUT or _RING), not indices in `devs`.
 * The position of devs[index], or -1 when it lacks the capability or is out
 * of range; and the index of the device at `position`, or -1. */
int iaxc_audio_device_position(const iaxc_audio_device *devs, int nDevs, int index, long capability);
int iaxc_audio_device_index(const iaxc_audio_device *devs, int nDevs, int position, long capability);
/* Changes whenever the sound server reports a device plugged in or out, or a
 * new desktop default, without scanning anything: a settings dialog polls it
 * cheaply and lists the devices again when it moves. Stays put with drivers
 * that learn of changes only by scanning (PortAudio). */
unsigned iaxc_audio_devices_generation(void);

/* ---- Registration ------------------------------------------------------- */
/* Returns the registration id (>= 0) or -1. Never blocks on the network. */
int iaxc_register(const char *user, const char *pass, const char *host);
int iaxc_unregister(int id);

/* ---- Calls -------------------------------------------------------------- */
/* dial string: [user[:password]@]host[:port][/number], or a bare number.
 * Returns the call number or -1. The new call becomes the selected call. */
int iaxc_call(const char *num);
void iaxc_answer_call(int callNo);
void iaxc_reject_call(void);
void iaxc_reject_call_number(int callNo);
void iaxc_dump_call(void);
void iaxc_dump_call_number(int callNo);
void iaxc_dump_all_calls(void);
int iaxc_select_call(int callNo);
int iaxc_selected_call(void);
int iaxc_quelch(int callNo, int MOH);
int iaxc_unquelch(int callNo);
void iaxc_blind_transfer_call(int callNo, const char *number);
void iaxc_send_dtmf(char digit);
void iaxc_send_text(const char *text);

/* ---- Sounds ------------------------------------------------------------- */
/* ring non-zero: the ring device; zero: the speaker. Returns the id or -1. */
int iaxc_play_sound(iaxc_sound *sound, int ring);
int iaxc_stop_sound(int id);

/* ---- Additions of this library ------------------------------------------ */
/* Text events this library sends: IAXC_TEXT_TYPE_IAX for a TEXT frame received
 * on a call; IAXC_TEXT_TYPE_NOTICE when the other side ends or refuses a call,
 * with the message "rejected: cause N[ TEXT]" or "hung up: cause N[ TEXT]"
 * (N the Q.931 cause code, 0 when none was given); IAXC_TEXT_TYPE_STATUS
 * "connection lost" after the state event that frees a call whose peer fell
 * silent (see iaxc_set_silence_timeout). A registration or call whose server
 * cannot be looked up, or would be this library's own socket (nothing else
 * listens on that address and port), is never sent: a registration reply
 * IAXC_REGISTRATION_REPLY_TIMEOUT or the state event that frees the call comes
 * first, then IAXC_TEXT_TYPE_STATUS "cannot find the server[ HOST]" or
 * "no server at ADDRESS:PORT" (callNo -1 for a registration). */

/* Who may call in. IAXC_ACCEPT_FROM_SERVERS (the default): only a server an
 * account is registered with, from the address and port it registered with.
 * IAXC_ACCEPT_FROM_ANYONE: also direct calls from any other source, once it
 * has answered a call-token challenge (so it proves its address). */
#define IAXC_ACCEPT_FROM_SERVERS 0
#define IAXC_ACCEPT_FROM_ANYONE 1
void iaxc_set_accept_from(int who);

/* An established call whose peer sends nothing for this many seconds ends
 * (default 60; the call pings its peer often enough to keep a live one). */
void iaxc_set_silence_timeout(int seconds);

/* Call quality. Every `seconds` while a call carries voice, and once more
 * when it ends (final set), an IAXC_EVENT_NETSTAT event gives its network
 * figures both ways (ev.netstats). A call PINGs its peer every 5 s and
 * answers the peer's PINGs with our figures in the PONG's receiver-report
 * elements, which is how each side learns how it is heard. `estimate` is
 * the simplified E-model of ITU-T G.107 (G.107.1 for wideband codecs) on the
 * one-way delay (rtt / 2 + jitter-buffer delay + one 20 ms frame), the
 * codec and recent_losspct: an estimate, never a measurement.
 * 0 (the default) sends no NETSTAT events. */
void iaxc_set_netstat_interval(int seconds);

/* A DTMF digit received on a call: ev.text.callNo is the call, ev.text.type
 * is 0 and ev.text.message holds the digit as a one-character string. */
#define IAXC_EVENT_DTMF 8

/* Counters of the network path since iaxc_initialize. */
typedef struct iaxc_statistics_struct {
    unsigned long received;       /* datagrams read from the socket */
    unsigned long sent;           /* datagrams written */
    unsigned long malformed;      /* dropped: could not be parsed */
    unsigned long spoofed;        /* dropped: wrong source address for the dialog */
    unsigned long out_of_window;  /* dropped: ahead of sequence (answered with VNAK) */
    unsigned long duplicates;     /* dropped: already received (acknowledged again) */
    unsigned long unknown_dialog; /* dropped: no such dialog */
    unsigned long meta_dropped;   /* meta video and trunk frames ignored */
    unsigned long retransmitted;  /* our full frames sent again */
    unsigned long test_dropped;   /* lost on purpose by iaxc_set_test_drop_every */
    unsigned long refused;        /* dropped: calls and requests refused or challenged without state */
    unsigned long setups_dropped; /* incoming set-ups over the limits or never finished */
    unsigned long replies_suppressed; /* stateless replies withheld by their rate limit */
    unsigned long undecryptable;  /* dropped: on an encrypted call, did not decrypt to a sound frame */
} iaxc_statistics;

/* Returns 0 and fills `stats`, or -1 before initialisation. */
int iaxc_get_statistics(iaxc_statistics *stats);

/* Encrypted calls (AES-128 negotiated with MD5 authentication). With
 * IAXC_ENCRYPTION_OFFERED (the default) a call is encrypted when the other
 * side agrees and clear otherwise; with IAXC_ENCRYPTION_REQUIRED a call the
 * other side will not encrypt ends before any voice flows, with the notice
 * "rejected: cause 50 the server does not offer encryption". Applies to calls
 * placed and received after it is set. A call's state carries
 * IAXC_CALL_STATE_ENCRYPTED while it is encrypted. */
#define IAXC_ENCRYPTION_OFF      0
#define IAXC_ENCRYPTION_OFFERED  1
#define IAXC_ENCRYPTION_REQUIRED 2
#define IAXC_CALL_STATE_ENCRYPTED (1 << 8)
void iaxc_set_encryption(int mode);
/* Incoming calls that come in on registration `id` (see registration_id in
 * iaxc_ev_call_state) follow `mode` instead of iaxc_set_encryption's, so each
 * account keeps its own. Returns 0, or -1 for an id iaxc_register never gave. */
int iaxc_set_registration_encryption(int id, int mode);

/* Call control of a desk phone.
 *
 * iaxc_set_microphone_muted: non-zero mutes the microphone for every call
 * until it is called with 0. The calls keep receiving voice frames, of digital
 * silence (or, with IAXC_FILTER_CN, the silence suppression's comfort noise
 * frames), so the peer's jitter buffer, recordings and NAT bindings see an
 * unbroken stream; the LEVELS events report the input as silence.
 *
 * iaxc_reject_call_busy: refuses a call that rings here with REJECT cause 17
 * "Busy" (the caller hears busy); an answered call is hung up.
 *
 * iaxc_conference: joins two answered calls. Each hears the microphone and the
 * other call, the speaker plays both, and neither hears itself. It ends when
 * either call ends, or with iaxc_conference(-1, -1). Returns 0, or -1 for
 * numbers that are no call slots. Hold (quelch) still applies per call.
 *
 * iaxc_blind_transfer_call sets IAXC_CALL_STATE_TRANSFER on the call. The
 * server carries a transfer out by ending our call; when it refuses (TXREJ),
 * or the call is still ours 5 s later (Asterisk refuses only in its log), the
 * state bit clears and a IAXC_TEXT_TYPE_STATUS event "transfer refused" with
 * the call's number follows; the call goes on. */
void iaxc_set_microphone_muted(int muted);
void iaxc_reject_call_busy(int callNo);
int iaxc_conference(int callA, int callB);

/* Call recording. iaxc_start_recording writes the call, from now until it
 * ends or iaxc_stop_recording, to a new file at `path`: a 16-bit stereo WAV
 * at the call's rate (8000 or 16000 samples per second). The left channel is
 * what this side sends (the microphone after the filters; silence while the
 * call is not the selected one or is on hold), the right channel what the
 * other side says. The disk is written from a thread of its own, so a slow
 * or full disk never holds up a call. Returns 0, or -1 when there is no such
 * call or the file cannot be created.
 *
 * Whenever a recording ends (its call ended, iaxc_stop_recording, or it
 * failed) an IAXC_EVENT_RECORDING event follows: ev.text.callNo is the call,
 * ev.text.type IAXC_RECORDING_ENDED, or IAXC_RECORDING_FAILED with the reason
 * in ev.text.message (the file could not be created, or a write failed: the
 * file keeps what was written before). The call goes on either way. */
#define IAXC_EVENT_RECORDING 9
#define IAXC_RECORDING_ENDED  0
#define IAXC_RECORDING_FAILED 1
int iaxc_start_recording(int callNo, const char *path);
int iaxc_stop_recording(int callNo);

/* Test hook: lose every n-th datagram in each direction (0 turns it off). */
void iaxc_set_test_drop_every(int n);

#ifdef __cplusplus
}
#endif

#endif
