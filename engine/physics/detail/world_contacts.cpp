// Contacts: the layer filter, touching pairs of colliders, and the events of each step.
//
// Box2D reports contacts between fixtures; a collider may have several fixtures and a rebuilt
// group replaces its fixtures, so events are kept per pair of colliders: Enter when the first of
// its fixture contacts starts touching, Exit when the last one stops, and a fixture contact that
// goes and comes back within a rebuild is no event at all.
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/detail/layer_table.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics_settings.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Whether a component takes contact events, and where its ContactHandler is: the place of a
// base in an object is the same for every object of one type, so the cast is made once a type.
ContactHandler* HandlerOf(Component* c) {
    struct Known {
        const std::type_info* type;
        ptrdiff_t offset;  // of the handler from the component; -1: none
    };
    static std::vector<Known> known;
    const std::type_info* type = &typeid(*c);
    for (const Known& k : known)
        if (k.type == type)
            return k.offset < 0
                       ? nullptr
                       : reinterpret_cast<ContactHandler*>(reinterpret_cast<char*>(c) + k.offset);
    ContactHandler* h = dynamic_cast<ContactHandler*>(c);
    known.push_back({type, h ? reinterpret_cast<char*>(h) - reinterpret_cast<char*>(c) : -1});
    return h;
}

template <class F>
void DeliverTo(GameObject* target, const char* hook, F&& call) {
    const auto& list = target->components();
    for (size_t i = 0; i < list.size(); ++i) {
        if (target->isDestroying() || !target->activeInHierarchy()) return;
        Component* c = list[i].get();
        if (!Usable(c)) continue;
        ContactHandler* handler = HandlerOf(c);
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
    return layers_.Collide(RecOf(a)->layer, RecOf(b)->layer);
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
    ContactSides& e = pair->sides;
    e.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    e.collider[0] = a->ref;
    e.collider[1] = b->ref;
    e.body[0] = a->attached ? a->attached->rb : nullptr;
    e.body[1] = b->attached ? b->attached->rb : nullptr;
    e.filled[0] = e.filled[1] = false;
    FillDetails(pair->begin, contact, flipped);  // velocities as they were before this step's solve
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

void World::FillDetails(ContactDetails& e, b2Contact* contact, bool flipped) const {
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
// A pair that stopped stays until its Exit is delivered, since the event points at its sides.
void World::CollectEvents() {
    events_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (!p.contacts.empty()) {
            ContactEvent& e = events_.emplace_back();
            e.sides = &p.sides;
            if (!p.reported) {
                p.reported = true;
                e.kind = EventKind::Enter;
                e.details = p.begin;
            } else {
                e.kind = EventKind::Stay;
                b2Contact* c = p.contacts.front();
                FillDetails(e.details, c, RecOf(c->GetFixtureA())->id != p.key.a);
            }
            ++it;
            continue;
        }
        if (p.reported) {
            events_.push_back({EventKind::Exit, &p.sides, p.begin});
            ended_.push_back(it->first);
            ++it;
            continue;
        }
        pairSeq_.erase(p.key);
        it = pairs_.erase(it);
    }
}

void World::Deliver() {
    DeliverEvents();
    for (uint64_t seq : ended_) {
        auto it = pairs_.find(seq);
        pairSeq_.erase(it->second.key);
        pairs_.erase(it);
    }
    ended_.clear();
}

void World::DeliverEvents() {
    for (const ContactEvent& ev : events_) {
        ContactSides& e = *ev.sides;
        const ContactDetails& d = ev.details;
        for (int side = 0; side < 2; ++side) {
            Collider2D* own = e.collider[side].Get();
            Collider2D* other = e.collider[1 - side].Get();
            // Something an earlier handler destroyed or switched off is out of this step.
            auto live = [&] {
                return Usable(own) && other && (ev.kind == EventKind::Exit || Usable(other));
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
                        if (ev.kind == EventKind::Enter)
                            h.OnTriggerEnter2D(*other);
                        else if (ev.kind == EventKind::Stay)
                            h.OnTriggerStay2D(*other);
                        else
                            h.OnTriggerExit2D(*other);
                    });
                }
                continue;
            }

            Collision2D& c = e.handed[side];
            if (!e.filled[side]) {
                e.filled[side] = true;
                c.collider = e.collider[1 - side];
                c.otherCollider = e.collider[side];
                c.rigidbody = e.body[1 - side];
                c.otherRigidbody = e.body[side];
            }
            Rigidbody2D* otherBody = e.body[1 - side].Get();
            GameObject* otherObject = otherBody ? otherBody->gameObject() : other->gameObject();
            if (c.gameObject != otherObject) c.gameObject = otherObject;
            const float sign = side == 0 ? 1.f : -1.f;
            c.relativeVelocity = sign * V(d.relativeVelocity);
            c.contactCount = d.pointCount;
            for (int i = 0; i < 2; ++i)
                c.contacts[i] = i < d.pointCount ? ContactPoint2D{V(d.points[i]),
                                                                  -sign * V(d.normal),  // to us
                                                                  d.separations[i]}
                                                 : ContactPoint2D{};
            for (GameObject* target : targets) {
                if (!target || !live()) continue;
                DeliverTo(target, "collision event", [&](ContactHandler& h) {
                    if (!live()) return;
                    if (ev.kind == EventKind::Enter)
                        h.OnCollisionEnter2D(c);
                    else if (ev.kind == EventKind::Stay)
                        h.OnCollisionStay2D(c);
                    else
                        h.OnCollisionExit2D(c);
                });
            }
        }
    }
}

}  // namespace mv::detail
