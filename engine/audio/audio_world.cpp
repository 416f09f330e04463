/*
 * Finds the audio state that belongs to an engine and answers two questions from it: how loud a
 * group plays, and whether a one-shot may start now.
 */
#include "engine/audio/audio_world.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace mv {

AudioWorld& AudioWorld::Of(Engine* engine) {
    if (engine) return engine->WorldState<AudioWorld>();
    static AudioWorld detached;
    return detached;
}

AudioWorld& AudioWorld::Current() {
    return Of(Engine::CurrentOrNull());
}

// An unknown group counts as no group; a volume of 1.5 is heard as 1.
float AudioWorld::GainOf(std::string_view group) const {
    if (group.empty()) return 1.f;
    auto it = groups.find(group);
    if (it == groups.end()) return 1.f;
    return it->second.mute ? 0.f : std::clamp(it->second.volume, 0.f, 1.f);
}

// A refusal leaves the recorded time alone: with a window of 0.05 and a start at 1.00, 1.04 is
// refused and 1.06 accepted.
bool AudioWorld::StartOneShot(const AudioClipPtr& clip, double now, double window) {
    auto it = oneShotStarts_.find(clip.get());
    if (it != oneShotStarts_.end() && it->second.clip.lock() == clip) {
        if (now - it->second.at < window) return false;
        it->second.at = now;
        return true;
    }
    // A clip not seen before: forget the clips that are gone, so the table stays small.
    std::erase_if(oneShotStarts_, [](const auto& entry) { return entry.second.clip.expired(); });
    oneShotStarts_[clip.get()] = {clip, now};
    return true;
}

}  // namespace mv
