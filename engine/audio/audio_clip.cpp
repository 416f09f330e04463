#include "engine/audio/audio_clip.h"

#include "engine/data/resources.h"
#include "engine/platform/log.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace mv {
namespace {

struct ClipCache {
    std::map<std::string, AudioClipPtr, std::less<>> registered;  // by name
    std::map<std::string, AudioClipPtr, std::less<>> files;       // by full file path
};

ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

int16_t ToSample(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      frames_(static_cast<int64_t>(data_.size()) / std::clamp(channels, 1, 2)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(1, frequency)) {}

AudioClip::AudioClip(std::string name, std::filesystem::path file, int64_t frames, int channels,
                     int frequency)
    : name_(std::move(name)),
      file_(std::move(file)),
      frames_(std::max<int64_t>(0, frames)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(1, frequency)) {}

AudioClipPtr AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                               int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        log::Warn("audio: clip {0} needs 1 or 2 channels and a positive rate", name);
        return nullptr;
    }
    std::vector<int16_t> data(samples.size() - samples.size() % channels);
    for (size_t i = 0; i < data.size(); ++i) data[i] = ToSample(samples[i]);
    return std::make_shared<AudioClip>(std::move(name), std::move(data), channels, frequency);
}

namespace {

// The file opened for reading, or null (and one log line) when it cannot be played.
SNDFILE* OpenPlayable(const std::filesystem::path& file, SF_INFO& info) {
    info = {};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        log::Warn("audio: cannot decode {0}: {1}", file.string(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        log::Warn("audio: {0} has {1} channels; only mono and stereo play", file.string(),
                  info.channels);
        sf_close(sf);
        return nullptr;
    }
    return sf;
}

}  // namespace

AudioClipPtr AudioClip::Stream(const std::filesystem::path& file, std::string name) {
    SF_INFO info;
    SNDFILE* sf = OpenPlayable(file, info);
    if (!sf) return nullptr;
    sf_close(sf);
    return std::make_shared<AudioClip>(std::move(name), file, info.frames, info.channels,
                                       info.samplerate);
}

AudioClipPtr AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
    SF_INFO info;
    SNDFILE* sf = OpenPlayable(file, info);
    if (!sf) return nullptr;
    if (static_cast<double>(info.frames) > kStreamSeconds * info.samplerate) {
        sf_close(sf);
        return std::make_shared<AudioClip>(std::move(name), file, info.frames, info.channels,
                                           info.samplerate);
    }
    // Float files may go past full scale; scale them instead of clipping.
    sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    std::vector<int16_t> data(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(sf, data.data(), info.frames);
    sf_close(sf);
    data.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * info.channels);
    return std::make_shared<AudioClip>(std::move(name), std::move(data), info.channels,
                                       info.samplerate);
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    ClipCache& cache = Cache();
    if (auto it = cache.registered.find(name); it != cache.registered.end()) return it->second;
    const std::string path = "Sounds/" + name;
    if (!Resources::IsSafePath(path)) {
        log::Warn("audio: \"{0}\" is not a sound name", name);
        return nullptr;
    }
    for (const char* extension : {".wav", ".ogg"}) {
        const auto file = Resources::FileFor(path, extension);
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) continue;
        const std::string key = file->string();
        if (auto it = cache.files.find(key); it != cache.files.end()) return it->second;
        AudioClipPtr clip = FromFile(*file, name);
        if (clip) cache.files.emplace(key, clip);
        return clip;
    }
    log::Warn("audio: no sound {0} under {1}", name, (Resources::Root() / "Sounds").string());
    return nullptr;
}

void AudioClip::Register(AudioClipPtr clip) {
    if (clip) Cache().registered[clip->name()] = std::move(clip);
}

void AudioClip::ClearCache() {
    Cache().registered.clear();
    Cache().files.clear();
}

}  // namespace mv
