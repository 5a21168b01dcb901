/*
 * Both events hand themselves to the camera by pointer when activated, and do nothing to it when
 * there is none.
 */
#include "game/level/CameraEvents.h"

#include "game/base/Level.h"
#include "game/level/EventBlock.h"
#include "game/level/GameCamera.h"

CameraBoundsEvent::CameraBoundsEvent(const EventBlock& block)
    : boxMin(block.boxMin), boxMax(block.boxMax), instant(block.instant != 0) {}

void CameraBoundsEvent::activate() {
    if (GameCamera* camera = level::camera()) camera->setBounds(boxMin, boxMax, instant, this);
    // Runs even without a camera, so chained events still fire.
    fireTriggers();
}

CameraEdgeEvent::CameraEdgeEvent(const EventBlock& block)
    : boxMin(block.boxMin), boxMax(block.boxMax), side(block.side) {}

void CameraEdgeEvent::activate() {
    // Repeated activation adds the event again.
    if (GameCamera* camera = level::camera()) camera->edges.push_back(this);
}
