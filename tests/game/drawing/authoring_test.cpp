// The templates as assets, and the authoring path: strokes drawn through Draw on a blueprint,
// the authoring steps, the cart written as a template and loaded back as an opponent.

#include "drawing_fixture.h"

#include "engine/data/content_file.h"
#include "engine/data/instantiate.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/drawing/cart_template.h"
#include "game/drawing/coin.h"
#include "game/drawing/weapon.h"
#include "game/drawing/wheel_visual.h"
#include "game/flow/level_manager.h"

#include <filesystem>

namespace mv::testing {
namespace {

// Each test gets a disabled LevelManager wired into gc and a scratch directory of its own process.
// The tests read the shipped part templates, check which joints are refused, and run the whole
// authoring chain: a blueprint copy is handed to Draw, stroked, activated, turned into an
// opponent, written as JSON, loaded as a template and instantiated again. Each stage works on what
// the one before left on the cart, so their order matters.
class AuthoringTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        lm = engine->CreateGameObject("LevelManager")->AddComponent<LevelManager>();
        lm->SetEnabled(false);
        gc->levelManager = lm;
        // The process id keeps test runs going on at the same time from sharing a directory, which
        // TearDown deletes whole.
        dir = std::filesystem::temp_directory_path() /
              ("mossvale_drawing_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        DrawingTest::TearDown();
    }
    // Hands back the cart of a fresh instance, not of the template, so joints and edits made by
    // one test stay off the loaded asset. A template that does not load gives null.
    Cart* Blueprint(const char* path) {
        GameObject* t = Resources::LoadTemplate(path);
        if (!t) return nullptr;
        return Instantiate(t)->GetComponent<Cart>();
    }
    // A finger's stroke through the corners, then the frames in which its pieces appear.
    void DrawThrough(Draw& d, const std::vector<Vec2>& corners) {
        TraceStroke(d, corners, 0.2f);
        Frames(10);
    }

    LevelManager* lm = nullptr;
    std::filesystem::path dir;
};

TEST_F(AuthoringTest, PartTemplatesProvideWhatTheRulesLookUp) {
    GameObject* piece = Resources::LoadTemplate("Prefabs/Parts/Piece");
    ASSERT_TRUE(piece);
    EXPECT_TRUE(piece->GetComponent<Piece>());
    EXPECT_TRUE(piece->GetComponent<Rigidbody2D>());
    EXPECT_TRUE(piece->GetComponent<Collider2D>());
    EXPECT_TRUE(piece->GetComponentInChildren<MeshRenderer>(true));
    // Drawn pieces carry no link mark (they are the stroke); the built-in parts do.
    GameObject* seat = Resources::LoadTemplate("Prefabs/Parts/Seat");
    ASSERT_TRUE(seat);
    EXPECT_TRUE(seat->transform().Find("outline"));
    EXPECT_TRUE(seat->transform().Find("outline/checkmark"));

    GameObject* drawing = Resources::LoadTemplate("Prefabs/Parts/DrawSystem");
    ASSERT_TRUE(drawing);
    const Draw* draw = drawing->GetComponent<Draw>();
    ASSERT_TRUE(draw);
    EXPECT_TRUE(draw->line && draw->cursor);

    GameObject* coin = Resources::LoadTemplate("Prefabs/Parts/Coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->GetComponent<Coin>() && coin->GetComponent<Rigidbody2D>() &&
                coin->GetComponent<Collider2D>());

    for (const char* path : {"Prefabs/Blueprints/Cart_0", "Prefabs/Blueprints/Cart_1"}) {
        Cart* cart = Blueprint(path);
        ASSERT_TRUE(cart) << path;
        ASSERT_TRUE(cart->seat) << path;
        EXPECT_TRUE(cart->seat->GetComponent<Rider>()) << path;
        // These lookups go by child path, so renaming or moving a node in the template fails here
        // even though the cart itself still loads.
        EXPECT_TRUE(cart->seat->transform().Find("GameObject/Cube")) << path;
        EXPECT_TRUE(cart->seat->transform().Find("GameObject/Cube (1)")) << path;
        EXPECT_TRUE(cart->GetComponent<PlayerController>()) << path;
        ASSERT_EQ(cart->wheels.size(), 2u) << path;
        for (auto& w : cart->wheels) {
            EXPECT_TRUE(w->transform().Find("SmokeWheels")) << path;
            EXPECT_TRUE(w->transform().Find("wheel2/Cylinder.001")) << path;
            EXPECT_TRUE(w->gameObject()->GetComponentInChildren<WheelVisual>()) << path;
        }
        ASSERT_FALSE(cart->weapons.empty()) << path;
        const Weapon* lance = cart->weapons[0]->GetComponent<Weapon>();
        ASSERT_TRUE(lance) << path;
        EXPECT_TRUE(lance->stickPoint) << path;
        const int layer = cart->weapons[0]->gameObject()->layer;
        // The layers are compared as plain numbers, unlike the name lookups used for the opponent
        // further down, so renumbering the layers means changing this line too.
        EXPECT_TRUE(layer == 11 || layer == 12) << path;
        ASSERT_FALSE(cart->pieceReferences.empty()) << path;
        // An address comparison: the reference in the copied cart must resolve to the very
        // template object that Resources returned above, not to a second copy of it.
        EXPECT_EQ(cart->pieceReferences[0]->gameObject(), piece) << path;
    }
    Cart* second = Blueprint("Prefabs/Blueprints/Cart_1");
    const Piece* spike = second->weapons[1].Get();
    ASSERT_TRUE(spike);
    EXPECT_TRUE(spike->GetComponent<Weapon>()->poking);
    const auto* mount = spike->GetComponent<FixedJoint2D>();
    ASSERT_TRUE(mount) << "a second weapon brings its own joint";
    // Both ends must belong to the same copy. A joint still bound to the template's body after
    // Instantiate would fail here.
    EXPECT_EQ(mount->connectedBody()->gameObject(), second->pieces[0]->gameObject());
}

TEST_F(AuthoringTest, PokingWeaponRefusesJoins) {
    Cart* cart = Blueprint("Prefabs/Blueprints/Cart_1");
    ASSERT_TRUE(cart);
    Piece* spike = cart->weapons[1].Get();
    spike->Join(cart->seat.Get());
    // The one live joint is the mount the spike brings from its template, so the refused Join
    // added none.
    EXPECT_EQ(LiveJoints(*spike), 1);
    EXPECT_TRUE(logs.Contains("poking connect"));
}

TEST_F(AuthoringTest, ADrawnCartBecomesAnOpponentTemplateThatLoadsBack) {
    Draw* d = MakeDraw(nullptr);
    gc->drawSystem = d;
    Cart* cart = Blueprint("Prefabs/Blueprints/Cart_0");
    ASSERT_TRUE(cart);
    // Draw was made without a cart, so the cart is wired in by hand before AfterPutPrefab. After
    // that call it is the level's player and stands at (-2, 0, 0), which the stroke's corners rely
    // on: -3.6 and -0.4 lie 1.6 to either side.
    d->cart = cart;
    gc->AfterPutPrefab();
    ASSERT_EQ(lm->player, cart);
    EXPECT_EQ(cart->transform().position(), Vec3(-2.f, 0.f, 0.f));
    // Wheel to wheel under the seat, then up through the seat.
    DrawThrough(*d, {{-3.6f, 0.6f}, {-0.4f, 0.6f}, {-2.f, 1.3f}});
    const size_t drawn = cart->pieces.size();
    // The stroke runs 3.2 along the bottom and about 1.75 up to the seat, near 4.95 in all. At one
    // piece per 0.75 that is roughly six pieces, so four is a loose lower bound.
    ASSERT_GE(drawn, 4u);
    EXPECT_LT(d->Ink(), 20.f);
    // Joins the built-in parts to the drawing while the cart is still the player's, so these
    // joints are there when the template is written.
    d->Activate();
    gc->PostprocessPrefab();
    Frames(1);  // the removed player controller goes at the end of the frame

    const std::filesystem::path file = dir / "EnemyCart_test.json";
    std::string error;
    ASSERT_TRUE(WriteCartTemplate(*cart, file, error)) << error;
    GameObject* loaded = LoadTemplateFile(*engine, file);
    ASSERT_TRUE(loaded);
    Cart* enemy = Instantiate(loaded, Vec3(17.f, 0.f, 1.f), QuatIdentity())->GetComponent<Cart>();
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->GetComponent<EnemyController>());
    EXPECT_FALSE(enemy->GetComponent<PlayerController>());
    // Instantiate was given only a position and a rotation, so the mirroring on x comes from the
    // template itself.
    EXPECT_FLOAT_EQ(enemy->transform().localScale().x, -1.f);
    ASSERT_EQ(enemy->pieces.size(), drawn);
    const int enemyLayer = LayerMask::NameToLayer("EnemyLayer");
    for (auto& p : enemy->pieces) {
        EXPECT_EQ(p->gameObject()->layer, enemyLayer);
        EXPECT_EQ(p->cart, enemy) << "pieces find the copy's cart";
    }
    EXPECT_EQ(enemy->wheels[0]->gameObject()->layer, LayerMask::NameToLayer("EnemyWeaponLayer"));
    EXPECT_TRUE(enemy->seat->GetComponent<Rider>()->isEnemy);
    // The tag keeps its player name on an opponent's weapon, so it cannot be used to tell the
    // sides apart.
    EXPECT_EQ(enemy->weapons[0]->gameObject()->tag, "PlayerSpear");
    // Starts at 1 because a joint sits on the newer of two drawn pieces, and the first piece may
    // own none.
    for (size_t i = 1; i < enemy->pieces.size(); ++i)
        EXPECT_GE(LiveJoints(*enemy->pieces[i]), 1) << "joints kept, " << i;

    // Activation breaks a wheel that has no joint, so a living wheel proves that its joints
    // survived the trip through the file.
    enemy->Activate();
    for (auto& w : enemy->wheels) EXPECT_TRUE(w->alive) << "the wheels brought their joints";
    Frames(5);
    EXPECT_EQ(enemy->seat->rb->groupSize(), enemy->wheels[0]->rb->groupSize())
        << "seat and wheel hold together as one body";
}

}  // namespace
}  // namespace mv::testing
