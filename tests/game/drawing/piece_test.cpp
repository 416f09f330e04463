// Contact damage, the colour fade, hit-point rescaling, breaking and coins.

#include "drawing_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/data/instantiate.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/drawing/coin.h"
#include "game/drawing/piece_hp.h"
#include "game/drawing/wheel_visual.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/level_manager.h"

#include <cmath>

namespace mv::testing {
namespace {

// Adds helpers that deliver a contact by hand, so damage, sound and colour can be checked at exact
// speeds without waiting for two bodies to meet.
class PieceTest : public DrawingTest {
protected:
    // The effect starts out stopped and does not play on awake, so a later isPlaying() can only
    // come from the hit under test.
    ParticleSystem* Effect(Piece* p, const char* name) {
        GameObject* g = engine->CreateGameObject(name, &p->transform());
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->Stop();
        return ps;
    }
    // Piece `from` touches piece `to` at this relative speed (what the physics delivers).
    static void Touch(Piece& from, Piece& to, float speed) {
        // Only the fields set here are filled in, and only `from` gets the callback. The piece
        // that gets it deals its own damage to the other one, so a mutual contact takes two calls.
        Collision2D c;
        c.collider = to.GetComponent<Collider2D>();
        c.gameObject = to.gameObject();
        c.relativeVelocity = Vec2(speed, 0.f);
        from.OnCollisionEnter2D(c);
    }
    // The piece needs a MeshRenderer on its own object. The fade is read as HSV saturation, where
    // 0 is grey.
    static float Saturation(Piece& p) {
        float h, s, v;
        RGBToHSV(p.GetComponent<MeshRenderer>()->material().color(), h, s, v);
        return s;
    }
};

TEST_F(PieceTest, ContactDamageFollowsTheRelativeSpeed) {
    struct Case {
        float speed;
        float lossA, lossB;  // A has damage 30 against B; B has damage 1 against A
        bool medium, strong;
    };
    const Case cases[] = {
        {10.f, 0.4f, 12.f, true, false},
        {5.f, 0.2f, 6.f, false, false},
        {30.f, 1.f, 30.f, false, true},
    };
    for (const Case& c : cases) {
        // New pieces for each case, so neither lost hit points nor a running cooldown carries
        // over. The layers differ because pieces on the same layer do not hurt each other.
        Piece* a = MakePiece("A", {0.f, 0.f, 0.f}, nullptr, 9);
        Piece* b = MakePiece("B", {1.f, 0.f, 0.f}, nullptr, 10);
        a->damage = 1.f;
        b->damage = 30.f;
        ParticleSystem* aMedium = Effect(a, "AMedium");
        ParticleSystem* aStrong = Effect(a, "AStrong");
        ParticleSystem* bMedium = Effect(b, "BMedium");
        a->collidePS = aMedium;
        a->collideStrongPS = aStrong;
        // B gets no strong effect, so the case at speed 30 also sends a strong hit through a piece
        // where that field is unset.
        b->collidePS = bMedium;
        Touch(*a, *b, c.speed);
        // The velocity is reversed as seen from B. The same factor is expected both ways, so only
        // the size of the velocity may count, not its sign.
        Touch(*b, *a, -c.speed);
        EXPECT_NEAR(b->hp, 100.f - c.lossA, 1e-4f) << c.speed;
        EXPECT_NEAR(a->hp, 100.f - c.lossB, 1e-4f) << c.speed;
        EXPECT_EQ(aMedium->isPlaying(), c.medium) << c.speed;
        EXPECT_EQ(bMedium->isPlaying(), c.medium) << c.speed;
        EXPECT_EQ(aStrong->isPlaying(), c.strong) << c.speed;
    }
}

// The impact sound is the effect's own one-shot, louder and lower the harder the hit.
TEST_F(PieceTest, TheHitSoundFollowsTheHitsStrength) {
    const AudioClipPtr thud = AudioClip::Create("thud", std::vector<float>(800, 0.5f), 1, 8000);
    // Starting values that the first hit must beat: any audible volume is above 0, and the pitch
    // has to come out below 9.
    float lastVolume = 0.f, lastPitch = 9.f;
    // The speeds run from the medium effect into the strong one, so volume and pitch must keep
    // their trend across the change of effect. 24 and 25 check that the volume still rises just
    // below the cap, and 40 that it stops there.
    for (float speed : {6.f, 12.f, 20.f, 24.f, 25.f, 40.f}) {
        Piece* a = MakePiece("A", {0.f, 0.f, 0.f}, nullptr, 9);
        Piece* b = MakePiece("B", {1.f, 0.f, 0.f}, nullptr, 10);
        a->collidePS = Effect(a, "Medium");
        a->collideStrongPS = Effect(a, "Strong");
        for (ParticleSystem* ps : {a->collidePS.Get(), a->collideStrongPS.Get()}) {
            auto* sound = ps->gameObject()->AddComponent<AudioSource>();
            sound->playOnAwake = false;
            sound->clip = thud;
        }
        Touch(*a, *b, speed);
        std::vector<AudioSource::OneShotInfo> shots;
        for (ParticleSystem* ps : {a->collidePS.Get(), a->collideStrongPS.Get()})
            for (const auto& o : ps->GetComponent<AudioSource>()->oneShots()) shots.push_back(o);
        // Exactly one of the two effects may sound for a hit. The check is fatal because shots[0]
        // is read next.
        ASSERT_EQ(shots.size(), 1u) << speed;
        if (speed < 40.f) {
            EXPECT_GT(shots[0].volumeScale, lastVolume) << speed;
            EXPECT_LT(shots[0].pitchScale, lastPitch) << speed;
        } else {
            EXPECT_EQ(shots[0].volumeScale, lastVolume) << "past the speed of full damage";
        }
        lastVolume = shots[0].volumeScale, lastPitch = shots[0].pitchScale;
    }
    EXPECT_FLOAT_EQ(lastVolume, 1.f) << "the hardest hit at the sound's full volume";
}

// The hit points go 100, 90 after the first contact, 85 after the direct Hit, which ignores the
// cooldown, and 75 once a contact counts again.
TEST_F(PieceTest, CooldownBlocksContactsButNotHitsFromCode) {
    Piece* a = MakePiece("A", {0.f, 0.f, 0.f}, nullptr, 9);
    Piece* b = MakePiece("B", {1.f, 0.f, 0.f}, nullptr, 10);
    a->damage = 10.f;
    Touch(*a, *b, 25.f);
    EXPECT_FLOAT_EQ(b->hp, 90.f);
    Frames(6);  // 0.1 s
    Touch(*a, *b, 25.f);
    EXPECT_FLOAT_EQ(b->hp, 90.f) << "inside the cooldown";
    b->Hit(5.f);
    EXPECT_FLOAT_EQ(b->hp, 85.f);
    // Now 21 frames, or 0.35 s, have passed since the first contact and 0.25 s since the direct
    // hit, so the cooldown is over.
    Frames(15);
    Touch(*a, *b, 25.f);
    EXPECT_FLOAT_EQ(b->hp, 75.f);

    Piece* mate = MakePiece("Mate", {2.f, 0.f, 0.f}, nullptr, 10);
    mate->damage = 10.f;
    // Waits out the cooldown again, so that the shared layer is the only reason left for the next
    // contact to do nothing.
    Frames(15);
    Touch(*mate, *b, 25.f);
    EXPECT_FLOAT_EQ(b->hp, 75.f) << "pieces of one layer never hurt each other";
}

TEST_F(PieceTest, ColourFadesWithHealthAndAZeroBaseGivesGrey) {
    Piece* p = MakePiece("P", {0.f, 0.f, 0.f});
    auto* r = p->gameObject()->AddComponent<MeshRenderer>();
    // This red has a saturation of 0.8. After losing 75 of 100 the expected value is 0.25, not 0.8
    // times 0.25, so the saturation is set to the health fraction rather than scaled by it.
    r->material().SetColor(Color(1.f, 0.2f, 0.2f, 1.f));
    p->baseHP = 100.f;
    p->hp = 100.f;
    p->Hit(75.f);
    EXPECT_NEAR(Saturation(*p), 0.25f, 1e-4f);

    // 24 hit points are left after this hit, so a plain hp / baseHP would divide by zero. The
    // colour must still be a real number, and grey.
    p->baseHP = 0.f;
    p->Hit(1.f);
    const Color c = r->material().color();
    EXPECT_FALSE(std::isnan(c.r) || std::isnan(c.g) || std::isnan(c.b));
    EXPECT_NEAR(Saturation(*p), 0.f, 1e-5f);
}

TEST(PieceHp, UpgradesAndWinsRescaleHitPoints) {
    EXPECT_FLOAT_EQ(PlayerHp(100.f, 10, 10, 3, 12), 110.f);
    EXPECT_FLOAT_EQ(EnemyHp(100.f, 10, 50, 5, 4), 1.f);
    EXPECT_FLOAT_EQ(EnemyHp(100.f, 25, 10, 1, 10), 140.f);
    EXPECT_FLOAT_EQ(PlayerHp(100.f, 5, 5, 1, 4), 105.f);
    // With the flag on, the cases fit a boss on every tenth level, counting the level as wins + 1:
    // 9 and 19 wins lead to levels 10 and 20, while 0, 10 and 18 lead to 1, 11 and 19.
    for (int w : {0, 10, 18}) EXPECT_FALSE(IsBossLevel(true, w)) << w;
    EXPECT_TRUE(IsBossLevel(true, 9));
    EXPECT_TRUE(IsBossLevel(true, 19));
    EXPECT_FALSE(IsBossLevel(false, 9));
}

// The levels and wins match the direct calls in the test above, so a new piece with 100 hit points
// must reach the same 110 and 1. For the enemy it is the player's speed level that counts, not the
// health level.
TEST_F(PieceTest, SetHpReadsTheLiveLevelsAndBecomesFullHealth) {
    gc->loadedData.lvlHealth = 3;
    gc->loadedData.gamesWin = 12;
    Piece* p = MakePiece("P", {0.f, 0.f, 0.f});
    p->SetPlayerHp(10, 10);
    EXPECT_FLOAT_EQ(p->hp, 110.f);
    EXPECT_FLOAT_EQ(p->baseHP, 110.f);
    EXPECT_TRUE(logs.Contains("player hp110"));
    gc->loadedData.gamesWin = 4;
    gc->loadedData.lvlSpeed = 5;
    Piece* e = MakePiece("E", {0.f, 0.f, 0.f});
    e->SetEnemyHp(10, 50);
    EXPECT_FLOAT_EQ(e->hp, 1.f);
}

TEST_F(PieceTest, BreakFreesThePieceAndWhatHungOnIt) {
    Cart* cart = MakeCart();
    Piece* a = MakePiece("A", {0.f, 3.f, 0.f}, cart);
    Piece* b = MakePiece("B", {0.6f, 3.f, 0.f}, cart);
    Piece* c = MakePiece("C", {-0.6f, 3.f, 0.f}, cart);
    // Join puts the joint on the caller, so `b` owns the link to `a`, and `a` owns the link to
    // `c`. Breaking `a` therefore has to remove one joint of its own and one that belongs to a
    // neighbour.
    b->Join(a);
    a->Join(c);
    Frames(2);
    ASSERT_EQ(a->rb->groupSize(), 3);
    a->Hit(a->hp + 1.f);
    EXPECT_FALSE(a->alive);
    EXPECT_FLOAT_EQ(a->damage, 0.f);
    EXPECT_EQ(a->gameObject()->layer, LayerMask::NameToLayer("DeadParts"));
    EXPECT_EQ(LiveJoints(*a), 0);
    EXPECT_EQ(LiveJoints(*b), 0) << "its joint to the broken piece went too";
    // The joints count as gone at once, but the groups are read only after the physics has
    // stepped.
    Frames(2);
    EXPECT_EQ(a->rb->groupSize(), 1);
    EXPECT_EQ(b->rb->groupSize(), 1);
    EXPECT_EQ(c->rb->groupSize(), 1);
    const float hp = a->hp;
    a->Hit(3.f);
    // Hit points are not held at zero; they go on falling below it after the break.
    EXPECT_FLOAT_EQ(a->hp, hp - 3.f) << "later hits still count, without a second break";
}

TEST_F(PieceTest, WheelVariantsFollowTheSpeedLevel) {
    GameObject* g = engine->CreateGameObject("wheel2");
    auto* wv = g->AddComponent<WheelVisual>();
    auto variant = [&](const char* name) {
        return Ref<GameObject>(engine->CreateGameObject(name, &g->transform()));
    };
    wv->tireVisuals = {variant("Tire0"), variant("Tire1")};
    wv->rimVisuals = {variant("Rim0"), variant("Rim1")};
    // Only the second rim carries the tag and a child that can spin, which is what the check of
    // `rotateRimPiece` below depends on.
    wv->rimVisuals[1]->tag = "rotatingRim";
    engine->CreateGameObject("Spinner", &wv->rimVisuals[1]->transform());
    struct Case {
        int lvlSpeed, tire, rim;
    };
    // The rim changes every second level, the tire after each full round of rims; past the
    // last tire variant the last one stays.
    for (const Case c :
         {Case{1, 0, 0}, Case{2, 0, 1}, Case{4, 1, 0}, Case{7, 1, 1}, Case{8, 1, 0}}) {
        // Halving the level gives a step: 1, 2, 4, 7 and 8 become 0, 1, 2, 3 and 4. The rim is the
        // step modulo 2 and the tire is the step divided by 2, so level 7 shows tire 1 and rim 1.
        // Level 8 would ask for tire 2 and stays at 1.
        gc->loadedData.lvlSpeed = c.lvlSpeed;
        wv->UpdateVisuals();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(wv->tireVisuals[i]->activeSelf(), i == c.tire) << c.lvlSpeed;
            EXPECT_EQ(wv->rimVisuals[i]->activeSelf(), i == c.rim) << c.lvlSpeed;
        }
        // The reference must also be cleared when a plain rim comes back, as at levels 4 and 8.
        EXPECT_EQ(static_cast<bool>(wv->rotateRimPiece), c.rim == 1) << c.lvlSpeed;
    }
}

class CoinTest : public PieceTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it makes the engine and `gc` used below.
        PieceTest::SetUp();
        GameObject* g = engine->CreateGameObject("LevelManager");
        lm = g->AddComponent<LevelManager>();
        // Disabled like the controller, so it serves only as a holder for the coin template and
        // the two carts.
        lm->SetEnabled(false);
        gc->levelManager = lm;
        ab = engine->CreateGameObject("ABTestManager")->AddComponent<ABTestManager>();
        lm->coin = Resources::LoadTemplate("Prefabs/Parts/Coin");
        ASSERT_TRUE(lm->coin);
        lm->player = MakeCart("Player");
        lm->enemy = MakeCart("Enemy");
    }
    // Tests compare this with a count taken beforehand, since coins from earlier cases share the
    // same engine.
    int CoinsAround() const {
        return static_cast<int>(engine->FindObjectsOfType<Coin>(true).size());
    }

    LevelManager* lm = nullptr;
    ABTestManager* ab = nullptr;
};

TEST_F(CoinTest, BrokenOpponentPiecesPayOnlyOnBossLevelsOrWithTheCoinFlag) {
    struct Case {
        bool bosses, coins;
        int gamesWin;
        bool coin;
    };
    const Case cases[] = {{true, false, 9, true},
                          {true, false, 0, false},
                          {true, false, 10, false},
                          {false, false, 9, false},
                          {false, true, 0, true}};
    for (const Case& c : cases) {
        ab->bosses = c.bosses;
        ab->coins = c.coins;
        gc->loadedData.gamesWin = c.gamesWin;
        const int before = CoinsAround();
        Piece* p = MakePiece("Broken", {5.f, 2.f, 0.f}, lm->enemy.Get(), 10);
        p->Hit(p->hp + 1.f);
        // 30 frames are 0.5 s and the 40 below bring it to about 1.17 s, so the two checks lie on
        // either side of the one-second delay.
        Frames(30);
        EXPECT_EQ(CoinsAround(), before) << "not before 1 s";
        Frames(40);
        EXPECT_EQ(CoinsAround(), before + (c.coin ? 1 : 0)) << c.gamesWin;
        // A piece that pays is switched off when its coin appears; one that does not pay stays
        // active as debris.
        EXPECT_EQ(p->gameObject()->activeSelf(), !c.coin) << c.gamesWin;
    }
    Piece* own = MakePiece("Own", {-5.f, 2.f, 0.f}, lm->player.Get(), 9);
    // The same settings as the first paying case, so the owner of the piece is the only
    // difference.
    ab->bosses = true;
    gc->loadedData.gamesWin = 9;
    const int before = CoinsAround();
    own->Hit(own->hp + 1.f);
    Frames(90);
    EXPECT_EQ(CoinsAround(), before) << "the player's pieces never turn into coins";
}

TEST_F(CoinTest, ACoinPaysOnceAndFliesToWhereTheSeatWas) {
    GameObject* g = Instantiate(lm->coin.Get(), Vec3(4.f, 3.f, 0.f), QuatIdentity());
    Coin* coin = g->GetComponent<Coin>();
    // A kinematic seat does not fall during the frames below, so it moves only when the test moves
    // it.
    lm->player->seat->rb->SetIsKinematic(true);
    const Vec3 seatThen = lm->player->seat->transform().position();
    GameObject* touched = engine->CreateGameObject("PlayerPiece");
    touched->layer = 9;
    Collision2D c;
    c.gameObject = touched;
    coin->OnCollisionEnter2D(c);
    EXPECT_TRUE(coin->pickedUp());
    // The seat moves after the pick-up has begun. The coin must still end at the old place, so its
    // target is fixed at the first touch and not followed.
    lm->player->seat->transform().SetPosition(seatThen + Vec3(3.f, 0.f, 0.f));
    // This second call must neither pay nor restart the flight: one coin and one log line are
    // expected at the end.
    coin->PickUp();  // the timed pick-up comes second
    Frames(40);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_NEAR(glm::distance(g->transform().position(), seatThen), 0.f, 1e-4f);
    EXPECT_EQ(gc->Coins(), 1);
    EXPECT_EQ(logs.Count("coin caught"), 1);

    GameObject* other = Instantiate(lm->coin.Get(), Vec3(4.f, 3.f, 0.f), QuatIdentity());
    // `c` still points to this object, so changing its layer is enough to turn the same contact
    // into one from the other side.
    touched->layer = 10;
    other->GetComponent<Coin>()->OnCollisionEnter2D(c);
    EXPECT_FALSE(other->GetComponent<Coin>()->pickedUp()) << "only layers 9 and 18 collect";
}

TEST_F(PieceTest, MirroredCartHoldsBreaksAndFadesLikeThePlayers) {
    Cart* cart = MakeCart("Enemy");
    // Mirrors the cart before the wheels are joined, so the joints are made at the flipped
    // positions. The wheel at local x = 1.3 now stands at -1.3.
    cart->transform().SetLocalScale(Vec3(-1.f, 1.f, 1.f));
    for (auto& w : cart->wheels) w->Join(cart->seat.Get());
    auto* mesh = cart->seat->gameObject()->AddComponent<MeshRenderer>();
    mesh->material().SetColor(Color(0.2f, 0.4f, 1.f, 1.f));
    cart->Activate();
    EXPECT_TRUE(cart->wheels[0]->alive);
    EXPECT_EQ(cart->backWheel, cart->wheels[1]) << "mirrored: the second wheel is at the back";
    const float span = glm::distance(cart->wheels[0]->transform().position(),
                                     cart->wheels[1]->transform().position());
    for (int i = 0; i < 30; ++i) {
        // The force is added anew each frame, to both wheels alike, so the cart should move as one
        // body without its wheels drifting apart.
        for (auto& w : cart->wheels) w->rb->AddForce(Vec2(cart->transform().right()) * 15.f);
        Frames(1);
    }
    EXPECT_GT(cart->seat->rb->velocity().x, 0.5f) << "drives along the root's right axis";
    EXPECT_NEAR(glm::distance(cart->wheels[0]->transform().position(),
                              cart->wheels[1]->transform().position()),
                span, 1e-3f)
        << "the frame stays rigid";
    cart->seat->Hit(50.f);
    EXPECT_NEAR(Saturation(*cart->seat), 0.5f, 0.01f);
    // Together with the 50 before, this makes 110 against 100 hit points, so the seat breaks. The
    // wheels own the joints to it and must lose them too.
    cart->seat->Hit(60.f);
    EXPECT_EQ(LiveJoints(*cart->wheels[0]), 0);
    Frames(2);
    EXPECT_EQ(cart->wheels[0]->rb->groupSize(), 1);
}

}  // namespace
}  // namespace mv::testing
