#include "engine/render/draw2d.h"

namespace mv {

OverlayDrawList& OverlayDrawList::Current() {
    // One list for the process: there is one window, and the UI and the renderer run on the
    // main thread.
    static OverlayDrawList list;
    return list;
}

}  // namespace mv
