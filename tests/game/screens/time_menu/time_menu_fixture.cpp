/*
 * Builds the time menu's surroundings from the bottom up: the game session, texts, user interface
 * and layers come first, then the sound and services, and last the menu itself as a child of a new
 * screen manager. Tests then drive the menu and read back its draws, sounds and log lines.
 */
#include "tests/game/screens/time_menu/time_menu_fixture.h"

#include <algorithm>

#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_session.h"

namespace time_menu_test {

void TimeMenuTest::SetUp() {
    GameModelTest::SetUp();
    CreateGameSession();
    ASSERT_TRUE(Unicode::Init("Misc/language.dat"));
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    gSoundInterface = &sound;
    GameServices_Setup() = {};
    FakeLog_Clear();
    GameServices services{};
    FakeGame_FillGameServices(services);
    // Filled after the fakes, so that the menu's own entries replace theirs.
    TimeMenu_FillGameServices(services);
    SetGameServices(&services);

    app->screens = new ScreenManager();
    menu = new TimeMenu();
    ASSERT_TRUE(menu->Init());
    ASSERT_TRUE(app->screens->AddChild(menu));
    menu->active = menu->visible = true;
}

void TimeMenuTest::TearDown() {
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    DestroyGameSession();
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

std::vector<test::EngineCall> TimeMenuTest::Rendered() {
    // The log has to exist before the render to catch its calls. The draws are copied out because
    // the log ends with this function.
    test::EngineCallLog log;
    EXPECT_TRUE(menu->Render());
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

bool TimeMenuTest::Logged(const std::string& line) const {
    const std::vector<std::string>& lines = FakeLog_Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace time_menu_test
