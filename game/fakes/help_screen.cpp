#include "game/fakes/help_screen.h"

#include <string>

#include "framework/ui/nine_panel.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_log.h"

HelpScreen& HelpScreen::Get() {
    static HelpScreen screen;
    return screen;
}

bool SKCity::PurchaseStore(int siteIndex, bool takenFromRival) {
    HelpScreen& help = HelpScreen::Get();
    if (!help.purchaseConfirmed) return false;
    help.purchaseConfirmed = false;
    FakeLog_Add("PurchaseStore " + std::to_string(siteIndex) + (takenFromRival ? " rival" : ""));
    return true;
}
