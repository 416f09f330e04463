#pragma once
// Sound data: 16-bit samples, one or two channels, shared by every source that plays it. A clip
// read from a file is decoded the first time its samples are asked for (a silent world, as a
// headless run, never decodes); a long file (the music) is never decoded whole: it stays a
// streamed clip, which each source that plays it decodes a little at a time (AudioStream).
//
// By name, a clip is <asset root>/Sounds/<name>.wav, or .ogg when there is no .wav (decoded by
// libsndfile); loaded clips are cached in their world (the current engine), so loading the same
// name twice reads the file once. Clips made from samples in memory can be given a name with
// Register, and then load by it too. In scene and template files a clip field holds the name.

#include "engine/core/field_context.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mv {

class AudioClip {
public:
    // Samples in -1..1, interleaved when there are two channels; `frequency` in Hz.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples,
                                             int channels, int frequency);
    // The clip registered or found under that name; null (and one log line) when there is none
    // or the file cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    // Files longer than this, in seconds, are streamed rather than decoded.
    static constexpr double kStreamSeconds = 10.0;
    // A clip of one file, streamed when it is long; null with a log line when the file cannot be
    // read.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);
    // A clip streamed from the file whatever its length; null with a log line when unreadable.
    static std::shared_ptr<AudioClip> Stream(const std::filesystem::path& file, std::string name);
    // Makes a clip loadable by its name (in-memory clips); a registered name wins over files.
    static void Register(std::shared_ptr<AudioClip> clip);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int64_t samples() const { return frames_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
    // The samples, decoded on the first call for a clip of a file; empty for a streamed clip.
    const std::vector<int16_t>& data() const;
    bool streamed() const { return streamed_; }
    // The file the clip was read from; empty for a clip made in memory.
    const std::filesystem::path& file() const { return file_; }

    AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);
    AudioClip(std::string name, std::filesystem::path file, int64_t frames, int channels,
              int frequency, bool streamed);

private:
    std::string name_;
    mutable std::vector<int16_t> data_;
    std::filesystem::path file_;
    int64_t frames_;
    int channels_;
    int frequency_;
    bool streamed_ = false;
    mutable bool toDecode_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// A clip field is written as the clip's name and read back through AudioClip::Load; a name that
// loads nothing leaves the field empty (the clip's own log line says why).
template <>
struct FieldTraits<AudioClipPtr> {
    static nlohmann::json Save(const AudioClipPtr& clip, FieldSaveContext&);
    static void Load(AudioClipPtr& clip, const nlohmann::json& j, FieldLoadContext&);
    static void Copy(const AudioClipPtr& from, AudioClipPtr& to, const FieldRemap&) { to = from; }
};

}  // namespace mv
