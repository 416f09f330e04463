// Contacts: the layer filter, touching pairs of colliders, and the events of each step.
//
// Box2D reports contacts between fixtures; a collider may have several fixtures and a rebuilt
// group replaces its fixtures, so events are kept per pair of colliders: Enter when the first of
// its fixture contacts starts touching, Exit when the last one stops, and a fixture contact that
// goes and comes back within a rebuild is no event at all.
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace mv::detail {

namespace {

ColliderRec* RecOf(b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
}

bool Usable(const Component* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroying();
}

Vec2 V(b2Vec2 v) {
    return {v.x, v.y};
}

template <class F>
void DeliverTo(GameObject* target, const char* hook, F&& call) {
    const auto& list = target->components();
    for (size_t i = 0; i < list.size(); ++i) {
        if (target->isDestroying() || !target->activeInHierarchy()) return;
        Component* c = list[i].get();
        if (!Usable(c)) continue;
        auto* handler = KindCast<ContactHandler>(c);
        if (!handler) continue;
        try {
            call(*handler);
        } catch (const std::exception& e) {
            log::Error("{0} on \"{1}\" threw: {2}", hook, target->name, e.what());
        }
    }
}

}  // namespace

bool World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return Physics2D::LayersCollide(RecOf(a)->layer, RecOf(b)->layer);
}

void World::BeginContact(b2Contact* contact) {
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    const bool flipped = a->id > b->id;
    if (flipped) std::swap(a, b);
    const PairKey key{a->id, b->id};
    Pair* pair;
    if (auto it = pairSeq_.find(key); it != pairSeq_.end()) {
        pair = &pairs_[it->second];
    } else {
        const uint64_t seq = nextPairSeq_++;
        pairSeq_[key] = seq;
        pair = &pairs_[seq];
        pair->key = key;
    }
    pair->contacts.push_back(contact);
    if (pair->contacts.size() > 1 || pair->reported) return;
    ContactEvent& e = pair->begin;
    e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    e.collider[0] = a->ref;
    e.collider[1] = b->ref;
    e.body[0] = a->attached ? a->attached->rb : nullptr;
    e.body[1] = b->attached ? b->attached->rb : nullptr;
    FillDetails(e, contact, flipped);  // velocities as they were before this step's solve
}

void World::EndContact(b2Contact* contact) {
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    if (a->id > b->id) std::swap(a, b);
    auto it = pairSeq_.find(PairKey{a->id, b->id});
    if (it == pairSeq_.end()) return;
    auto& list = pairs_[it->second].contacts;
    list.erase(std::remove(list.begin(), list.end(), contact), list.end());
}

void World::FillDetails(ContactEvent& e, b2Contact* contact, bool flipped) const {
    const b2Body* bodyA = contact->GetFixtureA()->GetBody();
    const b2Body* bodyB = contact->GetFixtureB()->GetBody();
    const int n = contact->GetManifold()->pointCount;
    b2WorldManifold wm;
    b2Vec2 at(0.f, 0.f);
    e.pointCount = n;
    e.normal.SetZero();
    if (n > 0) {
        contact->GetWorldManifold(&wm);
        for (int i = 0; i < n; ++i) {
            e.points[i] = wm.points[i];
            e.separations[i] = wm.separations[i];
            at += wm.points[i];
        }
        at *= 1.f / static_cast<float>(n);
        e.normal = wm.normal;
    } else {
        at = 0.5f * (bodyA->GetWorldCenter() + bodyB->GetWorldCenter());
    }
    b2Vec2 rel =
        bodyB->GetLinearVelocityFromWorldPoint(at) - bodyA->GetLinearVelocityFromWorldPoint(at);
    if (flipped) {
        rel = -rel;
        e.normal = -e.normal;
    }
    e.relativeVelocity = rel;
}

// After the step: every pair that began, goes on touching or stopped, in the order pairs began.
void World::CollectEvents() {
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (!p.contacts.empty()) {
            ContactEvent e = p.begin;
            if (!p.reported) {
                p.reported = true;
                e.kind = EventKind::Enter;
            } else {
                e.kind = EventKind::Stay;
                b2Contact* c = p.contacts.front();
                FillDetails(e, c, RecOf(c->GetFixtureA())->id != p.key.a);
            }
            events_.push_back(std::move(e));
            ++it;
            continue;
        }
        if (p.reported) {
            ContactEvent e = p.begin;
            e.kind = EventKind::Exit;
            events_.push_back(std::move(e));
        }
        pairSeq_.erase(p.key);
        it = pairs_.erase(it);
    }
}

void World::Deliver() {
    for (const ContactEvent& e : events_) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* own = e.collider[side].Get();
            Collider2D* other = e.collider[1 - side].Get();
            // Something an earlier handler destroyed or switched off is out of this step.
            auto live = [&] {
                return Usable(own) && other && (e.kind == EventKind::Exit || Usable(other));
            };
            if (!own || !live()) continue;
            Rigidbody2D* ownBody = e.body[side].Get();
            std::array<GameObject*, 2> targets{own->gameObject(), nullptr};
            if (ownBody && ownBody->gameObject() != own->gameObject())
                targets[1] = ownBody->gameObject();

            if (e.trigger) {
                for (GameObject* target : targets) {
                    if (!target || !live()) continue;
                    DeliverTo(target, "trigger event", [&](ContactHandler& h) {
                        if (!live()) return;
                        if (e.kind == EventKind::Enter)
                            h.OnTriggerEnter2D(*other);
                        else if (e.kind == EventKind::Stay)
                            h.OnTriggerStay2D(*other);
                        else
                            h.OnTriggerExit2D(*other);
                    });
                }
                continue;
            }

            Collision2D c;
            c.collider = e.collider[1 - side];
            c.otherCollider = e.collider[side];
            c.rigidbody = e.body[1 - side];
            c.otherRigidbody = e.body[side];
            Rigidbody2D* otherBody = e.body[1 - side].Get();
            c.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
            const float sign = side == 0 ? 1.f : -1.f;
            c.relativeVelocity = sign * V(e.relativeVelocity);
            c.contactCount = e.pointCount;
            for (int i = 0; i < e.pointCount; ++i) {
                c.contacts[i].point = V(e.points[i]);
                c.contacts[i].normal = -sign * V(e.normal);  // towards this side
                c.contacts[i].separation = e.separations[i];
            }
            for (GameObject* target : targets) {
                if (!target || !live()) continue;
                DeliverTo(target, "collision event", [&](ContactHandler& h) {
                    if (!live()) return;
                    if (e.kind == EventKind::Enter)
                        h.OnCollisionEnter2D(c);
                    else if (e.kind == EventKind::Stay)
                        h.OnCollisionStay2D(c);
                    else
                        h.OnCollisionExit2D(c);
                });
            }
        }
    }
}

}  // namespace mv::detail
