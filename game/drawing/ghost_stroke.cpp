/*
 * Loops a drawing demonstration over the cart's present layout. Each frame Update decides whether
 * the lesson applies, asks Path for the seat and the outermost wheels, turns the clock into an
 * eased fraction and lets PointAlong cut the polyline there. The cut point places the hand, and
 * the points up to it become the trail. An empty path is the single sign for hiding, whether the
 * lesson is off or the cart has no seat or wheel.
 */
#include "game/drawing/ghost_stroke.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"

#include <algorithm>
#include <cmath>

namespace mv {

Vec3 PointAlong(const std::vector<Vec3>& path, float fraction, std::vector<Vec3>* upTo) {
    if (upTo) upTo->clear();
    if (path.empty()) return Vec3(0.f);
    float total = 0.f;
    for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
    float left = std::clamp(fraction, 0.f, 1.f) * total;
    if (upTo) upTo->push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        const float len = glm::distance(path[i - 1], path[i]);
        // With stretches of 3 and 1 and fraction 0.875, 3.5 is left: the first takes 3 and the cut
        // falls halfway along the second. Zero-length stretches are passed over, as 0 / 0 would
        // give NaN.
        if (left <= len && len > 0.f) {
            const Vec3 p = path[i - 1] + (path[i] - path[i - 1]) * (left / len);
            if (upTo) upTo->push_back(p);
            return p;
        }
        left -= len;
        if (upTo) upTo->push_back(path[i]);
    }
    // Reached when the path has no length, or when rounding leaves a trace of distance after the
    // last stretch.
    return path.back();
}

std::vector<Vec3> GhostStroke::Path() const {
    const Draw* d = draw.Get();
    const Cart* c = d ? d->cart.Get() : nullptr;
    if (!c || !c->seat) return {};
    auto onPlane = [](const Piece* p) {
        const Vec3 at = p->transform().position();
        return Vec3(at.x, at.y, Draw::kStrokeDepth);
    };
    std::vector<Vec3> path{onPlane(c->seat.Get())};
    // Back and front are only named at the fight start; before it they are the outermost.
    const Piece *back = nullptr, *front = nullptr;
    for (const Ref<Piece>& w : c->wheels) {
        if (!w) continue;
        const float x = w->transform().position().x;
        if (!back || x < back->transform().position().x) back = w.Get();
        if (!front || x > front->transform().position().x) front = w.Get();
    }
    if (back) path.push_back(onPlane(back));
    // A lone wheel is both back and front and is added once.
    if (front && front != back) path.push_back(onPlane(front));
    return path.size() > 1 ? path : std::vector<Vec3>{};
}

void GhostStroke::Start() {
    Show(false);
}

void GhostStroke::Show(bool shown) {
    shown_ = shown;
    if (hand) hand->SetActive(shown);
    if (trail) {
        trail->gameObject()->SetActive(shown);
        if (!shown) trail->SetPositionCount(0);
    }
}

void GhostStroke::Update() {
    const GameController* gc = GameController::Instance();
    const Draw* d = draw.Get();
    const bool lesson = gc && gc->State == GameController::States::draw &&
                        gc->loadedData.gamesWin < firstLevels && tutorial &&
                        tutorial->activeInHierarchy() && d && !d->isNowDrawing;
    const std::vector<Vec3> path = lesson ? Path() : std::vector<Vec3>{};
    if (path.empty()) {
        if (shown_) Show(false);
        clock_ = 0.f;
        return;
    }
    if (!shown_) Show(true);
    // With the defaults a round lasts 2.5 s: t grows to 1 over the first 1.6 s, then stays there
    // for the hold.
    clock_ = std::fmod(clock_ + Time::unscaledDeltaTime(), traceSeconds + holdSeconds);
    // Eased, so the hand settles on each end like a finger does.
    const float t = std::min(clock_ / traceSeconds, 1.f);
    const float eased = t * t * (3.f - 2.f * t);
    std::vector<Vec3> traced;
    const Vec3 tip = PointAlong(path, eased, &traced);
    if (hand) hand->transform().SetPosition(tip + Vec3(0.f, 0.f, -0.1f));
    if (trail) trail->SetPositions(std::move(traced));
}

}  // namespace mv
