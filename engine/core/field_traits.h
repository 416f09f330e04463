#pragma once
// How one field value is written to JSON, read back and copied in a clone. References are
// written as paths inside the same file ("WinLayer/CoinsPanel/CoinsCaption:Text") or as a
// template's resource path ({"template": "Prefabs/Enemies/EnemyCart_12"}); resolving them is the
// loader's business, after the whole tree exists. Copy is all a clone gets of a field: a field
// that no table lists is not copied, and a clone starts it at its default.

#include "engine/core/field_context.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace mv {

// A number within +-limit, as a double; ContentError for anything else (a float field given
// 1e300 would otherwise be an undefined conversion).
double LoadNumber(const nlohmann::json& j, double limit);

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_enum_v<V>>> {
    static nlohmann::json Save(const V& v, FieldSaveContext&) {
        if constexpr (std::is_enum_v<V>)
            return static_cast<int64_t>(v);
        else
            return v;
    }
    static void Load(V& v, const nlohmann::json& j, FieldLoadContext&) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!j.is_boolean())
                throw ContentError("expected true or false, got " + JsonTypeName(j));
            v = j.get<bool>();
        } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
            if (!j.is_number_integer())
                throw ContentError("expected a whole number, got " + JsonTypeName(j));
            using Whole = std::conditional_t<std::is_enum_v<V>, int64_t, V>;
            constexpr auto lo = static_cast<long double>(std::numeric_limits<Whole>::lowest());
            constexpr auto hi = static_cast<long double>(std::numeric_limits<Whole>::max());
            const long double w = j.is_number_unsigned()
                                      ? static_cast<long double>(j.get<uint64_t>())
                                      : static_cast<long double>(j.get<int64_t>());
            if (w < lo || w > hi) throw ContentError("number out of range: " + j.dump());
            v = static_cast<V>(j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>())
                                                      : j.get<int64_t>());
        } else {
            v = static_cast<V>(LoadNumber(j, std::numeric_limits<V>::max()));
        }
    }
    static void Copy(const V& from, V& to, const FieldRemap&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
    static nlohmann::json Save(const std::string& v, FieldSaveContext&) { return v; }
    static void Load(std::string& v, const nlohmann::json& j, FieldLoadContext&) {
        if (!j.is_string()) throw ContentError("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static void Copy(const std::string& from, std::string& to, const FieldRemap&) { to = from; }
};

// Fixed-size float tuples: vectors, quaternions (x, y, z, w; or three Euler angles) and colours.
void LoadFloats(float* out, int n, const nlohmann::json& j);

template <class V>
struct FloatTupleTraits {
    static constexpr int N = sizeof(V) / sizeof(float);
    static nlohmann::json Save(const V& v, FieldSaveContext&) {
        const float* f = reinterpret_cast<const float*>(&v);
        return nlohmann::json(std::vector<float>(f, f + N));
    }
    static void Load(V& v, const nlohmann::json& j, FieldLoadContext&) {
        LoadFloats(reinterpret_cast<float*>(&v), N, j);
    }
    static void Copy(const V& from, V& to, const FieldRemap&) { to = from; }
};
template <>
struct FieldTraits<Vec2> : FloatTupleTraits<Vec2> {};
template <>
struct FieldTraits<Vec3> : FloatTupleTraits<Vec3> {};
template <>
struct FieldTraits<Vec4> : FloatTupleTraits<Vec4> {};
template <>
struct FieldTraits<Color> {
    static nlohmann::json Save(const Color& c, FieldSaveContext&) {
        return nlohmann::json::array({c.r, c.g, c.b, c.a});
    }
    // [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static void Load(Color& c, const nlohmann::json& j, FieldLoadContext&);
    static void Copy(const Color& from, Color& to, const FieldRemap&) { to = from; }
};
template <>
struct FieldTraits<Quat> {
    static nlohmann::json Save(const Quat& q, FieldSaveContext&) {
        return nlohmann::json::array({q.x, q.y, q.z, q.w});
    }
    static void Load(Quat& q, const nlohmann::json& j, FieldLoadContext&);
    static void Copy(const Quat& from, Quat& to, const FieldRemap&) { to = from; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static nlohmann::json Save(const Ref<T>& r, FieldSaveContext& ctx) {
        return r ? ctx.ReferenceTo(r.Get()) : nlohmann::json(nullptr);
    }
    static void Load(Ref<T>& r, const nlohmann::json& j, FieldLoadContext& ctx) {
        r = nullptr;
        if (j.is_null()) return;
        Ref<T>* slot = &r;
        ctx.Resolve(
            j, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
            [slot](Object* o) { *slot = Ref<T>(dynamic_cast<T*>(o)); });
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const FieldRemap& remap) {
        T* original = from.Get();
        to = original ? Ref<T>(dynamic_cast<T*>(remap.Map(original))) : Ref<T>();
    }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static nlohmann::json Save(const std::vector<V>& v, FieldSaveContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldTraits<V>::Save(e, ctx));
        return out;
    }
    static void Load(std::vector<V>& v, const nlohmann::json& j, FieldLoadContext& ctx) {
        if (!j.is_array()) throw ContentError("expected a list, got " + JsonTypeName(j));
        // Sized first: deferred reference resolution keeps pointers to the elements.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<V>::Load(v[i], j[i], ctx);
            } catch (const ContentError& e) {
                throw ContentError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const FieldRemap& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i], remap);
    }
};

}  // namespace mv
