/*
 * Builds flat menu controls from a GUI panel holding texts or pictures, and polls the mouse and
 * pad for them on each update. The picture and the key binding arm on a mouse press and fire on
 * its release over them; the push button, check box and choice act as the button goes down, and
 * the slider follows it while held. The shared toggled flag is the tick of a check box but the
 * editing state of a choice or slider. Those last two write their option into the Settings and,
 * for the lower option numbers, also have it applied at once.
 */
#include "game/menus/MenuButton.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiPanel.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Math.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuServices.h"
#include "game/menus/PopupMenu.h"

namespace {

constexpr float kTextSize = 7.0f;
constexpr float kTrackWidth = 50.0f;
// The "volume" picture: the filled bar above v 0.90625, the empty track below.
constexpr float kTrackV = 0.90625f;
// Options up to this number take effect through Settings::applyOption.
constexpr int kLastAppliedOption = 6;

bool confirmPressed() {
    Quorvan::VirtualController* pad = menuPad();
    return pad->pressed(pad->confirmMask);
}

}  // namespace

// ---- MenuButton ---------------------------------------------------------------------------------

MenuButton::MenuButton(Quorvan::GuiObject* parentObject, const std::string& textureName, float x, float y,
                       float z, float w, float h)
    : parent(parentObject) {
    using namespace Quorvan;
    panel = static_cast<GuiPanel*>(parent->createObject(kGuiPanel, x, y, z, w, h));
    face = panel->createObject(kGuiBitmap, 0, 0, 1, w, h);
    face->setTexture(textureName);
    for (int i = 0; i < 3; ++i) face->colour[i] = normalColour[i];
    face->colour[3] = 1.0f;
    clickSound = gManagers->soundManager->getSound("fullballoon");
}

// Caption forms light up through the tint on their panel, so the highlight colour is plain white
// here and serves only as the fixed colour of the caption text.
MenuButton::MenuButton(Quorvan::GuiObject* parentObject, float x, float y, float z,
                       Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : highlightColour{1, 1, 1}, parent(parentObject), workspace(sceneWorkspace) {
    using namespace Quorvan;
    panel = static_cast<GuiPanel*>(parent->createObject(kGuiPanel, x, y, z, 0, 0));
    clickSound = gManagers->soundManager->getSound("fullballoon");
}

MenuButton::~MenuButton() {
    parent->removeObject(panel);
}

Quorvan::Vec3 MenuButton::toScreen(float x, float y, float z) const {
    return guiToScreen(workspace, Quorvan::Vec3{x, y, z});
}

ScreenRect MenuButton::hitArea() const {
    const Quorvan::GuiPanel& p = *panel;
    // The margins are signed and simply added, so negative left and top values grow the area. With
    // the default margins a panel at x 10 and 60 wide reaches from 9.985 to 70.015 before
    // projection. Only these two opposite corners are projected, and the rectangle spans them.
    const Quorvan::Vec3 a = toScreen(p.x + hitMargins[0], p.y + hitMargins[1], p.z);
    const Quorvan::Vec3 b = toScreen(p.x + p.width + hitMargins[2], p.y + p.height + hitMargins[3], p.z);
    return ScreenRect{a.x, a.y, b.x, b.y};
}

bool MenuButton::hovers() const {
    return pointerInside(hitArea());
}

void MenuButton::tint(bool lit) {
    panel->colour[0] = 1.0f;
    panel->colour[1] = lit ? 0.7f : 1.0f;
    panel->colour[2] = lit ? 0.7f : 1.0f;
    panel->colour[3] = 1.0f;
}

void MenuButton::click() {
    Quorvan::gManagers->soundManager->playSoundIndex(clickSound, 1.0f);
}

Quorvan::GuiText* MenuButton::createText(const std::string& text, float x, float y) {
    using namespace Quorvan;
    auto* object = static_cast<GuiText*>(panel->createObject(kGuiText, x, y, 1, 1, kTextSize));
    object->setText(text);
    object->setFont("FONT2");
    object->setTextSize(kTextSize);
    object->setTextWidthScale(0.75f);
    return object;
}

Quorvan::GuiText* MenuButton::createCaption(const std::string& text) {
    Quorvan::GuiText* caption = createText(text, 0, 0);
    // The measured width is relative to the text size, so a result of 4 makes the caption 28 wide.
    // Font and width scale must be set before measuring, which createText has done.
    caption->width = caption->getTextWidth() * kTextSize;
    for (int i = 0; i < 3; ++i) caption->colour[i] = highlightColour[i];
    caption->colour[3] = 1.0f;
    face = caption;
    return caption;
}

bool MenuButton::update(bool selected) {
    const bool hover = hovers();
    if (mousePressed() && hover) pressArmed = true;
    // The conditional operator binds last: the highlight shows for an armed press under the
    // pointer or for the focus, whichever holds.
    const float* colour = (pressArmed && hover) || highlighted ? highlightColour : normalColour;
    for (int i = 0; i < 3; ++i) face->colour[i] = colour[i];
    face->colour[3] = 1.0f;

    // Once the button is up the press is over either way. Releasing elsewhere cancels it, while
    // sliding off and back before the release still counts.
    if (!mouseDown()) {
        const bool released = pressArmed && hover;
        pressArmed = false;
        if (released) {
            click();
            return true;
        }
    }
    if (selected && confirmPressed()) {
        // Disarming here keeps a mouse button still held during the confirm from pressing the
        // control a second time when it is released.
        pressArmed = false;
        // The colour was chosen before the confirm was read, so the lit look is set again for this
        // update.
        for (int i = 0; i < 3; ++i) face->colour[i] = highlightColour[i];
        click();
        return true;
    }
    return false;
}

// ---- MenuTextButton -----------------------------------------------------------------------------

MenuTextButton::MenuTextButton(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y,
                               float z, Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : MenuButton(parentObject, x, y, z, sceneWorkspace) {
    createCaption(caption);
    // The clickable width is fixed and does not follow the length of the caption.
    panel->width = 60.0f;
    panel->height = kTextSize;
}

bool MenuTextButton::update(bool selected) {
    tint(highlighted);
    bool pressed = false;
    // A press counts on the way down.
    if (mousePressed() && hovers()) {
        click();
        pressed = true;
    }
    // A mouse press and a confirm in the same update are reported as one press.
    if (selected && confirmPressed()) {
        click();
        return true;
    }
    return pressed;
}

// ---- MenuCheckBox -------------------------------------------------------------------------------

MenuCheckBox::MenuCheckBox(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y,
                           float z, bool ticked, Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : MenuButton(parentObject, x, y, z, sceneWorkspace) {
    using namespace Quorvan;
    toggled = ticked;
    const float captionWidth = createCaption(caption)->width;
    // Boxes of short captions line up at 60, and longer captions push theirs right: a width of 40
    // gives 60, a width of 65 gives 67. The panel then becomes 69.8 or 76.8 wide, so the hit area
    // takes in the box.
    const float boxX = captionWidth + 2.0f > 60.0f ? captionWidth + 2.0f : 60.0f;
    panel->width = boxX + 9.8f;
    panel->height = kTextSize;
    // The offset 1.05 centres the 4.9 high box in the 7 high line.
    graphic = panel->createObject(kGuiBitmap, boxX, 1.05f, 0, 4.9f, 4.9f);
    graphic->setTexture("checkbox");
    graphic->setTexRect(0, 0, 0.5f, 1);
    // The box is the left half of the texture and the tick the right half, laid over it at the
    // same place, so ticking only switches visibility.
    mark = static_cast<GuiBitmap*>(panel->createObject(kGuiBitmap, boxX, 1.05f, 0, 4.9f, 4.9f));
    mark->setTexture("checkbox");
    mark->setTexRect(0.5f, 0, 0.5f, 1);
    mark->visible = toggled;
}

bool MenuCheckBox::update(bool selected) {
    tint(highlighted);
    bool pressed = false;
    if (mousePressed() && hovers()) {
        click();
        toggled = !toggled;
        pressed = true;
    }
    if (selected && confirmPressed()) {
        toggled = !toggled;
        click();
        pressed = true;
    }
    // Copied on each update, so a toggled value set by the owner shows as well.
    mark->visible = toggled;
    return pressed;
}

// ---- MenuAltButton ------------------------------------------------------------------------------

MenuAltButton::MenuAltButton(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y,
                             float z, int option, Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : MenuButton(parentObject, x, y, z, sceneWorkspace), optionIndex(option) {
    createCaption(caption);
    panel->width = 92.0f;
    panel->height = kTextSize;
    leftArrow = createText("<", 48, 0);
    // Starts empty because the choices are added after construction; the first update fills it in.
    valueText = createText("", 60, 0);
    rightArrow = createText(">", 85, 0);
}

void MenuAltButton::addChoice(const char* text) {
    // The position in this list is the number stored in the option, so the order of the calls
    // matters.
    choices.emplace_back(text);
}

int MenuAltButton::clampChoice(int current) const {
    // With three choices, 3 becomes 2 and -1 becomes 0. The outer max makes an empty list give 0,
    // and the cast keeps its size minus one at -1 instead of wrapping round.
    return std::max(0, std::min(current, static_cast<int>(choices.size()) - 1));
}

bool MenuAltButton::store(int current) {
    Settings* settings = level::settings();
    // The result tells the caller whether anything changed. A click to the left on the first
    // choice clamps back to 0, stores nothing and stays silent.
    if (current == settings->options[optionIndex]) return false;
    settings->options[optionIndex] = current;
    if (optionIndex <= kLastAppliedOption) settings->applyOption(optionIndex, static_cast<float>(current));
    return true;
}

bool MenuAltButton::update(bool selected) {
    tint(highlighted);
    // While editing, the value carries over from the previous update in shownChoice; otherwise the
    // stored option is read afresh, so a change made elsewhere shows up.
    int current = toggled ? shownChoice : level::settings()->options[optionIndex];
    bool pressed = false;

    const bool hover = hovers();
    // The split is projected like the hit corners, so that it can be compared with the pointer.
    const float split = toScreen(panel->x + 65.0f, panel->y, panel->z).x;
    if (mousePressed() && hover) {
        current = clampChoice(pointerX() > split ? current + 1 : current - 1);
        if (store(current)) click();
        // A click stores at once and ends editing.
        if (toggled) pressed = true;
        // Only a click that ends editing is reported as a press; a plain step by mouse is not.
        toggled = false;
    }

    Quorvan::VirtualController* pad = menuPad();
    if (toggled) {
        // A step needs the stick to cross 0.5 between two updates: from 0.2 to 0.8 moves one
        // choice, from 0.8 to 0.9 none. Holding it therefore does not repeat.
        const Quorvan::Vec3 last = pad->getLastDirection();
        if (pad->direction.x > 0.5f && last.x <= 0.5f) ++current;
        if (pad->direction.x < -0.5f && last.x >= -0.5f) --current;
        current = clampChoice(current);
    }

    if (selected && confirmPressed()) {
        // Runs after the stick was read, so a step made in the same update as the closing confirm
        // is stored too. On the opening confirm nothing is written.
        if (toggled) store(current);
        toggled = !toggled;
        click();
        pressed = true;
    }

    // An option outside the list is clamped for display only. With three choices a stored 7 shows
    // the third one and stays 7 until a choice is stored.
    current = clampChoice(current);
    rightArrow->visible = current < static_cast<int>(choices.size()) - 1;
    leftArrow->visible = current > 0;
    // With no choices current is 0, which is not a valid index; both arrows are hidden in that
    // case.
    if (!choices.empty()) valueText->setText(choices[static_cast<size_t>(current)]);
    shownChoice = current;
    return pressed;
}

// ---- MenuKeyBindBtn -----------------------------------------------------------------------------

MenuKeyBindBtn::MenuKeyBindBtn(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y,
                               float z, int slot, Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : MenuButton(parentObject, x, y, z, sceneWorkspace), bindingSlot(slot) {
    createCaption(caption);
    panel->width = 80.0f;
    panel->height = kTextSize;
    keyText = createText(keyName(bindingSlot), 60, 0);
    hitMargins = {0.0f, -0.005f, 0.05f, 0.025f};
}

void MenuKeyBindBtn::openAssignPopup() {
    level::menus()->pushMenu(new BtnAssignPopup(bindingSlot));
    click();
}

bool MenuKeyBindBtn::update(bool selected) {
    const bool hover = hovers();
    if (mousePressed() && hover) pressArmed = true;
    // Read again every update, so a new binding shows at once.
    keyText->setText(keyName(bindingSlot));
    tint(highlighted || (pressArmed && hover));

    if (!mouseDown()) {
        const bool released = pressArmed && hover;
        pressArmed = false;
        if (released) {
            openAssignPopup();
            return true;
        }
    }
    if (selected && confirmPressed()) {
        // Cleared before the popup opens, so that a mouse button held during the confirm does not
        // open a second one on release.
        pressArmed = false;
        openAssignPopup();
        return true;
    }
    return false;
}

// ---- MenuSlider ---------------------------------------------------------------------------------

MenuSlider::MenuSlider(Quorvan::GuiObject* parentObject, const std::string& caption, float x, float y,
                       float z, int option, Quorvan::GuiSceneWorkspace* sceneWorkspace)
    : MenuButton(parentObject, x, y, z, sceneWorkspace), optionIndex(option) {
    using namespace Quorvan;
    // A volume outside 0..100 (a hand-edited settings file) would draw the bar past its track.
    value = floatClamp(static_cast<float>(level::settings()->options[optionIndex]) / 100.0f, 0.0f, 1.0f);
    Quorvan::GuiText* text = createCaption(caption);
    // Centres the caption under the bar: a text 30 wide starts at x 10.
    text->x = (kTrackWidth - text->width) * 0.5f;
    text->y = 11.0f;
    text->z = 0.0f;
    panel->width = kTrackWidth;
    panel->height = 19.0f;
    graphic = panel->createObject(kGuiBitmap, 0, 10, 0, kTrackWidth, 0.5f);
    graphic->setTexture("volume");
    graphic->setTexRect(0, kTrackV, 1, 1.0f - kTrackV);
    // Width and texture width shrink together, so the bar is cropped, not squeezed. At 0.4 it is
    // 20 wide and shows the left 40 % of the picture.
    fill = static_cast<GuiBitmap*>(panel->createObject(kGuiBitmap, 0, 0, 0, value * kTrackWidth, 10));
    fill->setTexture("volume");
    fill->setTexRect(0, 0, value, kTrackV);
    hitMargins = {-0.015f, -0.015f, 0.015f, 0.03f};
}

void MenuSlider::storeValue() {
    fill->width = value * kTrackWidth;
    fill->setTexRect(0, 0, value, kTrackV);
    Settings* settings = level::settings();
    // The small addition keeps a value such as 0.53 (52.99999 x 100 in floats) at 53, so merely
    // entering editing never lowers a stored volume; 0.999 still gives 99.
    settings->options[optionIndex] = static_cast<int>(value * 100.0f + 0.0001f);
    // The applied value keeps its fraction while the stored one is cut to a whole number: 0.537
    // applies 53.7 but stores 53.
    if (optionIndex <= kLastAppliedOption) settings->applyOption(optionIndex, value * 100.0f);
}

bool MenuSlider::update(bool selected) {
    using namespace Quorvan;
    tint(highlighted || toggled || dragging);
    const bool hover = hovers();
    // A drag has to begin over the slider, but then goes on wherever the pointer moves until the
    // button is up.
    if (mousePressed() && hover) {
        dragging = true;
        click();
    }
    if (!mouseDown()) dragging = false;

    if (dragging) {
        const float sx0 = toScreen(panel->x, panel->y, panel->z).x;
        const float sx1 = toScreen(panel->x + panel->width, panel->y, panel->z).x;
        // The pointer's place between the projected ends is the value: with ends at 200 and 400, a
        // pointer at 250 gives 0.25. Without a workspace, or when the projected width is not
        // positive, the panel's own units are used, which also avoids dividing by zero.
        if (workspace && sx1 - sx0 > 0.0f)
            value = (pointerX() - sx0) / (sx1 - sx0);
        else
            value = (pointerX() - panel->x) / panel->width;
        // The hit margins and a drag past the ends can both lead outside 0 to 1.
        value = floatClamp(value, 0.0f, 1.0f);
        storeValue();
    }
    // Unlike the choice control, editing stores on every update, so the confirm that ends it has
    // nothing left to save.
    if (toggled) {
        // Full deflection crosses the bar in one second of the timer "main".
        const Timer* main = TimerManager::instance()->getTimer("main");
        // Half deflection held for 0.1 s adds 0.05; without the timer the bar stands still.
        value = floatClamp(value + menuPad()->direction.x * (main ? main->dt : 0.0f), 0.0f, 1.0f);
        storeValue();
    }
    if (selected && confirmPressed()) {
        toggled = !toggled;
        click();
        return true;
    }
    // Dragging changes the option without being reported as a press; only a confirm returns true.
    return false;
}
