/*
 * Installs two game services: one makes a popup-backed message box, the other clears the menu
 * pages' shared world.
 */
#include "game/screens/screen_services.h"

#include "framework/ui/menu_page.h"
#include "framework/ui/popup_box.h"
#include "game/model/game_services.h"
#include "game/model/session_messages.h"

#include <new>

namespace {

// A session message shown in the toolkit's popup box.
class PopupMessageBox : public MessageBox {
public:
    void Show(const std::u16string& text, int buttonSet) override {
        box_.Show(text.c_str(), buttonSet, true, nullptr, nullptr);
    }
    void SetTextAlign(int32_t align) override { box_.textAlign = align; }
    bool TakeTicked() override { return box_.TakeTicked(); }
    bool TakeCrossed() override { return box_.TakeCrossed(); }

private:
    PopupBox box_;
};

}  // namespace

void Screens_FillGameServices(GameServices& services) {
    // The session message is ignored here, as the text arrives later through Show. The caller gets
    // a new box, or null when memory runs out.
    services.makeMessageBox = [](const SessionMessage&) -> MessageBox* {
        return new (std::nothrow) PopupMessageBox();
    };
    services.menuPagesClearSharedWorld = [] { MenuPage::SetSharedWorld(nullptr); };
}
