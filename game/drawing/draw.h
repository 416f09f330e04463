#pragma once
// Drawing with ink: pointer strokes become a polyline at the sampling step, each new point
// costing the length of its segment; on release the stroke is cut into pieces that are joined
// to each other and to earlier strokes, and at the fight start to the cart's built-in parts.
// Link marks show which built-in parts the drawing will hold.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/drawing/preview_fit.h"

#include <vector>

namespace mv {

class Cart;
class LineRenderer;
class ParticleSystem;
class Piece;
class Slider;

// The ink label's colour when the pot runs low: warm, so it reads as a warning on the sky.
inline const Color kLowInkColour{1.f, 0.44f, 0.26f, 1.f};

class Draw : public Component {
public:
    static constexpr float drawStep = 0.25f;          // sampling step of a stroke, world units
    static constexpr float partStep = 0.55f;          // spacing of pieces along a stroke
    static constexpr float kFastStroke = 0.5f;        // a jump this long is filled at drawStep
    static constexpr int kMaxFillPoints = 100000;     // at most this many points fill one jump
    static constexpr float kMinInkToStart = 0.5f;     // a stroke needs more ink than this
    static constexpr float kReach = 1.6f;             // joining and marking distance
    static constexpr float kWheelReachExtra = 0.7f;   // a wheel reaches its x scale + this
    static constexpr int kSelfJoinGap = 10;           // own-stroke pieces skipped when joining
    static constexpr float kCloseLink = 1.375f;       // first-to-last distance that closes a loop
    static constexpr float kAppearInterval = 0.025f;  // real seconds between pieces appearing
    static constexpr float kDepthShift = 2.f;         // strokes at z = -2, pieces at z = 0
    static constexpr float kStrokeDepth = -2.f;
    static constexpr float kLowInk = 0.33f;  // fraction of the pot below which the label recolours
    static constexpr float kPreviewMargin = 0.8f;   // world units kept clear around the preview
    static constexpr float kWarningSeconds = 2.5f;  // the tip of a drawing that holds nothing
    static constexpr const char* kUnconnectedTip = "线条要碰到座位或轮子";

    Ref<LineRenderer> line;
    Ref<GameObject> cursor;
    Ref<Slider> inkPot;     // children "InkText" and "OutInkText"
    float inkStart = 20.f;  // budget at ink level 1
    float inkStep = 2.f;    // added by each further level
    Ref<Cart> cart;
    bool isNowDrawing = false;
    std::vector<Ref<Piece>> builtinPieces;
    float ink = 0.f;
    // Played, with its sound, where a stroke first links to a built-in part.
    Ref<ParticleSystem> snapEffect;

    float Ink() const { return ink; }
    // Every ink change goes through here: clamps at 0 (ending the stroke, shaking the pot) and
    // updates the pot.
    void Ink(float value);

    void Init();
    void ClrScr();
    bool isBuiltIn(const Piece* p) const;

    void FinalizeDraw();
    // The nearest drawn entry of pieces[0 .. size - offset) within p's reach, or null.
    Piece* FindNearestPiece(const Piece* p, const std::vector<Ref<Piece>>& pieces,
                            int offset) const;
    void Join(Piece* a, Piece* b);
    bool JoinToNearest(Piece* p);
    void MarkLink(Piece* item, bool conn);
    void quickCheck(Vec2 point);
    void CheckJoints();
    void Activate();

    // One frame of input, with the pointer already in world coordinates (tests, the bench).
    void HandleInput(Vec3 point, bool pressed, bool held, bool released, bool spaceHeld = false);

    // Strokes keep off the opponent preview, as they keep off the screen's panels and buttons.
    bool OverPreview(Vec2 world) const;
    // Whether the drawing holds the seat or a wheel; a drawing that holds neither falls apart.
    bool HoldsSeatOrWheel() const;
    // A stroke running onto a panel, a button or the preview ends where it met it.
    void CutStroke();

    void Update() override;

private:
    void ShakePot();
    float Reach(const Piece* p) const;
    void AppendPoint(const Vec3& p);

    // After the fight is offered: a drawing that holds nothing gets a gentle warning instead of
    // a pulsing fight button.
    void OfferFight(bool connected);

    float budget_ = 0.f;      // this level's ink, for a refill without a pot
    bool strokeCut_ = false;  // the held stroke was ended early; its release is spent
    TweenRef shake_;
    mutable KeptMeshBounds previewBounds_;
};

// A finger's stroke through `corners` on the drawing plane, sampled every `step`: down at the
// first point, held through the rest, up at the last, all in one go. For the authoring tools and
// tests; the caller runs the frames in which the pieces appear.
void TraceStroke(Draw& draw, const std::vector<Vec2>& corners, float step = Draw::drawStep);

}  // namespace mv
