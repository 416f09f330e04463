#pragma once
// The screen layers of the game's canvas, and the two files made of them.

#include "canvas_parts.h"

namespace canvas {

// Paths from the canvas to each layer, as the bindings write them.
inline const std::string kWin = "WinLayer/";
inline const std::string kDraw = "DrawLayer/";
inline const std::string kPlay = "GameplayLayer/";
inline const std::string kOver = "GameoverLayer/";
inline const std::string kController = "GameController";
inline const std::string kUiManager = ".:UIManager";

// Around a match (canvas_match.cpp).
J DrawLayer();
J WelcomeLayer();
J GameplayLayer();
J WinLayer();
J GameoverLayer();
J FeedbackLayer();

// The menus and the canvas itself (canvas_menus.cpp).
J SettingsLayer();
J CreditsLayer();
J PauseLayer();
J ExitLayer();

// Canvas.json: the whole screen canvas at the 1080 x 1920 reference.
J CanvasTree();
// FloatTip.json: the template of one floating tip.
J FloatTipTemplate();

}  // namespace canvas
