/*
 * Keeps the layer names, the collision matrix and the solver settings in one table per engine,
 * with a separate table for callers that run without an engine. Every static call goes through
 * Table(), so the same call can reach different data depending on which engine is current. Loading
 * parses into a fresh table and replaces the live one only after the whole text has passed. A
 * version number goes up with each matrix edit or successful load, so that the world can notice by
 * comparing numbers.
 */
#include "engine/physics/physics_settings.h"

#include "engine/core/engine.h"
#include "engine/physics/detail/layer_table.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace mv {

namespace {

// Beyond these a settings file would stall every frame (millions of steps or iterations) or
// make the world meaningless; the game runs 0.02 s steps at 8 and 3 iterations.
constexpr int64_t kMaxIterations = 100;
constexpr double kMinFixedStep = 0.001;
constexpr double kMaxFixedStep = 0.1;
constexpr double kMaxGravity = 1000.0;

using detail::LayerTable;

// The current engine's, as game code that has no engine at hand asks; code that runs no engine
// (content checks, tools) has a table of its own.
LayerTable& Table() {
    // Looked up on each call and never cached, since the current engine can change. The detached
    // table lasts for the whole process, and what is set in it does not carry over to an engine
    // created later.
    if (Engine* engine = Engine::CurrentOrNull()) return detail::LayerTableOf(*engine);
    static LayerTable detached;
    return detached;
}

// Guards both the array indexes and the shifts below: 1u << 32 would be undefined for a 32-bit
// mask.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

// A layer given by number or by one of the names of `names`.
int LayerOf(const nlohmann::json& j, const std::array<std::string, kLayerCount>& names,
            std::string& error) {
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (ValidLayer(n)) return n;
        error = "layer " + std::to_string(n) + " is outside 0..31";
        return -1;
    }
    // Names are tried in number order, so if two layers share a name the lower number wins.
    // Unnamed layers are skipped, so an empty string in the file is reported as unknown and does
    // not match the first unnamed layer.
    if (j.is_string()) {
        for (int i = 0; i < kLayerCount; ++i)
            if (!names[i].empty() && names[i] == j.get<std::string>()) return i;
        error = "no layer is named \"" + j.get<std::string>() + "\"";
        return -1;
    }
    error = "a layer is a number or a name";
    return -1;
}

}  // namespace

detail::LayerTable& detail::LayerTableOf(Engine& engine) {
    return engine.WorldState<LayerTable>();
}

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Table().names;
    // Unnamed layers hold empty strings, so without this test an empty name would return the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? Table().names[layer] : std::string();
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // With "Ground" on 8 and "PlayerLayer" on 9, the two names give 0x100 | 0x200 = 0x300.
    // Repeating a name changes nothing.
    for (std::string_view n : names)
        if (const int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

PhysicsSettings& Physics2D::settings() {
    return Table().settings;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& c = Table().collides;
    // Both rows are edited to keep the matrix symmetric: for layers 8 and 9, bit 9 of row 8 and
    // bit 8 of row 9 change together. When a equals b, both lines touch the same bit.
    if (ignore) {
        c[a] &= ~(1u << b);
        c[b] &= ~(1u << a);
    } else {
        c[a] |= 1u << b;
        c[b] |= 1u << a;
    }
    // Raised even when the pair already had this setting; the number says that something may have
    // changed, not what.
    ++Table().version;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // A layer out of range counts as not ignored, and the range tests come first so that the
    // matrix is not asked about it.
    return ValidLayer(a) && ValidLayer(b) && !LayersCollide(a, b);
}

bool Physics2D::LayersCollide(int a, int b) {
    return Table().Collide(a, b);
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? Table().collides[layer] : 0u;
}

void Physics2D::SetLayerName(int layer, std::string name) {
    // The version stays as it is, because the matrix goes by number and a new name changes no
    // contact.
    if (ValidLayer(layer)) Table().names[layer] = std::move(name);
}

uint64_t Physics2D::matrixVersion() {
    return Table().version;
}

bool Physics2D::LoadSettingsFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!LoadSettingsText(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Physics2D::LoadSettingsText(const std::string& text, std::string& error) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Built on a copy, so a bad file changes nothing.
    LayerTable next;
    // The catch at the end turns a JSON library exception during reading into an ordinary failure,
    // with the live table still untouched.
    try {
        if (j.contains("gravity")) {
            const auto& g = j["gravity"];
            const auto sane = [](const nlohmann::json& v) {
                return v.is_number() && std::abs(v.get<double>()) <= kMaxGravity;
            };
            // The array and size tests must come before g[0] and g[1], since indexing a const JSON
            // array past its end is undefined.
            if (!g.is_array() || g.size() != 2 || !sane(g[0]) || !sane(g[1])) {
                error = "gravity: expected [x, y] within +-1000";
                return false;
            }
            next.settings.gravity = {g[0].get<float>(), g[1].get<float>()};
        }
        for (const char* key : {"velocityIterations", "positionIterations"}) {
            if (!j.contains(key)) continue;
            // Checked as 64-bit before the narrowing to int below: 4294967297 would otherwise wrap
            // to 1 and pass as valid.
            if (!j[key].is_number_integer() || j[key].get<int64_t>() < 1 ||
                j[key].get<int64_t>() > kMaxIterations) {
                error = std::string(key) + ": expected a whole number from 1 to " +
                        std::to_string(kMaxIterations);
                return false;
            }
            (std::string_view(key) == "velocityIterations" ? next.settings.velocityIterations
                                                           : next.settings.positionIterations) =
                j[key].get<int>();
        }
        if (j.contains("fixedStep")) {
            const nlohmann::json& step = j["fixedStep"];
            // Compared as double, with both limits allowed: 0.1 passes, whereas the float 0.1f is
            // slightly above 0.1 and would be refused. The negated form also turns away NaN.
            if (!step.is_number() || !(step.get<double>() >= kMinFixedStep) ||
                !(step.get<double>() <= kMaxFixedStep)) {
                error = "fixedStep: expected seconds from 0.001 to 0.1";
                return false;
            }
            next.settings.fixedStep = j["fixedStep"].get<float>();
        }
        // Read before "ignore", whose entries may use the names given here. Layers not listed keep
        // their default names.
        if (j.contains("layers")) {
            const auto& layers = j["layers"];
            if (!layers.is_object()) {
                error = "layers: expected an object of number: name";
                return false;
            }
            for (const auto& [number, name] : layers.items()) {
                int n = -1;
                // stoi stops at the first character it can't use, so "8abc" would give 8;
                // comparing the used length with the full length rejects it. Text with no number,
                // or one too large for int, throws and ends as -1 too.
                try {
                    size_t used = 0;
                    n = std::stoi(number, &used);
                    if (used != number.size()) n = -1;
                } catch (const std::exception&) {
                    n = -1;
                }
                if (!ValidLayer(n) || !name.is_string()) {
                    error = "layers: \"" + number + "\" is not a layer number 0..31 with a name";
                    return false;
                }
                next.names[n] = name.get<std::string>();
            }
        }
        if (j.contains("ignore")) {
            const auto& ignore = j["ignore"];
            if (!ignore.is_array()) {
                error = "ignore: expected a list of layer pairs";
                return false;
            }
            for (const auto& pair : ignore) {
                if (!pair.is_array() || pair.size() != 2) {
                    error = "ignore: each entry is a pair [a, b]";
                    return false;
                }
                const int a = LayerOf(pair[0], next.names, error);
                // The second layer is looked up only if the first was found, so the error text
                // still describes the first failure.
                const int b = a < 0 ? -1 : LayerOf(pair[1], next.names, error);
                if (a < 0 || b < 0) {
                    error = "ignore: " + error;
                    return false;
                }
                // Cleared on both sides, as in IgnoreLayerCollision. Repeated pairs, or the same
                // pair reversed, do no harm.
                next.collides[a] &= ~(1u << b);
                next.collides[b] &= ~(1u << a);
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    // Continues from the live table's count. A fresh table's own number could equal the one the
    // world last saw, and the new matrix would then go unnoticed.
    next.version = Table().version + 1;
    Table() = next;
    return true;
}

}  // namespace mv
