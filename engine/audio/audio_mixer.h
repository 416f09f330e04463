#pragma once
// Named mixer groups: a source routed to a group (AudioSource::mixerGroup) plays at its own
// volume times the group's. Groups are made on first use and live as long as their world (the
// current engine), like the mixer asset a scene points at. A source with no group, or a group
// nobody made, plays at 1.

#include <string>
#include <string_view>

namespace mv {

struct AudioMixerGroup {
    std::string name;
    float volume = 1.f;  // 0..1
    bool mute = false;
};

class AudioMixer {
public:
    // The group of that name, made when there is none; the reference stays valid.
    static AudioMixerGroup& Group(std::string_view name);
    static const AudioMixerGroup* Find(std::string_view name);
    // The factor a source in that group plays at: volume, or 0 when muted.
    static float GainOf(std::string_view name);
};

}  // namespace mv
