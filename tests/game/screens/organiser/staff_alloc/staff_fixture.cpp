#include "tests/game/screens/organiser/staff_alloc/staff_fixture.h"

#include <algorithm>

#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_services.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace staff_test {

namespace {

// Every text the pages show as "t" and its number; the price keeps its format.
void LoadTexts() {
    std::vector<int> ids = {3073, 3075, 3076, 3077, 3078, 3079, 3080, 3082, 3083, 3328, 3329, 3330};
    for (int id = 16640; id <= 16677; ++id) ids.push_back(id);
    std::string table = "13 3 Price P%.2f\r\n";
    for (int id : ids)
        table += std::to_string(id / 256) + " " + std::to_string(id % 256) + " T" +
                 std::to_string(id) + " t" + std::to_string(id) + "\r\n";
    const std::u16string wide(table.begin(), table.end());
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(wide.data()), wide.size() * 2);
}

}  // namespace

void StaffPageTest::SetUp() {
    GameModelTest::SetUp();
    LoadTexts();
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    gSoundInterface = &sound;
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    driver = new test::PageDriver(app->input);

    GameServices services{};
    FakeGame_FillGameServices(services);
    Organiser_FillGameServices(services);
    SetGameServices(&services);
    hooks.organiserTopPageId = [] { return GetGameServices().organiserTopPageId(); };
    hooks.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        return GetGameServices().organiserGoToPage(pageId, deactivateCurrent);
    };
    hooks.organiserGoBack = [](int pageId) { GetGameServices().organiserGoBack(pageId); };
    SetGameHooks(&hooks);

    app->screens = new ScreenManager();
    auto* queue = new PopupQueue();
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    organiser = new PdaScreen(Organiser_MakePage);
    ASSERT_TRUE(organiser->Init());
    ASSERT_TRUE(app->screens->AddChild(organiser));
    app->input->SetReceiver(app->screens);
}

void StaffPageTest::TearDown() {
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    FakeGame_Setup() = {};
    MenuPage::AllowedButtons().clear();
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void StaffPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
}

StaffAllocationPage& StaffPageTest::Allocation() const {
    return *static_cast<StaffAllocationPage*>(organiser->FindPage(kAllocation));
}

StaffDevelopmentPage& StaffPageTest::Development() const {
    return *static_cast<StaffDevelopmentPage*>(organiser->FindPage(kDevelopment));
}

std::u16string StaffPageTest::TakeBoxText(PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    std::u16string text = box.textList->rows.front();
    box.Reset();
    return text;
}

int StaffPageTest::Played(const std::string& name) const {
    return int(std::count(sound.played.begin(), sound.played.end(), name));
}

std::vector<test::EngineCall> StaffPageTest::Rendered(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

}  // namespace staff_test
