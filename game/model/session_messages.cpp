#include "game/model/session_messages.h"

#include "framework/ui/popup_box.h"

namespace {

void ShowInBox(PopupBox& box, const std::u16string& text, int buttonSet) {
    box.Show(text.c_str(), buttonSet, true, nullptr, nullptr);
}

SessionMessageHooks gHooks = {ShowInBox};

}  // namespace

void SetSessionMessageHooks(const SessionMessageHooks* hooks) {
    gHooks = hooks ? *hooks : SessionMessageHooks{ShowInBox};
    if (!gHooks.show) gHooks.show = ShowInBox;
}

void Session_ShowMessage(PopupBox& box, const std::u16string& text, int buttonSet) {
    gHooks.show(box, text, buttonSet);
}
