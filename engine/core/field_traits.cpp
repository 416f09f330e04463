/*
 * Turns JSON numbers, lists and colour strings into floats, colours and rotations, throwing
 * ContentError when the shape or range is wrong. The Color and Quat loaders choose a form by JSON
 * type and list length, then pass lists to LoadFloats, which range-checks elements through
 * LoadNumber. JsonTypeName words the type errors.
 */
#include "engine/core/field_traits.h"

namespace mv {

std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

double LoadNumber(const nlohmann::json& j, double limit) {
    if (!j.is_number()) throw ContentError("expected a number, got " + JsonTypeName(j));
    const double v = j.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= -limit && v <= limit)) throw ContentError("number out of range: " + j.dump());
    return v;
}

void LoadFloats(float* out, int n, const nlohmann::json& j) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        throw ContentError("expected a list of " + std::to_string(n) + " numbers, got " +
                           JsonTypeName(j));
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) throw ContentError("expected numbers in the list");
        // Elements before a bad one are already written when this throws, so the Color and Quat
        // loaders read into a local array and assign only after success.
        out[i] = static_cast<float>(LoadNumber(j[i], std::numeric_limits<float>::max()));
    }
}

static int HexByte(const std::string& s, size_t at) {
    const std::string part = s.substr(at, 2);
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(part, &used, 16);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first character it cannot use: "1g" consumes one character, not two, and
    // is refused.
    if (used != 2) throw ContentError("bad colour \"" + s + "\"");
    return v;
}

void FieldTraits<Color>::Load(Color& c, const nlohmann::json& j, FieldLoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            throw ContentError("bad colour \"" + s + "\"");
        c = Color::FromBytes(HexByte(s, 1), HexByte(s, 3), HexByte(s, 5),
                             s.size() == 9 ? HexByte(s, 7) : 255);
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        LoadFloats(f, 3, j);
        c = {f[0], f[1], f[2], 1.f};
        return;
    }
    // Everything else must be a list of four, so an object fails with "expected a list of 4
    // numbers, got an object".
    float f[4];
    LoadFloats(f, 4, j);
    c = {f[0], f[1], f[2], f[3]};
}

void FieldTraits<Quat>::Load(Quat& q, const nlohmann::json& j, FieldLoadContext&) {
    if (j.is_array() && j.size() == 3) {
        float e[3];
        LoadFloats(e, 3, j);
        q = QuatFromEuler({e[0], e[1], e[2]});
        return;
    }
    float f[4];
    LoadFloats(f, 4, j);
    // The list is ordered x, y, z, w, but this constructor takes w first.
    q = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
}

}  // namespace mv
