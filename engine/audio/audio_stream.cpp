/*
 * Streams a clip from its file through a set of OpenAL buffers on a voice the caller made. The
 * constructor makes the buffers and sets the file opening; Restart picks the first frame and fills
 * the queue if the file is there, or else leaves that to Pump. Pump then takes back the buffers
 * the voice has played and refills them through FillBuffer. The list queued_ mirrors OpenAL's own
 * queue, oldest first, which is how Position turns the voice's offset into a place in the clip.
 */
#include "engine/audio/audio_stream.h"

#include "engine/platform/log.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>

namespace mv {
namespace {

SNDFILE* File(void* f) {
    return static_cast<SNDFILE*>(f);
}

// A build without threads (the browser's) opens the file when it is first asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kOpenPolicy = std::launch::deferred;
#else
constexpr std::launch kOpenPolicy = std::launch::async;
#endif

}  // namespace

AudioStream::AudioStream(AudioClipPtr clip, unsigned voice)
    : clip_(std::move(clip)), voice_(voice) {
    // Clears any older error, so the check below speaks only for alGenBuffers.
    alGetError();
    alGenBuffers(kBuffers, buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        log::Warn("audio: no buffers to stream {0}", clip_->name());
        buffers_.fill(0);
        failed_ = true;
        return;
    }
    scratch_.resize(static_cast<size_t>(kBufferFrames) * clip_->channels());
    // The clip is shared, read-only; the thread reads its file name and channels only.
    opening_ = std::async(kOpenPolicy, [clip = clip_] { return Open(*clip); });
}

// OpenAL refuses to delete a buffer that is still attached to a source, so the voice is stopped
// and emptied first. The voice must therefore outlive the stream, which does not delete it.
AudioStream::~AudioStream() {
    if (buffers_[0]) {
        alSourceStop(voice_);
        alSourcei(voice_, AL_BUFFER, 0);
        alDeleteBuffers(kBuffers, buffers_.data());
    }
    // A stream dropped while its file opens waits for the thread, then closes what it opened.
    if (!file_ && opening_.valid()) file_ = opening_.get().file;
    if (file_) sf_close(File(file_));
}

AudioStream::Opened AudioStream::Open(const AudioClip& clip) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(clip.file().c_str(), SFM_READ, &info);
    if (!sf || info.channels != clip.channels()) {
        // The error text is copied before sf_close frees the handle it is asked from.
        Opened failed{nullptr, sf_strerror(sf)};
        if (sf) sf_close(sf);
        return failed;
    }
    // Decoded exactly as a whole clip would be; this is the read of the whole file.
    sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    return {sf, {}};
}

bool AudioStream::TakeFile() {
    if (file_) return true;
    if (failed_ || !opening_.valid()) return false;
    // A deferred open reports deferred, not timeout, so get() then runs it right here.
    if (opening_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
    Opened opened = opening_.get();
    if (!opened.file) {
        log::Warn("audio: cannot stream {0}: {1}", clip_->file().string(), opened.error);
        failed_ = true;
        return false;
    }
    file_ = opened.file;
    return true;
}

// Reads until the buffer is full or the clip ends. For example, in a looping clip of 40,000 frames
// the buffer starting at 32,768 takes 7,232 frames, seeks to 0 and takes 9,152 more. Without
// looping it is queued short; false means there was nothing left to queue.
bool AudioStream::FillBuffer(unsigned buffer, bool loop) {
    const int channels = clip_->channels();
    const int64_t first = nextFrame_;
    sf_count_t got = 0;
    while (got < kBufferFrames) {
        const sf_count_t read =
            sf_readf_short(File(file_), scratch_.data() + got * channels, kBufferFrames - got);
        if (read > 0) {
            got += read;
            nextFrame_ += read;
            continue;
        }
        // The end of the file: on from the first frame when looping, in the same buffer.
        if (!loop || nextFrame_ == 0 || sf_seek(File(file_), 0, SEEK_SET) < 0) {
            exhausted_ = true;
            break;
        }
        // Clears the mark left when the end was reached before looping was switched on.
        exhausted_ = false;
        // If the next read is empty too, this 0 ends the loop, so a file that yields no frames
        // cannot spin here.
        nextFrame_ = 0;
    }
    if (got == 0) return false;
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, scratch_.data(),
                 static_cast<ALsizei>(got * channels * static_cast<sf_count_t>(sizeof(int16_t))),
                 clip_->frequency());
    ALuint id = buffer;
    alSourceQueueBuffers(voice_, 1, &id);
    queued_.push_back({buffer, first});
    return true;
}

void AudioStream::Fill(int64_t frame, bool loop) {
    if (sf_seek(File(file_), frame, SEEK_SET) < 0) {
        sf_seek(File(file_), 0, SEEK_SET);
        frame = 0;
    }
    nextFrame_ = frame;
    for (unsigned buffer : buffers_)
        if (!FillBuffer(buffer, loop)) break;
    // Rewinding leaves the voice in AL_INITIAL; Pump would take AL_STOPPED for a voice that ran
    // dry.
    alSourceRewind(voice_);
}

void AudioStream::Restart(int64_t frame, bool loop) {
    if (!ok()) return;
    alSourceStop(voice_);
    alSourcei(voice_, AL_BUFFER, 0);
    queued_.clear();
    exhausted_ = false;
    frame = std::clamp<int64_t>(frame, 0, clip_->samples());
    startPending_ = !TakeFile();
    startFrame_ = frame;
    if (!startPending_) Fill(frame, loop);
}

void AudioStream::Pump(bool loop, bool paused) {
    if (!ok()) return;
    if (startPending_) {
        if (!TakeFile()) return;
        startPending_ = false;
        Fill(startFrame_, loop);
        if (!paused) alSourcePlay(voice_);
        return;
    }
    ALint processed = 0;
    alGetSourcei(voice_, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL hands buffers back oldest first, so popping the front keeps queued_ in step.
    for (; processed > 0 && !queued_.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice_, 1, &buffer);
        queued_.pop_front();
        if (!exhausted_ || loop) FillBuffer(buffer, loop);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(voice_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !queued_.empty() && !paused) {
        if (!ranDry_)
            log::Warn("audio: {0} ran dry and goes on (a frame took too long)", clip_->name());
        ranDry_ = true;
        alSourcePlay(voice_);
    }
}

// The offset counts from the start of the oldest queued buffer, which may run past the loop point:
// in a clip of 100,000 frames, a buffer starting at 98,304 with offset 5,000 gives 103,304, which
// wraps to frame 3,304.
double AudioStream::Position() const {
    if (startPending_) return static_cast<double>(startFrame_) / clip_->frequency();
    if (queued_.empty()) return 0.0;
    ALint offset = 0;
    alGetSourcei(voice_, AL_SAMPLE_OFFSET, &offset);
    int64_t frame = queued_.front().firstFrame + offset;
    if (clip_->samples() > 0) frame %= clip_->samples();
    return static_cast<double>(frame) / clip_->frequency();
}

}  // namespace mv
