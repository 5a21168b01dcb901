/*
 * Scripted menus write a line to the shared journal for each update, close and deletion, and
 * update and the destructor then run the test's hook. The renderer appends its recorded calls to
 * one list, so their order can be checked. The journal is held by raw pointer and written to even
 * by the destructor, so it must outlive the menus that use it.
 */
#include "tests/support/MenuKit.h"

#include <utility>

namespace testkit {

ScriptedMenu::ScriptedMenu(std::string menuName, MenuJournal* journalTo, int id)
    : name(std::move(menuName)), journal(journalTo) {
    menuId = id;
}

ScriptedMenu::~ScriptedMenu() {
    if (journal) journal->push_back(name + " deleted");
    if (onDelete) onDelete();
}

void ScriptedMenu::update(float time, float dt, bool isTop) {
    if (journal) journal->push_back(name + (isTop ? " update top" : " update below"));
    lastTime = time;
    lastDt = dt;
    ++updates;
    if (finishesInUpdate) finished = true;
    if (onUpdate) onUpdate(*this);
}

void ScriptedMenu::close() {
    if (journal) journal->push_back(name + " close");
    if (!ignoresClose) MenuBase::close();
}

void ScriptedMenu::getCameraOverride(float* w, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                                     float* colour) {
    // The tint runs even at weight 0, where the pose outputs stay untouched, so a menu can change
    // the colour without moving the camera.
    if (tint) tint(colour);
    *w = weight;
    if (weight > 0.0f) {
        *position = pose;
        *rotation = turn;
    }
}

void MenuRecordingRenderer::clearDepth() {
    Call call;
    call.op = "clearDepth";
    calls.push_back(call);
}

void MenuRecordingRenderer::setViewport(float x, float y, float w, float h) {
    Call call;
    call.op = "viewport";
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    calls.push_back(call);
}

void MenuRecordingRenderer::setCamera(Quorvan::Camera* camera) {
    Call call;
    call.op = "camera";
    call.camera = *camera;
    call.cameraPointer = camera;
    calls.push_back(call);
}

}  // namespace testkit
