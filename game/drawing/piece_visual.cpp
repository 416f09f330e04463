/*
 * Gives a piece variant its up hint and stretches a piece's body back to the piece before it.
 */
#include "game/drawing/piece_visual.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/drawing/piece.h"

#include <cmath>

namespace mv {

Vec3 PieceVisual::RotAxis() const {
    switch (rotationAxis) {
        case RotationAxis::right:
            return Vec3(1, 0, 0);
        case RotationAxis::forward:
            return Vec3(0, 0, 1);
        default:
            return Vec3(0, 1, 0);
    }
}

void LayAlongStroke(Piece& piece, const Vec3& from) {
    GameObject* body = piece.body.Get();
    if (!body) return;
    // Working in the piece's own space keeps the result right when the piece is turned or scaled.
    const Vec3 local = piece.transform().InverseTransformPoint(from);
    const Vec2 dir(local.x, local.y);
    const float len = glm::length(dir);
    if (len < 1e-4f) return;
    Transform& t = body->transform();
    const float width = t.localScale().x;
    // A little past both ends, so neighbouring stretches overlap at the joint.
    t.SetLocalPosition(Vec3(dir * 0.5f, 0.f));
    // The mesh's long axis is y, so a stroke pointing straight up (90 degrees) needs no turn.
    t.SetLocalEulerAngles(Vec3(0.f, 0.f, std::atan2(dir.y, dir.x) * kRad2Deg - 90.f));
    // Length 2 and width 0.4 give a y scale of 1.1.
    t.SetLocalScale(Vec3(width, 0.5f * (len + 0.5f * width), width));
    if (auto* r = body->GetComponent<MeshRenderer>()) r->mesh = "cylinder";
}

}  // namespace mv
