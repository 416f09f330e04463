// How a match ends: the rider rules, their closing shots, the impale; the cannon's rhythm and
// the small effect scripts.

#include "engine/physics/fixed_joint2d.h"
#include "engine/render/particle_system.h"
#include "game/camera/multiple_target_camera.h"
#include "game/combat/cannon_launcher_script.h"
#include "game/combat/effect_scripts.h"
#include "game/drawing/weapon.h"
#include "tests/game/combat/fight_fixture.h"

#include <algorithm>

namespace mv::test {
namespace {

using States = GameController::States;

// Two carts 19 units apart with a rider on each seat, one weapon each and a camera that follows
// both seats, left in play. Most tests call a rider's collision handler directly with a contact
// made by Touch, so the outcome doesn't hang on physics timing.
class RiderTest : public FightFixture {
protected:
    void SetUp() override {
        MakeController();
        player = MakeCart("Player", {-2.f, 0.f, 0.f}, {-1.f, 1.f});
        enemy = MakeCart("Enemy", {17.f, 0.f, 0.f}, {-1.f, 1.f}, 10);
        playerRider = player.seat->gameObject()->AddComponent<Rider>();
        enemyRider = enemy.seat->gameObject()->AddComponent<Rider>();
        enemyRider->isEnemy = true;
        playerWeapon = AddWeapon(player, 11);
        enemyWeapon = AddWeapon(enemy, 12);
        lm->player = player.cart;
        lm->enemy = enemy.cart;
        GameObject* camObject = engine.CreateGameObject("Main Camera");
        camObject->tag = "MainCamera";
        camObject->AddComponent<Camera>();
        mtc = camObject->AddComponent<MultipleTargetCamera>();
        // The new components get one frame before the camera targets and the play state are set.
        Frames(1);
        mtc->targets = {Ref<GameObject>(player.seat->gameObject()),
                        Ref<GameObject>(enemy.seat->gameObject())};
        SetState(States::play);
    }

    // The weapon gets both things a strike needs, the Weapon marker and a weapon layer: 11 for the
    // player's, 12 for the opponent's. Its StickPoint child marks where a struck rider ends up.
    // Being in the cart's weapons list is what lets a lost match break it.
    Piece* AddWeapon(TestCart& cart, int layer) {
        Piece* w = AddPiece(cart.root(), "Spear", {2.f, 1.f}, layer);
        auto* weapon = w->gameObject()->AddComponent<Weapon>();
        GameObject* tip = engine.CreateGameObject("StickPoint", &w->transform());
        tip->transform().SetLocalPosition({0.5f, 0.25f, 0.f});
        weapon->stickPoint = tip;
        cart.cart->weapons.emplace_back(w);
        return w;
    }

    // Makes the contact as the struck rider sees it, with `other` as the thing that was touched.
    // The ground has a collider but no Rigidbody2D, so its contact carries no body.
    static Collision2D Touch(GameObject* other) {
        Collision2D c;
        c.gameObject = other;
        c.collider = other->GetComponent<Collider2D>();
        c.rigidbody = other->GetComponent<Rigidbody2D>();
        return c;
    }

    // Each call makes another ground, centred on the origin with its top at y 0.5 until a test
    // moves it.
    GameObject* MakeGround() {
        GameObject* g = engine.CreateGameObject("Ground");
        g->tag = "Ground";
        g->AddComponent<BoxCollider2D>()->SetSize({100.f, 1.f});
        return g;
    }

    TestCart player, enemy;
    Rider* playerRider = nullptr;
    Rider* enemyRider = nullptr;
    Piece* playerWeapon = nullptr;
    Piece* enemyWeapon = nullptr;
    MultipleTargetCamera* mtc = nullptr;
};

enum class Event { Ground, Strike, Fall };

// One way to end a match: what happens, to whom, and what must follow. The closing shot is
// recognised by its log text, and `delay` is the seconds from the event to that text.
struct EndCase {
    Event event;
    bool enemyVictim;
    States result;
    const char* logText;  // null: none
    const char* shot;
    float delay;
};

class MatchEndTest : public RiderTest, public testing::WithParamInterface<EndCase> {};

// Causes one event, checks its result, log line and closing shot, then repeats contacts and falls
// on both riders to show that the first result stands.
TEST_P(MatchEndTest, ResultLogAndClosingShot) {
    const EndCase& c = GetParam();
    Rider* victim = c.enemyVictim ? enemyRider : playerRider;
    Piece* striker = c.enemyVictim ? playerWeapon : enemyWeapon;
    switch (c.event) {
        case Event::Ground:
            victim->OnCollisionEnter2D(Touch(MakeGround()));
            break;
        case Event::Strike:
            victim->OnCollisionEnter2D(Touch(striker->gameObject()));
            break;
        case Event::Fall:
            // No contact is involved here: the rider's height is looked at as frames run, so one
            // frame must pass before the result is there.
            victim->transform().SetPosition({0.f, -5.5f, 0.f});
            Frames(1);
            break;
    }
    EXPECT_EQ(gc->State, c.result);
    for (const char* text : {"WIN!", "LOSE!", "headshot WIN!", "headshot LOSE!"}) {
        // Whole lines are compared, because "headshot WIN!" also contains "WIN!" and a search
        // within the text would count it for both.
        const auto lines = logs.Lines();
        const auto n = std::count(lines.begin(), lines.end(), std::string(text));
        EXPECT_EQ(n, c.logText && std::string(text) == c.logText ? 1 : 0) << text;
    }
    // Brackets the delay: for 0.7 s the shot must be missing after 0.65 s and present after 0.75
    // s.
    Seconds(c.delay - 0.05f);
    EXPECT_FALSE(logs.Contains(c.shot)) << "too early";
    Seconds(0.1f);
    EXPECT_EQ(logs.Count(c.shot), 1);

    // Every later contact or fall of either rider changes nothing.
    const SaveGame counters = gc->loadedData;
    // Both riders now get a strike, a ground contact and a fall. The saved counters must not move,
    // or one match would count twice, and the sum over all three shots would also catch a second
    // shot of another kind.
    enemyRider->OnCollisionEnter2D(Touch(playerWeapon->gameObject()));
    playerRider->OnCollisionEnter2D(Touch(enemyWeapon->gameObject()));
    enemyRider->OnCollisionEnter2D(Touch(MakeGround()));
    playerRider->OnCollisionEnter2D(Touch(MakeGround()));
    playerRider->transform().SetPosition({0.f, -9.f, 0.f});
    enemyRider->transform().SetPosition({0.f, -9.f, 0.f});
    Seconds(1.f);
    EXPECT_EQ(gc->State, c.result);
    EXPECT_EQ(gc->loadedData.gamesPlayed, counters.gamesPlayed);
    EXPECT_EQ(gc->loadedData.gamesWin, counters.gamesWin);
    EXPECT_EQ(
        logs.Count("VictoryZoom") + logs.Count("VictoryFallZoom") + logs.Count("LossFallZoom"), 1);
}

// The shot depends on the event and the victim together: an opponent on the ground gives
// LossFallZoom, an opponent falling gives VictoryFallZoom, and a strike gives VictoryZoom whoever
// loses. Falls write no result line.
INSTANTIATE_TEST_SUITE_P(
    Rows, MatchEndTest,
    testing::Values(
        EndCase{Event::Ground, true, States::win, "WIN!", "LossFallZoom", 0.7f},
        EndCase{Event::Ground, false, States::gameover, "LOSE!", "VictoryFallZoom", 0.7f},
        EndCase{Event::Strike, true, States::win, "headshot WIN!", "VictoryZoom", 0.7f},
        EndCase{Event::Strike, false, States::gameover, "headshot LOSE!", "VictoryZoom", 0.7f},
        EndCase{Event::Fall, true, States::win, nullptr, "VictoryFallZoom", 0.6f},
        EndCase{Event::Fall, false, States::gameover, nullptr, "LossFallZoom", 0.7f}));

TEST_F(RiderTest, GroundUnseatsAndLoosensTheRider) {
    auto* joint = enemy.seat->gameObject()->AddComponent<FixedJoint2D>();
    joint->SetConnectedBody(enemy.wheels[0]->GetComponent<Rigidbody2D>());
    GameObject* circle = engine.CreateGameObject("FallCircleRed", &enemy.seat->transform());
    // Tilted beforehand, so the later check proves that the handler set the world rotation
    // upright.
    circle->transform().SetLocalEulerAngles({0.f, 0.f, 30.f});
    auto* ps = circle->AddComponent<ParticleSystem>();
    // Stopped first, so that playing later can only come from the ground contact.
    ps->Stop();
    Frames(1);
    enemyRider->OnCollisionEnter2D(Touch(MakeGround()));
    EXPECT_FALSE(enemy.seat->alive);
    // An exact comparison holds because no frame has run since the contact to count the cooldown
    // down.
    EXPECT_EQ(enemyRider->cooldown, 0.2f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(glm::length(circle->transform().rotation() - QuatIdentity()), 0.f, 1e-5f);
    // The joint's removal is checked only after a frame has passed.
    Frames(1);
    EXPECT_TRUE(enemy.seat->gameObject()->GetComponents<FixedJoint2D>().empty());
}

// Here physics makes the contact. The ground's top lies at y -0.5 under the player's seat, and
// gravity is turned on for that seat, so it drops onto it.
TEST_F(RiderTest, ARealFallOntoTheGroundEndsTheMatch) {
    GameObject* ground = MakeGround();
    ground->transform().SetPosition({-2.f, -1.f, 0.f});
    player.seat->GetComponent<Rigidbody2D>()->SetGravityScale(1.f);
    Seconds(2.f);
    EXPECT_EQ(gc->State, States::gameover);
    EXPECT_TRUE(logs.Contains("LOSE!"));
}

TEST_F(RiderTest, AStrikeImpalesTheRiderAndBreaksTheLosersWeapons) {
    Piece* spare = AddWeapon(enemy, 12);
    enemy.cart->weapons.emplace_back(nullptr);  // an empty entry is skipped
    Frames(1);
    enemyRider->OnCollisionEnter2D(Touch(playerWeapon->gameObject()));
    EXPECT_EQ(gc->State, States::win);
    for (Piece* w : {enemyWeapon, spare}) {
        EXPECT_FALSE(w->alive);
        EXPECT_LE(w->hp, 0.f);
    }
    EXPECT_TRUE(playerWeapon->alive);
    // Read before another frame runs, since the handler itself moves the rider onto the tip. The
    // joint to the striking weapon's body, checked after the next frame, is what holds the rider
    // there.
    const Vec3 tip = playerWeapon->transform().Find("StickPoint")->position();
    EXPECT_NEAR(glm::length(enemy.seat->transform().position() - tip), 0.f, 1e-4f);
    Frames(1);
    auto joints = enemy.seat->gameObject()->GetComponents<FixedJoint2D>();
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody(), playerWeapon->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(enemy.seat->alive);  // a strike does not unseat
}

TEST_F(RiderTest, OnlyAWeaponOnAWeaponLayerStrikes) {
    // 10 and 13 lie just outside the weapon layers 11 and 12. The weapon keeps its marker
    // throughout, so the layer alone decides; the plank below turns this round, with a right layer
    // and no marker.
    for (int layer : {0, 10, 13}) {
        enemyWeapon->gameObject()->layer = layer;
        playerRider->OnCollisionEnter2D(Touch(enemyWeapon->gameObject()));
        EXPECT_EQ(gc->State, States::play) << "layer " << layer;
    }
    // A piece on a weapon layer without the Weapon marker.
    Piece* plank = AddPiece(enemy.root(), "Plank", {3.f, 3.f}, 12);
    playerRider->OnCollisionEnter2D(Touch(plank->gameObject()));
    EXPECT_EQ(gc->State, States::play);
    EXPECT_EQ(logs.Count("headshot LOSE!"), 0);
}

TEST_F(RiderTest, CooldownBlocksStrikesButNotTheGround) {
    playerRider->cooldown = 0.1f;
    playerRider->OnCollisionEnter2D(Touch(enemyWeapon->gameObject()));
    EXPECT_EQ(gc->State, States::play);
    // Twice the cooldown passes, so the exact zero shows that it stops there and does not run
    // below.
    Seconds(0.2f);
    EXPECT_EQ(playerRider->cooldown, 0.f);
    playerRider->cooldown = 0.1f;
    playerRider->OnCollisionEnter2D(Touch(MakeGround()));
    EXPECT_EQ(gc->State, States::gameover);
}

// Tries the ground, a strike and a fall while still drawing. The second of waiting gives the
// height rule many frames in which to act.
TEST_F(RiderTest, NoRuleActsOutsidePlay) {
    SetState(States::draw);
    enemyRider->OnCollisionEnter2D(Touch(MakeGround()));
    enemyRider->OnCollisionEnter2D(Touch(playerWeapon->gameObject()));
    enemyRider->transform().SetPosition({0.f, -9.f, 0.f});
    Seconds(1.f);
    EXPECT_EQ(gc->State, States::draw);
    EXPECT_TRUE(enemy.seat->alive);
}

class CannonTest : public FightFixture {};

TEST_F(CannonTest, FiresAfterOneAndAHalfSecondsThenEverySecondOnlyInPlay) {
    MakeController();
    // A template stands outside the scene, and the launcher makes its balls from it under the
    // muzzle, so the muzzle's child count is the number of balls not yet cleared.
    GameObject* ball = engine.CreateTemplate("Ball");
    ball->AddComponent<Rigidbody2D>()->SetGravityScale(0.f);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    GameObject* cannonObject = engine.CreateGameObject("Cannon");
    cannonObject->AddComponent<Rigidbody2D>()->SetGravityScale(0.f);
    auto* cannon = cannonObject->AddComponent<CannonLauncherScript>();
    GameObject* muzzle = engine.CreateGameObject("Muzzle", &cannonObject->transform());
    muzzle->transform().SetLocalPosition({1.f, 0.f, 0.f});
    cannon->projectile = ball;
    cannon->shootingPoint = muzzle;
    Frames(1);
    // Longer than the 1.5 s wait for a first shot, so a rhythm that started outside play would
    // show.
    Seconds(2.f);
    EXPECT_EQ(cannon->counter, 0);
    EXPECT_EQ(muzzle->transform().childCount(), 0);

    SetState(States::play);
    // The first frame in play starts the rhythm, and the times below count from about here:
    // nothing by 1.47 s, one ball by 1.57 s.
    Frames(1);
    EXPECT_EQ(cannon->counter, 1);
    Seconds(1.45f);
    EXPECT_EQ(muzzle->transform().childCount(), 0);
    Seconds(0.1f);
    EXPECT_EQ(muzzle->transform().childCount(), 1);
    ASSERT_TRUE(cannon->rb);
    Frames(1);
    EXPECT_NEAR(cannon->rb->velocity().x, 5.f, 1e-3f);  // impulse 5 on mass 1
    // The recoil drives the cannon backwards; without gravity on either body the speeds stay
    // readable after the frame.
    EXPECT_NEAR(cannonObject->GetComponent<Rigidbody2D>()->velocity().x, -10.f, 1e-3f);
    // About 3.6 s into the rhythm, the shots at 1.5, 2.5 and 3.5 s have left and none is 4 s old
    // yet.
    Seconds(2.f);
    EXPECT_EQ(muzzle->transform().childCount(), 3);
    SetState(States::win);
    // This ends near 5.1 s, before the first ball's clearing at 5.5 s, so a count still at three
    // means that no new ball left.
    Seconds(1.5f);
    EXPECT_EQ(muzzle->transform().childCount(), 3);  // the rhythm runs, nothing leaves
    // By about 7.6 s the last ball, shot at 3.5 s, has passed its 4 s as well.
    Seconds(2.5f);
    EXPECT_EQ(muzzle->transform().childCount(), 0) << "balls are cleared 4 s after their shot";
}

TEST(EffectScripts, SpearSparksAndTheSpearedFigure) {
    Engine engine;
    RegisterGameTypes();
    GameObject* spear = engine.CreateGameObject("Spear");
    auto* sh = spear->AddComponent<SpearHit>();
    auto* sparks = engine.CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
    sparks->Stop();
    sh->hit = sparks;
    GameObject* plain = engine.CreateGameObject("Plain");
    GameObject* point = engine.CreateGameObject("Point");
    point->tag = "EnemyPoint";
    // Only the touched object is filled in; its EnemyPoint tag is what makes the sparks play.
    Collision2D c;
    c.gameObject = plain;
    sh->OnCollisionEnter2D(c);
    EXPECT_FALSE(sparks->isPlaying());
    c.gameObject = point;
    sh->OnCollisionEnter2D(c);
    EXPECT_TRUE(sparks->isPlaying());

    auto* bs = engine.CreateGameObject("Victim")->AddComponent<BloodScript>();
    bs->victimSeated = engine.CreateGameObject("Seated");
    bs->victimSpeared = engine.CreateGameObject("Speared");
    bs->victimSpeared->SetActive(false);
    GameObject* lance = engine.CreateGameObject("Lance");
    auto* lanceShape = lance->AddComponent<BoxCollider2D>();
    // The same shape enters twice, first untagged and then as PlayerSpear, so the tag alone makes
    // the difference.
    bs->OnTriggerEnter2D(*lanceShape);
    EXPECT_TRUE(bs->victimSeated->activeSelf());
    lance->tag = "PlayerSpear";
    log::Capture logs;
    bs->OnTriggerEnter2D(*lanceShape);
    EXPECT_FALSE(bs->victimSeated->activeSelf());
    EXPECT_TRUE(bs->victimSpeared->activeSelf());
    EXPECT_TRUE(logs.Contains("enemy player speared"));
}

}  // namespace
}  // namespace mv::test
