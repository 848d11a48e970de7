/*
 * Puts the organiser on a running model and lets a test drive it. SetUp prepares texts, UI, input,
 * services and hooks before the screens that rely on them, OpenAt turns to a page, and the
 * remaining helpers read back sounds, popup text and draws. Page requests travel from the hooks
 * through the installed game services. TearDown releases the fixture's own pieces around the base
 * teardown.
 */
#include "tests/support/organiser/organiser_page_fixture.h"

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
#include "game/fakes/fake_services.h"
#include "game/screens/organiser/organiser_pages.h"
#include "game/screens/organiser/organiser_services.h"

namespace test {

// Static because the tutorial callback captures nothing and so has no fixture object to write to.
// It outlives a single test, so SetUp clears it.
std::vector<TutorialReport> OrganiserPageTest::reports;

void OrganiserPageTest::ReadTexts(std::span<const char* const> lines) {
    std::string table;
    for (const char* line : lines) table += std::string(line) + "\r\n";
    ReadTexts(table);
}

void OrganiserPageTest::ReadTexts(const std::string& table) {
    // Each byte becomes one UTF-16 unit, so the text must be ASCII. ReadTable is given a size in
    // bytes, not units: four characters make 8.
    const std::u16string wide(table.begin(), table.end());
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(wide.data()), wide.size() * 2);
}

void OrganiserPageTest::SetUp() {
    reports.clear();
    GameModelTest::SetUp();
    ReadPageTexts();
    ASSERT_TRUE(UiContext_Create());
    if (setting_.layers) {
        ASSERT_TRUE(LayerManager::Init());
    }
    gSoundInterface = &sound;
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    driver = new test::PageDriver(app->input);

    // The tutorial callback is set after both fills so that neither can replace it.
    GameServices services{};
    FakeGame_FillGameServices(services);
    Organiser_FillGameServices(services);
    if (setting_.hearTutorial) {
        services.tutorialNotify = [](const std::string& action) {
            reports.push_back({action, GetOrganiser() ? GetOrganiser()->GetTopPageId() : 0});
        };
    }
    SetGameServices(&services);
    hooks.organiserTopPageId = [] { return GetGameServices().organiserTopPageId(); };
    hooks.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        return GetGameServices().organiserGoToPage(pageId, deactivateCurrent);
    };
    hooks.organiserGoBack = [](int pageId) { GetGameServices().organiserGoBack(pageId); };
    SetGameHooks(&hooks);

    app->screens = new ScreenManager();
    // The queue is added before the organiser, which puts it underneath.
    if (setting_.popupQueue) {
        auto* queue = new PopupQueue();
        ASSERT_TRUE(queue->Init());
        ASSERT_TRUE(app->screens->AddChild(queue));
    }
    organiser = new PdaScreen(Organiser_MakePage);
    ASSERT_TRUE(organiser->Init());
    ASSERT_TRUE(app->screens->AddChild(organiser));
    app->input->SetReceiver(app->screens);
}

void OrganiserPageTest::TearDown() {
    // The driver works on the application's input manager, so it goes before the base teardown.
    delete driver;
    driver = nullptr;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    if (setting_.layers) LayerManager::Shutdown();
    UiContext_Reset();
}

void OrganiserPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    if (pageId != 0) {
        ASSERT_TRUE(organiser->GoToPage(pageId, kOrganiserMain));
    }
}

// The recording sound is a member and each test gets a new fixture, so the count covers the
// current test only.
int OrganiserPageTest::Played(const std::string& name) const {
    return int(std::count(sound.played.begin(), sound.played.end(), name));
}

std::u16string OrganiserPageTest::BoxText(const PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    return box.textList->rows.front();
}

std::vector<test::EngineCall> OrganiserPageTest::Rendered(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    // Copied by value because the log is local and ends with this function.
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

}  // namespace test
