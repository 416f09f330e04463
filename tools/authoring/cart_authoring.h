#pragma once
// What the cart authors share: the game scene opened headless as the game runs it, strokes fed
// to Draw like a player's finger, and the trial a written cart must pass to be kept.

#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mv {

class Cart;
class Draw;
class GameController;
class Piece;

namespace authoring {

using Stroke = std::vector<Vec2>;

// The source assets, a memory store and every game type; before the engine is made.
void PrepareAssets();

// Loads the game scene into `engine` with every game system and a floor of its own for the
// trials, far from the drawing. Null (with the reason on stderr) when the scene is unusable.
GameController* OpenGameScene(Engine& engine);

// Pointer down at the first corner, held along the stroke a frame per sampling step, up at the
// end: the same input a player's finger gives.
void DrawStroke(Engine& engine, Draw& draw, const Stroke& s);

// Runs frames until every drawn piece of `cart` has appeared (they show one by one after a
// stroke), so that the cart is finished and written whole. False when some never did.
bool WaitForPieces(Engine& engine, const Cart& cart);

// The piece's turn away from upright, in degrees (0 to 180).
float Tilt(const Piece& p);

struct TrialLimits {
    float seatDrop;         // how far the seat may sink while it stands and when pushed
    std::size_t minWheels;  // wheels the cart must have and keep
};

// The written cart, loaded back and left alone on the floor for 3 s, then pushed: it must keep
// its wheels, keep its seat up (tilt under 35°, sunk no more than `seatDrop`) and roll.
bool Trial(Engine& engine, const std::filesystem::path& file, const TrialLimits& limits,
           std::string& why);

// For `--check DIR`: runs `make` into a scratch directory and compares every file it writes with
// the one of that name in `committed`; a committed file whose name starts with `madePrefix` (when
// not empty) that the run did not make also fails, as it would be loaded in place of a new one.
// 0 when all match, 1 otherwise, each difference on stderr naming `tool`.
int CheckCommitted(const char* tool, const std::filesystem::path& committed,
                   const std::string& madePrefix,
                   const std::function<int(const std::filesystem::path&)>& make);

}  // namespace authoring
}  // namespace mv
