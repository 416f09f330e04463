/*
 * Scans the process status file for two memory figures and prints them to standard output.
 */
#include "app/memory_log.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace mv::app {

ResidentMemory ReadResidentMemory() {
    ResidentMemory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        // The number is read only after its key matches; a failed read ends the loop and leaves
        // -1.
        if (key == "VmRSS:" && status >> kb) m.currentKb = kb;
        if (key == "VmHWM:" && status >> kb) m.peakKb = kb;
    }
    return m;
}

void MemoryLog::SceneLoaded() {
    std::printf("memory: scene load %d, resident %ld kB\n", engine_.sceneLoadCount(),
                ReadResidentMemory().currentKb);
    std::fflush(stdout);
}

void PrintPeakMemory() {
    std::printf("memory: peak resident %ld kB\n", ReadResidentMemory().peakKb);
}

}  // namespace mv::app
