// From a released stroke to jointed pieces, the link marks, and the joins to the built-in parts
// at the fight start.

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/effects.h"
#include "game/drawing/piece.h"
#include "game/drawing/piece_visual.h"
#include "game/flow/game_controller.h"

#include <algorithm>

namespace mv {

namespace {

// Depth counts here, unlike in quickCheck, which compares positions in the plane.
float Distance(const Piece& a, const Piece& b) {
    return glm::distance(a.transform().position(), b.transform().position());
}

bool Contains(const std::vector<Ref<Piece>>& list, const Piece* p) {
    return std::any_of(list.begin(), list.end(), [p](const Ref<Piece>& e) { return e.Get() == p; });
}

// Present and not on its way out (ClrScr destroys at the end of the frame).
bool Usable(const Piece* p) {
    return p && !p->gameObject()->isDestroying();
}

// The piece the first fixed joint of `p` connects it to.
Piece* MountOf(const Piece& p) {
    const FixedJoint2D* j = p.GetComponent<FixedJoint2D>();
    if (!j || !j->connectedBody()) return nullptr;
    return j->connectedBody()->GetComponent<Piece>();
}

}  // namespace

// A wheel with an x scale of 1.2 reaches 1.9; a piece that is not one of the cart's wheels gets
// 1.6.
float Draw::Reach(const Piece* p) const {
    if (cart && Contains(cart->wheels, p)) return p->transform().localScale().x + kWheelReachExtra;
    return kReach;
}

// The limit starts at p's reach and shrinks with each closer hit, so ties keep the earlier entry.
// An offset as large as the list or larger leaves nothing to search and gives null.
Piece* Draw::FindNearestPiece(const Piece* p, const std::vector<Ref<Piece>>& pieces,
                              int offset) const {
    if (!p) return nullptr;
    const int end = static_cast<int>(pieces.size()) - offset;
    Piece* best = nullptr;
    float limit = Reach(p);
    for (int i = 0; i < end; ++i) {
        Piece* e = pieces[i].Get();
        if (!Usable(e) || isBuiltIn(e)) continue;
        const float d = Distance(*p, *e);
        // Distance zero is taken to mean p itself, which may be in the list; another piece at the
        // very same spot is passed over too.
        if (d == 0.f) continue;
        if (d < limit) {
            best = e;
            limit = d;
        }
    }
    return best;
}

// Accepts null on either side, so callers can pass the result of FindNearestPiece straight in.
void Draw::Join(Piece* a, Piece* b) {
    if (a && b) a->Join(b);
}

bool Draw::JoinToNearest(Piece* p) {
    if (!p || !cart) return false;
    Piece* nearest = FindNearestPiece(p, cart->pieces, 0);
    if (!nearest) return false;
    Join(p, nearest);
    return true;
}

// Walks the sampled line and lays a piece wherever the distance from the last one, or from the
// stroke's start, exceeds partStep. Samples exactly 0.25 apart on a straight line put pieces at
// 0.75, 1.5, 2.25 and so on, since 0.5 is still too near. The pieces are jointed at once but start
// hidden and appear one by one.
void Draw::FinalizeDraw() {
    isNowDrawing = false;
    if (cursor) cursor->SetActive(false);
    LineRenderer* l = line.Get();
    Cart* c = cart.Get();
    if (!l || l->positionCount() == 0 || !c) return;
    // Without a template no piece is laid, but the delayed call below still empties the line.
    GameObject* pieceTemplate = !c->pieceReferences.empty() && c->pieceReferences[0]
                                    ? c->pieceReferences[0]->gameObject()
                                    : nullptr;

    std::vector<Ref<Piece>> stroke;
    Vec3 reference = l->GetPosition(0);
    int a = 0;
    for (int i = 0; pieceTemplate && i < l->positionCount(); ++i) {
        const Vec3 point = l->GetPosition(i);
        if (glm::distance(point, reference) <= partStep) continue;
        GameObject* go = Instantiate(pieceTemplate, point + Vec3(0.f, 0.f, kDepthShift),
                                     QuatIdentity(), &c->transform());
        go->SetActive(false);
        Piece* piece = go->GetComponent<Piece>();
        if (!piece) {
            engine().Destroy(go);
            break;
        }
        // Set beforehand, so that MarkLink does not take the new piece for a fresh link and punch
        // its scale.
        piece->check = true;
        if (!stroke.empty()) LayAlongStroke(*piece, stroke.back()->transform().position());
        // Only earlier strokes can be found in c->pieces here: built-in pieces are passed over,
        // and this stroke is added after the loop.
        Join(piece, FindNearestPiece(piece, c->pieces, 0));
        // The latest 10 pieces are left out, or close neighbours along the stroke would pass for a
        // crossing. With 12 pieces laid, only the first two are candidates.
        Join(piece, FindNearestPiece(piece, stroke, kSelfJoinGap));
        if (!stroke.empty()) Join(piece, stroke.back().Get());
        stroke.emplace_back(piece);
        Ref<GameObject> shown(go);
        // The fifth piece has a = 4 and shows after 0.1 seconds. The reference is tested because
        // the piece may have been cleared away by then.
        Tween::DelayedCall(go, static_cast<float>(a) * kAppearInterval, [shown] {
            if (shown && !shown->isDestroying()) shown->SetActive(true);
        });
        reference = point;
        ++a;
    }

    if (stroke.size() >= 3 && Distance(*stroke.front(), *stroke.back()) < kCloseLink) {
        Join(stroke.back().Get(), stroke[1].Get());
        log::Info("close link");
    }
    if (!c->pieces.empty() && !stroke.empty()) {
        log::Info("attach last piece");
        Piece* last = stroke.back().Get();
        Join(last, FindNearestPiece(last, c->pieces, 0));
    }
    for (auto& p : stroke) c->AddPiece(p.Get());

    // Brings the line from z = -2 to the pieces' depth of 0 while they appear.
    for (int i = 0; i < l->positionCount(); ++i)
        l->SetPosition(i, l->GetPosition(i) + Vec3(0.f, 0.f, kDepthShift));

    Ref<Draw> self(this);
    // Runs one interval after the last piece: eight pieces show from 0 to 0.175 seconds and this
    // follows at 0.2. The stroke is captured by value, as the local list is gone by then.
    Tween::DelayedCall(this, static_cast<float>(a) * kAppearInterval, [self, stroke] {
        if (!self) return;
        if (self->line) self->line->SetPositionCount(0);
        // A stroke cleared (or reloaded) away before its last piece showed offers nothing.
        const bool intact = std::all_of(stroke.begin(), stroke.end(),
                                        [](const Ref<Piece>& p) { return Usable(p.Get()); });
        if (intact && stroke.size() >= 2) {
            if (GameController* gc = GameController::Instance()) gc->AllowFight();
            self->OfferFight(self->HoldsSeatOrWheel());
        }
    });
    // Has to follow the AddPiece loop, so that the marks take the new stroke into account.
    CheckJoints();
}

// quickCheck may call this on each frame of a stroke, so the punch and the effect play only on the
// change from unlinked to linked. That is why check is written last, after its old value has been
// tested.
void Draw::MarkLink(Piece* item, bool conn) {
    if (!item) return;
    if (conn) {
        if (!item->check) {
            item->PunchScale(Vec3(0.25f), 0.5f);
            const bool drawn = cart && Contains(cart->pieces, item) && !isBuiltIn(item);
            if (ParticleSystem* snap = snapEffect.Get(); snap && !drawn) {
                snap->transform().SetPosition(item->transform().position() + Vec3(0.f, 0.f, -1.f));
                PlayEffect(*snap);
            }
        }
        if (item->outline) item->outline->color = Color(0.f, 1.f, 0.f, 1.f);
        if (item->checkbox) item->checkbox->gameObject()->SetActive(true);
    } else {
        if (item->outline) item->outline->color = Color::White();
        if (item->checkbox) item->checkbox->gameObject()->SetActive(false);
    }
    item->check = conn;
}

// Gives live feedback during a stroke and only turns marks on; CheckJoints settles them once the
// pieces exist.
void Draw::quickCheck(Vec2 point) {
    Cart* c = cart.Get();
    if (!c) return;
    // Depth is dropped because stroke points lie at z = -2: a part at z = 0 would already be 2
    // away, beyond the reach of 1.6.
    auto near = [point](const Piece* p) {
        return glm::distance(Vec2(p->transform().position()), point) < kReach;
    };
    if (Piece* s = c->seat.Get(); s && near(s)) MarkLink(s, true);
    for (auto& w : c->wheels)
        if (w && near(w.Get())) MarkLink(w.Get(), true);
    for (auto& b : builtinPieces)
        if (b && near(b.Get())) MarkLink(b.Get(), true);
    // The first weapon follows the seat, so the seat has to be marked before this loop. The others
    // light up when the stroke passes near the piece their first fixed joint holds them to.
    for (size_t i = 0; i < c->weapons.size(); ++i) {
        Piece* w = c->weapons[i].Get();
        if (!w) continue;
        if (i == 0) {
            if (c->seat && c->seat->check) MarkLink(w, true);
        } else if (const Piece* mount = MountOf(*w); mount && near(mount)) {
            MarkLink(w, true);
        }
    }
}

// Recomputes the marks from the drawn pieces present now, turning them off as well as on. A drawn
// piece is marked only if another one lies within reach, since zero distance rules out itself.
// Weapons take the result of their holder, and one without a holder keeps its mark.
void Draw::CheckJoints() {
    Cart* c = cart.Get();
    if (!c) return;
    for (Piece* p : c->gameObject()->GetComponentsInChildren<Piece>()) {
        if (!Usable(p) || Contains(c->weapons, p)) continue;
        MarkLink(p, FindNearestPiece(p, c->pieces, 0) != nullptr);
    }
    for (size_t i = 0; i < c->weapons.size(); ++i) {
        Piece* w = c->weapons[i].Get();
        if (!w) continue;
        const Piece* holder = i == 0 ? c->seat.Get() : MountOf(*w);
        if (holder) MarkLink(w, FindNearestPiece(holder, c->pieces, 0) != nullptr);
    }
}

// Makes the real joints to the parts that were only marked until now. A wheel joins every drawn
// piece within reach, while the seat and the built-in pieces each take just the nearest one.
void Draw::Activate() {
    Cart* c = cart.Get();
    if (!c) return;
    for (auto& wheelRef : c->wheels) {
        Piece* wheel = wheelRef.Get();
        if (!wheel) continue;
        const float reach = wheel->transform().localScale().x + kWheelReachExtra;
        for (auto& p : c->pieces)
            if (Usable(p.Get()) && !isBuiltIn(p.Get()) && Distance(*wheel, *p) < reach)
                Join(wheel, p.Get());
    }
    Piece* seat = c->seat.Get();
    Join(seat, FindNearestPiece(seat, c->pieces, 0));
    // There is no distance test here: the first weapon is fixed to the seat wherever the two
    // stand.
    if (!c->weapons.empty()) Join(c->weapons[0].Get(), seat);
    for (auto& b : builtinPieces) Join(b.Get(), FindNearestPiece(b.Get(), c->pieces, 0));
    // The link marks only serve the drawing phase, so they are hidden once the joints are made.
    for (Piece* p : c->gameObject()->GetComponentsInChildren<Piece>()) {
        if (p->outline) p->outline->gameObject()->SetActive(false);
        if (p->checkbox) p->checkbox->gameObject()->SetActive(false);
    }
}

}  // namespace mv
