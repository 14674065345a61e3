// The media engine's calls: their codecs and jitter buffers, which one is
// selected, the conference of two and the recordings, all under
// callsMutex_ (the recordings' ends also under endsMutex_).
#include "media_engine.h"

#include <algorithm>
#include <array>

namespace iax::media {

void MediaEngine::openCall(int callNo, std::uint64_t format)
{
    // Built before the lock is taken, so setting up the call's media does not hold up the media
    // thread. A call already stored under this number is replaced.
    auto call = std::make_unique<CallMedia>(format);
    {
        std::lock_guard lock(callsMutex_);
        calls_[callNo] = std::move(call);
    }
    streams_->activity.signal(); // the devices open for it
}

void MediaEngine::setCallFormat(int callNo, std::uint64_t format)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->setFormat(format);
    }
    streams_->activity.signal(); // the devices may change rate with it
}

void MediaEngine::closeCall(int callNo)
{
    {
        // Declared before the lock guard, so it is destroyed after the guard: the call's media is
        // torn down with callsMutex_ already released.
        std::unique_ptr<CallMedia> closing;
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end()) {
            closing = std::move(it->second);
            calls_.erase(it);
        }
        // One member leaving ends the conference for both. `selected_` keeps its number; lookups
        // in calls_ then simply find nothing.
        if (inConferenceLocked(callNo))
            conference_ = {-1, -1};
    }
    // Outside the block above because endRecording() takes callsMutex_ itself, and the mutex is
    // not recursive.
    endRecording(callNo);
}

bool MediaEngine::startRecording(int callNo, const std::string &path)
{
    int rate = 0;
    {
        std::lock_guard lock(callsMutex_);
        const auto it = calls_.find(callNo);
        if (it == calls_.end()) {
            // Takes endsMutex_ while callsMutex_ is held, so code holding endsMutex_ must not go
            // on to take callsMutex_.
            reportRecordingEnd({callNo, true, "no such call"});
            return false;
        }
        // A second start for the same call counts as success: the running recording goes on and
        // the new path is ignored.
        if (recorders_.contains(callNo))
            return true;
        rate = it->second->sampleRate();
    }
    // Created here, not on the media thread: opening a file may wait on the disk.
    auto recorder = std::make_unique<CallRecorder>(path, rate, [this] {
        // Only raises a flag: ending the recording here would destroy the recorder from within its
        // own callback. takeRecordingEnd() looks for the failed one later.
        recordingFailed_ = true;
        if (wakeUp_)
            wakeUp_();
    });
    if (!recorder->isOpen()) {
        reportRecordingEnd({callNo, true, recorder->error()});
        return false;
    }
    std::unique_ptr<CallRecorder> late;
    {
        std::lock_guard lock(callsMutex_);
        // Checked again because the lock was released while the file was opened: the call may have
        // closed, or another recording of it may have begun.
        if (calls_.contains(callNo) && !recorders_.contains(callNo)) {
            recorders_[callNo] = std::move(recorder);
            return true;
        }
        late = std::move(recorder);
    }
    reportRecordingEnd({callNo, true, "the call has ended"});
    return false;
}

void MediaEngine::stopRecording(int callNo)
{
    endRecording(callNo);
}

void MediaEngine::endRecording(int callNo)
{
    // Whoever takes the recorder out of the map ends it; a second caller finds no entry and
    // returns, so a recording's end is reported once.
    std::unique_ptr<CallRecorder> ending;
    {
        std::lock_guard lock(callsMutex_);
        const auto it = recorders_.find(callNo);
        if (it == recorders_.end())
            return;
        ending = std::move(it->second);
        recorders_.erase(it);
    }
    // The failure and its text are read while the recorder still exists; reset() below destroys
    // it.
    const bool failed = ending->failed();
    std::string error = failed ? ending->error() : std::string();
    ending.reset(); // the rest of the file is written outside the lock
    reportRecordingEnd({callNo, failed, std::move(error)});
}

void MediaEngine::reportRecordingEnd(RecordingEnd end)
{
    {
        std::lock_guard lock(endsMutex_);
        recordingEnds_.push_back(std::move(end));
    }
    // Called after endsMutex_ is released, so a client woken by it can fetch the end without
    // waiting on this thread.
    if (wakeUp_)
        wakeUp_();
}

bool MediaEngine::takeRecordingEnd(RecordingEnd &out)
{
    // The flag is cleared before the scan, so a failure during the scan raises it again for the
    // next call. Numbers are gathered first because endRecording() locks callsMutex_ and erases
    // from the map being walked.
    if (recordingFailed_.exchange(false)) {
        std::vector<int> failing;
        {
            std::lock_guard lock(callsMutex_);
            for (const auto &[callNo, recorder] : recorders_)
                if (recorder->failed())
                    failing.push_back(callNo);
        }
        for (const int callNo : failing)
            endRecording(callNo);
    }
    // Hands out one end per call, oldest first; the caller repeats until it gets false.
    std::lock_guard lock(endsMutex_);
    if (recordingEnds_.empty())
        return false;
    out = std::move(recordingEnds_.front());
    recordingEnds_.erase(recordingEnds_.begin());
    return true;
}

void MediaEngine::selectCall(int callNo)
{
    std::string peer;
    {
        std::lock_guard lock(callsMutex_);
        // Stored even when no such call is open; the media thread then finds no selected call and
        // keeps the current rate.
        selected_ = callNo;
        if (auto it = peers_.find(callNo); it != peers_.end())
            peer = it->second;
    }
    driver_->setCallPeer(peer);
    streams_->activity.signal(); // the devices may change rate with it
}

void MediaEngine::callAnswered(int callNo)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->answered = true;
    }
    streams_->activity.signal(); // the microphone opens for it
    // Without driverMutex_: a device re-scan holds it for a second, and this
    // runs on the processing thread. The driver object lives as long as we do.
    driver_->conversationStarted();
}

void MediaEngine::setConference(int callA, int callB)
{
    std::lock_guard lock(callsMutex_);
    // Calls 3 and 5 give {3, 5}; 3 with 3, or -1 with 5, gives {-1, -1} and so ends a conference.
    // Both entries are set or neither is, which is why testing the first one is enough elsewhere.
    // Clearing the voices keeps earlier members' speech out of the new mix.
    conference_ = callA >= 0 && callB >= 0 && callA != callB ? std::array{callA, callB} : std::array{-1, -1};
    conferenceVoices_.clear();
}

bool MediaEngine::inConferenceLocked(int callNo) const
{
    // Without the first test, -1 would match the empty entries and count as a member.
    return callNo >= 0 && (conference_[0] == callNo || conference_[1] == callNo);
}

void MediaEngine::setCallQuelched(int callNo, bool quelched)
{
    {
        std::lock_guard lock(callsMutex_);
        if (auto it = calls_.find(callNo); it != calls_.end())
            it->second->quelched = quelched;
    }
    streams_->activity.signal(); // the microphone closes or opens with it
}

void MediaEngine::setCallPeer(int callNo, const std::string &peer)
{
    bool selected = false;
    {
        std::lock_guard lock(callsMutex_);
        // Peers are kept apart from calls_, so one may be named before its call opens; an empty
        // name removes the entry.
        if (peer.empty())
            peers_.erase(callNo);
        else
            peers_[callNo] = peer;
        selected = callNo == selected_;
    }
    if (selected)
        driver_->setCallPeer(peer); // as callAnswered: without driverMutex_
}

void MediaEngine::receiveVoice(int callNo, std::uint64_t format, std::uint32_t timestampMs,
                               std::span<const std::uint8_t> payload)
{
    // The lock keeps the media thread's playout off this call meanwhile. Voice for a number not in
    // the table, such as a late packet after closeCall(), is dropped.
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->receiveVoice(format, timestampMs, payload);
}

void MediaEngine::receiveComfortNoise(int callNo, std::uint8_t noiseLevel)
{
    std::lock_guard lock(callsMutex_);
    if (auto it = calls_.find(callNo); it != calls_.end())
        it->second->receiveComfortNoise(noiseLevel);
}

PlayoutFigures MediaEngine::playoutFigures(int callNo)
{
    std::lock_guard lock(callsMutex_);
    const auto it = calls_.find(callNo);
    return it == calls_.end() ? PlayoutFigures{} : it->second->playoutFigures();
}

bool MediaEngine::takeOutgoing(int callNo, OutgoingMedia &out)
{
    std::lock_guard lock(callsMutex_);
    auto it = calls_.find(callNo);
    // False means either an unknown call or nothing waiting to be sent.
    return it != calls_.end() && it->second->takeOutgoing(out);
}

bool MediaEngine::selectedCallListens()
{
    std::lock_guard lock(callsMutex_);
    // A conference listens even when neither member is the selected call.
    return calls_.contains(selected_) || conference_[0] >= 0;
}

bool MediaEngine::sendToSelectedCall(Frame frame, ConstFrame speaker)
{
    // The filters run only for a call: nobody hears their work otherwise.
    const int filters = filters_;
    // `filters` is read once, so a setFilters() during this frame cannot make the comfort noise
    // test below disagree with the configuration used. The processing runs before callsMutex_ is
    // taken, so it does not block the client thread.
    capture_->configure(filters, threshold_);
    const CapturePipeline::Decision decision = capture_->process(frame, speaker);
    std::lock_guard lock(callsMutex_);
    if (conference_[0] >= 0) {
        // Silence is still sent, as it carries the other member's voice. The caller records this
        // same buffer afterwards, so recordings get the zeros too.
        if (!decision.voice)
            std::fill(frame.begin(), frame.end(), std::int16_t{0});
        return sendToConference(frame);
    }
    auto it = calls_.find(selected_);
    if (it == calls_.end())
        return false;
    if (decision.voice)
        return it->second->sendVoice(frame);
    // Comfort noise goes out only on the frame where silence starts; the silent frames after it
    // queue nothing.
    if (decision.silenceStarted && (filters & IAXC_FILTER_CN) != 0)
        return it->second->sendComfortNoise(decision.noiseLevel);
    return false;
}

void MediaEngine::recordMicrophoneLocked(ConstFrame sent, bool listened)
{
    std::array<std::int16_t, kMaxFrameSamples> silence{};
    for (auto &[callNo, recorder] : recorders_) {
        const auto call = calls_.find(callNo);
        // With 3 and 5 in conference and 7 selected, the recordings of 3 and 5 get our voice and
        // that of 7 gets silence, matching where sendToSelectedCall() sends. A quelched call gets
        // silence as well.
        const bool heardUs = listened && call != calls_.end() && !call->second->quelched &&
                             (conference_[0] >= 0 ? inConferenceLocked(callNo) : callNo == selected_);
        recorder->spoke(heardUs ? sent : ConstFrame(std::span(silence).first(sent.size())));
    }
}

// Members of a conference always speak with each other, even when quiet:
// silence suppression would cut the other member's voice with ours.
bool MediaEngine::sendToConference(ConstFrame microphone)
{
    bool queued = false;
    for (int member = 0; member < 2; ++member) {
        const auto it = calls_.find(conference_[static_cast<std::size_t>(member)]);
        if (it == calls_.end())
            continue;
        std::array<std::int16_t, kMaxFrameSamples> buffer{};
        const Frame mix = std::span(buffer).first(microphone.size());
        std::copy(microphone.begin(), microphone.end(), mix.begin());
        // Member 0 gets voice 1 and member 1 gets voice 0, the slots speakerFrame() fills, so
        // nobody hears themselves. Each mix starts from a fresh copy of the microphone, or the
        // second would contain the first one's addition.
        conferenceVoices_.mixOldestInto(1 - member, mix);
        // sendVoice() stands on the left of the ||: the other way round, a frame queued for the
        // first member would skip sending to the second.
        queued = it->second->sendVoice(mix) || queued;
    }
    return queued;
}

} // namespace iax::media
