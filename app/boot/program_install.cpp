/*
 * Connects the framework and the toolkit to the game through hook tables, and turns screen ids
 * into new screen objects. Program_Install sets the device factory and the driver, hands over the
 * GameHooks table with Program_CreateScreen in it, then installs the toolkit's hooks and the game
 * services. The services are gathered library by library, joined into one set and handed over once
 * at the end. The install only stores the screen factory; a screen is made when the factory is
 * called.
 */
#include "app/boot/program_install.h"

#include "engine/d3d9/driver_entry.h"
#include "framework/app/game_hooks.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/ui_install.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_services.h"
#include "game/city/city_view.h"
#include "game/city/country_map_screen.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/game_services.h"
#include "game/screens/context_menu.h"
#include "game/screens/game_hooks_filling.h"
#include "game/screens/heads_up_display.h"
#include "game/screens/help_screen.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/newspaper.h"
#include "game/screens/objectives_menu.h"
#include "game/screens/organiser/end_of_day_screen.h"
#include "game/screens/organiser/organiser_pages.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/radial_menu.h"
#include "game/screens/screen_services.h"
#include "game/screens/story_screen.h"
#include "game/screens/time_menu.h"
#include "game/screens/title_screen.h"
#include "game/screens/tutorial_screen.h"
#include "game/shop/shop_services.h"

#include <new>

namespace {

// The game services the model calls above it: the absent set first, then
// each real library's filling, each entry filled by one library only.
void InstallGameServices() {
    using Filling = void (*)(GameServices&);
    // A library's services reach the joined set only if its filling is listed here.
    static constexpr Filling kFillings[] = {
        Screens_FillGameServices,   Help_FillGameServices,       ContextMenu_FillGameServices,
        Organiser_FillGameServices, EndOfDay_FillGameServices,   Tutorial_FillGameServices,
        TimeMenu_FillGameServices,  InGameMenu_FillGameServices, Newspaper_FillGameServices,
        Story_FillGameServices,     Shop_FillGameServices,       City_FillGameServices,
    };
    GameServices_InstallAbsent();
    GameServices services{};
    for (const Filling fill : kFillings) {
        // Each library fills a fresh, empty set, so the join sees what this library set apart from
        // what earlier ones did.
        GameServices part{};
        fill(part);
        GameServices_Join(services, part);
    }
    SetGameServices(&services);
}

}  // namespace

// Compares the id with each known screen in turn and makes a new object on every call. Null has
// two causes the caller cannot tell apart: an id outside the list, or a failed allocation, since
// new with std::nothrow then returns null and skips the constructor.
Screen* Program_CreateScreen(int id) {
    if (id == ScreenId::PopupQueue) return new (std::nothrow) PopupQueue();
    if (id == ScreenId::CityView) return new (std::nothrow) SKCity();
    if (id == ScreenId::CountryMap) return new (std::nothrow) CountryMapScreen();
    if (id == ScreenId::CityIcons) return new (std::nothrow) CityIconsScreen();
    if (id == ScreenId::Title) return new (std::nothrow) TitleScreen();
    if (id == ScreenId::Organiser) return new (std::nothrow) PdaScreen(Organiser_MakePage);
    if (id == ScreenId::Tutorial) return new (std::nothrow) TutorialScreen();
    if (id == ScreenId::Help) return new (std::nothrow) HelpScreen();
    if (id == ScreenId::TimeMenu) return new (std::nothrow) TimeMenu();
    if (id == ScreenId::InGameMenu) return new (std::nothrow) InGameMenu();
    if (id == ScreenId::ContextMenu) return new (std::nothrow) ContextMenu();
    if (id == ScreenId::MiniGameHost) return new (std::nothrow) MiniGameScreen();
    if (id == ScreenId::EndOfDay) return new (std::nothrow) EndOfDayScreen();
    if (id == ScreenId::Objectives) return new (std::nothrow) ObjectivesMenu();
    if (id == ScreenId::HeadsUpDisplay) return new (std::nothrow) HeadsUpDisplay();
    if (id == ScreenId::RadialMenu) return new (std::nothrow) RadialMenu();
    if (id == ScreenId::Newspaper) return new (std::nothrow) SKNewspaper();
    if (id == ScreenId::Story) return new (std::nothrow) StoryScreen();
    return nullptr;
}

void Program_Install(d3d9::Direct3DFactory device) {
    d3d9::Direct3DSetFactory(device);
    RwDxDriver_Install();
    GameHooks hooks{};
    Game_FillHooks(hooks);
    // Set after Game_FillHooks, so the program's factory stands whatever the filling put in this
    // entry, and before the table is handed over.
    hooks.createScreen = Program_CreateScreen;
    SetGameHooks(&hooks);
    Ui_Install();
    InstallGameServices();
}
