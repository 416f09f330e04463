/*
 * Turns pointer input into an ink-limited polyline and keeps the pot, its labels and the fight
 * offer in step with it. Update filters the frame's pointer state against the game state, the UI
 * and the opponent preview, then HandleInput starts, extends or ends the stroke. Each point after
 * the first goes through AppendPoint to Ink, which ends the stroke when the budget is overdrawn; a
 * release or CutStroke leads to FinalizeDraw. Init must run before the first stroke, since it
 * records the built-in pieces and fills the pot.
 */
#include "game/drawing/draw.h"

#include "game/dev_aids.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/drawing/cart.h"
#include "game/drawing/piece.h"
#include "game/drawing/preview_fit.h"
#include "game/drawing/stroke_plane.h"
#include "game/effects/pulse.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/ui/float_tip_manager.h"
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>

namespace mv {

namespace {

// Searches depth first without testing the root itself; when a name occurs twice, the first match
// wins.
GameObject* FindByName(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->gameObject()->name == name) return c->gameObject();
        if (GameObject* g = FindByName(*c, name)) return g;
    }
    return nullptr;
}

// A piece whose rb is not set is looked up by component instead, and one without a body is left
// alone.
void SetKinematic(Piece* p) {
    if (!p) return;
    if (Rigidbody2D* body = p->rb ? p->rb.Get() : p->GetComponent<Rigidbody2D>())
        body->SetIsKinematic(true);
}

}  // namespace

// Pot labels and shake ---------------------------------------------------------------------------

namespace {

GameObject* PotChild(const Ref<Slider>& pot, std::string_view name) {
    return pot ? FindByName(pot->transform(), name) : nullptr;
}

void ShowLabels(const Ref<Slider>& pot, bool inkLeft) {
    if (GameObject* t = PotChild(pot, "InkText")) t->SetActive(inkLeft);
    if (GameObject* t = PotChild(pot, "OutInkText")) t->SetActive(!inkLeft);
}

void ColourInkText(const Ref<Slider>& pot, const Color& c) {
    if (GameObject* t = PotChild(pot, "InkText"))
        if (Text* text = t->GetComponent<Text>()) text->color = c;
}

}  // namespace

void Draw::ShakePot() {
    if (!inkPot) return;
    // A shake that is still running ends at its rest position first, so shakes never drift.
    shake_.Kill(true);
    shake_ =
        Tween::ShakePosition(inkPot->transform(), 0.25f, Vec3(50.f, 50.f, 0.f), 20, 90.f, true);
}

void Draw::Ink(float value) {
    ink = value;
    // Only an overdraw ends the stroke: 0.1 ink less a 0.25 segment gives -0.15, which is stored
    // as 0. Landing on exactly 0 leaves the stroke open until the next point.
    if (value < 0.f) {
        ink = 0.f;
        isNowDrawing = false;
        ShakePot();
        ShowLabels(inkPot, false);
    }
    if (Slider* pot = inkPot.Get()) {
        if (pot->value() < kLowInk * pot->maxValue) ColourInkText(inkPot, kLowInkColour);
        pot->SetValue(ink);
    }
}

// Set-up and clear -------------------------------------------------------------------------------

void Draw::Init() {
    if (cursor) cursor->SetActive(false);
    Cart* c = cart.Get();
    if (c) {
        // Kinematic bodies ignore gravity and forces, so the cart's parts hold still while the
        // player draws.
        SetKinematic(c->seat.Get());
        for (auto& w : c->wheels) SetKinematic(w.Get());
        for (auto& w : c->weapons) SetKinematic(w.Get());
        // This snapshot has to be taken before anything is drawn: a drawn piece listed here would
        // count as built in, survive ClrScr and be passed over by FindNearestPiece.
        builtinPieces = c->pieces;
        for (Piece* p : c->gameObject()->GetComponentsInChildren<Piece>()) {
            if (p->outline) p->outline->gameObject()->SetActive(true);
            if (p->checkbox) {
                p->checkbox->gameObject()->SetActive(false);
                p->checkbox->transform().SetEulerAngles(Vec3(0.f));
            }
        }
    } else {
        builtinPieces.clear();
    }
    const GameController* gc = GameController::Instance();
    const int lvlInk = gc ? gc->loadedData.Levels().lvlInk : 1;
    // Ink level 3 with the default values gives 20 + 2 * 2 = 24; without a controller, level 1
    // applies.
    budget_ = inkStart + inkStep * static_cast<float>(lvlInk - 1);
    // The pot is filled before Ink runs, so that Ink's low-ink test sees a full pot and does not
    // tint the label.
    if (Slider* pot = inkPot.Get()) {
        pot->maxValue = budget_;
        pot->SetValue(budget_);
    }
    Ink(budget_);
    ShowLabels(inkPot, true);
}

bool Draw::isBuiltIn(const Piece* p) const {
    if (!p) return false;
    return std::any_of(builtinPieces.begin(), builtinPieces.end(),
                       [p](const Ref<Piece>& b) { return b.Get() == p; });
}

void Draw::ClrScr() {
    Ink(inkPot ? inkPot->maxValue : budget_);
    // Must follow Ink, which tests the pot's old value and may tint the label once more during the
    // refill: an old value of 3 in a pot of 20 is below the limit of 6.6.
    ColourInkText(inkPot, Color::White());
    ShowLabels(inkPot, true);
    if (Cart* c = cart.Get()) {
        for (auto& p : c->pieces)
            if (p && !isBuiltIn(p.Get())) engine().Destroy(p->gameObject());
        // With only built-in pieces left in the list, the CheckJoints below finds no drawn piece
        // and turns off the marks it recomputes.
        c->pieces = builtinPieces;
    }
    CheckJoints();
    if (UIManager* ui = UIManager::instance.Get()) ui->DisallowFight();
}

// Input ------------------------------------------------------------------------------------------

void Draw::AppendPoint(const Vec3& p) {
    LineRenderer* l = line.Get();
    l->SetPositionCount(l->positionCount() + 1);
    l->SetPosition(l->positionCount() - 1, p);
    const int n = l->positionCount();
    // The cost is the distance from the point before, so the line must already hold its first
    // point when this is called.
    Ink(ink - glm::distance(l->GetPosition(n - 1), l->GetPosition(n - 2)));
}

// The press, hold and release steps run in that order and do not exclude each other, so one call
// can start a stroke and also extend or end it.
void Draw::HandleInput(Vec3 point, bool pressed, bool held, bool released, bool spaceHeld) {
    // A point off at infinity (a scripted or broken pointer) has no place on the stroke; a
    // release still ends it.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        if (released && line && line->positionCount() >= 1) FinalizeDraw();
        return;
    }
    if (cursor) cursor->transform().SetPosition(point);
    if (spaceHeld) Activate();
    if (pressed) {
        if (ink > kMinInkToStart && line) {
            line->SetPositionCount(1);
            line->SetPosition(0, point);
            isNowDrawing = true;
            if (cursor) cursor->SetActive(true);
        } else {
            ShakePot();
        }
    }
    if (isNowDrawing && held && line) {
        quickCheck(Vec2(point));
        if (line->positionCount() >= 1) {
            const Vec3 last = line->GetPosition(line->positionCount() - 1);
            // The distance is taken from the last stored point, so moves too small to count add up
            // over several frames. Above 0.25 and below 0.5 the pointer's own position is added;
            // from 0.5 on the gap is filled.
            const float d = glm::distance(point, last);
            // A point so far off that its distance is no number gives no direction either.
            if (std::isfinite(d) && d > drawStep) {
                if (d < kFastStroke) {
                    AppendPoint(point);
                    if (GameController* gc = GameController::Instance()) gc->HideDrawTutor();
                } else {
                    // A fast stroke is filled in at drawStep; the rest waits for the next frame.
                    // Ink runs out long before the cap; the cap keeps the count an int.
                    const int n = static_cast<int>(
                        std::min(std::floor(d / drawStep), static_cast<float>(kMaxFillPoints)));
                    const Vec3 u = (point - last) / d;
                    // A jump of 1.0 gives n = 4 and points at 0, 0.25, 0.5 and 0.75 from the last
                    // one, for 0.75 ink in all. isNowDrawing is tested on each round because
                    // AppendPoint clears it when the ink is overdrawn.
                    for (int k = 0; k < n && isNowDrawing; ++k)
                        AppendPoint(last + u * (drawStep * static_cast<float>(k)));
                }
            }
        }
    }
    // isNowDrawing is not asked here, because a stroke that ran out of ink must still be built on
    // release.
    if (released && line && line->positionCount() >= 1) FinalizeDraw();
}

void Draw::Update() {
    GameController* gc = GameController::Instance();
    if (!gc || gc->isUIClicked() || gc->State != GameController::States::draw) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Vec2 mouse = Input::mousePosition();
    const Vec2 world = ScreenToStrokePlane(*cam, mouse);
    const bool pressed = Input::GetMouseButtonDown(0), held = Input::GetMouseButton(0);
    bool released = Input::GetMouseButtonUp(0);
    // Drops a mark left over from a cut stroke whose release was not seen here, for instance
    // because the game had left the draw state.
    if (pressed) strokeCut_ = false;
    if ((pressed || held) && (EventSystem::IsPointerOverGameObject() || OverPreview(world))) {
        if (isNowDrawing) CutStroke();
        if (pressed) ShakePot();  // nothing is drawn there
        return;
    }
    // FinalizeDraw leaves the points in the line until its delayed call, so passing this release
    // on could build the same stroke twice.
    if (strokeCut_ && released) {
        strokeCut_ = false;
        released = false;
    }
    HandleInput(Vec3(world.x, world.y, kStrokeDepth), pressed, held, released,
                DevAidsOn() && Input::GetKey("Space"));
}

void Draw::CutStroke() {
    if (!line || line->positionCount() == 0) {
        isNowDrawing = false;
        return;
    }
    strokeCut_ = true;
    FinalizeDraw();
}

bool Draw::OverPreview(Vec2 world) const {
    const GameController* gc = GameController::Instance();
    const LevelManager* lm = gc ? gc->levelManager.Get() : nullptr;
    const GameObject* thumb = lm ? lm->enemyThumb.Get() : nullptr;
    if (!thumb || !thumb->activeInHierarchy()) return false;
    const Box2& box = previewBounds_.Of(*thumb);
    if (box.empty()) return false;
    // A box from x = 2 to x = 4 blocks strokes between 1.2 and 4.8, the limits themselves
    // excluded.
    return world.x > box.min.x - kPreviewMargin && world.x < box.max.x + kPreviewMargin &&
           world.y > box.min.y - kPreviewMargin && world.y < box.max.y + kPreviewMargin;
}

// Reads the check flags that MarkLink writes, so the answer is as recent as the last quickCheck or
// CheckJoints.
bool Draw::HoldsSeatOrWheel() const {
    const Cart* c = cart.Get();
    if (!c) return false;
    if (c->seat && c->seat->check) return true;
    return std::any_of(c->wheels.begin(), c->wheels.end(),
                       [](const Ref<Piece>& w) { return w && w->check; });
}

void Draw::OfferFight(bool connected) {
    if (!connected) FloatTipManager::Show(kUnconnectedTip, kWarningSeconds);
    // The fight is still on offer without a connection, but it is not the step to take: the
    // button keeps still until the drawing holds the cart.
    const UIManager* ui = UIManager::instance.Get();
    GameObject* fight = ui ? ui->draw_fightBtn.Get() : nullptr;
    Pulse* pulse = fight ? fight->GetComponent<Pulse>() : nullptr;
    if (!pulse) return;
    if (connected)
        pulse->Wake();
    else
        pulse->Quiet();
}

// Corners (0,0) and (1,0) at step 0.25 give points at x = 0, 0.25, 0.5, 0.75 and 1. A repeated
// corner makes a segment of length 0 whose loop body never runs, so nothing is divided by zero.
// The step must be above zero, or t would not advance.
void TraceStroke(Draw& draw, const std::vector<Vec2>& corners, float step) {
    if (corners.empty()) return;
    std::vector<Vec3> pts;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec2 from = corners[i - 1], to = corners[i];
        const float len = glm::distance(from, to);
        for (float t = 0.f; t < len; t += step)
            pts.push_back(Vec3(from + (to - from) * (t / len), Draw::kStrokeDepth));
    }
    pts.push_back(Vec3(corners.back(), Draw::kStrokeDepth));
    draw.HandleInput(pts.front(), true, true, false);
    for (size_t i = 1; i < pts.size(); ++i) draw.HandleInput(pts[i], false, true, false);
    // The release repeats the last point with held false, so it ends the stroke without spending
    // ink.
    draw.HandleInput(pts.back(), false, false, true);
}

}  // namespace mv
