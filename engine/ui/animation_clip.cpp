/*
 * Turns JSON keyframe clips into tracks and poses objects from them. Parse checks a clip and
 * spreads each key's values over independent tracks, so a property absent from a key adds nothing
 * to its track. Apply samples the non-empty tracks at one time and writes the results to the
 * object. The JSON is kept beside the tracks and is what gets saved, so changes made to the tracks
 * in code are not written out.
 */
#include "engine/ui/animation_clip.h"

#include "engine/core/field_traits.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace mv {

namespace {

float Number(const nlohmann::json& j, const char* what) {
    if (!j.is_number()) throw ContentError(std::string(what) + ": expected a number");
    return j.get<float>();
}

// z fills in a missing third component: callers pass 1 for scale, so [x, y] does not flatten the
// object, and 0 for position and rotation.
Vec3 Vector(const nlohmann::json& j, const char* what, float z) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw ContentError(std::string(what) + ": expected [x, y] or [x, y, z]");
    return {Number(j[0], what), Number(j[1], what), j.size() == 3 ? Number(j[2], what) : z};
}

template <class V>
V Mix(const V& a, const V& b, float f) {
    // Flags cannot be blended, so the earlier key's value holds until the next key is reached.
    if constexpr (std::is_same_v<V, bool>)
        return a;
    else
        return a + (b - a) * f;
}

}  // namespace

template <class V>
V AnimationTrack<V>::Sample(float t) const {
    // Needs at least one key, since front() of an empty vector is undefined; Apply tests empty()
    // first.
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Finds the first key later than t. With scale 0 at 0 s and 1.15 at 0.25 s, t = 0.1 gives
        // a fraction of 0.4 and a scale of 0.46. Where later keys share a time, the last of them
        // wins at that time.
        if (t < keys[i].first) {
            const auto& [t0, v0] = keys[i - 1];
            const auto& [t1, v1] = keys[i];
            return Mix(v0, v1, t1 > t0 ? (t - t0) / (t1 - t0) : 1.f);
        }
    }
    return keys.back().second;
}

// Sample is defined here and not in the header, so a track of another value type needs its own
// line here to link.
template struct AnimationTrack<Vec3>;
template struct AnimationTrack<float>;
template struct AnimationTrack<bool>;

AnimationClip AnimationClip::Parse(const nlohmann::json& j) {
    if (!j.is_object()) throw ContentError("a clip must be an object, got " + JsonTypeName(j));
    AnimationClip c;
    c.source = std::make_shared<const nlohmann::json>(j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "length" && it.key() != "loop" && it.key() != "keys")
            throw ContentError("unknown clip key \"" + it.key() + "\"");
    if (!j.contains("name") || !j["name"].is_string()) throw ContentError("a clip needs a name");
    c.name = j["name"].get<std::string>();
    const std::string at = "clip \"" + c.name + "\"";
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) throw ContentError(at + ": loop must be true or false");
        c.loop = j["loop"].get<bool>();
    }
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        throw ContentError(at + ": needs a list of keys");
    float last = 0.f;
    for (const auto& k : j["keys"]) {
        if (!k.is_object() || !k.contains("t"))
            throw ContentError(at + ": every key needs a time t");
        const float t = Number(k["t"], "t");
        // Equal times pass. As last starts at 0, a negative first time is refused too.
        if (t < last) throw ContentError(at + ": keys must be in time order");
        last = t;
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& p = it.key();
            const auto& v = it.value();
            if (p == "t") continue;
            if (p == "scale")
                c.scale.keys.push_back({t, v.is_number()
                                               ? Vec3(Number(v, "scale"), Number(v, "scale"), 1.f)
                                               : Vector(v, "scale", 1.f)});
            else if (p == "position")
                c.position.keys.push_back({t, Vector(v, "position", 0.f)});
            else if (p == "rotation")
                c.rotation.keys.push_back({t, v.is_number() ? Vec3(0.f, 0.f, Number(v, "rotation"))
                                                            : Vector(v, "rotation", 0.f)});
            else if (p == "alpha")
                c.alpha.keys.push_back({t, Number(v, "alpha")});
            else if (p == "active") {
                if (!v.is_boolean()) throw ContentError(at + ": active must be true or false");
                c.active.keys.push_back({t, v.get<bool>()});
            } else
                throw ContentError(at + ": unknown key property \"" + p + "\"");
        }
    }
    // An explicit length may cut the keys short or hold the last values longer.
    c.length = last;
    if (j.contains("length")) {
        c.length = Number(j["length"], "length");
        if (c.length < 0.f) throw ContentError(at + ": length must not be negative");
    }
    return c;
}

void AnimationClip::Apply(GameObject& object, float t) const {
    Transform& tr = object.transform();
    if (!scale.empty()) tr.SetLocalScale(scale.Sample(t));
    if (!position.empty()) tr.SetLocalPosition(position.Sample(t));
    if (!rotation.empty()) tr.SetLocalEulerAngles(rotation.Sample(t));
    if (!alpha.empty()) {
        // Parse does not check the range of alpha, so it is clamped here. A canvas group takes
        // precedence; the graphics' own colours are written only when there is none.
        const float a = Clamp01(alpha.Sample(t));
        if (auto* group = object.GetComponent<CanvasGroup>())
            group->alpha = a;
        else
            for (Graphic* g : object.GetComponents<Graphic>()) g->color.a = a;
    }
    // Last: deactivating the object ends the clip's hold on it. Unlike the other properties the
    // flag is left alone before its first key, so a clip can end by hiding its object.
    if (!active.empty() && t >= active.keys.front().first) object.SetActive(active.Sample(t));
}

nlohmann::json FieldTraits<AnimationClip>::Save(const AnimationClip& c, FieldSaveContext&) {
    // A clip built in code has no source and saves as null.
    return c.source ? *c.source : nlohmann::json();
}

void FieldTraits<AnimationClip>::Load(AnimationClip& c, const nlohmann::json& j,
                                      FieldLoadContext&) {
    // Parse builds a separate clip, so a throw leaves c as it was.
    c = AnimationClip::Parse(j);
}

}  // namespace mv
