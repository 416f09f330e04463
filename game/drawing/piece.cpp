/*
 * Runs a piece from its first contact to its coin. A collision makes this piece hurt the other
 * one: Hit starts the other's cooldown, lowers its hp, fades its colour and, at zero, calls Break.
 * Break cuts the joints made by Join and, for a piece of the level's enemy cart, schedules
 * Monetize. Fading and breaking rest on hp and baseHP, so the two hp setters change both together.
 * PlaceVisual turns the piece by the axis of the variant that UpdateVisual picked, so the variant
 * has to be picked first.
 */
#include "game/drawing/piece.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/data/instantiate.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/coin.h"
#include "game/drawing/effects.h"
#include "game/drawing/piece_hp.h"
#include "game/drawing/piece_visual.h"
#include "game/drawing/weapon.h"
#include "game/effects/hit_feedback.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

#include <algorithm>
#include <cmath>

namespace mv {

void Piece::Awake() {
    baseHP = hp;
    GameObject* self = gameObject();
    Transform* parent = self->transform().parent();
    // Looked up once, so the piece must already hang under its cart when it awakes; Break needs
    // the cart to find the neighbours' joints and to tell an enemy piece.
    cart = parent ? parent->gameObject()->GetComponent<Cart>() : nullptr;
    rb = self->GetComponent<Rigidbody2D>();
    if (!outline)
        if (Transform* t = self->transform().Find("outline"))
            outline = t->gameObject()->GetComponent<SpriteRenderer>();
    if (Transform* t = self->transform().Find("outline/checkmark"))
        checkbox = t->gameObject()->GetComponent<SpriteRenderer>();
    // Ordinary pieces play their own copy of the impact effect where they are; weapons play the
    // one they reference.
    if (collidePS && !self->GetComponent<Weapon>()) {
        GameObject* copy = Instantiate(collidePS->gameObject(), &self->transform());
        copy->transform().SetLocalPosition(Vec3(0.f));
        collidePS = copy->GetComponent<ParticleSystem>();
    }
}

void Piece::Update() {
    // The countdown may overshoot below zero; the next frame brings it back to exactly 0.
    if (cooldown < 0.f)
        cooldown = 0.f;
    else if (cooldown > 0.f)
        cooldown -= engine().time().deltaTime;
}

void Piece::Join(Piece* to) {
    if (!to) return;
    if (const Weapon* w = GetComponent<Weapon>(); w && w->poking) {
        log::Info("poking connect");
        return;
    }
    auto* joint = gameObject()->AddComponent<FixedJoint2D>();
    // The joint lives on this piece and only points at the other's body, which is why Break has to
    // search both ways. The lookup covers a target whose rb is not set yet.
    joint->SetConnectedBody(to->rb ? to->rb.Get() : to->GetComponent<Rigidbody2D>());
}

void Piece::OnCollisionEnter2D(const Collision2D& collision) {
    Collider2D* touched = collision.collider.Get();
    if (!touched) return;
    Piece* other = touched->GetComponent<Piece>();
    if (!other || !other->alive || other->cooldown > 0.f) return;
    // Pieces on one layer do not hurt each other.
    if (other->gameObject()->layer == gameObject()->layer) return;
    // At a relative speed of 10, x is 0.4, so a damage of 30 takes 12 hp; from 25 upward the full
    // 30 is taken.
    const float x = std::min(glm::length(collision.relativeVelocity) / kFullDamageSpeed, 1.f);
    other->Hit(damage * x);
    // By speed, the medium effect covers impacts above 5 and below 22.5 units/s, and the strong
    // one takes over from there.
    if (x > kEffectThreshold && x < kStrongThreshold && collidePS)
        PlayImpact(*collidePS, x);
    else if (x >= kStrongThreshold && collideStrongPS)
        PlayImpact(*collideStrongPS, x);
    if (x > kEffectThreshold) {
        // Without contact points, the middle between the two pieces stands for the place of
        // impact.
        const Vec3 at = collision.contactCount > 0
                            ? Vec3(collision.GetContact(0).point, transform().position().z)
                            : (transform().position() + other->transform().position()) * 0.5f;
        HitFeedback::Hit(at, x);
    }
}

void Piece::Hit(float dmg) {
    cooldown = kContactCooldown;
    hp -= dmg;
    FadeColour();
    // The alive test keeps Break to one run, however often a broken piece is hit again.
    if (hp <= 0.f && alive) Break();
}

void Piece::FadeColour() {
    // A piece whose full health is zero has no ratio to show: grey rather than NaN.
    const float ratio = baseHP > 0.f ? std::max(hp / baseHP, 0.f) : 0.f;
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        Material& m = r->material();
        if (!m.HasProperty("_Color")) continue;
        const Color c = m.GetColor("_Color");
        float h, s, v;
        RGBToHSV(c, h, s, v);
        // The health ratio becomes the saturation itself, not a factor on it: at 25 of 100 hp any
        // colour ends at saturation 0.25. Hue and brightness stay, and alpha is put back by hand
        // because the HSV round trip drops it.
        Color faded = HSVToRGB(h, ratio, v);
        faded.a = c.a;
        m.SetColor("_Color", faded);
    }
}

void Piece::Break() {
    alive = false;
    // The broken piece can still collide, but its contacts now take nothing from others.
    damage = 0.f;
    PlaySoundOf(*gameObject());
    HitFeedback::Broke(transform().position());
    GameController* gc = GameController::Instance();
    if (gc && gc->levelManager && cart && gc->levelManager->enemy == cart.Get()) {
        Ref<Piece> self(this);
        // The piece may be destroyed during the delay, so the callback holds a Ref and tests it.
        Tween::DelayedCall(this, kMonetizeDelay, [self] {
            if (self) self->Monetize();
        });
    }
    const int dead = LayerMask::NameToLayer("DeadParts");
    if (dead >= 0) gameObject()->layer = dead;
    Engine& e = engine();
    // Two sets of joints hold a piece: those it owns, removed here, and those of its cart mates
    // that name its body, removed below. Leaving either would keep it hanging on the cart.
    for (FixedJoint2D* j : gameObject()->GetComponents<FixedJoint2D>()) e.Destroy(j);
    if (Cart* c = cart.Get()) {
        Rigidbody2D* own = rb.Get();
        // With a null body the comparison below would match joints connected to no body at all.
        if (!own) return;
        for (FixedJoint2D* j : c->gameObject()->GetComponentsInChildren<FixedJoint2D>())
            if (j->enabled() && !j->isDestroying() && j->connectedBody() == own) e.Destroy(j);
    }
}

void Piece::Monetize() {
    GameController* gc = GameController::Instance();
    const int gamesWin = gc ? gc->loadedData.gamesWin : 0;
    const bool boss = IsBossLevel(ABTestManager::On(&ABTestManager::bosses), gamesWin);
    // Coins come with the coins cohort, or on a boss level even without it.
    if (!ABTestManager::On(&ABTestManager::coins) && !boss) return;
    log::Info("transform to coin");
    GameObject* coinTemplate = gc && gc->levelManager ? gc->levelManager->coin.Get() : nullptr;
    if (!coinTemplate) return;
    const Transform& t = transform();
    GameObject* copy = Instantiate(coinTemplate, t.position(), t.rotation());
    // Tosses the coin up with an impulse of 1 and at most 0.5 to either side.
    if (auto* body = copy->GetComponent<Rigidbody2D>())
        body->AddForce(Vec2(0.5f * Random::Range(-1.f, 1.f), 1.f), ForceMode2D::Impulse);
    if (Coin* coin = copy->GetComponent<Coin>()) {
        Ref<Coin> ref(coin);
        Tween::DelayedCall(coin, kCoinPickUpDelay, [ref] {
            if (ref) ref->PickUp();
        });
    }
    // The piece is only hidden, and only once a coin has replaced it; the early returns above
    // leave the wreck in view.
    gameObject()->SetActive(false);
}

void Piece::ResetCooldown() {
    cooldown = kContactCooldown;
}

void Piece::SetPlayerHp(int hpMultiplicator, int hpReductionMultiplicator) {
    const HpInputs in = CurrentHpInputs();
    // Scales the present hp, so each call builds on the last: 100 hp with 10 percent at health
    // level 2 and no wins becomes 120, and a second call makes it 144.
    hp = PlayerHp(hp, hpMultiplicator, hpReductionMultiplicator, in.lvlHealth, in.gamesWin);
    baseHP = hp;
    log::Info("player hp{0}", hp);
}

void Piece::SetEnemyHp(int hpMultiplicator, int hpReductionMultiplicator) {
    const HpInputs in = CurrentHpInputs();
    hp = EnemyHp(hp, hpMultiplicator, hpReductionMultiplicator, in.lvlSpeed, in.gamesWin);
    baseHP = hp;
    log::Info("enemy hp{0}", hp);
}

void Piece::PunchScale(Vec3 punch, float duration) {
    // A punch asked for while one is running is dropped, not queued.
    if (twPunch.IsActive()) return;
    Ref<Piece> self(this);
    twPunch = Tween::PunchScale(transform(), punch, duration, 10, 1.f).OnComplete([self] {
        if (self) self->twPunch = TweenRef();
    });
}

void Piece::UpdateVisual() {
    if (visuals.size() < 2) return;
    for (auto& v : visuals)
        if (v && v->activeSelf()) v->SetActive(false);
    const HpInputs in = CurrentHpInputs();
    // One variant per two health levels, the last one kept beyond the end: with three variants,
    // level 1 shows index 0, level 3 index 1, and level 9 still index 2.
    const size_t index =
        std::min<size_t>(static_cast<size_t>(std::max(in.lvlHealth / 2, 0)), visuals.size() - 1);
    if (GameObject* shown = visuals[index].Get()) {
        shown->SetActive(true);
        currentVisual = shown->GetComponent<PieceVisual>();
    }
}

void Piece::PlaceVisual(GameObject* neighbor) {
    if (!neighbor) return;
    const Vec3 dir = neighbor->transform().position() - transform().position();
    // Two pieces at the same spot give no direction, and normalizing a zero vector would yield NaN
    // angles.
    if (glm::length(dir) <= 0.f) return;
    const PieceVisual* visual = currentVisual.Get();
    const Vec3 upHint = visual ? visual->RotAxis() : Vec3(0, 1, 0);
    Vec3 euler = EulerFromQuat(glm::quatLookAtLH(glm::normalize(dir), upHint));
    if (visual) {
        euler += visual->rotationOffset;
        const Vec3& r = visual->rotationRandomization;
        // Drawn anew on each call, so placing the same piece twice can give different angles.
        euler += Vec3(Random::Range(-r.x, r.x), Random::Range(-r.y, r.y), Random::Range(-r.z, r.z));
    }
    transform().SetEulerAngles(euler);
}

}  // namespace mv
