/*
 * Stateless helpers that work on the boss and BossFrame passed to them, looking timers up by name
 * at each use. The bar created on opening takes its target from the health fraction and moves once
 * shown. Showing, feeding and ending all accept a frame whose bar is null.
 */
#include "game/enemies/BossProtocol.h"

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/world/Thingy.h"
#include "game/world/player/HealthBar.h"

namespace {

Quorvan::Timer* timer(const char* name) {
    return Quorvan::TimerManager::instance()->getTimer(name);
}

}  // namespace

void putOnBossTimer(Quorvan::Unit* unit) {
    Quorvan::Timer* boss = timer("boss");
    unit->timer = boss;
    // The skeleton keeps its own timer pointer, so setting the unit's alone would leave it on its
    // previous one.
    if (unit->skeleton) unit->skeleton->timer = boss;
}

void openBoss(Thingy& boss, BossFrame& frame, float health, Quorvan::Vec3 halfExtents) {
    boss.initMaterialColours();
    boss.unit->makeMaterialsUnique();
    boss.velocity = Quorvan::Vec3{};
    boss.health = boss.maxHealth = health;
    putOnBossTimer(boss.unit);
    boss.boxHalfExtents = halfExtents;
    frame.healthBar = new HealthBar(true);
}

bool activateBoss(Thingy& boss, BossFrame& frame, bool pauseTimers) {
    // A repeated activation stops here, so a running fight is not thrown back into the intro.
    if (frame.state != BossState::Dormant) return false;
    frame.begin(BossState::Intro);
    if (pauseTimers) holdIntroTimers(boss);
    return true;
}

void holdIntroTimers(const Thingy& boss) {
    for (const char* name : {"game", "player"})
        if (Quorvan::Timer* t = timer(name)) t->hold(&boss);
}

void releaseIntroTimers(const Thingy& boss) {
    for (const char* name : {"game", "player"})
        if (Quorvan::Timer* t = timer(name)) t->release(&boss);
}

float bossHealthFraction(const Thingy& boss) {
    return boss.maxHealth > 0.0f ? boss.health / boss.maxHealth : 1.0f;
}

float waitByHealth(const Thingy& boss) {
    const float f = bossHealthFraction(boss);
    // Both bounds are strict: of 80 health, 60 left (0.75) waits 0.5 s, 40 left (0.5) waits 0.2 s.
    if (f > 0.7f) return 0.5f;
    if (f > 0.4f) return 0.2f;
    return 0.01f;
}

void showBossBar(BossFrame& frame) {
    HealthBar* bar = frame.healthBar;
    if (!bar) return;
    bar->visible = true;
    bar->growing = true;
    if (bar->rect) bar->rect->visible = true;
}

void feedBossBar(BossFrame& frame, const Thingy& boss, float dt) {
    HealthBar* bar = frame.healthBar;
    if (!bar) return;
    bar->target = bossHealthFraction(boss);
    if (bar->visible) bar->update(dt);
}

void playBossSound(const char* sound, Quorvan::Vec3 at) {
    Quorvan::gManagers->soundManager->playSoundAt(sound, at, 1.0f);
}

void endBoss(const Thingy& boss, BossFrame& frame) {
    // Done ahead of the bar check, so the holds are let go even when there is no bar.
    releaseIntroTimers(boss);
    HealthBar* bar = frame.healthBar;
    if (!bar) return;
    MenuStack* menus = level::menus();
    // The rectangle is reached through the bar, so it must leave the panel before the bar is
    // deleted.
    if (bar->rect && menus && menus->hudWorkspace) menus->hudWorkspace->panel.removeObject(bar->rect);
    delete bar;
    frame.healthBar = nullptr;
}
