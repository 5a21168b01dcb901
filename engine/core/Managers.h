#pragma once
// The engine's registry: the one object through which every part of the program reaches the
// engine's managers. It lives for the whole run; gManagers points at it from before the first
// manager is made, so managers may reach the registry from their own constructors.
//
// The rule: gManagers is set whenever an engine object lives (tests install a registry through their
// engine fixture before they make any), so no code tests it for null. The managers exist from the end
// of its constructor until destroyManagers; a destructor that may run after that (a workspace that
// outlives the overlay manager in a test's tear-down) tests its manager, and nothing else does.
//
// At shut-down the program destroys the renderer, then frees the registry; the other managers
// live until the process ends (they hold nothing the system must release).

namespace Quorvan {

class UnitManager;
class MaterialManager;
class Renderer;
class ControllerManager;
class TimerManager;
class OverlayManager;
class ParticleManager;
class SoundManager;

class Managers {
  public:
    // Creates the managers in start-up order, logging a line before each. The renderer is a
    // GlRenderer unless one is given (tests pass a NullRenderer); the registry owns it.
    explicit Managers(Renderer* renderer = nullptr);
    ~Managers();
    // Deletes every manager, the renderer last. The program leaves them to the end of the
    // process; tests tear everything down between cases.
    void destroyManagers();
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;

    UnitManager* unitManager = nullptr;
    MaterialManager* materialManager = nullptr;
    Renderer* renderer = nullptr;
    ControllerManager* controllerManager = nullptr;
    TimerManager* timerManager = nullptr;
    OverlayManager* overlayManager = nullptr;
    ParticleManager* particleManager = nullptr;
    SoundManager* soundManager = nullptr;
};

extern Managers* gManagers;

}  // namespace Quorvan
