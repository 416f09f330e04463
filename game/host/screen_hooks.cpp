/*
 * Forwards a component's OnEnable to the matching call on the host bridge, so the call is repeated
 * whenever the object is shown again.
 */
#include "game/host/screen_hooks.h"

#include "game/host/android_tool.h"

namespace mv {

void FloatWindow::OnEnable() {
    AndroidTool::Instance().CallFloatWindow();
}
void GameOver::OnEnable() {
    AndroidTool::Instance().CallGameOver();
}
void GameStart::OnEnable() {
    AndroidTool::Instance().CallGameStart();
}
void Pause::OnEnable() {
    AndroidTool::Instance().CallPause();
}
void SelectLevel::OnEnable() {
    AndroidTool::Instance().CallSelectLevel();
}
void ShowShop::OnEnable() {
    AndroidTool::Instance().CallOpenShop();
}
void BackMain::OnEnable() {
    AndroidTool::Instance().CallBackMain();
}
void ShowBanner::OnEnable() {
    AndroidTool::Instance().ShowBanner();
}

void ShowNative::OnEnable() {
    if (notShowOnEnable) return;
    // Used up by the first enable that gets this far. While notShowOnEnable is set, the flag stays
    // unspent.
    if (firstNotShow) {
        firstNotShow = false;
        return;
    }
    AndroidTool::Instance().ChaPing();
}

}  // namespace mv
