#pragma once
// Plays a streamed clip on one OpenAL voice: the file is decoded a buffer at a time into a short
// queue, and each frame the buffers the voice has finished are refilled with what comes next.
// Looping wraps the decoder back to the first frame inside the same buffer, so the loop point
// is as seamless as the file itself. Made and used with its system's context current.
//
// The file opens on a thread of its own: for a compressed file libsndfile reads it whole once to
// find its loudest sample, which sets the scale of the 16-bit samples (a tenth of a second for the
// music), and no frame should wait for that. Until it is open the stream only notes where to
// start; the first Pump after fills the queue and starts the voice.

#include "engine/audio/audio_clip.h"

#include <array>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

namespace mv {

class AudioStream {
public:
    // 8 × 16,384 frames: 3 s queued at 44.1 kHz (256 KB of mono samples), which carries the
    // music over a scene load and over the stalls of a busy machine; a refill decodes 0.37 s,
    // about 1 ms of one frame.
    static constexpr int kBuffers = 8;
    static constexpr int kBufferFrames = 16384;

    AudioStream(AudioClipPtr clip, unsigned voice);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // False (with a log line) once the file could not be opened or no buffers were had; true
    // while it is still opening.
    bool ok() const { return !failed_ && buffers_[0] != 0; }
    const AudioClipPtr& clip() const { return clip_; }

    // Stops the voice, empties its queue and fills it again from `frame` on; the voice is left
    // rewound (AL_INITIAL), ready to play. While the file opens, the voice is left empty and
    // the fill waits for Pump.
    void Restart(int64_t frame, bool loop);
    // Refills what the voice has played; once the file has opened, the first call fills the
    // queue from where Restart asked and starts the voice, unless `paused`. Starts the voice
    // again if it ran dry while it should play (a frame longer than the queue), unless `paused`.
    void Pump(bool loop, bool paused);
    // Every frame of a clip that does not loop has been queued.
    bool exhausted() const { return exhausted_; }
    // Seconds into the clip of what the voice plays now.
    double Position() const;

private:
    struct Queued {
        unsigned buffer;
        int64_t firstFrame;  // of the clip, at the buffer's start
    };
    struct Opened {
        void* file = nullptr;  // SNDFILE, null when it failed
        std::string error;
    };
    static Opened Open(const AudioClip& clip);
    // Takes the file once the opening thread has it; never waits.
    bool TakeFile();
    void Fill(int64_t frame, bool loop);
    bool FillBuffer(unsigned buffer, bool loop);

    AudioClipPtr clip_;
    unsigned voice_;
    std::future<Opened> opening_;
    void* file_ = nullptr;  // SNDFILE, once open
    bool failed_ = false;
    bool startPending_ = false;  // a Restart waits for the file
    int64_t startFrame_ = 0;     // where it waits to start
    std::array<unsigned, kBuffers> buffers_{};
    std::deque<Queued> queued_;
    std::vector<int16_t> scratch_;
    int64_t nextFrame_ = 0;  // the decoder's place in the clip
    bool exhausted_ = false;
    bool ranDry_ = false;  // said once
};

}  // namespace mv
