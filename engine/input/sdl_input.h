#pragma once
// Turns the window's SDL events into InputFeed calls, so the window pumps every event through one
// place: mouse (window points to drawable pixels, y up), fingers (SDL's 0..1 to pixels), keys by
// SDL_GetKeyName, focus loss (everything held is released). Mouse events that SDL makes up from
// touches are dropped; the touch itself is the pointer.

union SDL_Event;

namespace mv {

// True when the event was input (and fed); the window handles the rest (quit, resize).
bool FeedSdlEvent(const SDL_Event& event);

}  // namespace mv
