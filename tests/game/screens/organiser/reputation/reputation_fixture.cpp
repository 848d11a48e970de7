#include "tests/game/screens/organiser/reputation/reputation_fixture.h"

#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_services.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"
#include "tests/support/engine_call_log.h"

namespace reputation_test {

namespace {

// "group entry name text", each number the pages use on a line of its own.
constexpr const char* kTexts[] = {
    "32 6 RowSample Row",    "38 3 Share %.1f",         "38 4 Number %d",
    "45 0 ShopTab Shop %d",  "45 1 AllShops All shops", "72 0 Comment [%d] ",
    "72 1 BoxSample Sample",
};

void ReadTexts() {
    std::vector<uint8_t> bytes;
    for (const char* line : kTexts) {
        for (const char* c = line; *c; ++c) bytes.insert(bytes.end(), {uint8_t(*c), 0});
        bytes.insert(bytes.end(), {'\r', 0, '\n', 0});
    }
    Unicode::ReadTable(bytes.data(), bytes.size());
}

}  // namespace

void OrganiserPageTest::SetUp() {
    GameModelTest::SetUp();
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    ReadTexts();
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
    organiser = new PdaScreen(Organiser_MakePage);
    ASSERT_TRUE(organiser->Init());
    ASSERT_TRUE(app->screens->AddChild(organiser));
    app->input->SetReceiver(app->screens);
}

void OrganiserPageTest::TearDown() {
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void OrganiserPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    if (pageId != 0) {
        ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
    }
}

std::vector<Quad> OrganiserPageTest::Drawn(MenuPage& page) {
    test::EngineCallLog log;
    page.Render();
    std::vector<Quad> quads;
    for (const test::EngineCall& call : log.Calls())
        if (call.kind == test::EngineCall::Draw2D && call.vertices.size() == 4) {
            const auto& v = call.vertices;
            quads.push_back(
                {v[0].x, v[0].y, v[2].x - v[0].x, v[1].y - v[0].y, v[0].colour, v[2].colour});
        }
    return quads;
}

}  // namespace reputation_test
