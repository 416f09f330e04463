#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

#include <algorithm>

namespace mv {
namespace {

bool gPaused = false;
float gVolume = 1.f;

}  // namespace

bool AudioListener::pause() {
    return gPaused;
}

void AudioListener::SetPause(bool paused) {
    if (paused == gPaused) return;
    gPaused = paused;
    AudioSystem::ListenerChanged();
}

float AudioListener::volume() {
    return gVolume;
}

void AudioListener::SetVolume(float volume) {
    gVolume = std::clamp(volume, 0.f, 1.f);
    AudioSystem::ListenerChanged();
}

}  // namespace mv
