#include "game/combat/rider_look.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_shadow.h"
#include "game/drawing/piece.h"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

// Seat-local points: the rider sits on the seat's middle, the head above it.
const Vec3 kShoulder[2] = {Vec3(0.08f, 1.0f, -0.2f), Vec3(0.08f, 1.0f, 0.2f)};
const Vec3 kRestHand(0.3f, 0.55f, 0.f);
constexpr float kArmWidth = 0.14f;
constexpr float kShaftHalf = 1.1f;  // half a lance's length, weapon-local
constexpr float kHandWidth = 0.15f;
constexpr float kFaceSize = 0.95f;  // head-local, the head being a unit sphere

GameObject* Child(GameObject& parent, const std::string& name) {
    Transform* t = parent.transform().Find(name);
    return t ? t->gameObject() : nullptr;
}

GameObject* MakeMesh(Engine& e, GameObject& parent, const std::string& name,
                     const std::string& mesh, const Color& color) {
    GameObject* g = e.CreateGameObject(name, &parent.transform());
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material().SetColor(color);
    return g;
}

const char* FaceSprite(RiderMood mood, bool foe) {
    switch (mood) {
        case RiderMood::strain:
            return foe ? "Foe_Strain" : "Face_Strain";
        case RiderMood::dizzy:
            return foe ? "Foe_Dizzy" : "Face_Dizzy";
        default:
            return foe ? "Foe_Calm" : "Face_Calm";
    }
}

}  // namespace

RiderMood MoodFor(bool out, float dizzySecondsLeft, bool pushing) {
    if (out || dizzySecondsLeft > 0.f) return RiderMood::dizzy;
    return pushing ? RiderMood::strain : RiderMood::calm;
}

void RiderLook::Dress(GameObject& seat, bool foe) {
    RiderLook* look = seat.GetComponent<RiderLook>();
    if (!look) look = seat.AddComponent<RiderLook>();
    look->foe = foe;
    // At once, so that a copy made before the seat wakes (the opponent's preview) wears it too.
    look->Build();
}

void RiderLook::Start() {
    seat_ = GetComponent<Piece>();
    lastHp_ = seat_ ? seat_->hp : 0.f;
    // The rider knows whose it is; a look saved with a cart made as the player's follows it.
    if (const Rider* rider = GetComponent<Rider>()) foe = rider->isEnemy;
    Build();
    if (Piece* seat = seat_.Get()) CartShadow::Attach(*seat);
}

namespace {

// A gold crown with a red jewel; the boss also gets a royal cape and a standard over the seat.
void MakeCrown(Engine& e, GameObject& head) {
    const Color gold(1.f, 0.78f, 0.1f, 1.f);
    GameObject* crown = MakeMesh(e, head, "Crown", "cylinder", gold);
    crown->transform().SetLocalPosition(Vec3(0.f, 0.55f, 0.f));
    crown->transform().SetLocalScale(Vec3(0.9f, 0.18f, 0.9f));
    for (int i = 0; i < 5; ++i) {
        const float a = (18.f + 36.f * static_cast<float>(i)) * kDeg2Rad;
        GameObject* point = MakeMesh(e, *crown, "Point", "sphere", gold);
        point->transform().SetLocalPosition(Vec3(0.45f * std::cos(a), 1.4f, -0.45f * std::sin(a)));
        point->transform().SetLocalScale(Vec3(0.22f, 1.6f, 0.22f));
    }
    GameObject* jewel = MakeMesh(e, *crown, "Jewel", "sphere", Color(0.9f, 0.1f, 0.2f, 1.f));
    jewel->transform().SetLocalPosition(Vec3(0.f, 0.f, -0.5f));
    jewel->transform().SetLocalScale(Vec3(0.25f, 1.2f, 0.1f));
}

void MakeRegalia(Engine& e, GameObject& seat) {
    const Color purple(0.5f, 0.1f, 0.6f, 1.f);
    GameObject* cape = MakeMesh(e, seat, "Cape", "box", purple);
    cape->transform().SetLocalPosition(Vec3(-0.22f, 0.75f, 0.1f));
    cape->transform().SetLocalEulerAngles(Vec3(0.f, 0.f, -12.f));
    cape->transform().SetLocalScale(Vec3(0.12f, 0.9f, 0.55f));
    GameObject* pole = MakeMesh(e, seat, "Standard", "cylinder", Color(0.4f, 0.28f, 0.16f, 1.f));
    pole->transform().SetLocalPosition(Vec3(-0.5f, 1.3f, 0.3f));
    pole->transform().SetLocalScale(Vec3(0.07f, 1.05f, 0.07f));
    GameObject* flag = MakeMesh(e, *pole, "Flag", "box", purple);
    flag->transform().SetLocalPosition(Vec3(-6.f, 0.7f, 0.f));
    flag->transform().SetLocalScale(Vec3(12.f, 0.5f, 0.5f));
}

// A round iron helmet with a plume for the opponent, a soft cap with a bobble for the player.
void MakeHat(Engine& e, GameObject& head, bool foe) {
    GameObject* hat =
        MakeMesh(e, head, foe ? "Helmet" : "Cap", "sphere",
                 foe ? Color(0.32f, 0.33f, 0.38f, 1.f) : Color(0.2f, 0.45f, 0.95f, 1.f));
    hat->transform().SetLocalPosition(Vec3(0.f, 0.28f, 0.f));
    hat->transform().SetLocalScale(foe ? Vec3(1.12f, 0.7f, 1.12f) : Vec3(1.06f, 0.55f, 1.06f));
    GameObject* top =
        MakeMesh(e, *hat, "Top", foe ? "capsule" : "sphere",
                 foe ? Color(0.85f, 0.15f, 0.15f, 1.f) : Color(1.f, 0.85f, 0.2f, 1.f));
    top->transform().SetLocalPosition(Vec3(foe ? -0.15f : 0.f, 0.55f, 0.f));
    top->transform().SetLocalScale(foe ? Vec3(0.18f, 0.3f, 0.18f) : Vec3(0.3f, 0.5f, 0.3f));
}

}  // namespace

void RiderLook::Build() {
    GameObject& self = *gameObject();
    Engine& e = engine();
    const Transform* parent = self.transform().parent();
    const Cart* cart = parent ? parent->gameObject()->GetComponent<Cart>() : nullptr;
    const bool boss = cart && cart->isBoss;
    if (GameObject* head = Child(self, "GameObject/Head")) {
        GameObject* face = Child(*head, "Face");
        if (!face) {
            face = e.CreateGameObject("Face", &head->transform());
            // Just in front of the sphere, towards the camera.
            face->transform().SetLocalPosition(Vec3(0.08f, 0.f, -0.52f));
            auto* s = face->AddComponent<SpriteRenderer>();
            s->size = Vec2(kFaceSize);
            s->sortingOrder = 1;
        }
        face_ = face->GetComponent<SpriteRenderer>();
        face_->sprite = FaceSprite(mood_, foe);
        // One headgear, the one for whose rider this is now ("Hat" is what carts stored by an
        // earlier look wear).
        const char* wanted = boss ? "Crown" : foe ? "Helmet" : "Cap";
        for (const char* kind : {"Crown", "Helmet", "Cap", "Hat"})
            if (GameObject* hat = Child(*head, kind); hat && std::string_view(kind) != wanted)
                e.Destroy(hat);
        if (!Child(*head, wanted)) {
            if (boss)
                MakeCrown(e, *head);
            else
                MakeHat(e, *head, foe);
        }
    }
    if (boss && !Child(self, "Cape")) MakeRegalia(e, self);
    const Color sleeve = foe ? Color(0.45f, 0.16f, 0.16f, 1.f) : Color(0.95f, 0.8f, 0.6f, 1.f);
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "ArmBack" : "ArmFront";
        GameObject* arm = Child(self, name);
        if (!arm) arm = MakeMesh(e, self, name, "capsule", sleeve);
        if (auto* r = arm->GetComponent<MeshRenderer>()) r->material().SetColor(sleeve);
        arms_[i] = arm;
        placed_[i] = false;
    }
}

bool RiderLook::Pushing() const {
    const Transform* parent = transform().parent();
    if (!parent) return false;
    const GameObject* cart = parent->gameObject();
    if (const auto* p = cart->GetComponent<PlayerController>()) return p->goDir != 0;
    if (const auto* en = cart->GetComponent<EnemyController>()) return en->goDir != 0.f;
    return false;
}

void RiderLook::PlaceArm(int i, Vec3 hand) {
    GameObject* arm = arms_[i].Get();
    if (!arm) return;
    Transform& t = arm->transform();
    // An arm left where it was put for the same hand (a cart standing still, a rider without a
    // weapon) is not set again: that would only mark it and its world pose as changed.
    if (placed_[i] && t.version() == placedVersion_[i] && hand == placedHand_[i]) return;
    const Vec3 shoulder = kShoulder[i];
    Vec3 d = hand - shoulder;
    d.z = 0.f;
    const float len = std::max(glm::length(Vec2(d)), 0.05f);
    t.SetLocalPosition(shoulder + d * 0.5f);
    t.SetLocalEulerAngles(Vec3(0.f, 0.f, std::atan2(d.y, d.x) * kRad2Deg - 90.f));
    // A capsule is two units long: the arm runs from shoulder to hand.
    t.SetLocalScale(Vec3(kArmWidth, 0.5f * len, kArmWidth));
    placed_[i] = true;
    placedHand_[i] = hand;
    placedVersion_[i] = t.version();
}

void RiderLook::LateUpdate() {
    const Piece* seat = seat_.Get();
    if (seat) {
        if (seat->hp < lastHp_) dizzy_ = kDizzySeconds;
        lastHp_ = seat->hp;
    }
    dizzy_ = std::max(dizzy_ - engine().time().deltaTime, 0.f);
    mood_ = MoodFor(seat && !seat->alive, dizzy_, Pushing());
    if (SpriteRenderer* face = face_.Get()) face->sprite = FaceSprite(mood_, foe);

    // Both hands on the weapon the seat carries, while it is in reach.
    Vec3 hand = kRestHand;
    const Transform* parent = transform().parent();
    const Cart* cart = parent ? parent->gameObject()->GetComponent<Cart>() : nullptr;
    const Piece* weapon = cart && !cart->weapons.empty() ? cart->weapons[0].Get() : nullptr;
    if (weapon && weapon->alive) {
        // The grip is the point of the shaft nearest the shoulder (the weapon's x axis through
        // its middle, kShaftHalf either way), a hand's width in from the butt.
        const Transform& w = weapon->transform();
        const Vec3 shoulder = w.InverseTransformPoint(transform().TransformPoint(kShoulder[0]));
        const float along = std::clamp(shoulder.x, -kShaftHalf + kHandWidth, kShaftHalf);
        const Vec3 grip = w.TransformPoint(Vec3(along, 0.f, 0.f));
        const Vec3 local = transform().InverseTransformPoint(grip);
        if (glm::distance(Vec2(local), Vec2(kShoulder[0])) < kReach) hand = local;
    }
    for (int i = 0; i < 2; ++i) PlaceArm(i, hand + Vec3(0.f, 0.f, kShoulder[i].z));
}

}  // namespace mv
