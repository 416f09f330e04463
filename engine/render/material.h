#pragma once
// Materials: a named set of colour properties ("_Color" is the main colour). Renderers share a
// material by name until code asks for the renderer's own copy (MeshRenderer::material()), so a
// colour change on one piece does not repaint every piece that shares it.
//
// In scene files a material is its shared name ("Red") or {"name": "Red", "color": [1, 0, 0]},
// which also sets the shared material's colour.

#include "engine/core/field_context.h"
#include "engine/core/math.h"

#include <map>
#include <memory>
#include <string>

namespace mv {

class Material {
public:
    explicit Material(std::string name = "Default", Color color = Color::White());

    std::string name;

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    bool HasProperty(const std::string& property) const { return colors_.count(property) != 0; }
    // Unknown properties read white.
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c) { colors_[property] = c; }

    // The process-wide material of that name, made white on first use.
    static std::shared_ptr<Material> Shared(const std::string& name);
    static std::shared_ptr<Material> Default() { return Shared("Default"); }

private:
    std::map<std::string, Color> colors_;
};

using MaterialRef = std::shared_ptr<Material>;

template <>
struct FieldTraits<MaterialRef> {
    static nlohmann::json Save(const MaterialRef& m, FieldSaveContext&);
    static void Load(MaterialRef& m, const nlohmann::json& j, FieldLoadContext&);
    // A clone shares the material, as instantiated objects do.
    static void Copy(const MaterialRef& from, MaterialRef& to, const FieldRemap&) { to = from; }
};

}  // namespace mv
