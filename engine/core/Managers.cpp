/*
 * Brings the engine's managers up in a fixed order, publishing the registry through gManagers
 * before the first one is built. Teardown follows its own order, not the exact reverse, and is
 * separate from the registry's destructor.
 */
#include "engine/core/Managers.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/effects/ParticleManager.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"
#include "engine/sound/SoundManager.h"

namespace Quorvan {

Managers* gManagers = nullptr;

Managers::Managers(Renderer* customRenderer) {
    logLine("init managers");
    gManagers = this;
    logLine("init unitmanager");
    unitManager = new UnitManager();
    logLine("init renderermanager");
    renderer = customRenderer ? customRenderer : new GlRenderer();
    logLine("init materialmanager");
    materialManager = new MaterialManager();
    logLine("init overlaymanager");
    overlayManager = new OverlayManager();
    logLine("init controllermanager");
    controllerManager = new ControllerManager();
    logLine("init debugmanager");
    logLine("init timermanager");
    // The timer manager is fetched from its own class instead of being made with new, so
    // destroyManagers releases it through destroyInstance, not delete.
    timerManager = TimerManager::instance();
    logLine("init particlemanager");
    particleManager = new ParticleManager();
    soundManager = new SoundManager();
    logLine("init managers done");
}

// Each pointer is nulled straight after its manager goes, so a destructor that runs later can test
// for it.
void Managers::destroyManagers() {
    delete soundManager;
    soundManager = nullptr;
    delete particleManager;
    particleManager = nullptr;
    delete overlayManager;
    overlayManager = nullptr;
    delete controllerManager;
    controllerManager = nullptr;
    delete materialManager;
    materialManager = nullptr;
    delete unitManager;
    unitManager = nullptr;
    TimerManager::destroyInstance();
    timerManager = nullptr;
    delete renderer;
    renderer = nullptr;
}

Managers::~Managers() {
    // If a newer registry has taken over the global, destroying this one leaves that pointer
    // alone.
    if (gManagers == this) gManagers = nullptr;
}

}  // namespace Quorvan
