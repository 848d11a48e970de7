#include "game/screens/screen_services.h"

#include "framework/ui/menu_page.h"
#include "game/model/game_services.h"

void Screens_FillGameServices(GameServices& services) {
    services.menuPagesClearSharedWorld = [] { MenuPage::SetSharedWorld(nullptr); };
}
