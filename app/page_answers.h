#pragma once
// What a page around the game (the browser build) may ask it: its state as --dump-state writes
// it, where a world point or a UI element is on screen. Browser tests play through these the
// way a script does. Nothing happens where there is no page.

#include "engine/core/engine.h"
#include "engine/input/input_script.h"

namespace mv::app {

// `hooks` must outlive the engine's frames.
void AnswerThePage(Engine& engine, const ScriptHooks& hooks);
// Before the engine goes.
void StopAnsweringThePage();

}  // namespace mv::app
