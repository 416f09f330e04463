#pragma once
// Registers the screens' component types (UIManager, FloatTipManager, EmojiBubble, SwitchBtn,
// ExitPanel, AudioManager) with their fields and operations. Idempotent.

namespace mv {

void RegisterGameUiTypes();

}  // namespace mv
