/*
 * Starts a particle effect and sounds the clip of the AudioSource on the same object, at full
 * scale or scaled by impact strength; without a source or clip the effect plays silently.
 */
#include "game/drawing/effects.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

#include <algorithm>

namespace mv {
namespace {

void PlaySoundOf(GameObject& object, ImpactSound how) {
    if (auto* sound = object.GetComponent<AudioSource>(); sound && sound->clip)
        sound->PlayOneShot(sound->clip, how.volume, how.pitch);
}

}  // namespace

void PlaySoundOf(GameObject& object) {
    PlaySoundOf(object, {1.f, 1.f});
}

void PlayEffect(ParticleSystem& effect) {
    effect.Play();
    PlaySoundOf(*effect.gameObject());
}

ImpactSound ImpactSoundFor(float strength) {
    // Strength 0.5 gives volume 0.65 and pitch 1.0; anything above 1 sounds like 1.
    const float x = std::clamp(strength, 0.f, 1.f);
    return {0.3f + 0.7f * x, 1.1f - 0.2f * x};
}

void PlayImpact(ParticleSystem& effect, float strength) {
    effect.Play();
    PlaySoundOf(*effect.gameObject(), ImpactSoundFor(strength));
}

}  // namespace mv
