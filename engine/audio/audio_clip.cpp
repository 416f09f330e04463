/*
 * Makes clips from files or from float samples and finds them by name. Making a clip from a file
 * opens it only to read its format and length; data() opens it again to decode, and streamed clips
 * skip that step. Load asks the current AudioWorld in order: registered clips, names already
 * found, then files by full path. Scene fields reach the same route through FieldTraits, so a
 * field and a direct Load of one name share a clip.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_world.h"
#include "engine/core/field_traits.h"
#include "engine/data/resources.h"
#include "engine/platform/log.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

// Clamping comes first so loud input cannot wrap round in 16 bits. The scale is symmetric: 1 gives
// 32767, -1 gives -32767, and 0.5 gives 16384 after rounding.
int16_t ToSample(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

// The file opened for reading, or null (and one log line) when it cannot be played.
SNDFILE* OpenPlayable(const std::filesystem::path& file, SF_INFO& info) {
    // libsndfile expects a zeroed format field when it opens a file for reading.
    info = {};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        // With no handle to ask, the null argument fetches the error of the failed open.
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

// The handle is closed at once, since only the header's numbers are needed. At 44100 Hz the limit
// is 441000 frames: a clip of exactly that length is still decoded whole, one frame more makes it
// streamed.
AudioClipPtr OfFile(const std::filesystem::path& file, std::string name, bool streamAlways) {
    SF_INFO info;
    SNDFILE* sf = OpenPlayable(file, info);
    if (!sf) return nullptr;
    sf_close(sf);
    const bool streamed = streamAlways || static_cast<double>(info.frames) >
                                              AudioClip::kStreamSeconds * info.samplerate;
    return std::make_shared<AudioClip>(std::move(name), file, info.frames, info.channels,
                                       info.samplerate, streamed);
}

}  // namespace

// frames_ reads data_ after the move into it, which holds because data_ is declared earlier in the
// class. Six stereo samples make three frames.
AudioClip::AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(data)),
      frames_(static_cast<int64_t>(data_.size()) / std::clamp(channels, 1, 2)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(1, frequency)) {}

AudioClip::AudioClip(std::string name, std::filesystem::path file, int64_t frames, int channels,
                     int frequency, bool streamed)
    : name_(std::move(name)),
      file_(std::move(file)),
      frames_(std::max<int64_t>(0, frames)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(1, frequency)),
      streamed_(streamed),
      toDecode_(!streamed) {}

// Decodes on first use although const, through mutable members. The flag is cleared before the
// file is opened, so a failed decode is not tried again and later calls get the same empty vector.
const std::vector<int16_t>& AudioClip::data() const {
    if (!toDecode_) return data_;
    toDecode_ = false;
    SF_INFO info;
    SNDFILE* sf = OpenPlayable(file_, info);
    if (!sf) return data_;
    // Float files may go past full scale; scale them instead of clipping.
    sf_command(sf, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    data_.resize(static_cast<size_t>(frames_) * channels_);
    const sf_count_t got = sf_readf_short(sf, data_.data(), frames_);
    sf_close(sf);
    // The read counts frames, not samples, and may return fewer than the header promised. If 900
    // of 1000 stereo frames arrive, 2000 samples are cut to 1800 so no silent tail remains.
    data_.resize(static_cast<size_t>(std::max<sf_count_t>(0, got)) * channels_);
    return data_;
}

AudioClipPtr AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                               int frequency) {
    // Must precede the remainder below, which would divide by zero for 0 channels.
    if (channels < 1 || channels > 2 || frequency <= 0) {
        log::Warn("audio: clip {0} needs 1 or 2 channels and a positive rate", name);
        return nullptr;
    }
    // Drops an incomplete last frame: seven stereo samples keep six.
    std::vector<int16_t> data(samples.size() - samples.size() % channels);
    for (size_t i = 0; i < data.size(); ++i) data[i] = ToSample(samples[i]);
    return std::make_shared<AudioClip>(std::move(name), std::move(data), channels, frequency);
}

AudioClipPtr AudioClip::Stream(const std::filesystem::path& file, std::string name) {
    return OfFile(file, std::move(name), /*streamAlways=*/true);
}

AudioClipPtr AudioClip::FromFile(const std::filesystem::path& file, std::string name) {
    return OfFile(file, std::move(name), /*streamAlways=*/false);
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    AudioWorld& world = AudioWorld::Current();
    if (auto it = world.registered.find(name); it != world.registered.end()) return it->second;
    // Every scene load asks again for each sound field; a name already found skips the files.
    if (world.namesRoot != Resources::Root()) {
        // A name may mean another file under a new root. The files map is keyed by full path, so
        // it survives the change and still serves clips when the root is switched back.
        world.names.clear();
        world.namesRoot = Resources::Root();
    }
    if (auto it = world.names.find(name); it != world.names.end()) return it->second;
    const std::string path = "Sounds/" + name;
    if (!Resources::IsSafePath(path)) {
        log::Warn("audio: \"{0}\" is not a sound name", name);
        return nullptr;
    }
    // The first extension with a regular file decides: when a .wav exists but cannot be decoded,
    // the result is null and the .ogg is not tried.
    for (const char* extension : {".wav", ".ogg"}) {
        const auto file = Resources::FileFor(path, extension);
        std::error_code ec;
        if (!file || !std::filesystem::is_regular_file(*file, ec)) continue;
        const std::string key = file->string();
        AudioClipPtr clip;
        if (auto it = world.files.find(key); it != world.files.end())
            clip = it->second;
        else if ((clip = FromFile(*file, name)))
            world.files.emplace(key, clip);
        // Failures are not remembered, so the next Load of that name looks at the disk again.
        if (clip) world.names.emplace(name, clip);
        return clip;
    }
    log::Warn("audio: no sound {0} under {1}", name, (Resources::Root() / "Sounds").string());
    return nullptr;
}

// A null clip is ignored, and a second clip of the same name replaces the first.
void AudioClip::Register(AudioClipPtr clip) {
    if (clip) AudioWorld::Current().registered[clip->name()] = std::move(clip);
}

nlohmann::json FieldTraits<AudioClipPtr>::Save(const AudioClipPtr& clip, FieldSaveContext&) {
    return clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr);
}

void FieldTraits<AudioClipPtr>::Load(AudioClipPtr& clip, const nlohmann::json& j,
                                     FieldLoadContext&) {
    if (j.is_null()) {
        clip = nullptr;
        return;
    }
    if (!j.is_string()) throw ContentError("expected a sound name, got " + JsonTypeName(j));
    clip = AudioClip::Load(j.get<std::string>());
}

}  // namespace mv
