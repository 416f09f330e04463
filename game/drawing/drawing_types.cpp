/*
 * Makes the drawing components known to the type registry under string names, together with the
 * fields and operations offered by name. One function does it all and keeps no state of its own.
 * The strings are separate from the C++ identifiers, so renaming a member leaves its registered
 * name unchanged until the string is edited too. Values that a component works out for itself,
 * such as Draggable's rb or Draw's budget_, are left out.
 */
#include "game/drawing/drawing_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/slider.h"
#include "game/drawing/cart.h"
#include "game/drawing/cart_shadow.h"
#include "game/drawing/coin.h"
#include "game/drawing/draggable.h"
#include "game/drawing/draw.h"
#include "game/drawing/ghost_stroke.h"
#include "game/drawing/piece.h"
#include "game/drawing/piece_visual.h"
#include "game/drawing/preview_fit.h"
#include "game/drawing/weapon.h"
#include "game/drawing/wheel_visual.h"

namespace mv {

// Taking a member's address needs the full class definition, so a type added here also needs its
// header included above.
void RegisterDrawingTypes() {
    using G = GhostStroke;
    TypeRegistry::Register<G>("GhostStroke")
        .Field("draw", &G::draw)
        .Field("tutorial", &G::tutorial)
        .Field("trail", &G::trail)
        .Field("hand", &G::hand)
        .Field("firstLevels", &G::firstLevels)
        .Field("traceSeconds", &G::traceSeconds)
        .Field("holdSeconds", &G::holdSeconds);
    TypeRegistry::Register<PreviewFit>("PreviewFit")
        .Field("maxWidth", &PreviewFit::maxWidth)
        .Field("maxHeight", &PreviewFit::maxHeight)
        .Field("maxRight", &PreviewFit::maxRight)
        .Field("maxTop", &PreviewFit::maxTop);
    // Registered by name alone, with no field or operation.
    TypeRegistry::Register<CartShadow>("CartShadow");
    // The field ink is the raw member, so writing through its pointer skips the clamp and the pot
    // update that the Ink operation performs. Ink is overloaded as getter and setter, which is why
    // it is wrapped in a lambda that picks the setter and parses the text argument.
    TypeRegistry::Register<Draw>("Draw")
        .Field("line", &Draw::line)
        .Field("cursor", &Draw::cursor)
        .Field("inkPot", &Draw::inkPot)
        .Field("inkStart", &Draw::inkStart)
        .Field("inkStep", &Draw::inkStep)
        .Field("cart", &Draw::cart)
        .Field("isNowDrawing", &Draw::isNowDrawing)
        .Field("builtinPieces", &Draw::builtinPieces)
        .Field("ink", &Draw::ink)
        .Field("snapEffect", &Draw::snapEffect)
        .Operation("Init", &Draw::Init)
        .Operation("ClrScr", &Draw::ClrScr)
        .Operation("FinalizeDraw", &Draw::FinalizeDraw)
        .Operation("CheckJoints", &Draw::CheckJoints)
        .Operation("Activate", &Draw::Activate)
        .Operation("Ink",
                   std::function<void(Draw&, const std::string&)>(
                       [](Draw& d, const std::string& arg) { d.Ink(ParseFloatArgument(arg)); }));

    // The order of two lists matters to Draw: pieceReferences[0] is the template for drawn pieces,
    // and weapons[0] is the one fixed to the seat. Entries in pieces when Draw::Init runs become
    // the built-in set and survive ClrScr.
    TypeRegistry::Register<Cart>("Cart")
        .Field("thrust", &Cart::thrust)
        .Field("pieceReferences", &Cart::pieceReferences)
        .Field("wheels", &Cart::wheels)
        .Field("weapons", &Cart::weapons)
        .Field("seat", &Cart::seat)
        .Field("pieces", &Cart::pieces)
        .Field("complete", &Cart::complete)
        .Field("frontWheel", &Cart::frontWheel)
        .Field("backWheel", &Cart::backWheel)
        .Field("isBoss", &Cart::isBoss)
        .Operation("Activate", &Cart::Activate);

    // check is the link flag that MarkLink writes and HoldsSeatOrWheel reads, so changing it
    // alters what counts as held until the marks are next recomputed. outline and checkbox may
    // stay unset, as Draw tests both before use.
    TypeRegistry::Register<Piece>("Piece")
        .Field("body", &Piece::body)
        .Field("hp", &Piece::hp)
        .Field("damage", &Piece::damage)
        .Field("price", &Piece::price)
        .Field("collidePS", &Piece::collidePS)
        .Field("collideStrongPS", &Piece::collideStrongPS)
        .Field("collideCritical", &Piece::collideCritical)
        .Field("alive", &Piece::alive)
        .Field("check", &Piece::check)
        .Field("outline", &Piece::outline)
        .Field("checkbox", &Piece::checkbox)
        .Field("visuals", &Piece::visuals)
        .Operation("Hit", &Piece::Hit)
        .Operation("Monetize", &Piece::Monetize)
        .Operation("ResetCooldown", &Piece::ResetCooldown)
        .Operation("UpdateVisual", &Piece::UpdateVisual);

    TypeRegistry::Register<PieceVisual>("PieceVisual")
        .Field("rotationAxis", &PieceVisual::rotationAxis)
        .Field("followLine", &PieceVisual::followLine)
        .Field("rotationOffset", &PieceVisual::rotationOffset)
        .Field("rotationRandomization", &PieceVisual::rotationRandomization);

    TypeRegistry::Register<WheelVisual>("WheelVisual")
        .Field("tireVisuals", &WheelVisual::tireVisuals)
        .Field("rimVisuals", &WheelVisual::rimVisuals)
        .Field("defaultWheel", &WheelVisual::defaultWheel)
        .Field("tire", &WheelVisual::tire)
        .Field("rim", &WheelVisual::rim)
        .Field("rotateRimPiece", &WheelVisual::rotateRimPiece)
        .Operation("RotateWheels", &WheelVisual::RotateWheels)
        .Operation("UpdateVisuals", &WheelVisual::UpdateVisuals);

    // rb is public but not listed, because Start overwrites it with the body found on the object.
    TypeRegistry::Register<Draggable>("Draggable")
        .Field("distance", &Draggable::distance)
        .Field("speed", &Draggable::speed)
        .Field("rotationSpeed", &Draggable::rotationSpeed);

    TypeRegistry::Register<Weapon>("Weapon")
        .Field("stickPoint", &Weapon::stickPoint)
        .Field("poking", &Weapon::poking);

    // pickedUp_ is private and not listed, so PickUp is the one entry offered here for changing a
    // coin's state.
    TypeRegistry::Register<Coin>("Coin").Operation("PickUp", &Coin::PickUp);
}

}  // namespace mv
