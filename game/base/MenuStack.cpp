#include "game/base/MenuStack.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/base/MenuBase.h"
#include "game/base/ViewGeometry.h"

namespace {

constexpr float kMenuFovY = 30.0f;

}  // namespace

MenuStack::MenuStack(MenuMaker maker) : makeMenu(maker) {
    using namespace Quorvan;
    menuScene = new Scene();
    menuCamera = new Camera();
    menuCamera->init(menuScene, Vec3{0, 0, 0}, kQuatIdentity, kMenuFovY, 1.0f);
    menuViewport = new CameraViewport{menuCamera, 0.0f, 0.0f, 1.0f, 1.0f};
    // From here the camera sees y from 0 to 100 in the plane z = 0.
    menuCamera->position = Vec3{0.0f, 50.0f, distanceShowingHeight(kMenuFovY, 100.0f)};

    hudWorkspace = new GuiScreenWorkspace(0, 0, 1, 1, 1, 1, true);
    topWorkspace = new GuiScreenWorkspace(0, 0, 1, 1, 1, 1, true);

    // The pointer, drawn only in full screen (a window shows the system cursor).
    cursor = static_cast<GuiBitmap*>(topWorkspace->panel.createObject(kGuiBitmap, 0, 0, 0, 0.01f, 0.01f));
    cursor->setTexture("sprites/mouse");
    cursor->colour[0] = 201.0f / 255.0f;
    cursor->colour[1] = 75.0f / 255.0f;
    cursor->colour[2] = 39.0f / 255.0f;
    cursor->colour[3] = 1.0f;
    cursor->visible = false;
}

MenuStack::~MenuStack() {
    // A menu's destructor may still reach the menu scene and the workspaces, so they go after.
    while (!menus.empty()) deleteAllExcept(nullptr);
    delete menuCamera;
    menuCamera = nullptr;
    delete menuViewport;
    menuViewport = nullptr;
    delete menuScene;
    menuScene = nullptr;
    cursor = nullptr;
    delete hudWorkspace;
    hudWorkspace = nullptr;
    delete topWorkspace;
    topWorkspace = nullptr;
}

void MenuStack::pushMenu(MenuBase* menu) {
    if (menu) menus.push_back(menu);
}

void MenuStack::openMenu(int menuId) {
    if (makeMenu) pushMenu(makeMenu(menuId));
}

bool MenuStack::update(float time, float dt) {
    using namespace Quorvan;
    inUpdate = true;
    closePending = false;
    bool blocking = false;

    // The size is read again at every step: menus pushed during the walk (by a menu's update or
    // a finished menu's destructor) are updated in this same pass. Nothing removes a menu below
    // the current one meanwhile: a close-at-once waits for the end of the pass.
    for (size_t i = 0; i < menus.size();) {
        MenuBase* menu = menus[i];
        menu->update(time, dt, i + 1 == menus.size());
        if (menu->finished) {
            menus.erase(menus.begin() + static_cast<std::ptrdiff_t>(i));
            // A pending close that was to keep this menu now keeps nothing.
            if (closeKeep == menu) closeKeep = nullptr;
            delete menu;
            continue;
        }
        blocking = blocking || menu->isBlocking();
        ++i;
    }

    inUpdate = false;
    if (closePending) closeAllExcept(closeKeep, true);

    // The HUD fades out while menus are open and back in after the last; the pointer's layer
    // shows in its place. Both run on "main", so they move while the game is paused.
    float& hudAlpha = hudWorkspace->panel.colour[3];
    if (menus.empty())
        hudAlpha = std::min(hudAlpha + 5.0f * dt, 1.0f);
    else
        hudAlpha = std::max(hudAlpha - 10.0f * dt, 0.0f);
    topWorkspace->panel.colour[3] = 1.0f - hudAlpha;

    Renderer* renderer = gManagers->renderer;
    const ControllerManager* input = gManagers->controllerManager;
    cursor->visible = renderer->fullscreen;
    cursor->x = input->pointerX;
    cursor->y = input->pointerY;
    cursor->z = 0.0f;
    if (renderer->width > 0 && renderer->height > 0) {
        // 16 x 32 pixels.
        cursor->width = 16.0f / static_cast<float>(renderer->width);
        cursor->height = 32.0f / static_cast<float>(renderer->height);
    }

    return blocking;
}

void MenuStack::closeAllExcept(MenuBase* keep, bool now) {
    if (!now) {
        // By index: a close() may push a menu, which is then asked to close as well.
        for (size_t i = 0; i < menus.size(); ++i)
            if (menus[i] != keep) menus[i]->close();
        return;
    }
    if (inUpdate) {
        closePending = true;
        closeKeep = keep;
        return;
    }
    closePending = false;
    closeKeep = nullptr;
    deleteAllExcept(keep);
}

void MenuStack::deleteAllExcept(MenuBase* keep) {
    // Off the stack first, so that a destructor that looks at the stack sees no freed menu.
    std::vector<MenuBase*> doomed;
    std::vector<MenuBase*> kept;
    for (MenuBase* menu : menus) (menu == keep ? kept : doomed).push_back(menu);
    menus = std::move(kept);
    for (MenuBase* menu : doomed) delete menu;
}

bool MenuStack::hasMenu(int menuId) const {
    return std::any_of(menus.begin(), menus.end(),
                       [menuId](const MenuBase* m) { return m->menuId == menuId; });
}

void MenuStack::blendCameras(float* totalWeight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                             float* colour) {
    using namespace Quorvan;
    *totalWeight = 0.0f;
    for (size_t i = 0; i < menus.size(); ++i) {
        float w = 0.0f;
        Vec3 p;
        Quat q = kQuatIdentity;
        menus[i]->getCameraOverride(&w, &p, &q, colour);
        if (!(w > 0.0f)) continue;
        if (*totalWeight == 0.0f) {
            *totalWeight = w;
            *position = p;
            *rotation = q;
        } else {
            *totalWeight = std::min(*totalWeight + w, 1.0f);
            *position = *position * (1.0f - w) + p * w;
            quatSlerp(*rotation, *rotation, q, w, false);
        }
    }
}

void MenuStack::render3D(float aspect, float x, float y, float width, float height) {
    using namespace Quorvan;
    if (menus.empty()) return;
    // A minimised window reports an aspect of 0, which would make the projection degenerate:
    // the camera keeps the field of view and aspect of the last frame drawn.
    if (aspect > 0.0f) {
        menuCamera->fovY = fieldOfViewFor(aspect);
        menuCamera->aspect = aspect;
    }
    menuCamera->farPlane = 1000.0f;
    menuCamera->nearPlane = 10.0f;
    *menuViewport = CameraViewport{menuCamera, x, y, width, height};

    Renderer* renderer = gManagers->renderer;
    renderer->clearDepth();
    renderer->setViewport(x, y, width, height);
    renderer->renderScene(menuCamera->scene, menuCamera);
}
