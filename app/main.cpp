#include "engine/core/engine.h"
#include "engine/platform/log.h"

int main() {
    mv::log::Init();
    mv::Engine engine;
    engine.RunFrames(10);
    return 0;
}
