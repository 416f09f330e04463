/*
 * Runs frames back to back until Frame returns false, then returns Finish's result.
 */
#include "engine/platform/main_loop.h"

namespace mv {

int RunMainLoop(std::unique_ptr<MainLoop> loop) {
    while (loop->Frame()) {
    }
    return loop->Finish();
}

}  // namespace mv
