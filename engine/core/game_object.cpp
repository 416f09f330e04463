#include "engine/core/game_object.h"

#include "engine/core/engine.h"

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
    engine_->RefreshActive(this, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    engine_->Register(raw);
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.parent();
    engine_->RefreshActive(this, parent ? parent->gameObject()->activeInHierarchy_ : true);
}

}  // namespace mv
