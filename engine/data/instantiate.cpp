#include "engine/data/instantiate.h"

#include "engine/core/type_registry.h"

#include <unordered_map>

namespace mv {

namespace {

class CloneMap final : public FieldRemap {
public:
    Object* Map(Object* original) const override {
        auto it = clones.find(original);
        return it == clones.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> clones;
    std::vector<std::pair<const Component*, Component*>> components;
};

// Makes the objects and empty components of the subtree; fields are copied once all exist.
GameObject* CloneObjects(Engine& engine, const GameObject& from, Transform* parent, CloneMap& map) {
    GameObject* to = engine.CreateSuspended(from.name, parent);
    map.clones[const_cast<GameObject*>(&from)] = to;
    to->tag = from.tag;
    to->layer = from.layer;
    to->SetActive(from.activeSelf());
    to->transform().SetLocalPosition(from.transform().localPosition());
    to->transform().SetLocalRotation(from.transform().localRotation());
    to->transform().SetLocalScale(from.transform().localScale());
    for (const auto& c : from.components()) {
        if (c->isDestroying()) continue;
        const TypeInfo* info = TypeRegistry::Of(*c);
        if (!info || !info->create)
            throw ContentError("Instantiate \"" + from.name + "\": component type " +
                               typeid(*c).name() + " is not registered");
        Component* copy = to->AddComponent(info->create());
        copy->SetEnabled(c->enabled());
        map.clones[c.get()] = copy;
        map.components.emplace_back(c.get(), copy);
    }
    for (const Transform* child : from.transform().children())
        if (!child->gameObject()->isDestroying())
            CloneObjects(engine, *child->gameObject(), &to->transform(), map);
    return to;
}

GameObject* Clone(GameObject* original, Transform* parent, const Vec3* position,
                  const Quat* rotation) {
    if (!original) return nullptr;
    Engine& engine = original->engine();
    CloneMap map;
    GameObject* root = nullptr;
    try {
        root = CloneObjects(engine, *original, parent, map);
    } catch (...) {
        if (auto it = map.clones.find(original); it != map.clones.end())
            engine.DestroyImmediate(static_cast<GameObject*>(it->second));
        throw;
    }
    for (const auto& [from, to] : map.components) {
        const TypeInfo* info = TypeRegistry::Of(*from);
        for (const FieldInfo& f : info->fields) f.copy(*from, *to, map);
    }
    if (position) root->transform().SetPosition(*position);
    if (rotation) root->transform().SetRotation(*rotation);
    engine.FinishCreation(root);
    return root;
}

}  // namespace

GameObject* Instantiate(GameObject* original, Transform* parent) {
    return Clone(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return Clone(original, parent, &position, &rotation);
}

}  // namespace mv
