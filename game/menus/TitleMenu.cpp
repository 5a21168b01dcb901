/*
 * Builds the title screen once in the constructor and animates it from a clock of its own that
 * update advances. While the menu is open and on top, update reads the pad, moves the selection
 * and acts on the balloon whose update returns true; while covered it still places the letters but
 * takes no input. Closing only records when the exit ends, and both update and getCameraOverride
 * derive their exit motion from that moment until update sets finished.
 */
#include "game/menus/TitleMenu.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiPanel.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuLetters.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

namespace {

constexpr int kLetterCount = 11;
constexpr float kLetterStart = 250.0f;
constexpr float kInputDelay = 0.2f;
constexpr float kDegree = Quorvan::kPi / 180.0f;
constexpr int kRocketPlayer = 1;

// Lines of our own; FONT2 writes a space as "_".
const char* const kRightsLine = "Sarvek_Dunmoe_(c)_its_makers";
const char* const kMusicLine = "Music_made_for_the_game";

Quorvan::GuiText* creditLine(Quorvan::GuiPanel& panel, float y, const char* text) {
    using namespace Quorvan;
    auto* line = static_cast<GuiText*>(panel.createObject(kGuiText, 0.02f, y, 40, 0.55f, 0.2f));
    line->colour[0] = 201.0f / 255.0f;
    line->colour[1] = 75.0f / 255.0f;
    line->colour[2] = 39.0f / 255.0f;
    line->colour[3] = 1.0f;
    line->setTextSize(23.0f / 480.0f);
    line->setTextWidthScale(0.5625f);
    line->setFont("FONT2");
    line->setText(text);
    return line;
}

// The aspect the balloons are laid out for: the window's, or 16:9 while it has none.
float windowAspect() {
    const Quorvan::Renderer* renderer = Quorvan::gManagers->renderer;
    return renderer->aspect > 0.0f ? renderer->aspect : 16.0f / 9.0f;
}

}  // namespace

TitleMenu::TitleMenu() {
    using namespace Quorvan;
    menuId = kMenuTitle;

    // The word fills the same share of the view's width at every shape up to 16:9, as the
    // balloons' x keeps its share of it: narrower windows draw it smaller, wider ones as at 16:9.
    const float aspect = windowAspect();
    const float k = menuWidthShare(aspect);
    letters = createLetterWord("title/title_letter", kLetterCount, Vec3{-kLetterStart, 80, -50},
                               3.2f * menuNarrowScale(aspect));
    // The whole word is created at the left start, so the last five letters are moved to the right
    // one; update mirrors the same indices.
    for (int i = 6; i < kLetterCount; ++i) letters[static_cast<size_t>(i)]->position.x = kLetterStart;

    GuiPanel& panel = workspace->panel;
    creditLine(panel, 0.905f, kRightsLine);
    creditLine(panel, 0.95f, kMusicLine);
    overlay = static_cast<GuiRect*>(panel.createObject(kGuiRect, 0, 0, 50, 1, 1));
    overlay->colour[0] = overlay->colour[1] = overlay->colour[2] = 0.0f;
    overlay->colour[3] = 1.0f;

    const float x = k * 30.0f;
    const float c = floatCos(kDegree), s = floatSin(kDegree);
    startButton = new MenuButton3D("title/startbtn", "START", x, 50, -10);
    optionsButton = new MenuButton3D("title/optionbtn", "OPTIONS", x - 15, 35, -10);
    optionsButton->setRotation(c, 0, 0, s);
    quitButton = new MenuButton3D("title/quitbtn", "QUIT", x - 25, 20, -10);
    quitButton->clickSound = gManagers->soundManager->getSound("dropBalloon");
    quitButton->setRotation(c, 0, 0, -s);

    // The pole takes its place from the START balloon's unit, so that balloon has to exist first.
    pole = menuScene()->createUnit("title/pole", startButton->unit->position, Quat{});

    const char* const icons[3] = {"twittericon", "bloggericon", "androidicon"};
    for (int i = 0; i < 3; ++i) {
        // Width is divided by the aspect so that the icon comes out square: at 16:9 it is 0.075 of
        // the width and 0.133 of the height.
        linkIcons[i] = new MenuButton(&panel, icons[i], 0.02f + 0.12f * static_cast<float>(i), 0.775f, 0,
                                      64.0f / (480.0f * aspect), 64.0f / 480.0f);
        linkIcons[i]->panel->colour[3] = 0.0f;
    }

    SoundManager* sound = gManagers->soundManager;
    // Stored ahead of the fade, because Game::selectLevel passes this name to fadeToMusic when the
    // player goes back to the level already running.
    level::control()->resumeMusic = sound->musicName;
    sound->fadeToMusic("");
    selection = 0;
}

// Letters and pole are units of the menu scene, so that scene must still exist when the menu is
// destroyed. The credit lines and the overlay were created in the workspace's panel and are not
// freed here.
TitleMenu::~TitleMenu() {
    destroyLetterWord(letters);
    menuScene()->destroyUnit(pole);
    pole = nullptr;
    delete startButton;
    delete optionsButton;
    delete quitButton;
    for (MenuButton*& icon : linkIcons) {
        delete icon;
        icon = nullptr;
    }
}

void TitleMenu::update(float time, float dt, bool isTop) {
    using Quorvan::floatClamp;
    for (int i = 0; i < kLetterCount; ++i) {
        // On the way out each letter leaves 0.025 s after the one before it and needs a quarter of
        // a second: letter 0 is gone 0.25 s after close, letter 10 after 0.5 s, well inside the
        // one-second exit.
        const float t = closing()
                            ? floatClamp(1.0f - 4.0f * (clock - (closeEnd - 1.0f)) + 0.1f * i, 0.0f, 1.0f)
                            : letterArrival(clock, i);
        // t is 0 at the start position and 1 in place. At t = 0.5 the first six letters stand at
        // -125 and the other five, mirrored, at 125.
        const float x = (1.0f - t) * -kLetterStart;
        letters[static_cast<size_t>(i)]->position.x = i > 5 ? -x : x;
    }
    clock += dt;

    float& alpha = workspace->panel.colour[3];
    // The 2D panel fades in over 0.2 s and out over 0.1 s, so credits and overlay also vanish
    // while another menu covers the title.
    alpha = isTop && !closing() ? std::min(alpha + 5.0f * dt, 1.0f) : std::max(alpha - 10.0f * dt, 0.0f);

    MenuButton3D* const buttons[3] = {startButton, optionsButton, quitButton};
    // Closing does not depend on isTop: the exit runs to its end even when another menu lies
    // above.
    if (closing()) {
        if (clock > closeEnd) finished = true;
        for (MenuButton3D* button : buttons)
            button->setPosition(button->position.x, button->position.y - 400.0f * dt, button->position.z);
        pole->position.y -= 400.0f * dt;
    }
    if (!isTop) {
        // Covered: no pop-out of a highlight, and no input.
        for (MenuButton3D* button : buttons) button->setOffset(0, 0, 0);
    } else if (!closing() && clock > kInputDelay) {
        const Quorvan::VirtualController& pad = *menuPad();
        const bool up = stepUp(pad), down = stepDown(pad);
        if (up || down) {
            // The selection stops at both ends instead of wrapping, and up wins when both
            // directions arrive in one step.
            selection = std::clamp(selection + (up ? -1 : 1), 0, 2);
            buttons[selection]->highlighted = true;
        }
        for (int i = 0; i < 3; ++i) {
            if (i != selection) buttons[i]->highlighted = false;
            // Each balloon is updated in every input step, selected or not; only one whose update
            // returns true gets past this line to its action.
            if (!buttons[i]->update(i == selection)) continue;
            if (i == 0) level::menus()->pushMenu(new LevelSelectMenu());
            if (i == 1) level::menus()->pushMenu(new OptionsMenu());
            if (i == 2) level::control()->quitRequested = true;
        }
        // The icons answer the mouse with their click and nothing else.
        for (MenuButton* icon : linkIcons) icon->update(false);
    }

    // Driven by the time passed in, not by the menu's own clock: at 0.1 s alpha is 0.5, and a
    // title opened later in the run has no black at all from its first update.
    overlay->colour[3] = floatClamp(5.0f * (0.2f - time), 0.0f, 1.0f);
    if (overlay->colour[3] <= 0.0f) overlay->visible = false;
}

void TitleMenu::close() {
    // The clock starts at 0 and only grows, so this value is above zero, which is what closing()
    // tests.
    closeEnd = clock + 1.0f;
}

// Weight is 1 until half a second is left, then falls in a line: with 0.25 s left it is 0.5. The
// colour is not written, so the title adds no tint of its own.
void TitleMenu::getCameraOverride(float* weight, Vec3* position, Quorvan::Quat* rotation, float* /*colour*/) {
    const World* world = level::world();
    const Player* player =
        world ? asPlayer(world->findNearest(ThingyGroup::Players, 0.0f, 0.0f, 0.0f)) : nullptr;
    if (!player) {
        *position = Vec3{0, 0, 40};
    } else {
        const bool rocket = player->kind == kRocketPlayer;
        *position = player->unit->position + (rocket ? Vec3{14, 8, 42} : Vec3{12, 14, 42});
    }
    *rotation = Quorvan::Quat{};
    *weight = closing() ? Quorvan::floatClamp(2.0f * (closeEnd - clock), 0.0f, 1.0f) : 1.0f;
}
