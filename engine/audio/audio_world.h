#pragma once
// What the sound of one world (engine) keeps: the mixer's groups, the clips loaded by name, the
// listener's pause and volume, and when each clip last started as a one-shot. It lives in its
// engine, so a new world starts from nothing and nothing is carried from one world to the next;
// code that runs no engine shares one of its own.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace mv {

class Engine;

struct AudioWorld {
    std::map<std::string, AudioMixerGroup, std::less<>> groups;
    // Clips made in memory and registered, by name; clips read from files, by full path, and by
    // name under `namesRoot`, the asset root they were found under.
    std::map<std::string, AudioClipPtr, std::less<>> registered, files, names;
    std::filesystem::path namesRoot;
    bool paused = false;
    float volume = 1.f;  // 0..1

    // The world of that engine; for null, the one shared by code that runs no engine.
    static AudioWorld& Of(Engine* engine);
    // Of Engine::CurrentOrNull().
    static AudioWorld& Current();

    // The factor a source in that group plays at: volume, or 0 when muted; 1 for no group.
    float GainOf(std::string_view group) const;
    // One-shots of one clip started together add up in phase, only louder: a burst of pieces
    // breaking in one frame would clip. A start less than `window` seconds after the last one
    // accepted for that clip (by the engine's unscaled clock) is refused.
    bool StartOneShot(const AudioClipPtr& clip, double now, double window);

private:
    struct OneShotStart {
        std::weak_ptr<const AudioClip> clip;  // the address may be a new clip's once it goes
        double at;
    };
    std::map<const AudioClip*, OneShotStart> oneShotStarts_;
};

}  // namespace mv
