/*
 * Shows the levels as pages of five icons on a hanging board and starts the chosen one. Pad steps,
 * mouse clicks and the constructor all go through setSelection, which limits the level, has
 * buildMapPage refill the board when the page changes and notes where the marker belongs.
 * launchShot then starts a countdown that keeps input out until update hands the selection to the
 * game control. From the second page on the left arrow takes item 0, and whatever turns an item
 * into a level or back must allow for that shift.
 */
#include "game/menus/LevelSelectMenu.h"

#include <algorithm>
#include <string>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"

namespace {

using Quorvan::Vec3;

constexpr int kLevelsPerPage = 5;
// Pages count from 0, so there are four, as many as kIconPositions has rows.
constexpr int kLastPage = 3;
constexpr float kIconSize = 12.0f;
constexpr Vec3 kBoardScale{1.12f, 1.0f, 1.0f};
// The board's GUI layer: one unit is one world unit, GUI y running down the board.
constexpr Vec3 kBoardGuiScale{1.0f, -1.0f, 1.0f};

// Top-left corners of the five icons of each page on the board.
constexpr float kIconPositions[4][5][2] = {
    {{25, 40}, {55, 40}, {60, 15}, {80, 25}, {100, 40}},
    {{25, 35}, {45, 50}, {60, 20}, {80, 40}, {100, 40}},
    {{25, 40}, {50, 30}, {67, 38}, {80, 25}, {100, 25}},
    {{25, 48}, {55, 40}, {65, 20}, {85, 10}, {105, 15}},
};

// Frames of "maps/mapicons", a strip of four.
constexpr float kFrameCleared = 0.0f;
constexpr float kFrameLocked = 0.25f;
constexpr float kFrameBoss = 0.5f;
constexpr float kFrameOpen = 0.75f;

// The last level of the game.
int lastLevel() {
    return level::control()->levelCount - 1;
}

// v turned about the z axis by angle radians, as the GUI turns an object about its corner.
Vec3 turnAboutZ(Vec3 v, float angle) {
    const float c = Quorvan::floatCos(angle), s = Quorvan::floatSin(angle);
    return Vec3{v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Quorvan::GuiBitmap* createPicture(Quorvan::GuiPanel& panel, float x, float y, float size,
                                  const char* texture) {
    auto* bitmap =
        static_cast<Quorvan::GuiBitmap*>(panel.createObject(Quorvan::kGuiBitmap, x, y, 1, size, size));
    bitmap->setTexture(texture);
    return bitmap;
}

Vec3 centreOf(const Quorvan::GuiObject& item) {
    return Vec3{item.x + item.width / 2.0f, item.y + item.height / 2.0f, item.z};
}

Quorvan::SoundManager* sound() {
    return Quorvan::gManagers->soundManager;
}

}  // namespace

LevelSelectMenu::LevelSelectMenu() {
    using namespace Quorvan;
    menuId = kMenuLevelSelect;
    const float k = menuWidthShare(menuCamera()->aspect);
    Scene* scene = menuScene();

    boardUnit = scene->createUnit("title/optionsboard", pivot - pivotOffset, Quat{});
    boardUnit->scale = kBoardScale;
    mapUnit = scene->createUnit("title/map", boardUnit->position, boardUnit->rotation);
    mapUnit->scale = kBoardScale;
    // A map mesh without a submesh has no material: the wipe and the page pictures are skipped.
    mapMaterial = mapUnit->submeshes.empty() ? nullptr : mapUnit->submeshes.front().material;
    const Vec3& at = boardUnit->position;
    const Quat& q = boardUnit->rotation;
    boardWorkspace = new GuiSceneWorkspace(scene, at.x, at.y, at.z, kBoardGuiScale.x, kBoardGuiScale.y,
                                           kBoardGuiScale.z, q.w, q.x, q.y, q.z);

    backButton = new MenuButton3D("title/quitbtn", "BACK", 150, 20, 1);
    buttons.push_back(backButton);
    // With a width share of 1 the button rests at x 25 while open and at x 138 once closed.
    backButton->openPosition = Vec3{50.0f * k - 25.0f, 20, 1};
    backButton->openTime = 0.2f;
    backButton->openSpeed = 500.0f;
    backButton->closedPosition = Vec3{150.0f * k - 12.0f, 20, 1};
    backButton->closeTime = 0.12f;
    backButton->closeSpeed = 500.0f;
    // BACK plays "dropballoon" itself, never a click of its own.
    backButton->clickSound = gManagers->soundManager->getSound("");
    backButton->hitMarginX = 0.1f;
    backButton->hitMarginY = 0.05f;

    GuiPanel& board = boardWorkspace->panel;
    stageLabel = static_cast<GuiText*>(board.createObject(kGuiText, 2, 2, 1, 8, 8));
    stageLabel->setFont("MENUFONT");
    stageLabel->setTextSize(8.0f);
    marker = static_cast<GuiBitmap*>(board.createObject(kGuiBitmap, 2, 2, 1, 10, 10));
    marker->setTexture("sprites/mapmarker");
    marker->colour[0] = 0.99f;
    marker->colour[1] = 0.5f;
    marker->colour[2] = 0.5f;
    marker->colour[3] = 1.0f;
    marker->visible = false;

    markerShown = false;
    // No level lies on page -1, so the call below builds a page whatever the current level is. It
    // writes to the label, the board and the map material, which must all be set by now.
    page = -1;
    setSelection(level::control()->currentLevel);
}

LevelSelectMenu::~LevelSelectMenu() {
    for (MenuButton3D* button : buttons) delete button;
    Quorvan::Scene* scene = menuScene();
    scene->destroyUnit(boardUnit);
    scene->destroyUnit(mapUnit);
    // Frees the label, marker, page items, lines and holes with the panel.
    delete boardWorkspace;
}

void LevelSelectMenu::close() {
    // The clock starts over because both the button's closing slide and the 0.4 s until update
    // sets finished are counted from here.
    closing = true;
    clock = 0.0f;
}

int LevelSelectMenu::unlockedLimit() const {
    // A hand-edited settings file may hold any number: the limit stays a level that exists.
    const Settings* settings = level::settings();
    // With 30 levels unlocked and a cap of 12 the limit is 12, provided the game has such a level;
    // a negative number gives 0. The range needs lastLevel() to be 0 or more, so the game control
    // must count at least one level.
    return std::clamp(std::min(settings->levelsUnlocked, settings->unlockCap), 0, lastLevel());
}

int LevelSelectMenu::itemOfLevel(int level) const {
    // Level 7 on page 1 is item 7 - 5 + 1 = 3, level 2 on page 0 is item 2. The result is an index
    // into pageItems only for a level of the page now built.
    return level - kLevelsPerPage * page + (page > 0 ? 1 : 0);
}

void LevelSelectMenu::update(float time, float dt, bool isTop) {
    using namespace Quorvan;
    marker->visible = markerShown && !closing && isTop && launchCountdown <= 0.0f;
    marker->rotation = 3.0f * time;
    // The corner is set back by the turned half size, so the marker spins about its centre. With a
    // half size of 5 and a quarter turn, (5, 5) becomes (-5, 5) and the corner lies at the centre
    // + (5, -5).
    const Vec3 markerCorner =
        markerCentre - turnAboutZ(Vec3{marker->width / 2.0f, marker->height / 2.0f, 0.0f}, marker->rotation);
    marker->x = markerCorner.x;
    marker->y = markerCorner.y;
    marker->z = markerCorner.z;

    clock += dt;
    for (MenuButton3D* button : buttons) button->animate(clock, dt, closing);

    // The wait counts from the opening of the menu, so a page built later than that begins its
    // reveal at once.
    if (clock > 0.4f) {
        erase -= dt;
        if (mapMaterial) mapMaterial->setShaderParam("erase", erase);
        revealClock += dt;
        for (size_t i = 0; i < pageItems.size(); ++i)
            pageItems[i]->colour[3] =
                floatClamp(5.0f * revealClock - 0.3f * static_cast<float>(i), 0.0f, 1.0f);
        for (size_t i = 0; i < pathLines.size(); ++i)
            pathLines[i]->colour[3] =
                floatClamp(5.0f * revealClock - 0.3f * static_cast<float>(i) - 0.15f, 0.0f, 1.0f);
    }

    // The level is selected once, in the update that brings the countdown to 0 or below. Until
    // then the input block further down is skipped, so the selection stays the one that was shot
    // at.
    if (launchCountdown > 0.0f) {
        launchCountdown -= dt;
        if (launchCountdown <= 0.0f) level::control()->selectLevel(selection);
    }

    if (!closing && launchCountdown <= 0.0f) {
        VirtualController* pad = menuPad();
        // Compared again after pad and mouse: a step against either end of the range is clamped
        // back to the same level and stays silent.
        const int before = selection;
        // Focus 0 is the map and 1 the BACK button. The pad reaches the levels only from the map,
        // the mouse from both.
        if (focus == 0) {
            if (stepRight(*pad)) {
                setSelection(selection + 1);
                markerShown = true;
            } else if (stepLeft(*pad)) {
                setSelection(selection - 1);
                markerShown = true;
            }
            // The press that opened the menu does not launch.
            if (pad->pressed(pad->confirmMask) && clock > 0.1f) launchShot();
        }
        if (stepUp(*pad)) {
            focus = 0;
            markerShown = true;
        } else if (stepDown(*pad)) {
            focus = 1;
            markerShown = false;
        }
        handleMouse();
        if (selection != before) sound()->playSound("fullballoon", 1.0f);
        backButton->highlighted = focus == 1;
        if (pad->pressed(pad->backMask) || backButton->update(focus == 1)) {
            sound()->playSound("dropballoon", 1.0f);
            close();
        }
    }

    if (closing && clock > 0.4f) finished = true;
    animateBoard(dt);
}

void LevelSelectMenu::setSelection(int level) {
    selection = std::clamp(level, 0, unlockedLimit());
    const int shownPage = selection / kLevelsPerPage;
    // The page must be built before the icon is looked up, because itemOfLevel counts by the page
    // shown. Level 12 first brings up page 2 and is then item 12 - 10 + 1 = 3.
    if (shownPage != page) buildMapPage(shownPage);
    stageLabel->setText("STAGE_" + std::to_string(selection + 1));
    stageLabel->visible = markerShown;
    const Quorvan::GuiObject& icon = *pageItems[static_cast<size_t>(itemOfLevel(selection))];
    markerCentre = centreOf(icon) + Vec3{0.0f, 0.0f, 0.5f};
}

void LevelSelectMenu::buildMapPage(int newPage) {
    using namespace Quorvan;
    revealClock = 0.0f;
    page = newPage;
    GuiPanel& board = boardWorkspace->panel;
    // Both lists are emptied right after, so neither the fade in update nor the mouse test meets
    // an object that has left the board.
    for (GuiObject* item : pageItems) board.removeObject(item);
    for (GuiObject* line : pathLines) board.removeObject(line);
    pageItems.clear();
    pathLines.clear();

    // A page outside the table borrows the layout of page 0, which keeps the row index between 0
    // and 3.
    const int row = page >= 1 && page <= kLastPage ? page : 0;
    const float(&icons)[5][2] = kIconPositions[row];
    const Settings* settings = level::settings();
    const int limit = unlockedLimit();

    if (page > 0) {
        GuiBitmap* left = createPicture(board, icons[0][0] - 20.0f, icons[0][1], kIconSize, "maps/maparrows");
        // Starting at 1 with a width of -1 mirrors the picture, so one arrow texture serves both
        // directions.
        left->setTexRect(1, 0, -1, 1);
        pageItems.push_back(left);
    }
    for (int i = 0; i < kLevelsPerPage; ++i) {
        const int level = kLevelsPerPage * page + i;
        float frame = kFrameOpen;
        // The order decides: locked beats cleared, and cleared beats the boss frame of the fifth
        // icon. Bit n of clearedLevels stands for level n, so a value of 5 marks levels 0 and 2.
        if (level > limit)
            frame = kFrameLocked;
        else if (level < kLevelCount && ((static_cast<unsigned>(settings->clearedLevels) >> level) & 1u) != 0)
            frame = kFrameCleared;
        else if (i == kLevelsPerPage - 1)
            frame = kFrameBoss;
        GuiBitmap* icon = createPicture(board, icons[i][0], icons[i][1], kIconSize, "maps/mapicons");
        icon->setTexRect(frame, 0, 0.25f, 1);
        pageItems.push_back(icon);
    }
    // From page 1 the arrow needs levelsUnlocked to be at least 10, the index of the first level
    // on page 2. It goes in last, so the path leads on to it.
    if (settings->levelsUnlocked >= kLevelsPerPage * page + kLevelsPerPage && page < kLastPage) {
        GuiBitmap* right =
            createPicture(board, icons[4][0] + 20.0f, icons[4][1], kIconSize, "maps/maparrows");
        right->setTexRect(0, 0, 1, 1);
        pageItems.push_back(right);
    }
    for (GuiObject* item : pageItems) item->colour[3] = 0.0f;

    // Each line runs from 5.4 units past one item's centre to 5.4 units before the next.
    for (size_t i = 0; i + 1 < pageItems.size(); ++i) {
        // Lowered by 0.1 in z, the lines lie behind the icons.
        const Vec3 from = centreOf(*pageItems[i]) - Vec3{0.0f, 0.0f, 0.1f};
        const Vec3 to = centreOf(*pageItems[i + 1]) - Vec3{0.0f, 0.0f, 0.1f};
        const Vec3 d = to - from;
        Vec3 direction;
        vec3Normalized(direction, d);
        const Vec3 start = from + direction * 5.4f;
        // Centres 30 apart give a line of 30 - 10.8 = 19.2, which leaves the same gap at both
        // ends.
        GuiObject* line =
            board.createObject(kGuiRect, start.x, start.y, start.z, vec3Length(d) - 10.8f, 0.5f);
        // The angle between two vectors has no sign, so d.y supplies it. From the icon at (55, 40)
        // to the one at (60, 15), d is (5, -25) and the line turns by about -79 degrees.
        const float angle = vec3AngleBetween(d, Vec3{1.0f, 0.0f, 0.0f});
        line->rotation = d.y < 0.0f ? -angle : angle;
        line->colour[3] = 0.0f;
        pathLines.push_back(line);
    }

    erase = 1.0f;
    if (mapMaterial) {
        mapMaterial->setShaderParam("erase", erase);
        if (!mapMaterial->textureUnits.empty()) {
            std::string picture = "maps/map0";
            // Page 0 shows "maps/map01" and page 3 "maps/map04". Only the last character is
            // replaced, so this naming holds for a single digit.
            picture.back() = static_cast<char>('1' + page);
            mapMaterial->textureUnits.front().setTexture(picture);
        }
    }
}

void LevelSelectMenu::handleMouse() {
    using namespace Quorvan;
    const float px = pointerX(), py = pointerY();
    const bool pressed = mousePressed();
    const bool up = !mouseDown();
    const int limit = unlockedLimit();
    int clicked = -1;
    for (size_t i = 0; i < pageItems.size(); ++i) {
        const GuiObject& item = *pageItems[i];
        // The hit area reaches 5 units past the picture on each side, so a 12 unit icon answers
        // over 22. The corners may come out swapped on the screen, hence the min and max below.
        const Vec3 a = guiToScreen(boardWorkspace, Vec3{item.x - 5.0f, item.y - 5.0f, item.z});
        const Vec3 b = guiToScreen(boardWorkspace,
                                   Vec3{item.x + item.width + 5.0f, item.y + item.height + 5.0f, item.z});
        const bool hovered = std::min(a.x, b.x) < px && px < std::max(a.x, b.x) && std::min(a.y, b.y) < py &&
                             py < std::max(a.y, b.y);
        const int index = static_cast<int>(i);
        // The left arrow counts as the previous page's last level, the right one as the next page's first.
        const int level = kLevelsPerPage * page + index - (page > 0 ? 1 : 0);
        // A click is a press and a release over the same item, and only the press checks the lock.
        // Where two hit areas overlap, the later unlocked item wins, as it overwrites pressedItem.
        // On page 1, item 0 stands for level 4 and item 6 for level 10.
        if (pressed && hovered && level <= limit) pressedItem = index;
        if (up && hovered && pressedItem == index) clicked = index;
    }
    if (up) pressedItem = -1;
    if (clicked < 0) return;

    // Handled after the loop, since setSelection may rebuild the list the loop walks. Here r
    // counts from the page's first level: -1 is the left arrow, 5 the right one, and both only
    // turn the page, while 0 to 4 also launch.
    const int r = clicked - (page > 0 ? 1 : 0);
    if (r == -1) {
        setSelection(kLevelsPerPage * page - 1);
    } else if (r == kLevelsPerPage) {
        setSelection(kLevelsPerPage * page + kLevelsPerPage);
    } else {
        setSelection(kLevelsPerPage * page + r);
        launchShot();
    }
}

void LevelSelectMenu::launchShot() {
    using namespace Quorvan;
    // The hole is placed by markerCentre, so setSelection must have run for the level being
    // launched.
    auto* hole = static_cast<GuiBitmap*>(boardWorkspace->panel.createObject(kGuiBitmap, 2, 2, 1, 25, 25));
    // Plain alpha blending, also inside the post chain's off-screen picture, where the glow blend
    // (alpha on the back buffer, added there) would add the black hole as nothing.
    hole->blendMode = kBlendAlpha;
    hole->setTexture("maps/bullet");
    hole->colour[0] = hole->colour[1] = hole->colour[2] = 0.0f;
    hole->colour[3] = 1.0f;
    hole->rotation = randomRange(0.0f, 2.0f * kPi);
    // Centred on the selected icon; it stays on the board, on every page, until the menu goes.
    const Vec3 corner = markerCentre - turnAboutZ(Vec3{12.5f, 12.5f, 0.0f}, hole->rotation);
    hole->x = corner.x;
    hole->y = corner.y;
    hole->z = corner.z;
    sound()->playSound("shot1", 1.0f);
    launchCountdown = 0.2f;
}

void LevelSelectMenu::animateBoard(float dt) {
    // While closing there is no floor: the board falls away.
    swingBoard(pivot, pivotVelocity, boardAngle, boardSpin, 2.0f, !closing, dt);
    // The board has to be hung first: the map and the GUI layer copy its new pose, and would trail
    // it by one update if they were set earlier.
    const Quorvan::Quat q = hangBoard(*boardUnit, pivot, pivotOffset, boardAngle);
    mapUnit->position = boardUnit->position;
    mapUnit->rotation = q;
    const Quorvan::Vec3& at = boardUnit->position;
    boardWorkspace->setTransform(at.x, at.y, at.z, q.w, q.x, q.y, q.z, kBoardGuiScale.x, kBoardGuiScale.y,
                                 kBoardGuiScale.z);
}
