#pragma once
// Effects with the sound their template put beside them. One-shots, so that hits close together
// overlap instead of cutting each other off.

namespace mv {

class GameObject;
class ParticleSystem;

// The object's own sound, if it has one: a piece's break, a screen's sting.
void PlaySoundOf(GameObject& object);

// Plays an effect and the sound beside it.
void PlayEffect(ParticleSystem& effect);

// How an impact sounds for its strength (relative speed over the speed of full damage, 0..1):
// the harder, the louder and a little lower, so a glancing touch does not sound like a blow.
struct ImpactSound {
    float volume;  // scale of the sound's own volume
    float pitch;   // scale of its pitch
};
ImpactSound ImpactSoundFor(float strength);

// Plays an impact's effect with its sound scaled by the impact's strength.
void PlayImpact(ParticleSystem& effect, float strength);

}  // namespace mv
