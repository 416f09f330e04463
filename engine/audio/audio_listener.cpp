/*
 * Reads and writes the master volume and global pause in the current AudioWorld, passing changes
 * on to AudioSystem.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_world.h"

#include <algorithm>

namespace mv {

bool AudioListener::pause() {
    return AudioWorld::Current().paused;
}

void AudioListener::SetPause(bool paused) {
    AudioWorld& world = AudioWorld::Current();
    if (paused == world.paused) return;
    world.paused = paused;
    AudioSystem::ListenerChanged(Engine::CurrentOrNull());
}

float AudioListener::volume() {
    return AudioWorld::Current().volume;
}

void AudioListener::SetVolume(float volume) {
    // Out-of-range values are clamped, so 1.5 is stored as 1. Unlike SetPause, an unchanged value
    // is still passed on.
    AudioWorld::Current().volume = std::clamp(volume, 0.f, 1.f);
    AudioSystem::ListenerChanged(Engine::CurrentOrNull());
}

}  // namespace mv
