#include "game/menus/OptionsMenu.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"

namespace {

using Quorvan::Vec3;

constexpr int kPageSound = 0;
constexpr int kPageInput = 1;
constexpr int kPageGraphics = 2;
constexpr int kTabBack = 3;
constexpr int kTabCount = 3;
// The board's GUI layer: world units, GUI y running down the board.
constexpr Vec3 kBoardGuiScale{1.0f, -1.0f, 0.1f};

// The key-binding rows of the INPUT page, 61/7 apart.
struct KeyRow {
    const char* caption;
    float y;
    float depth;
    int slot;
};
constexpr KeyRow kKeyRows[] = {
    {"Left_Button:", 4.0f, 0.0f, Settings::kKeyLeft},
    {"Right_Button:", 12.714286f, 0.0f, Settings::kKeyRight},
    {"Up_Button:", 21.428572f, 1.0f, Settings::kKeyUp},
    {"Down_Button:", 30.142857f, 0.0f, Settings::kKeyDown},
    {"Jump:", 38.857143f, 0.0f, Settings::kKeyJump},
    {"Shoot:", 47.57143f, 0.0f, Settings::kKeyFire},
};

Quorvan::SoundManager* sound() {
    return Quorvan::gManagers->soundManager;
}

}  // namespace

// ---- OptionsPage --------------------------------------------------------------------------------

OptionsPage::OptionsPage(int index, Quorvan::GuiSceneWorkspace* boardWorkspace)
    : workspace(boardWorkspace), pageIndex(index) {
    Quorvan::GuiPanel* panel = &workspace->panel;
    const Settings* settings = level::settings();
    if (pageIndex == kPageSound) {
        addEditor(new MenuSlider(panel, "Music_Volume", 35, 10, 0, Settings::kMusicVolume, workspace));
        addEditor(new MenuSlider(panel, "Sound_Volume", 35, 37, 0, Settings::kSoundVolume, workspace));
    } else if (pageIndex == kPageInput) {
        for (const KeyRow& row : kKeyRows)
            add(new MenuKeyBindBtn(panel, row.caption, 25, row.y, row.depth, row.slot, workspace));
        resetDefaults = add(new MenuTextButton(panel, "Reset_Defaults", 25, 56.285713f, 0, workspace));
    } else if (pageIndex == kPageGraphics) {
        fullScreen = add(new MenuCheckBox(panel, "FullScreen", 25, 10, 0,
                                          settings->options[Settings::kFullScreen] != 0, workspace));
        auto* resolution =
            addEditor(new MenuAltButton(panel, "Resolution", 25, 20, 0, Settings::kDisplayMode, workspace));
        for (const DisplayMode& mode : settings->displayModes) resolution->addChoice(mode.name.c_str());
        auto* superSample =
            addEditor(new MenuAltButton(panel, "Super_Sample", 25, 30, 0, Settings::kSuperSample, workspace));
        for (const char* choice : {"Off", "2x", "4x"}) superSample->addChoice(choice);
        flicker = add(new MenuCheckBox(panel, "Sketch_Flicker", 25, 40, 0,
                                       settings->options[Settings::kFlicker] != 0, workspace));
        apply = add(new MenuTextButton(panel, "Apply", 25, 50, 0, workspace));
    }
    focusIndex = 0;
    cursorShown = false;
    busy = false;
    panel->x = 0.0f;
    panel->y = 0.0f;
    panel->z = 10.0f;
    panel->colour[3] = 0.0f;
    justBuilt = true;
}

OptionsPage::~OptionsPage() {
    for (MenuButton* control : controls) delete control;
}

bool OptionsPage::update(bool focused) {
    workspace->panel.colour[3] = 1.0f;
    const Quorvan::VirtualController& pad = *menuPad();
    // A page built in this step ignores the move that built it.
    if (focused && !busy && !justBuilt) {
        const int move = stepUp(pad) ? -1 : stepDown(pad) ? 1 : 0;
        if (move != 0) {
            focusIndex = std::clamp(focusIndex + move, 0, std::max(lastIndex(), 0));
            cursorShown = true;
        }
    }
    justBuilt = false;

    Settings* settings = level::settings();
    bool result = false;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        MenuButton* control = controls[static_cast<size_t>(i)];
        control->highlighted = focused && cursorShown && i == focusIndex;
        if (!control->update(i == focusIndex && focused)) continue;
        focusIndex = i;
        result = true;
        if (control == resetDefaults) {
            settings->setDefaultKeys();
        } else if (control == fullScreen) {
            settings->options[Settings::kFullScreen] = control->toggled ? 1 : 0;
        } else if (control == flicker) {
            settings->options[Settings::kFlicker] = control->toggled ? 1 : 0;
        } else if (control == apply) {
            settings->applyDisplayMode();
        }
    }
    // Read from the controls rather than flipped per press: a click and a confirm on one control
    // in the same step would leave the flag out of step with it.
    busy = std::any_of(editors.begin(), editors.end(), [](const MenuButton* c) { return c->toggled; });
    return result;
}

// ---- OptionsMenu --------------------------------------------------------------------------------

OptionsMenu::OptionsMenu() {
    using namespace Quorvan;
    menuId = kMenuOptions;
    // As the pause menu and the level select lay their balloons: the tabs and BACK stand as far in
    // from the edges at every shape.
    const float k = menuWidthShare(menuCamera()->aspect);
    // The board keeps its place in the middle, so in a view narrower than 16:9 the tabs beside it
    // would run into its first column: the board, its page and the buttons draw smaller there,
    // the board about its pivot, and keep 16:9's look.
    drawScale = menuNarrowScale(menuCamera()->aspect);
    boardOffset *= drawScale;
    const float outside = 12.0f - 150.0f * k;
    const char* const tabs[kTabCount] = {"SOUND", "INPUT", "GRAPHICS"};
    const float tabY[kTabCount] = {80.0f, 65.0f, 50.0f};
    for (int i = 0; i < kTabCount; ++i)
        buttons.push_back(new MenuButton3D("title/pausbutton", tabs[i], outside, tabY[i], 1));

    Scene* scene = menuScene();
    board = scene->createUnit("title/optionsboard", boardPivot - boardOffset, Quat{});
    board->scale = Vec3{drawScale, drawScale, drawScale};
    const Vec3& at = board->position;
    const Vec3 guiScale = kBoardGuiScale * drawScale;
    boardWorkspace =
        new GuiSceneWorkspace(scene, at.x, at.y, at.z, guiScale.x, guiScale.y, guiScale.z, 1, 0, 0, 0);

    for (int i = 0; i < kTabCount; ++i) {
        MenuButton3D* tab = buttons[static_cast<size_t>(i)];
        const float y = tab->unit->position.y;
        tab->openPosition = Vec3{12.0f - 50.0f * k, y, 1};
        tab->closedPosition = Vec3{outside, y, 1};
        tab->openTime = 0.1f * static_cast<float>(i);
        tab->closeTime = static_cast<float>(3 - i) * 0.06f;
        tab->openSpeed = tab->closeSpeed = 500.0f;
        // A tilt of up to 3 degrees either way, one draw per tab in order.
        const float r = static_cast<float>(randomInt() & 2047) / 2047.0f;
        const float a = r * (Quorvan::kPi / 30.0f) - Quorvan::kPi / 60.0f;
        tab->setRotation(floatCos(a / 2.0f), 0, 0, floatSin(a / 2.0f));
        // The tabs make no click of their own.
        tab->clickSound = gManagers->soundManager->getSound("");
        tab->setScale(drawScale);
    }

    auto* back = new MenuButton3D("title/quitbtn", "BACK", 150, 20, 1);
    buttons.push_back(back);
    back->openPosition = Vec3{50.0f * k - 25.0f, 20, 1};
    back->closedPosition = Vec3{150.0f * k - 12.0f, 20, 1};
    back->openTime = 0.3f;
    back->closeTime = 0.06f;
    back->openSpeed = back->closeSpeed = 500.0f;
    back->clickSound = gManagers->soundManager->getSound("dropballoon");
    back->hitMarginY = 0.05f;
    back->setScale(drawScale);

    tabIndex = 0;
    pageFocused = false;
    page = new OptionsPage(kPageSound, boardWorkspace);
    clock = 0.0f;
    closing = navigated = false;
}

OptionsMenu::~OptionsMenu() {
    delete page;
    for (MenuButton3D* button : buttons) delete button;
    // The workspace leaves the menu scene's list itself.
    delete boardWorkspace;
    menuScene()->destroyUnit(board);
}

void OptionsMenu::close() {
    clock = 0.0f;
    closing = true;
    delete page;
    page = nullptr;
}

void OptionsMenu::showPage(int tab) {
    delete page;
    page = tab < kTabBack ? new OptionsPage(tab, boardWorkspace) : nullptr;
}

void OptionsMenu::update(float, float dt, bool isTop) {
    clock += dt;
    // Another menu on top (the key-assign popup) freezes the board, the buttons and the page.
    if (!isTop) return;
    moveBoard(dt);
    if (!closing) moveFocus();
    updateButtons(dt);
    if (!closing) {
        const Quorvan::VirtualController& pad = *menuPad();
        if (pad.pressed(pad.backMask)) {
            sound()->playSound("dropballoon", 1.0f);
            close();
        }
    }
    // A mouse press on a control brings the focus to the page.
    if (page && page->update(pageFocused)) pageFocused = true;
    if (closing && clock > 0.4f) finished = true;
    placeWorkspace();
}

void OptionsMenu::moveBoard(float dt) {
    // After close nothing stops the fall.
    swingBoard(boardPivot, boardVelocity, boardAngle, boardSpin, -2.0f, !closing, dt);
    hangBoard(*board, boardPivot, boardOffset, boardAngle);
}

void OptionsMenu::moveFocus() {
    const Quorvan::VirtualController& pad = *menuPad();
    const bool onPage = pageFocused && page;
    const bool upAllowed = !(onPage && (page->focusIndex > 0 || page->busy));
    const bool downAllowed = !(onPage && (page->focusIndex < page->lastIndex() || page->busy));

    const int before = tabIndex;
    bool movedUp = false;
    if (upAllowed && stepUp(pad)) {
        tabIndex = std::clamp(tabIndex - 1, 0, kTabBack);
        movedUp = true;
        if (!pageFocused) navigated = true;
    } else if (downAllowed && stepDown(pad)) {
        tabIndex = std::clamp(tabIndex + 1, 0, kTabBack);
        if (!pageFocused) navigated = true;
    }
    if (tabIndex != before) {
        // The focus runs off one page onto the neighbouring tab's page.
        showPage(tabIndex);
        if (pageFocused && page) {
            page->focusIndex = movedUp ? page->lastIndex() : 0;
            page->cursorShown = true;
        }
    }

    if (stepRight(pad)) {
        if (page) {
            pageFocused = true;
            page->cursorShown = true;
        }
        navigated = true;
    } else if (stepLeft(pad) && page && !page->busy) {
        pageFocused = false;
        navigated = true;
    }
}

void OptionsMenu::fenceTabs() {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    // The margins alone would let a tab reach over the next tab's and over the board's first
    // column, so a click there pressed both: neighbours share the gap between them, and no tab
    // reaches the page's controls.
    float pageLeft = kFar;
    if (page)
        for (const MenuButton* control : page->controls)
            pageLeft = std::min(pageLeft, control->hitArea().left);
    std::vector<ScreenRect> free;
    for (int i = 0; i < kTabCount; ++i) {
        MenuButton3D* tab = buttons[static_cast<size_t>(i)];
        tab->hitClip = ScreenRect{-kFar, -kFar, kFar, kFar};
        free.push_back(tab->hitArea());
    }
    for (int i = 0; i < kTabCount; ++i) {
        ScreenRect clip{-kFar, -kFar, pageLeft, kFar};
        // The tabs stand one under another, SOUND at the top.
        if (i > 0)
            clip.top = 0.5f * (free[static_cast<size_t>(i - 1)].bottom + free[static_cast<size_t>(i)].top);
        if (i + 1 < kTabCount)
            clip.bottom = 0.5f * (free[static_cast<size_t>(i)].bottom + free[static_cast<size_t>(i) + 1].top);
        buttons[static_cast<size_t>(i)]->hitClip = clip;
    }
}

void OptionsMenu::updateButtons(float dt) {
    if (!closing) fenceTabs();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        MenuButton3D* button = buttons[static_cast<size_t>(i)];
        if (!closing) {
            // BACK's highlight waits for the first controller move.
            if (i < kTabBack || navigated) button->highlighted = i == tabIndex;
            // Only BACK takes the confirm action; the tabs answer the mouse.
            if (button->update(i == tabIndex && tabIndex == kTabBack)) {
                if (i == kTabBack) {
                    close();
                } else if (i != tabIndex) {
                    sound()->playSound("fullballoon", 1.0f);
                    pageFocused = false;
                    showPage(i);
                }
                tabIndex = i;
            }
        }
        button->animate(clock, dt, closing);
    }
}

void OptionsMenu::placeWorkspace() {
    const Quorvan::Vec3& at = board->position;
    const Quorvan::Quat& q = board->rotation;
    const Quorvan::Vec3 scale = kBoardGuiScale * drawScale;
    boardWorkspace->setTransform(at.x, at.y, at.z, q.w, q.x, q.y, q.z, scale.x, scale.y, scale.z);
}
