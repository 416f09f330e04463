#pragma once
// Resident memory of this process, for the soak and the benchmark table: with --memory-log a
// line at every scene load (a level under --autoplay) and the peak at exit.

#include "engine/core/engine.h"

namespace mv::app {

struct ResidentMemory {
    long currentKb = -1;  // VmRSS; -1 when /proc cannot tell
    long peakKb = -1;     // VmHWM
};
ResidentMemory ReadResidentMemory();

// "memory: scene load N, resident X kB", flushed at once so a reader sees it while we run.
class MemoryLog : public EngineSystem {
public:
    explicit MemoryLog(Engine& engine) : engine_(engine) {}
    void SceneLoaded() override;

private:
    Engine& engine_;
};

// "memory: peak resident X kB".
void PrintPeakMemory();

}  // namespace mv::app
