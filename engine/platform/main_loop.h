#pragma once
// Who drives the frames. On the desktop the program loops until the game is done; in the browser
// the page calls for a frame at each display refresh and the program's own call stack is gone
// by then, so everything the frames use lives in the MainLoop object, which the loop owns.

#include <memory>

namespace mv {

class MainLoop {
public:
    virtual ~MainLoop() = default;
    // One frame; false when the game is done.
    virtual bool Frame() = 0;
    // After the last frame: the program's exit code.
    virtual int Finish() = 0;
    // True when frames wait for the display; false runs them as fast as they come (a virtual
    // clock), in the browser several to a display refresh.
    virtual bool paced() const { return true; }
};

// Runs `loop` to its end and returns Finish's code. In the browser this returns at once, never
// to the caller (the page goes on calling frames); the code reaches the page when the game ends.
int RunMainLoop(std::unique_ptr<MainLoop> loop);

}  // namespace mv
