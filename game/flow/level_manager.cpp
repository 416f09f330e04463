/*
 * Turns the decision of ChooseLevel into live objects. Awake prepares the name lists; Init, called
 * by the game controller once the record is loaded, describes the scene's content, copies the
 * chosen carts, records the pairing in the controller and sets up the preview, the drawing and the
 * camera. The opponent then stays hidden until OnStartFight wakes both carts. AddCannon can add
 * one more piece to the player's cart, directly or after an ad event.
 */
#include "game/flow/level_manager.h"

#include "engine/core/engine.h"
#include "engine/data/instantiate.h"
#include "engine/data/resources.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/log.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "game/camera/camera_point.h"
#include "game/combat/boss.h"
#include "game/combat/rider.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/drawing/weapon.h"
#include "game/flow/ab_test_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/match_report.h"
#include "game/host/android_tool.h"
#include "game/ui/ui_manager.h"

namespace mv {
namespace {

// The stored opponent n, or stored cart 0 (with an error naming the missing one): a pool with a
// hole must not leave a level without an opponent.
GameObject* StoredEnemyTemplate(int n) {
    if (GameObject* t = Resources::LoadTemplate(StoredEnemyPath(n))) return t;
    log::Error("stored opponent {0} is missing; taking {1} instead", StoredEnemyPath(n),
               StoredEnemyPath(0));
    // Can still be null if cart 0 is missing too; CopyCart passes that on and Init stops with an
    // error.
    return Resources::LoadTemplate(StoredEnemyPath(0));
}

// Null means either no template or a copy without a Cart, and Init treats both the same way.
Cart* CopyCart(GameObject* original, const Vec3& position) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original, position, QuatIdentity());
    return copy->GetComponent<Cart>();
}

// An empty slot in a scene list becomes null here, so it ends in Init's error message and not in a
// null access.
GameObject* TemplateOf(const Ref<Cart>& cart) {
    return cart ? cart->gameObject() : nullptr;
}

template <class T>
void RemoveAll(GameObject* root) {
    // Passing true includes inactive children, which matters because the preview is still inactive
    // when its parts are removed.
    for (T* c : root->GetComponentsInChildren<T>(true)) root->engine().Destroy(c);
}

}  // namespace

// The boss names are the last lines of the text, so the number of bosses decides where the list is
// cut: adding a boss without adding a name line moves the last ordinary name to the bosses.
void LevelManager::Awake() {
    const std::string text = Resources::LoadText("names").value_or("");
    NameLists names = SplitNames(text, static_cast<int>(bosses.size()));
    nameList = std::move(names.nameList);
    bossNameList = std::move(names.bossNameList);
}

// Needs a live controller whose record is already loaded; without a controller nothing is built.
void LevelManager::Init() {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    Rng& rng = engine().random();

    LevelContent content;
    content.arenaCount = static_cast<int>(arenas.size());
    content.blueprintCount = static_cast<int>(blueprints.size());
    for (const Ref<Cart>& b : bosses) {
        const Boss* boss = b ? b->gameObject()->GetComponent<Boss>() : nullptr;
        // An entry is added even for an empty slot or a cart without a Boss, with arena 0, so that
        // the indices of bossArenaIds stay in step with bosses.
        content.bossArenaIds.push_back(boss ? boss->arenaID : 0);
    }
    content.bossArenaCount = static_cast<int>(bossArenas.size());
    for (const PairPlayerEnemy& pair : predefinedPairs)
        content.predefinedFlags.push_back(pair.flag);
    content.nameList = nameList;
    content.bossNameList = bossNameList;

    const LevelChoice choice =
        ChooseLevel(gc->loadedData.gamesWin, ABTestManager::On(&ABTestManager::bosses),
                    gc->loadedData, content, rng);
    kind = choice.kind;
    log::Info("level {0}: player {1}, opponent {2}", LevelKindName(kind), choice.playerIndex,
              choice.enemyIndex);
    // Cleared before anything can fail, so an early return leaves no pairing from before.
    gc->currEnemy = PairPlayerEnemy{};

    GameObject* playerTemplate = nullptr;
    GameObject* enemyTemplate = nullptr;
    switch (choice.kind) {
        case LevelKind::Boss:
            playerTemplate = TemplateOf(blueprints[choice.playerIndex]);
            enemyTemplate = TemplateOf(bosses[choice.enemyIndex]);
            break;
        case LevelKind::Predefined:
            playerTemplate = TemplateOf(predefinedPairs[choice.playerIndex].player);
            enemyTemplate = TemplateOf(predefinedPairs[choice.enemyIndex].enemy);
            break;
        // A retry differs from a random level only in how its indices were chosen; both take a
        // blueprint and a stored opponent.
        case LevelKind::Retry:
        case LevelKind::Random:
            playerTemplate = TemplateOf(blueprints[choice.playerIndex]);
            enemyTemplate = StoredEnemyTemplate(choice.enemyIndex);
            break;
    }
    // arenaIndex counts in a different list depending on bossArena, so the two values have to be
    // read together.
    arena = choice.bossArena ? bossArenas[choice.arenaIndex] : arenas[choice.arenaIndex];

    player = CopyCart(playerTemplate, kPlayerCartPosition);
    enemy = CopyCart(enemyTemplate, choice.enemyPosition);
    // Checked before the arena, the widget and the pairing are touched, so a failed level leaves
    // those as they were, with currEnemy empty.
    if (!player || !enemy) {
        log::Error("level {0}: a cart template is missing or has no Cart", LevelKindName(kind));
        return;
    }

    if (GameObject* a = arena.Get()) a->SetActive(true);
    if (UIManager* ui = UIManager::instance.Get())
        ui->SetEnemyWidget(choice.enemyName, choice.flag);

    // Pairing() supplies the indices, name and flag that a rewarded restart stores; the live carts
    // are added because the choice knows nothing of the scene.
    gc->currEnemy = choice.Pairing();
    gc->currEnemy.player = player;
    gc->currEnemy.enemy = enemy;

    // Mirrored along x. The preview's own scale repeats the negative x, since setting it replaces
    // the scale copied from the opponent.
    enemy->transform().SetLocalScale({-1.f, 1.f, 1.f});

    // The opponent stays inactive until the fight. The preview keeps only the looks: copied
    // while the opponent is inactive, so none of the removed parts ever wakes.
    enemy->gameObject()->SetActive(false);
    if (GameObject* thumb = enemyThumb.Get()) {
        // Copied from the opponent already built, so the preview matches it even when a missing
        // stored cart was replaced by cart 0.
        GameObject* preview = Instantiate(enemy->gameObject(), &thumb->transform());
        preview->transform().SetLocalScale({-0.75f, 0.75f, 0.75f});
        preview->transform().SetLocalRotation(QuatIdentity());
        preview->transform().SetLocalPosition({0.f, 1.5f, 0.f});
        if (Cart* c = preview->GetComponent<Cart>()) c->SetEnabled(false);
        RemoveAll<Rider>(preview);
        RemoveAll<Weapon>(preview);
        RemoveAll<Piece>(preview);
        // Joints are removed ahead of the rigid bodies they connect.
        RemoveAll<FixedJoint2D>(preview);
        RemoveAll<Rigidbody2D>(preview);
        RemoveAll<Collider2D>(preview);
        preview->SetActive(true);
        if (Transform* label = thumb->transform().Find("OpponentName"))
            if (auto* text = label->gameObject()->GetComponent<TextMesh>())
                text->text = choice.enemyName;
        if (Transform* loading = thumb->transform().Find("Loading"))
            loading->gameObject()->SetActive(false);
    }

    if (Draw* draw = engine().FindObjectOfType<Draw>()) {
        // The cart is handed over before Init, so Draw starts with this level's cart; the camera
        // point below gets its two carts in the same order.
        draw->cart = player;
        draw->Init();
    }
    if (CameraPoint* point = engine().FindObjectOfType<CameraPoint>()) {
        point->player = player;
        point->enemy = enemy;
        point->Init();
    }
}

// Each part is checked on its own, so a level that lacks one cart, the preview or the decor still
// starts the rest.
void LevelManager::OnStartFight() {
    if (GameController* gc = GameController::Instance()) gc->State = GameController::States::play;
    if (player) player->Activate();
    if (enemy) enemy->Activate();  // shows the cart too
    // The preview was made a child of the thumb, so it goes with it.
    if (GameObject* thumb = enemyThumb.Get()) engine().Destroy(thumb);
    if (GameObject* decor = editorDecor.Get()) {
        Vec3 to = decor->transform().position();
        // Only the height changes: the decor slides to y = 55 in one second and keeps its x and z.
        to.y = 55.f;
        Tween::Move(decor->transform(), to, 1.f);
    }
}

void LevelManager::AddCannonRV() {
    // The ad's callback may come after a reload has destroyed this manager, so it holds a handle
    // and checks it instead of keeping a raw this.
    Ref<LevelManager> self(this);
    AndroidTool::Instance().CallAdEvent(AndroidToolEnum::Cannon, [self] {
        if (LevelManager* m = self.Get()) m->AddCannon();
    });
}

// Without a cannon or a player cart it returns before the report and leaves the button showing.
void LevelManager::AddCannon() {
    Piece* cannon = RVCannon.Get();
    Cart* cart = player.Get();
    if (!cannon || !cart) return;
    GameObject* seatBody = cart->seat ? cart->seat->body.Get() : nullptr;
    // Measured from the seat's body when there is one, otherwise from the cart's own transform. A
    // body at y = 1.5 puts the cannon at 3.5.
    Vec3 at = seatBody ? seatBody->transform().position() : cart->transform().position();
    at.y += 2.f;
    cannon->transform().SetPosition(at);
    cannon->transform().SetParent(&cart->transform(), true);
    cannon->gameObject()->SetActive(true);
    // Welded where it was put, so it rides on the cart through the fight instead of resting on
    // the rider and dropping off at the first bump.
    if (cart->seat) cannon->Join(cart->seat.Get());
    // The cart's list must know the new piece for code that walks its pieces to reach the cannon
    // as well.
    cart->pieces.push_back(cannon);
    ReportRewardedVideo("addCannon");
    // The scene's own cannon is moved, not copied, so there is just one to give and the button
    // goes once it is used.
    if (GameObject* button = cannonButton.Get()) button->SetActive(false);
}

}  // namespace mv
