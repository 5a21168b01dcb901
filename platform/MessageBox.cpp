// Message boxes through SDL (its X11 box needs the X core fonts of xfonts-base).
#include "platform/Internal.h"
#include "platform/Platform.h"

namespace Platform {
namespace {
// While this holds a function, showMessageBox hands it the whole request and never reaches SDL.
MessageBoxAnswerer gAnswerer;
}

void setMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    gAnswerer = std::move(answerer);
}

MessageAnswer showMessageBox(const MessageBoxRequest& request) {
    if (gAnswerer) return gAnswerer(request);

    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (request.icon == MessageIcon::Exclamation) flags = SDL_MESSAGEBOX_WARNING;
    if (request.icon == MessageIcon::Stop) flags = SDL_MESSAGEBOX_ERROR;

    // OK and Yes share id 1 and No has id 0. The id is looked at only for a Yes/No box, where
    // Return picks Yes and Escape picks No.
    SDL_MessageBoxButtonData okButton{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"};
    SDL_MessageBoxButtonData yesNo[2] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = nullptr;
    // SDL gets bare pointers into the request and the local button arrays, which is enough because
    // the call blocks until the box is gone.
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    if (request.buttons == MessageButtons::YesNo) {
        data.numbuttons = 2;
        data.buttons = yesNo;
    } else {
        data.numbuttons = 1;
        data.buttons = &okButton;
    }
    // Starts at a value that no button has, so a box closed without a choice cannot read as Yes.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return MessageAnswer::Failed;
    if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    // Closing the box counts as No.
    return pressed == 1 ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace Platform
