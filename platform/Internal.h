#pragma once
// Shared state of the SDL implementation; never included above platform/.
#include <SDL.h>

namespace Platform::detail {

SDL_Window* window();
// Starts SDL's event subsystem when nothing else has (tests feed events without a display).
void ensureEvents();
// Called by the event pump when the window's focus goes: releases every held key and button.
void releaseHeldInputs();
// Called by the event pump when the window's focus goes (false) or comes back (true): pads are read
// only in the foreground.
void setPadsForeground(bool foreground);

}  // namespace Platform::detail
