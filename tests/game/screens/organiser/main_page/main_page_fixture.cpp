/*
 * Sets up the organiser's main page over a recording sound, real input and game services whose
 * tutorial reports are kept for the tests. SetUp builds from the bottom up: UI context, sound and
 * input, then services and hooks, then the screens that use them.
 */
#include "tests/game/screens/organiser/main_page/main_page_fixture.h"

#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_services.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace main_page_test {

// Static, so the tutorial hook can reach it without a capture. It outlives each test, which is why
// SetUp clears it.
std::vector<TutorialReport> MainPageTest::reports;

void MainPageTest::SetUp() {
    GameModelTest::SetUp();
    reports.clear();
    ASSERT_TRUE(UiContext_Create());
    gSoundInterface = &sound;
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    driver = new test::PageDriver(app->input);

    GameServices services{};
    FakeGame_FillGameServices(services);
    Organiser_FillGameServices(services);
    services.tutorialNotify = [](const std::string& action) {
        // The page on top is read at the moment of the report, which lets a test see whether the
        // report came before or after the page turned; 0 stands for no organiser.
        reports.push_back({action, GetOrganiser() ? GetOrganiser()->GetTopPageId() : 0});
    };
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
    // Input is connected last, when the organiser is initialised and among the screens.
    app->input->SetReceiver(app->screens);
}

void MainPageTest::TearDown() {
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    UiContext_Reset();
}

void MainPageTest::OpenOrganiser() {
    // Passing through the city makes the second call a real change of mode, even if the organiser
    // was already open.
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
}

MainPage& MainPageTest::Main() const {
    return *static_cast<MainPage*>(organiser->FindPage(0x8001));
}

}  // namespace main_page_test
