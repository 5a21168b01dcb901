#pragma once
// Feeds synthetic events into the platform's event queue, through the same translation as real
// ones. For tests and tools that drive the program without a person at the keyboard.

namespace Platform::inject {

// A key by its SDL key name ("Z", "Return", "Left Shift", "F10"...); alt adds the Alt modifier.
void key(bool down, const char* keyName, bool alt = false);
// A key by the Windows virtual-key code the event pump gives it (the first key that gives that
// code): what the key bindings store. False, with nothing queued, for a code no key gives (the
// generic Shift, Ctrl and Alt codes come only with a side's key).
bool virtualKey(bool down, int virtualKeyCode);
// Button 0 left, 1 right, 2 middle, at client pixel (x, y).
void mouseButton(bool down, int button, int x, int y);
void mouseWheel(int delta);
void mouseMotion(int x, int y);
void windowClose();
void focus(bool gained);
void resized(int width, int height);
void quit();

}  // namespace Platform::inject
