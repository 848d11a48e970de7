// What the screens library fills into the game services is the real thing.

#include <gtest/gtest.h>

#include "framework/ui/menu_page.h"
#include "game/model/game_services.h"
#include "game/screens/screen_services.h"

namespace {

TEST(ScreenServicesTest, ANewGameReallyClearsTheMenuPagesSharedWorld) {
    GameServices services = GameServices_Absent();
    Screens_FillGameServices(services);
    SetGameServices(&services);
    RpWorld* world = reinterpret_cast<RpWorld*>(&services);  // never dereferenced
    MenuPage::SetSharedWorld(world);
    GetGameServices().menuPagesClearSharedWorld();
    EXPECT_EQ(MenuPage::GetSharedWorld(), nullptr);
    SetGameServices(nullptr);
}

}  // namespace
