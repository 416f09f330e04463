#pragma once
// Sound data: 16-bit samples, one or two channels, decoded once and shared by every source that
// plays it.
//
// By name, a clip is <asset root>/Sounds/<name>.wav, or .ogg when there is no .wav (decoded by
// libsndfile); loaded clips are cached by file, so loading the same name twice decodes once.
// Clips made from samples in memory can be given a name with Register, and then load by it too.
// In scene and template files a clip field holds the name.

#include "engine/core/field_traits.h"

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
    // Decodes one file; null with a log line when it cannot.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);
    // Makes a clip loadable by its name (in-memory clips); a registered name wins over files.
    static void Register(std::shared_ptr<AudioClip> clip);
    // Forgets registered and cached clips; sources that hold a clip keep it.
    static void ClearCache();

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int64_t samples() const { return static_cast<int64_t>(data_.size()) / channels_; }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(samples()) / frequency_); }
    const std::vector<int16_t>& data() const { return data_; }

    AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);

private:
    std::string name_;
    std::vector<int16_t> data_;
    int channels_;
    int frequency_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// A clip field is written as the clip's name and read back through AudioClip::Load; a name that
// loads nothing leaves the field empty (the clip's own log line says why).
template <>
struct FieldTraits<AudioClipPtr> {
    static nlohmann::json Save(const AudioClipPtr& clip, FieldSaveContext&) {
        return clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr);
    }
    static void Load(AudioClipPtr& clip, const nlohmann::json& j, FieldLoadContext&) {
        if (j.is_null()) {
            clip = nullptr;
            return;
        }
        if (!j.is_string()) throw ContentError("expected a sound name, got " + JsonTypeName(j));
        clip = AudioClip::Load(j.get<std::string>());
    }
    static void Copy(const AudioClipPtr& from, AudioClipPtr& to, const FieldRemap&) { to = from; }
};

}  // namespace mv
