#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <map>

namespace mv {
namespace {

std::map<std::string, AudioMixerGroup, std::less<>>& Groups() {
    static std::map<std::string, AudioMixerGroup, std::less<>> groups;
    return groups;
}

}  // namespace

AudioMixerGroup& AudioMixer::Group(std::string_view name) {
    auto& groups = Groups();
    auto it = groups.find(name);
    if (it == groups.end())
        it = groups.emplace(std::string(name), AudioMixerGroup{std::string(name)}).first;
    return it->second;
}

const AudioMixerGroup* AudioMixer::Find(std::string_view name) {
    auto it = Groups().find(name);
    return it == Groups().end() ? nullptr : &it->second;
}

float AudioMixer::GainOf(std::string_view name) {
    if (name.empty()) return 1.f;
    const AudioMixerGroup* g = Find(name);
    if (!g) return 1.f;
    return g->mute ? 0.f : std::clamp(g->volume, 0.f, 1.f);
}

void AudioMixer::Reset() {
    Groups().clear();
}

}  // namespace mv
