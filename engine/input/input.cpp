/*
 * Turns queued pointer, touch, button and key events into input state that game code reads frame
 * by frame. The feeding calls append an Event under a lock; once a frame Sample clears the last
 * frame's edges and hands the queue to Apply, oldest first, until one has to wait. Reads look at
 * the resulting State and never at the queue, so a fed event shows only after the next Sample. The
 * stick and the screen size skip the queue and change at once. The full-screen flag lives outside
 * State and is shared by all engines.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace mv {
namespace {

// A full swing of GetAxis takes 1 / kAxisRate seconds.
constexpr float kAxisRate = 10.f;

// `held` lasts until a release, while `down` and `up` mark the frame of the change and are cleared
// at the next Sample. Press and Release let at most one of the two be set in a frame.
struct Button {
    bool held = false, down = false, up = false;
    bool ChangedThisFrame() const { return down || up; }
};

enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    TouchDown,
    TouchMove,
    TouchUp,
    ButtonDown,
    ButtonUp,
    KeyDown,
    KeyUp,
    ReleaseAll
};

struct Event {
    Kind kind;
    Vec2 at{0.f};
    int64_t finger = 0;
    int button = 0;
    std::string key;
};

// What Apply makes of an event.
enum class Outcome { Applied, Ignored, Wait };

struct State {
    // Guards `queue` alone; the rest is read and written without a lock, so reads and Sample
    // belong on one thread.
    std::mutex queueMutex;
    std::deque<Event> queue;

    Button pointer;
    bool canceled = false;
    bool touchIsPrimary = false;
    int64_t finger = 0;
    Vec2 position{0.f};
    Vec2 positionAtFrameStart{0.f};
    std::array<Button, 3> mouse;  // [0] unused: the pointer is button 0
    // std::less<> lets Held look up a string_view without building a std::string. An entry appears
    // at a key's first event and stays until Reset.
    std::map<std::string, Button, std::less<>> keys;
    float horizontal = 0.f, vertical = 0.f;
    float stickX = 0.f;  // a gamepad's left stick, -1..1
};

// Each engine has its own input, so a new world starts with nothing pressed or queued; code
// that runs no engine has one of its own.
State& S() {
    if (Engine* engine = Engine::CurrentOrNull()) return engine->WorldState<State>();
    static State detached;
    return detached;
}

// The screen is the display's, the same for every engine.
struct Display {
    int width = 540, height = 960;
};
Display gDisplay;

std::string Normalize(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Null for a key that has had no event yet, which the readers take as not pressed; find, unlike
// operator[], adds no entry.
const Button* FindKey(std::string_view key) {
    auto& keys = S().keys;
    auto it = keys.find(Normalize(key));
    return it == keys.end() ? nullptr : &it->second;
}

bool Held(std::string_view normalizedKey) {
    auto it = S().keys.find(normalizedKey);
    return it != S().keys.end() && it->second.held;
}

void Push(Kind kind, Vec2 at = Vec2(0.f), int64_t finger = 0, int button = 0,
          std::string key = {}) {
    std::lock_guard lock(S().queueMutex);
    S().queue.push_back(Event{kind, at, finger, button, std::move(key)});
}

// Not held but with an edge set means the button went up in this frame. Taking the press now would
// show `up` and `down` together, so it waits. A press while held is dropped.
Outcome Press(Button& b) {
    if (b.held) return Outcome::Ignored;
    if (b.ChangedThisFrame()) return Outcome::Wait;
    b.held = b.down = true;
    return Outcome::Applied;
}

// Mirror of Press: held with an edge set means it went down in this frame. Press, release, press
// of one key fed between two frames therefore read as down, then up, then down over three frames.
Outcome Release(Button& b) {
    if (!b.held) return Outcome::Ignored;
    if (b.ChangedThisFrame()) return Outcome::Wait;
    b.held = false;
    b.up = true;
    return Outcome::Applied;
}

// Position, finger and source change only if the press is taken, so a second finger, or the mouse
// during a touch, leaves the pointer as it was.
Outcome PressPointer(State& s, const Event& e, bool touch) {
    const Outcome o = Press(s.pointer);
    if (o == Outcome::Applied) {
        s.touchIsPrimary = touch;
        s.finger = touch ? e.finger : 0;
        s.position = e.at;
        s.canceled = false;
    }
    return o;
}

Outcome Apply(State& s, const Event& e) {
    const bool touchHeld = s.pointer.held && s.touchIsPrimary;
    // The id alone would not do: a mouse press also stores finger 0, and a released touch leaves
    // its id behind.
    const bool isPrimaryFinger = touchHeld && s.finger == e.finger;
    switch (e.kind) {
        case Kind::PointerDown:
            return PressPointer(s, e, false);
        case Kind::PointerMove:
            if (touchHeld) return Outcome::Ignored;
            s.position = e.at;
            return Outcome::Applied;
        case Kind::PointerUp: {
            if (touchHeld) return Outcome::Ignored;
            const Outcome o = Release(s.pointer);
            if (o == Outcome::Applied) s.position = e.at;
            return o;
        }
        case Kind::PointerCancel: {
            // No touch check here, unlike PointerUp: losing the pointer ends a touch too. The
            // position stays where it was, as the event carries none.
            const Outcome o = Release(s.pointer);
            if (o == Outcome::Applied) s.canceled = true;
            return o;
        }
        case Kind::TouchDown:
            return PressPointer(s, e, true);
        case Kind::TouchMove:
            if (!isPrimaryFinger) return Outcome::Ignored;
            s.position = e.at;
            return Outcome::Applied;
        case Kind::TouchUp: {
            if (!isPrimaryFinger) return Outcome::Ignored;
            const Outcome o = Release(s.pointer);
            if (o == Outcome::Applied) s.position = e.at;
            return o;
        }
        case Kind::ButtonDown:
            return Press(s.mouse[e.button]);
        case Kind::ButtonUp:
            return Release(s.mouse[e.button]);
        case Kind::KeyDown:
            return Press(s.keys[e.key]);
        case Kind::KeyUp:
            return Release(s.keys[e.key]);
        case Kind::ReleaseAll: {
            // All or nothing, so one frame sees every release.
            bool wait = s.pointer.held && s.pointer.ChangedThisFrame();
            // Something held with an edge was pressed in this very frame. With A held from before
            // and B pressed now, A waits as well, and in the next frame both read as released.
            for (auto& b : s.mouse) wait = wait || (b.held && b.ChangedThisFrame());
            for (auto& [name, b] : s.keys) wait = wait || (b.held && b.ChangedThisFrame());
            if (wait) return Outcome::Wait;
            if (Release(s.pointer) == Outcome::Applied) s.canceled = true;
            for (auto& b : s.mouse) Release(b);
            for (auto& [name, b] : s.keys) Release(b);
            return Outcome::Applied;
        }
    }
    return Outcome::Ignored;
}

// Moves `value` toward `raw` by at most kAxisRate * seconds, without overshooting. At 0.02 s the
// step is 0.2, so 0.9 toward 1 ends at 1, not 1.1, and 0.5 toward -1 drops to 0 first and ends at
// -0.2. With `raw` at 0 nothing snaps and the value glides back.
float Ease(float value, float raw, float seconds) {
    if (raw != 0.f && value * raw < 0.f) value = 0.f;  // a reversal snaps through 0
    const float step = kAxisRate * seconds;
    if (value < raw) return std::min(raw, value + step);
    return std::max(raw, value - step);
}

// Arrow and letter count once together: Right and D give 1, not 2. Opposite directions held at
// once cancel to 0.
float Raw(std::string_view axis) {
    if (axis == "Horizontal")
        return (Held("right") || Held("d") ? 1.f : 0.f) - (Held("left") || Held("a") ? 1.f : 0.f);
    if (axis == "Vertical")
        return (Held("up") || Held("w") ? 1.f : 0.f) - (Held("down") || Held("s") ? 1.f : 0.f);
    return 0.f;
}

// Leaves out 0, which lives in `pointer`, and keeps the index inside the three-element `mouse`
// array.
bool ValidButton(int button) {
    return button >= 1 && button <= 2;
}

}  // namespace

// ---- reading ----------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) {
    if (button == 0) return S().pointer.down;
    return ValidButton(button) && S().mouse[button].down;
}
bool Input::GetMouseButton(int button) {
    if (button == 0) return S().pointer.held;
    return ValidButton(button) && S().mouse[button].held;
}
bool Input::GetMouseButtonUp(int button) {
    if (button == 0) return S().pointer.up;
    return ValidButton(button) && S().mouse[button].up;
}
Vec2 Input::mousePosition() {
    return S().position;
}

int Input::touchCount() {
    // The frame of the release still counts though `held` is already false; otherwise GetTouch
    // could not report Ended or Canceled.
    return S().pointer.held || S().pointer.up ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const State& s = S();
    if (index != 0 || touchCount() == 0) return {};
    Touch t;
    t.fingerId = static_cast<int>(s.finger);
    t.position = s.position;
    if (s.pointer.down)
        t.phase = TouchPhase::Began;
    else if (s.pointer.up)
        t.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else
        t.phase = s.position != s.positionAtFrameStart ? TouchPhase::Moved : TouchPhase::Stationary;
    return t;
}

bool Input::GetKeyDown(std::string_view key) {
    const Button* b = FindKey(key);
    return b && b->down;
}
bool Input::GetKey(std::string_view key) {
    const Button* b = FindKey(key);
    return b && b->held;
}
bool Input::GetKeyUp(std::string_view key) {
    const Button* b = FindKey(key);
    return b && b->up;
}

float Input::GetAxis(std::string_view axis) {
    if (axis == "GamepadX") return S().stickX;
    if (axis == "Horizontal") return S().horizontal;
    if (axis == "Vertical") return S().vertical;
    return 0.f;
}
float Input::GetAxisRaw(std::string_view axis) {
    if (axis == "GamepadX") return S().stickX;
    return Raw(axis);
}

bool Input::BackKeyDown() {
    return GetKeyDown("Escape") || GetKeyDown("AC Back");
}

int Screen::width() {
    return gDisplay.width;
}
int Screen::height() {
    return gDisplay.height;
}

// ---- feeding ----------------------------------------------------------------------------------

void InputFeed::PointerDown(Vec2 pixels) {
    Push(Kind::PointerDown, pixels);
}
void InputFeed::PointerMove(Vec2 pixels) {
    Push(Kind::PointerMove, pixels);
}
void InputFeed::PointerUp(Vec2 pixels) {
    Push(Kind::PointerUp, pixels);
}
void InputFeed::PointerCancel() {
    Push(Kind::PointerCancel);
}
void InputFeed::TouchDown(int64_t fingerId, Vec2 pixels) {
    Push(Kind::TouchDown, pixels, fingerId);
}
void InputFeed::TouchMove(int64_t fingerId, Vec2 pixels) {
    Push(Kind::TouchMove, pixels, fingerId);
}
void InputFeed::TouchUp(int64_t fingerId, Vec2 pixels) {
    Push(Kind::TouchUp, pixels, fingerId);
}
void InputFeed::MouseButtonDown(int button) {
    if (ValidButton(button)) Push(Kind::ButtonDown, Vec2(0.f), 0, button);
}
void InputFeed::MouseButtonUp(int button) {
    if (ValidButton(button)) Push(Kind::ButtonUp, Vec2(0.f), 0, button);
}
void InputFeed::KeyDown(std::string_view key) {
    Push(Kind::KeyDown, Vec2(0.f), 0, 0, Normalize(key));
}
void InputFeed::KeyUp(std::string_view key) {
    Push(Kind::KeyUp, Vec2(0.f), 0, 0, Normalize(key));
}
void InputFeed::ReleaseAll() {
    Push(Kind::ReleaseAll);
}

namespace {
bool gFullScreen = false;
std::function<void(bool)> gFullScreenHandler;
}  // namespace

bool Screen::fullScreen() {
    return gFullScreen;
}

// With a handler set, the flag stays as it is until ReportFullScreen gives the outcome, so
// fullScreen() does not announce a switch that has not happened.
void Screen::SetFullScreen(bool on) {
    if (gFullScreenHandler)
        gFullScreenHandler(on);
    else
        gFullScreen = on;
}

void Screen::SetFullScreenHandler(std::function<void(bool)> handler) {
    gFullScreenHandler = std::move(handler);
}

void Screen::ReportFullScreen(bool on) {
    gFullScreen = on;
}

void InputFeed::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    gDisplay.width = width;
    gDisplay.height = height;
}

// The order matters: edges are cleared, then events applied, then the axes eased from the keys as
// they now stand, so a key pressed since the last call already moves its axis in this frame.
void InputFeed::Sample(float realSeconds) {
    State& s = S();
    s.pointer.down = s.pointer.up = false;
    for (auto& b : s.mouse) b.down = b.up = false;
    for (auto& [name, b] : s.keys) b.down = b.up = false;
    s.positionAtFrameStart = s.position;

    std::deque<Event> pending;
    {
        std::lock_guard lock(s.queueMutex);
        pending.swap(s.queue);
    }
    while (!pending.empty()) {
        // Stops at the first event that must wait, even if a later one concerns another key, so
        // the order holds.
        if (Apply(s, pending.front()) == Outcome::Wait) break;
        pending.pop_front();
    }
    if (!pending.empty()) {
        // What waits goes before anything fed meanwhile, keeping the order.
        std::lock_guard lock(s.queueMutex);
        s.queue.insert(s.queue.begin(), pending.begin(), pending.end());
    }

    const float dt = std::max(0.f, realSeconds);
    s.horizontal = Ease(s.horizontal, Raw("Horizontal"), dt);
    s.vertical = Ease(s.vertical, Raw("Vertical"), dt);
}

void InputFeed::GamepadStick(float x) {
    S().stickX = std::clamp(x, -1.f, 1.f);
}

void InputFeed::Reset() {
    // Done field by field, since a State holding a mutex cannot be assigned as a whole. Keys are
    // forgotten without an `up` edge, unlike with ReleaseAll.
    State& s = S();
    {
        std::lock_guard lock(s.queueMutex);
        s.queue.clear();
    }
    s.pointer = {};
    s.stickX = 0.f;
    s.canceled = s.touchIsPrimary = false;
    s.finger = 0;
    s.position = s.positionAtFrameStart = Vec2(0.f);
    s.mouse = {};
    s.keys.clear();
    s.horizontal = s.vertical = 0.f;
}

// ---- the system -------------------------------------------------------------------------------

InputSystem::InputSystem(Engine& engine) : engine_(engine) {}

void InputSystem::BeginFrame() {
    InputFeed::Sample(engine_.time().unscaledDeltaTime);
}

}  // namespace mv
