/*
 * Keeps a material's colours by property name and turns material references into JSON and back.
 * Shared hands out one object a name for the whole process; Save compares pointers with it to tell
 * a shared material from an own copy, and Load goes by the flag that Save writes.
 */
#include "engine/render/material.h"

#include "engine/core/field_traits.h"

#include <mutex>

namespace mv {

Material::Material(std::string n, Color c) : name(std::move(n)) {
    colors_["_Color"] = c;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    // Looks up without inserting, so reading an unknown property does not make HasProperty true.
    return it == colors_.end() ? Color::White() : it->second;
}

std::shared_ptr<Material> Material::Shared(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Material>> shared;
    // Held through the creation too, so two threads asking for a new name get the same object.
    std::lock_guard lock(mutex);
    auto& slot = shared[name];
    if (!slot) slot = std::make_shared<Material>(name);
    return slot;
}

nlohmann::json FieldTraits<MaterialRef>::Save(const MaterialRef& m, FieldSaveContext& ctx) {
    if (!m) return nullptr;
    // A renderer's own copy keeps its colour in the file; a shared one is just its name.
    if (m == Material::Shared(m->name)) return m->name;
    return {{"name", m->name}, {"color", FieldTraits<Color>::Save(m->color(), ctx)}, {"own", true}};
}

void FieldTraits<MaterialRef>::Load(MaterialRef& m, const nlohmann::json& j,
                                    FieldLoadContext& ctx) {
    if (j.is_null()) {
        m = nullptr;
    } else if (j.is_string()) {
        m = Material::Shared(j.get<std::string>());
    } else if (j.is_object() && j.contains("name") && j["name"].is_string()) {
        const std::string name = j["name"].get<std::string>();
        const bool own = j.value("own", false);
        // Without the flag, a colour given below changes the material for everyone who holds the
        // shared one.
        m = own ? std::make_shared<Material>(name) : Material::Shared(name);
        if (j.contains("color")) {
            Color c;
            FieldTraits<Color>::Load(c, j["color"], ctx);
            m->SetColor(c);
        }
    } else {
        throw ContentError("expected a material name or {\"name\": ..., \"color\": ...}, got " +
                           JsonTypeName(j));
    }
}

}  // namespace mv
