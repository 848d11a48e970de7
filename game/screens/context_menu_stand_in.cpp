/*
 * Fills the service through which the city opens a context menu: kind 15 with a city view opens
 * the Don's room at once, and anything else is only logged.
 */
#include "game/screens/context_menu_stand_in.h"

#include <cstdio>

#include "game/city/city_menu_target.h"
#include "game/city/city_view.h"
#include "game/model/game_services.h"

namespace {

constexpr int kDonMenu = 15;

}  // namespace

void ContextMenuStandIn_FillGameServices(GameServices& services) {
    services.contextMenuOpenCity = [](const CityMenuTarget& target, int kind, int x, int y) {
        if (kind == kDonMenu && target.cityView) {
            target.cityView->OpenMafiaRoom();
            return;
        }
        std::fprintf(stderr, "velloran: city context menu %d at (%d, %d)\n", kind, x, y);
    };
}
