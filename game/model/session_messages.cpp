/*
 * Shows a session message in a box made on first use and hands out an answer once: a Take call
 * folds the box's answer into the message's flag, reads the flag and clears it.
 */
#include "game/model/session_messages.h"

#include "game/model/game_services.h"

bool SessionMessage::TakeTicked() {
    if (box && box->TakeTicked()) ticked = 1;
    const bool answer = ticked != 0;
    ticked = 0;
    return answer;
}

bool SessionMessage::TakeCrossed() {
    if (box && box->TakeCrossed()) crossed = 1;
    const bool answer = crossed != 0;
    crossed = 0;
    return answer;
}

void Session_ShowMessage(SessionMessage& message, const std::u16string& text, int buttonSet) {
    message.text = text;
    message.buttonSet = buttonSet;
    message.ticked = message.crossed = 0;
    // If no box could be made, the text and buttons stay in the message and the next showing tries
    // again.
    if (!message.box) message.box.reset(GetGameServices().makeMessageBox(message));
    if (message.box) message.box->Show(text, buttonSet);
}

void Session_AlignMessage(SessionMessage& message, int32_t align) {
    message.textAlign = align;
    if (message.box) message.box->SetTextAlign(align);
}
