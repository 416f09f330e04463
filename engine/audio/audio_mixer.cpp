/*
 * Looks mixer groups up by name in the current AudioWorld; Group adds a missing one, while Find
 * leaves the map alone.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio_world.h"

namespace mv {

AudioMixerGroup& AudioMixer::Group(std::string_view name) {
    auto& groups = AudioWorld::Current().groups;
    auto it = groups.find(name);
    // Only the name is given; volume 1 and mute false come from the struct's defaults.
    if (it == groups.end())
        it = groups.emplace(std::string(name), AudioMixerGroup{std::string(name)}).first;
    return it->second;
}

const AudioMixerGroup* AudioMixer::Find(std::string_view name) {
    const auto& groups = AudioWorld::Current().groups;
    auto it = groups.find(name);
    return it == groups.end() ? nullptr : &it->second;
}

float AudioMixer::GainOf(std::string_view name) {
    return AudioWorld::Current().GainOf(name);
}

}  // namespace mv
