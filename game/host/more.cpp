/*
 * Passes the four buttons to the host bridge once, on Start.
 */
#include "game/host/more.h"

#include "game/host/android_tool.h"

namespace mv {

void More::Start() {
    AndroidTool::Instance().AddBtn(yinSi.Get(), moreGame.Get(), zhuXiao.Get(), keFu.Get());
}

}  // namespace mv
