// Ink, stroke sampling, cutting strokes into pieces, link marks and the clear.

#include "drawing_fixture.h"

#include "engine/tween/tween.h"

#include <cmath>
#include <limits>

namespace mv::testing {
namespace {

using DrawInk = DrawingTest;

// The four cases lie on 18 + 2 * level: level 1 gives 20 and level 10 gives 38. The level is set
// before MakeDraw and each case makes a new Draw, so the starting ink, the pot's maximum and the
// pot's shown value can all be compared with the same budget.
TEST_F(DrawInk, BudgetFollowsTheInkLevel) {
    struct Case {
        int lvlInk;
        float budget;
    };
    for (const Case c : {Case{1, 20.f}, Case{2, 22.f}, Case{4, 26.f}, Case{10, 38.f}}) {
        gc->loadedData.lvlInk = c.lvlInk;
        Draw* d = MakeDraw(MakeCart());
        EXPECT_FLOAT_EQ(d->Ink(), c.budget) << "level " << c.lvlInk;
        EXPECT_FLOAT_EQ(d->inkPot->maxValue, c.budget);
        EXPECT_FLOAT_EQ(d->inkPot->value(), c.budget);
        EXPECT_TRUE(inkText->gameObject()->activeSelf());
        EXPECT_FALSE(outInkText->activeSelf());
    }
}

// The flags after the position are pressed, held and released, so a stroke is one press, then
// holds, then a release. A jump of 1.1 in one hold is filled every 0.25 up to 0.75, and the
// remaining 0.35 waits for the next call.
TEST_F(DrawInk, FastJumpIsFilledAtTheStepAndTheRestComesNextFrame) {
    Draw* d = MakeDraw(MakeCart());
    const Vec3 start(0.f, 3.f, -2.f);
    d->HandleInput(start, true, true, false);
    ASSERT_TRUE(d->isNowDrawing);
    d->HandleInput(start + Vec3(1.1f, 0.f, 0.f), false, true, false);
    ASSERT_EQ(d->line->positionCount(), 5);  // the start and four filled points
    // At k = 0 the expected x is 0 again: the first filled point repeats the start, which adds a
    // vertex but costs no ink. The other three cost 0.25 each, hence 0.75 spent.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(d->line->GetPosition(k + 1).x, 0.25f * k, 1e-5f) << k;
    EXPECT_NEAR(d->Ink(), 20.f - 0.75f, 1e-5f);
    // The pointer has not moved, but it is still 0.35 past the last point. That is more than one
    // step, so one point is added at the pointer and the total cost becomes the full 1.1.
    d->HandleInput(start + Vec3(1.1f, 0.f, 0.f), false, true, false);
    ASSERT_EQ(d->line->positionCount(), 6);
    EXPECT_NEAR(d->line->GetPosition(5).x, 1.1f, 1e-5f);
    EXPECT_NEAR(d->Ink(), 20.f - 1.1f, 1e-5f);
}

// The distance is measured from the last stored point, not from the last pointer position. The
// first move of 0.2 is under the 0.25 step and adds nothing; the second makes it 0.4, stored and
// paid for as one segment.
TEST_F(DrawInk, SlowPointerAddsAPointOnlyPastTheStep) {
    Draw* d = MakeDraw(MakeCart());
    Vec3 p(0.f, 3.f, -2.f);
    d->HandleInput(p, true, true, false);
    p.x += 0.2f;
    d->HandleInput(p, false, true, false);
    EXPECT_EQ(d->line->positionCount(), 1);
    p.x += 0.2f;
    d->HandleInput(p, false, true, false);
    ASSERT_EQ(d->line->positionCount(), 2);
    EXPECT_NEAR(d->Ink(), 20.f - 0.4f, 1e-5f);
    EXPECT_FALSE(tutorial->activeSelf()) << "a growing stroke hides the drawing hint";
}

TEST_F(DrawInk, RunningOutAppendsTheLastSegmentStopsAndStillFinalizes) {
    Draw* d = MakeDraw(MakeCart());
    Vec3 p(0.f, 3.f, -2.f);
    d->HandleInput(p, true, true, false);
    // Lowered after the press, because a press with too little ink starts no stroke at all. The
    // next segment of 0.4 costs more than the 0.3 left: it is still added whole, and the ink stops
    // at zero instead of going negative.
    d->Ink(0.3f);
    p.x += 0.4f;
    d->HandleInput(p, false, true, false);
    EXPECT_EQ(d->line->positionCount(), 2);
    EXPECT_FLOAT_EQ(d->Ink(), 0.f);
    EXPECT_FALSE(d->isNowDrawing);
    EXPECT_TRUE(outInkText->activeSelf());
    EXPECT_FALSE(inkText->gameObject()->activeSelf());
    // Read before any frame has run, so this is the resting place the shake starts from and must
    // return to.
    const Vec3 potRest = d->inkPot->transform().localPosition();
    Frames(3);
    EXPECT_NE(d->inkPot->transform().localPosition(), potRest) << "the pot shakes";
    p.x += 0.4f;
    d->HandleInput(p, false, true, false);
    EXPECT_EQ(d->line->positionCount(), 2) << "no growth after the ink ran out";
    // Switched on by hand so that its going off proves the release was handled, although
    // isNowDrawing is already false by then.
    d->cursor->SetActive(true);
    d->HandleInput(p, false, false, true);
    EXPECT_FALSE(d->cursor->activeSelf()) << "released strokes are finalized";
    Frames(30);
    EXPECT_EQ(d->inkPot->transform().localPosition(), potRest) << "the shake ends at rest";
}

TEST_F(DrawInk, APointFarOffOrAtInfinityNeverBreaksTheStroke) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vec3 point;
    } cases[] = {
        {"1e30", Vec3(1e30f, 3.f, -2.f)},
        {"infinity", Vec3(inf, 3.f, -2.f)},
        {"minus infinity", Vec3(0.f, -inf, -2.f)},
        {"not a number", Vec3(std::nanf(""), 3.f, -2.f)},
    };
    // The value 1e30 is finite, so a test for infinity or NaN alone would let it through, and
    // filling that gap every 0.25 would take about 4e30 points. NaN makes every ordered comparison
    // false, so it can slip past a plain distance limit. Each case gets a new cart and Draw so
    // that no ink or points carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Draw* d = MakeDraw(MakeCart());
        const Vec3 start(0.f, 3.f, -2.f);
        d->HandleInput(start, true, true, false);
        d->HandleInput(c.point, false, true, false);
        EXPECT_FLOAT_EQ(d->Ink(), 20.f) << "no ink spent on a point with no place";
        EXPECT_EQ(d->line->positionCount(), 1);
        d->cursor->SetActive(true);
        d->HandleInput(c.point, false, false, true);
        EXPECT_FALSE(d->cursor->activeSelf()) << "a release there still ends the stroke";
    }
}

TEST_F(DrawInk, TooLittleInkStartsNoStroke) {
    Draw* d = MakeDraw(MakeCart());
    d->Ink(0.5f);
    d->HandleInput(Vec3(0.f, 3.f, -2.f), true, true, false);
    EXPECT_FALSE(d->isNowDrawing);
    EXPECT_EQ(d->line->positionCount(), 0);
    EXPECT_FALSE(outInkText->activeSelf()) << "0.5 left is not out of ink";
}

TEST_F(DrawInk, LowPotRecoloursTheLabelUntilTheClear) {
    Draw* d = MakeDraw(MakeCart());
    d->Ink(5.f);  // the pot showed 20 before this change: still white
    EXPECT_EQ(inkText->color, Color::White());
    // The colour follows the value the pot showed before the change. It shows 5 at this point,
    // which counts as low, so the label turns only now, one change after the ink first reached 5.
    d->Ink(4.f);
    EXPECT_EQ(inkText->color, kLowInkColour);
    d->ClrScr();
    EXPECT_EQ(inkText->color, Color::White());
    EXPECT_FLOAT_EQ(d->Ink(), 20.f);
}

using DrawStrokes = DrawingTest;

// Pieces appear every 0.75 along the stroke and none at its start, so a length of 3 gives four, at
// 0.75, 1.5, 2.25 and 3. The stroke is drawn at z = -2 while the pieces lie at z = 0. They stay
// kinematic, so they hang in place until the cart is activated.
TEST_F(DrawStrokes, StraightStrokeMakesJoinedPiecesAndOffersTheFight) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    StrokeOf(*d, Straight({0.f, 5.f, -2.f}, {3.f, 5.f, -2.f}, 0.25f));
    ASSERT_EQ(cart->pieces.size(), 4u);
    const float xs[] = {0.75f, 1.5f, 2.25f, 3.f};
    for (int i = 0; i < 4; ++i) {
        const Piece& p = *cart->pieces[i];
        EXPECT_NEAR(p.transform().position().x, xs[i], 1e-4f);
        EXPECT_FLOAT_EQ(p.transform().position().z, 0.f);
        EXPECT_TRUE(p.rb->isKinematic());
        if (i > 0) {
            EXPECT_TRUE(JoinedTo(p, *cart->pieces[i - 1])) << i;
        }
    }
    // JoinedTo has a direction: it looks for a joint owned by its first argument. Swapping the
    // arguments in these checks changes their meaning.
    EXPECT_FALSE(JoinedTo(*cart->pieces[0], *cart->pieces[1])) << "joints sit on the newer piece";
    EXPECT_FLOAT_EQ(d->line->GetPosition(0).z, 0.f) << "the finished line moves to the pieces";
    EXPECT_FALSE(logs.Contains("attach last piece")) << "the first stroke finds an empty list";

    // At a 60 Hz virtual clock: the first piece shows at once, the line goes and the fight is
    // offered 0.1 s after the release.
    Frames(1);
    EXPECT_TRUE(cart->pieces[0]->gameObject()->activeSelf());
    EXPECT_FALSE(cart->pieces[3]->gameObject()->activeSelf());
    // Five frames have now run, about 0.083 s, just short of the 0.1 s delay. The three frames
    // further down bring it to about 0.133 s, past it.
    Frames(4);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_GT(d->line->positionCount(), 0);
    Frames(3);
    EXPECT_TRUE(cart->pieces[3]->gameObject()->activeSelf());
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_EQ(d->line->positionCount(), 0);
}

TEST_F(DrawStrokes, ShortStrokesOfferNoFight) {
    struct Case {
        const char* what;
        float length;
        size_t pieces;
    };
    for (const Case c :
         {Case{"one point", 0.f, 0}, Case{"chord 0.5", 0.5f, 0}, Case{"one piece", 0.75f, 1}}) {
        // The cases share one hint object, so it is shown again for each. The hint staying up is
        // how the test sees that no fight was offered; a single piece, from a stroke of exactly
        // 0.75, is still too little.
        tutorial->SetActive(true);
        Cart* cart = MakeCart();
        Draw* d = MakeDraw(cart);
        StrokeOf(*d, Straight({0.f, 5.f, -2.f}, {c.length, 5.f, -2.f}, 0.25f));
        EXPECT_EQ(cart->pieces.size(), c.pieces) << c.what;
        Frames(10);
        EXPECT_TRUE(tutorial->activeSelf()) << c.what;
        EXPECT_EQ(d->line->positionCount(), 0) << c.what;
    }
}

TEST_F(DrawStrokes, RingClosesOnTheSecondPieceAndJoinsAcrossTheGap) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    // A circle of radius 2.2 (13.8 round) sampled every 0.25 up to 13.5 along it: 18 pieces,
    // the last about 1.06 from the first.
    std::vector<Vec3> pts;
    const float r = 2.2f;
    for (float s = 0.f; s < 13.6f; s += 0.25f)
        pts.push_back(Vec3(r * std::cos(s / r), 6.f + r * std::sin(s / r), -2.f));
    StrokeOf(*d, pts);
    const auto& s = cart->pieces;
    // The far join looks only at pieces at least 11 places back, so a shorter list would have no
    // candidate for it.
    ASSERT_GT(s.size(), 11u);
    EXPECT_TRUE(logs.Contains("close link"));
    ASSERT_EQ(s.size(), 18u);
    EXPECT_TRUE(JoinedTo(*s.back(), *s[1])) << "the close link";
    // The last piece has index 17, so the candidates are indices 0 to 6, and index 0 is the
    // nearest across the gap. With the close link to index 1 and the ordinary joint to index 16,
    // that makes the three joints counted below.
    EXPECT_TRUE(JoinedTo(*s.back(), *s[0])) << "the nearest piece at least 11 back";
    EXPECT_TRUE(JoinedTo(*s.back(), *s[16]));
    EXPECT_EQ(LiveJoints(*s.back()), 3);
}

TEST_F(DrawStrokes, CrossingStrokeJoinsToTheEarlierOne) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    StrokeOf(*d, Straight({0.f, 5.f, -2.f}, {3.f, 5.f, -2.f}, 0.25f));
    const size_t first = cart->pieces.size();
    // This stroke leaves pieces at y = 4.25, 5, 5.75 and 6.5, all at x = 1.6. The second of them
    // passes 0.1 beside the earlier piece at x = 1.5.
    StrokeOf(*d, Straight({1.6f, 3.5f, -2.f}, {1.6f, 6.5f, -2.f}, 0.25f));
    EXPECT_TRUE(logs.Contains("attach last piece"));
    const Piece& crossing =
        *cart->pieces[first + 1];  // at y = 5, 0.1 from the first stroke's second piece
    EXPECT_TRUE(JoinedTo(crossing, *cart->pieces[1]));
    const Piece& last = *cart->pieces.back();  // at y = 6.5, 1.5 above that piece
    // Both joints to the same old piece count, so merging duplicates would change this number.
    EXPECT_EQ(LiveJoints(last), 3) << "its predecessor and the nearest old piece, twice";
}

// The third argument of FindNearestPiece leaves out that many pieces from the end of the list. A
// and B are both exactly 1 from the probe, so the outcome rests on list order and on what is
// excluded.
TEST_F(DrawStrokes, NearestIsStrictBuiltInsSkippedAndWheelsReachFurther) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    Piece* a = MakePiece("A", {1.f, 0.f, 0.f}, cart);
    Piece* b = MakePiece("B", {-1.f, 0.f, 0.f}, cart);
    Piece* far = MakePiece("Far", {0.f, 1.65f, 0.f}, cart);
    Piece* probe = MakePiece("Probe", {0.f, 0.f, 0.f}, cart);
    std::vector<Ref<Piece>> list{a, b, far, probe};
    EXPECT_EQ(d->FindNearestPiece(probe, list, 0), a) << "the earlier of two equals";
    // Leaving out the last three of four keeps only A; leaving out all four, as below, leaves no
    // candidate and gives null.
    EXPECT_EQ(d->FindNearestPiece(probe, list, 3), a);
    EXPECT_EQ(d->FindNearestPiece(probe, list, 4), nullptr);
    d->builtinPieces = {a};
    EXPECT_EQ(d->FindNearestPiece(probe, list, 0), b);
    EXPECT_EQ(d->FindNearestPiece(far, {far}, 0), nullptr) << "itself is never its partner";

    // A wheel of x scale 1 reaches 1.7, of x scale 2 reaches 2.7.
    Piece* wheel = cart->wheels[0].Get();
    // The piece sits 2 from the wheel: outside a reach of 1.7, inside one of 2.7. Only the wheel's
    // scale changes between the two checks.
    Piece* drawn = MakePiece("Drawn", wheel->transform().position() + Vec3(2.f, 0.f, 0.f), cart);
    EXPECT_EQ(d->FindNearestPiece(wheel, {drawn}, 0), nullptr);
    wheel->transform().SetLocalScale(Vec3(2.f));
    EXPECT_EQ(d->FindNearestPiece(wheel, {drawn}, 0), drawn);
}

TEST_F(DrawStrokes, MarksPulseOnceAndFollowTheRealReach) {
    Cart* cart = MakeCart();
    Draw* d = MakeDraw(cart);
    GameObject* outline = engine->CreateGameObject("outline", &cart->seat->transform());
    cart->seat->outline = outline->AddComponent<SpriteRenderer>();
    GameObject* mark = engine->CreateGameObject("checkmark", &outline->transform());
    cart->seat->checkbox = mark->AddComponent<SpriteRenderer>();
    mark->SetActive(false);

    d->quickCheck(Vec2(0.5f, 1.5f));
    EXPECT_TRUE(cart->seat->check);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(cart->seat->outline->color, Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_TRUE(cart->seat->twPunch.IsActive()) << "a newly marked part pulses";
    // Ends the first pulse, so an active tween after MarkLink could only be a new one.
    cart->seat->twPunch.Kill(true);
    d->MarkLink(cart->seat.Get(), true);
    EXPECT_FALSE(cart->seat->twPunch.IsActive()) << "no pulse when already marked";

    // Nothing drawn within reach: the recount clears the mark the pointer gave.
    d->CheckJoints();
    EXPECT_FALSE(cart->seat->check);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_EQ(cart->seat->outline->color, Color::White());
}

TEST_F(DrawStrokes, ActivateJoinsBuiltInPartsToTheDrawing) {
    Cart* cart = MakeCart();
    Piece* lance = MakePiece("Lance", {1.f, 1.5f, 0.f}, cart, 11);
    cart->weapons = {lance};
    Draw* d = MakeDraw(cart);
    // A frame from wheel to wheel under the seat.
    StrokeOf(*d, Straight({-1.8f, 0.5f, -2.f}, {1.8f, 0.5f, -2.f}, 0.25f));
    // Must come before the cart's own Activate, which breaks wheels that have no joint.
    d->Activate();
    int backJoints = LiveJoints(*cart->wheels[0]);
    EXPECT_GE(backJoints, 2) << "one joint per drawn piece within 1.7";
    EXPECT_TRUE(JoinedTo(*lance, *cart->seat));
    EXPECT_EQ(LiveJoints(*cart->seat), 1);
    cart->Activate();
    EXPECT_TRUE(cart->wheels[0]->alive) << "a joined wheel survives activation";
    EXPECT_EQ(cart->backWheel, cart->wheels[0]);
    EXPECT_EQ(cart->frontWheel, cart->wheels[1]);
    EXPECT_FALSE(cart->seat->rb->isKinematic());
}

TEST_F(DrawStrokes, UnjoinedWheelBreaksAtActivationAndFarWheelsBreakLater) {
    Cart* cart = MakeCart();
    // Only the second wheel gets a joint, so activation must break the first and spare this one.
    cart->wheels[1]->gameObject()->AddComponent<FixedJoint2D>()->SetConnectedBody(
        cart->seat->rb.Get());
    cart->Activate();
    EXPECT_FALSE(cart->wheels[0]->alive);
    EXPECT_TRUE(cart->wheels[1]->alive);
    // Kinematic, so that neither gravity nor its joint to the seat moves the wheel from the
    // distance set next.
    cart->wheels[1]->rb->SetIsKinematic(true);
    cart->wheels[1]->transform().SetPosition(cart->seat->transform().position() +
                                             Vec3(10.5f, 0.f, 0.f));
    // The distance of 10.5 is too far for an ordinary cart but well within a boss's 60. The boss
    // case runs first because the ordinary one breaks the wheel.
    cart->isBoss = true;
    Frames(1);
    EXPECT_TRUE(cart->wheels[1]->alive) << "a boss keeps wheels up to 60 away";
    cart->isBoss = false;
    Frames(1);
    EXPECT_FALSE(cart->wheels[1]->alive);
}

TEST_F(DrawStrokes, ClearAfterThreeStrokesLeavesTheBuiltInsAndRefills) {
    Cart* cart = MakeCart();
    Piece* block = MakePiece("Block", {3.f, 1.f, 0.f}, cart);
    // Listed before MakeDraw, which is what makes the block count as built in and survive the
    // clear.
    cart->pieces = {block};
    Draw* d = MakeDraw(cart);
    // Each stroke is 3 long and adds four pieces, so with the block and the cannon the list holds
    // 14 before the clear and one after it.
    for (float y : {4.f, 5.f, 6.f}) StrokeOf(*d, Straight({0.f, y, -2.f}, {3.f, y, -2.f}, 0.25f));
    // The reward cannon joins the list after Init: it is not built in.
    Piece* cannon = MakePiece("Cannon", {0.f, 3.f, 0.f}, cart);
    cart->pieces.emplace_back(cannon);
    d->Ink(3.f);
    d->ClrScr();
    ASSERT_EQ(cart->pieces.size(), 1u);
    EXPECT_EQ(cart->pieces[0], block);
    EXPECT_FLOAT_EQ(d->Ink(), 20.f);
    EXPECT_FLOAT_EQ(d->inkPot->value(), 20.f);
    // A Ref turns false once its object is destroyed, so it can still be tested after the frames,
    // when the raw pointer can no longer be used.
    Ref<Piece> cannonRef(cannon);
    // Ten frames are about 0.167 s, longer than the 0.1 s after which a stroke offers the fight,
    // so any step left over from the cleared strokes would have shown by now.
    Frames(10);
    EXPECT_FALSE(cannonRef) << "the cannon went with the drawing";
    // Counts the objects under the cart, inactive ones included, because the shortened list alone
    // would not reveal pieces left behind in the hierarchy.
    EXPECT_EQ(cart->gameObject()->GetComponentsInChildren<Piece>(true).size(), 4u)
        << "seat, two wheels and the block";
    EXPECT_TRUE(tutorial->activeSelf()) << "the cleared strokes' delayed steps offered nothing";
}

}  // namespace
}  // namespace mv::testing
