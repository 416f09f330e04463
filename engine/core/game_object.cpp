/*
 * Ties an object's components and active state to the engine. Both ways of adding a component end
 * in Attach, while SetActive and a parent change each pass the engine the parent's
 * activeInHierarchy_ flag to refresh this object from.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace mv {

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(&engine), transform_(this) {}

GameObject::~GameObject() {
    // Children are freed by the engine in the same pass; only the links go here.
    for (Transform* child : transform_.children_) child->parent_ = nullptr;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    Transform* parent = transform_.parent();
    // A root has no parent to hold it inactive, so it passes true.
    engine_->RefreshActive(this, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    const TypeInfo* type = TypeRegistry::Of(*raw);
    // An unregistered type gets kAllFrameHooks, and its kind comes from its typeid.
    const uint8_t hooks = type ? type->frameHooks : uint8_t{kAllFrameHooks};
    Attach(std::move(component), hooks, type ? type->kind : detail::ComponentKindOf(typeid(*raw)));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t frameHooks, uint16_t kind) {
    component->owner_ = this;
    component->frameHooks_ = frameHooks;
    component->kind_ = kind;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    // Runs last, once owner, hooks and kind are set and the list owns the component.
    engine_->Register(raw);
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.parent();
    engine_->RefreshActive(this, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

}  // namespace mv
