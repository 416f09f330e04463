/*
 * Moves its object by pointer and by keyboard axes. Start looks up the body once; each Update
 * picks the object on a press, keeps it under the pointer until release, then applies the axes,
 * whether or not there is a camera.
 */
#include "game/drawing/draggable.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"

namespace mv {

void Draggable::Start() {
    rb = GetComponent<Rigidbody2D>();
}

void Draggable::Update() {
    const Camera* cam = Camera::main();
    if (cam) {
        const Vec2 mouse = Input::mousePosition();
        const Vec3 world = cam->ScreenToWorldPoint(Vec3(mouse, distance));
        if (Input::GetMouseButtonDown(0)) {
            const Collider2D* hit = Physics2D::OverlapPoint(Vec2(world));
            // Only a press that hits this object's own collider starts a drag, so sliding onto it
            // with the button already held does nothing.
            dragging_ = hit && hit->gameObject() == gameObject();
            if (dragging_ && rb) rb->SetGravityScale(1.f);
        }
        if (!Input::GetMouseButton(0)) dragging_ = false;
        if (dragging_) {
            transform().SetPosition(world);
            log::Info("Drag started");
        }
    }
    const float dt = engine().time().deltaTime;
    transform().Translate(transform().forward() * (Input::GetAxis("Vertical") * speed * dt));
    transform().Rotate(Vec3(0.f, Input::GetAxis("Horizontal") * rotationSpeed * dt, 0.f));
}

}  // namespace mv
