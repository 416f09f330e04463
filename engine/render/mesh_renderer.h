#pragma once
// Draws a mesh with a material, flat-shaded by the scene's one light.

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <string>

namespace mv {

class MeshRenderer : public Component {
public:
    // A built-in kind ("box", "cylinder", "sphere", "capsule", "quad") or a file under Meshes/.
    std::string mesh = "box";
    MaterialRef sharedMaterial = Material::Default();

    // The renderer's own material: a copy of the shared one made on first use, so changing it
    // changes only this renderer.
    Material& material() {
        if (!own_ || own_ != sharedMaterial) {
            own_ = std::make_shared<Material>(sharedMaterial ? *sharedMaterial : Material());
            sharedMaterial = own_;
        }
        return *own_;
    }
    void SetSharedMaterial(MaterialRef m) { sharedMaterial = std::move(m); }
    bool hasOwnMaterial() const { return own_ && own_ == sharedMaterial; }

    // The mesh the name names, looked up again when the name changes.
    std::shared_ptr<const Mesh> GetMesh() {
        if (!meshCache_ || meshCacheName_ != mesh) {
            meshCacheName_ = mesh;
            meshCache_ = FindMesh(mesh);
        }
        return meshCache_;
    }

private:
    MaterialRef own_;
    std::shared_ptr<const Mesh> meshCache_;
    std::string meshCacheName_;
};

}  // namespace mv
