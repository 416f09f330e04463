#pragma once
// Short authored UI clips: keyframes of an object's local scale, local position, rotation, alpha
// and active flag over time.
//
//   {"name": "Show", "loop": false,
//    "keys": [{"t": 0,    "scale": [0, 0], "alpha": 0, "active": true},
//             {"t": 0.25, "scale": [1.15, 1.15]},
//             {"t": 0.4,  "scale": [1, 1], "alpha": 1}]}
//
// A key sets any of: "scale" (a number, [x, y] or [x, y, z]), "position" ([x, y] or [x, y, z],
// canvas units for UI), "rotation" (degrees about z, or three Euler angles), "alpha" (0..1),
// "active" (true/false). Each property runs on its own through the keys that set it: held before
// its first key and after its last, linear in between; "active" steps, and is left alone before
// its first key. The clip lasts until its
// last key unless "length" says otherwise.

#include "engine/core/field_context.h"
#include "engine/core/math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv {

class GameObject;

template <class V>
struct AnimationTrack {
    std::vector<std::pair<float, V>> keys;  // by time
    bool empty() const { return keys.empty(); }
    V Sample(float t) const;  // linear; held outside the keys
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds
    bool loop = false;
    AnimationTrack<Vec3> scale, position, rotation;  // rotation: Euler degrees
    AnimationTrack<float> alpha;
    AnimationTrack<bool> active;  // steps: the last key at or before t
    // As written, for saving; shared by copies (it is never changed).
    std::shared_ptr<const nlohmann::json> source;

    // Throws ContentError naming the bad key.
    static AnimationClip Parse(const nlohmann::json& j);
    // Applies the clip at time t (seconds) to an object and, for alpha, to its canvas group or
    // its graphics.
    void Apply(GameObject& object, float t) const;
};

template <>
struct FieldTraits<AnimationClip> {
    static nlohmann::json Save(const AnimationClip& c, FieldSaveContext&);
    static void Load(AnimationClip& c, const nlohmann::json& j, FieldLoadContext&);
    static void Copy(const AnimationClip& from, AnimationClip& to, const FieldRemap&) { to = from; }
};

}  // namespace mv
