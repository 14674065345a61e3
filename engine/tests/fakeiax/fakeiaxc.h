#pragma once

#include <iaxc.h>

#include <QStringList>

#include <vector>

// A stand-in for the IAX client library: every iaxc_* function records its
// call as "name(arg,arg)" and answers with a value a test can set.
namespace FakeIax {

struct Results
{
    int initialize = 0;
    int startProcessingThread = 0;
    int selectedCall = 0;
    int call = 0;
    int nextRegistrationId = 0; // counts up with every iaxc_register
    int nextSoundId = 100;      // counts up with every iaxc_play_sound
    int playSound = 0;          // -1: iaxc_play_sound refuses
    int unregister = 0;
};

// Forgets the log, the callback and the sounds, and restores the defaults.
void reset();
Results &results();

QStringList log();
// Only the entries of one function, e.g. "iaxc_register".
QStringList log(const char *function);
void clearLog();

// The sounds handed to iaxc_play_sound, in order.
std::vector<const iaxc_sound *> playedSounds();

// Runs the installed event callback on a thread of its own, as the library's
// processing thread would, and waits for it. Returns the callback's result.
int fireFromLibraryThread(const iaxc_event &event);

iaxc_event levelsEvent(float input, float output);
iaxc_event textEvent(int type, const char *message);
iaxc_event stateEvent(int callNo, int state, const char *remote = "", const char *remoteName = "",
                      int registrationId = -1, bool autoAnswer = false);
iaxc_event registrationEvent(int id, int reply);
// A call's quality report with this estimate and inbound loss; the other side's figures not yet known.
iaxc_event netstatsEvent(int callNo, float estimate, int lossPercent, bool final = false);

} // namespace FakeIax
