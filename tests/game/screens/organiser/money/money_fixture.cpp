/*
 * Builds a running organiser around the game model, so that tests can drive the accounts and loans
 * pages with keys and clicks and look at what comes out. SetUp loads the texts, brings up the
 * interface layers, a recording sound and the input, then hangs a popup queue and the organiser
 * under the screen manager that receives the input. Page requests pass from the hooks to the game
 * services and from there to the organiser. The helpers open a page from a known mode and read
 * back its box text, beeps and draw calls. TearDown has to detach what the fixture owns before the
 * base class takes the application down.
 */
#include "tests/game/screens/organiser/money/money_fixture.h"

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
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace money_test {

namespace {

// Each text reads as what it is: the money and number formats, the digits
// as letters (a typed amount is what the keys said, whatever the glyphs).
constexpr const char* kTexts[] = {"10 0 NoLoan t2560",
                                  "10 1 Refused t2561",
                                  "10 2 LowReputation t2562",
                                  "10 3 AboveDebt t2563",
                                  "10 4 NoCash t2564",
                                  "38 3 Money M%.2f",
                                  "38 4 Number N%d",
                                  "38 5 D0 a",
                                  "38 6 D1 b",
                                  "38 7 D2 c",
                                  "38 8 D3 d",
                                  "38 9 D4 e",
                                  "38 10 D5 f",
                                  "38 11 D6 g",
                                  "38 12 D7 h",
                                  "38 13 D8 i",
                                  "38 14 D9 j",
                                  "45 0 ShopTab Shop %d",
                                  "45 1 AllShops All shops"};

// Widens each line to 16-bit characters, which works because the texts are plain ASCII, and ends
// it with a carriage return and line feed. ReadTable takes bytes, hence the size times two.
void LoadTexts() {
    std::u16string table;
    for (const char* line : kTexts) {
        const std::string text = std::string(line) + "\r\n";
        table += std::u16string(text.begin(), text.end());
    }
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
}

}  // namespace

void MoneyPageTest::SetUp() {
    GameModelTest::SetUp();
    LoadTexts();
    ASSERT_TRUE(UiContext_Create());
    ASSERT_TRUE(LayerManager::Init());
    gSoundInterface = &sound;
    app->input = new InputManager(&window);
    ASSERT_TRUE(app->input->SetEnabled(true));
    // The driver works on the input manager just made, so it can't be created any earlier.
    driver = new test::PageDriver(app->input);

    GameServices services{};
    FakeGame_FillGameServices(services);
    Organiser_FillGameServices(services);
    SetGameServices(&services);
    // The hooks capture nothing and look the services up at each call, so they follow whatever
    // services are set at that moment.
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
    // Input is connected last, when the queue and the organiser are both initialised and in place.
    app->input->SetReceiver(app->screens);
}

// The driver goes first because it was built on the application's input. The layers and the
// interface context stay up until the base class has finished.
void MoneyPageTest::TearDown() {
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

// Passing through City makes the switch to Organiser a real change of mode even when the organiser
// is already open, so a test can call this in a loop and start afresh each time.
void MoneyPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
}

// The cast is unchecked: the page has to exist in the organiser and be of this type.
AccountsPage& MoneyPageTest::Accounts() const {
    return *static_cast<AccountsPage*>(organiser->FindPage(kAccounts));
}

LoansPage& MoneyPageTest::Loans() const {
    return *static_cast<LoansPage*>(organiser->FindPage(kLoans));
}

// Gives the first row only, and an empty text when the box is inactive, has no list or has no
// rows.
std::u16string MoneyPageTest::BoxText() const {
    const PopupBox& box = Loans().box;
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    return box.textList->rows.front();
}

int MoneyPageTest::Beeps() const {
    return int(std::count(sound.played.begin(), sound.played.end(), kBeep));
}

// The log must exist before Render runs. Its draws are copied because the log ends with this
// function and the pointers it hands out would not outlast it.
std::vector<test::EngineCall> MoneyPageTest::Rendered(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

}  // namespace money_test
