#pragma once
// Virtual pads for tests and tools: joysticks and game controllers that look attached to the
// pad layer (openPads and readGamepad find them like real ones). Values show after the next
// Platform::updatePads.

namespace Platform::inject {

// A plain joystick with the given counts; returns its handle, or -1 when it cannot be attached.
int attachJoystick(int axes, int buttons, int hats);
// A game controller with the standard layout (axes and buttons by SDL's game-controller order:
// axis 0 left x, 1 left y (down positive); buttons 0 A, 1 B, 2 X, 4 back, 6 start, 11..14 d-pad
// up, down, left, right).
int attachGameController();
// Raw values: an axis -32768..32767, a button 0/1, a hat SDL-style bit mask (1 up, 2 right,
// 4 down, 8 left).
void setPadAxis(int pad, int axis, int value);
void setPadButton(int pad, int button, bool down);
void setPadHat(int pad, int hat, int mask);
void detachPad(int pad);
// Detaches every virtual pad attached through these functions.
void detachAllPads();

}  // namespace Platform::inject
