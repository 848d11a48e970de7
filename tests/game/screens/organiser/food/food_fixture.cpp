#include "tests/game/screens/organiser/food/food_fixture.h"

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
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace food_test {

namespace {

// Each text reads as its number, the formats keeping their arguments.
constexpr const char* kTexts[] = {
    "16 0 Empty t4096",  "16 1 LoadClear t4097", "16 2 Save t4098",      "16 3 About t4099",
    "16 4 Allows t4100", "16 5 Price t4101",     "38 3 Money M%.2f",     "38 4 Number N%d",
    "38 15 Unit P%.2f",  "42 0 One L1 %d %.2f",  "42 1 Many L2 %d %.2f", "42 2 NoCash t10754"};

std::vector<std::string> heard;

void LoadTexts() {
    std::u16string table;
    for (const char* line : kTexts) {
        const std::string text = std::string(line) + "\r\n";
        table += std::u16string(text.begin(), text.end());
    }
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
}

}  // namespace

void FoodPageTest::SetUp() {
    GameModelTest::SetUp();
    heard.clear();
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
    services.tutorialNotify = [](const std::string& action) { heard.push_back(action); };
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

void FoodPageTest::TearDown() {
    delete driver;
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void FoodPageTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
}

FoodEntryPage& FoodPageTest::Entry() const {
    return *static_cast<FoodEntryPage*>(organiser->FindPage(kEntry));
}

FoodBrowsePage& FoodPageTest::Browse() const {
    return *static_cast<FoodBrowsePage*>(organiser->FindPage(kBrowse));
}

FoodCheckoutPage& FoodPageTest::Checkout() const {
    return *static_cast<FoodCheckoutPage*>(organiser->FindPage(kCheckout));
}

int FoodPageTest::Beeps() const {
    return int(std::count(sound.played.begin(), sound.played.end(), kBeep));
}

void FoodPageTest::InstallFor(Shop& shop, int productId) {
    const ProductDef* product = GetProductDef(productId);
    for (int i = 0; product && i < ProductDef::kFacilitySlots; ++i)
        if (const int type = product->GetRequiredFacility(i); type >= 0)
            shop.slotState[size_t(type)] = SlotState::Installed;
}

int FoodPageTest::ProductUsing(int stockId) {
    for (int id = 0; id < GameTables::kShopProductCount; ++id) {
        const ProductDef* product = GetProductDef(id);
        for (int i = 0; product && i < ProductDef::kIngredientSlots; ++i)
            if (product->GetIngredient(i) == stockId) return id;
    }
    return -1;
}

std::u16string FoodPageTest::BoxText(const PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    return box.textList->rows.front();
}

const std::vector<std::string>& FoodPageTest::Heard() const { return heard; }

std::vector<test::EngineCall> FoodPageTest::Rendered(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

}  // namespace food_test
