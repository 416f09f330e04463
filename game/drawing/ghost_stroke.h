#pragma once
// The first levels' lesson: a hand traces a faint stroke from the seat down to the wheels, over
// and over, until the player starts drawing (which hides the drawing tutorial).

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace mv {

class Draw;
class LineRenderer;

class GhostStroke : public Component {
public:
    // Set in the scene.
    Ref<Draw> draw;
    Ref<GameObject> tutorial;   // the drawing tutorial: the hand shows while it does
    Ref<LineRenderer> trail;    // the faint stroke
    Ref<GameObject> hand;       // its fingertip at its origin
    int firstLevels = 2;        // shown while the player has fewer wins than this
    float traceSeconds = 1.6f;  // real seconds to trace the stroke
    float holdSeconds = 0.9f;   // real seconds it stays traced before the next go

    bool shown() const { return shown_; }
    // The path the hand takes: seat, back wheel, front wheel (stroke plane), or empty.
    std::vector<Vec3> Path() const;

    void Start() override;
    void Update() override;

private:
    void Show(bool shown);

    bool shown_ = false;
    float clock_ = 0.f;
};

// The point at `fraction` (0..1) of the length of a polyline, and the points up to it.
Vec3 PointAlong(const std::vector<Vec3>& path, float fraction, std::vector<Vec3>* upTo = nullptr);

}  // namespace mv
