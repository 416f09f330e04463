// The authoring aids of GameController: turn a drawn cart into an opponent cart. Development
// controls (and the opponent author tool) call them; the game flow never does.
#include "engine/core/engine.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/mesh_renderer.h"
#include "game/camera/camera_point.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/player_controller.h"
#include "game/combat/rider.h"
#include "game/drawing/cart.h"
#include "game/drawing/draw.h"
#include "game/drawing/piece.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"

namespace mv {
namespace {

// Paints only the first renderer found under the root. A null material, as when there is no level
// manager, leaves the piece as drawn.
void Paint(GameObject* root, const MaterialRef& material) {
    if (!root || !material) return;
    if (auto* r = root->GetComponentInChildren<MeshRenderer>(true)) r->SetSharedMaterial(material);
}

// A path that is not found, or an object there without a renderer, is passed over.
void PaintAt(Transform& from, std::string_view path, const MaterialRef& material) {
    if (Transform* t = from.Find(path))
        if (auto* r = t->gameObject()->GetComponent<MeshRenderer>()) r->SetSharedMaterial(material);
}

// A kinematic body is no longer moved by forces or gravity. Null pieces and pieces without a body
// are skipped.
void MakeKinematic(Piece* p) {
    if (!p) return;
    if (auto* rb = p->gameObject()->GetComponent<Rigidbody2D>()) rb->SetIsKinematic(true);
}

}  // namespace

// First of two steps around swapping the cart: the game stands still and the old cart goes, until
// AfterPutPrefab sets up the new one and restarts time.
void GameController::BeforePutPrefab() {
    engine().time().timeScale = 0.f;
    if (drawSystem && drawSystem->cart) engine().Destroy(drawSystem->cart->gameObject());
}

void GameController::AfterPutPrefab() {
    if (!drawSystem || !drawSystem->cart) return;
    Cart* cart = drawSystem->cart.Get();
    cart->transform().SetPosition({-2.f, 0.f, 0.f});
    drawSystem->Init();
    engine().time().timeScale = 1.f;
    if (levelManager) {
        // The level manager gets the cart first, because the camera point copies its player from
        // there and must have both carts before Init.
        levelManager->player = cart;
        if (CameraPoint* point = engine().FindObjectOfType<CameraPoint>()) {
            point->player = levelManager->player;
            point->enemy = levelManager->enemy;
            point->Init();
        }
    }
}

// Converts the current cart in place: mirrored, repainted, moved to the enemy layers and handed to
// an EnemyController.
void GameController::PostprocessPrefab() {
    if (!drawSystem || !drawSystem->cart) return;
    Cart& cart = *drawSystem->cart;
    const MaterialRef material = levelManager ? levelManager->enemyMaterial : nullptr;
    // Mirrors the cart about its own origin, so a part at local x = 2 ends up on the side of x =
    // -2.
    cart.transform().SetLocalScale({-1.f, 1.f, 1.f});

    const int enemyLayer = LayerMask::NameToLayer("EnemyLayer");
    const int enemyWeaponLayer = LayerMask::NameToLayer("EnemyWeaponLayer");
    // Goes first as the general case; the wheel and weapon loops below then overwrite the layer of
    // their pieces. A negative index, for a layer name not found, leaves the layers alone.
    for (Piece* p : cart.gameObject()->GetComponentsInChildren<Piece>(true))
        if (enemyLayer >= 0) p->gameObject()->layer = enemyLayer;
    for (const Ref<Piece>& p : cart.pieces)
        if (p) Paint(p->gameObject(), material);

    if (Piece* seat = cart.seat.Get()) {
        MakeKinematic(seat);
        if (auto* rider = seat->gameObject()->GetComponentInChildren<Rider>(true))
            rider->isEnemy = true;
        // The tags carry player names on an opponent too; the side is told by isEnemy, the layers
        // and the controller.
        seat->gameObject()->tag = "Player";
        PaintAt(seat->transform(), "GameObject/Cube", material);
        PaintAt(seat->transform(), "GameObject/Cube (1)", material);
    }
    for (const Ref<Piece>& wheel : cart.wheels) {
        if (!wheel) continue;
        MakeKinematic(wheel.Get());
        if (enemyWeaponLayer >= 0) wheel->gameObject()->layer = enemyWeaponLayer;
        PaintAt(wheel->transform(), "wheel2/Cylinder.001", material);
    }
    for (const Ref<Piece>& weapon : cart.weapons) {
        if (!weapon) continue;
        MakeKinematic(weapon.Get());
        if (enemyWeaponLayer >= 0) weapon->gameObject()->layer = enemyWeaponLayer;
        weapon->gameObject()->tag = "PlayerSpear";
    }
    // Swaps control of the cart; a cart without a PlayerController simply gains the enemy one.
    cart.gameObject()->AddComponent<EnemyController>();
    if (auto* player = cart.gameObject()->GetComponent<PlayerController>())
        engine().Destroy(player);
}

}  // namespace mv
