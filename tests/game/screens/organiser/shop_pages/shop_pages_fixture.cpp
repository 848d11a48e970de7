#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"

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
#include "game/screens/organiser/organiser_services.h"
#include "game/screens/organiser/page_stand_in.h"

namespace shop_pages_test {

namespace {

// Each text reads as what it is; numbers keep their digits, so a glyph
// count tells a value's width.
constexpr const char* kTexts[] = {
    "2 1 Halted t513", "9 0 FacilitiesRefused t2304", "11 0 ProductsRefused t2816",
    "38 4 Count Q%d",  "38 15 Money M%.2f",           "38 17 MarkUp U%d"};

void LoadTexts() {
    std::u16string table;
    for (const char* line : kTexts) {
        const std::string text = std::string(line) + "\r\n";
        table += std::u16string(text.begin(), text.end());
    }
    Unicode::ReadTable(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 2);
}

}  // namespace

std::vector<TutorialReport> ShopPagesTest::reports;

void ShopPagesTest::SetUp() {
    reports.clear();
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
    services.tutorialNotify = [](const std::string& action) {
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
    auto* queue = new PopupQueue();
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    organiser = new PdaScreen(Organiser_MakePage);
    ASSERT_TRUE(organiser->Init());
    ASSERT_TRUE(app->screens->AddChild(organiser));
    app->input->SetReceiver(app->screens);
}

void ShopPagesTest::TearDown() {
    delete driver;
    // The recording sound is the fixture's, not the application's to delete.
    gSoundInterface = nullptr;
    SetGameServices(nullptr);
    GameModelTest::TearDown();
    LayerManager::Shutdown();
    UiContext_Reset();
}

void ShopPagesTest::OpenAt(int pageId) {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(pageId, kMain));
}

std::u16string ShopPagesTest::BoxText(const PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    return box.textList->rows.front();
}

int ShopPagesTest::Beeps() const {
    return int(std::count(sound.played.begin(), sound.played.end(), kBeep));
}

std::vector<test::EngineCall> ShopPagesTest::Rendered(MenuPage& page) {
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    for (const test::EngineCall* draw : log.Draws()) draws.push_back(*draw);
    return draws;
}

int ShopPagesTest::Glyphs(const std::vector<test::EngineCall>& draws, float left, float top,
                          float right, float bottom, uint32_t colour) {
    int count = 0;
    for (const test::EngineCall& draw : draws) {
        if (draw.kind != test::EngineCall::DrawIndexed2D) continue;
        for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
            float x = draw.vertices[q].x, y = draw.vertices[q].y;
            for (size_t k = 1; k < 4; ++k) {
                x = std::min(x, draw.vertices[q + k].x);
                y = std::min(y, draw.vertices[q + k].y);
            }
            count += x >= left && x < right && y >= top && y < bottom &&
                     (colour == 0 || draw.vertices[q].colour == colour);
        }
    }
    return count;
}

void ShopPagesTest::SetProducts(const std::vector<ProductCase>& cases) {
    for (auto& [id, product] : GetGameTables().products) {
        product->category = 9;
        product->facilityCount = 0;
        product->ingredientCount = 0;
        std::fill(std::begin(product->requiredFacilities), std::end(product->requiredFacilities),
                  -1);
        std::fill(std::begin(product->ingredients), std::end(product->ingredients), -1);
    }
    for (const ProductCase& c : cases) {
        ProductDef* product = GetProductDef(c.id);
        ASSERT_NE(product, nullptr) << c.id;
        product->category = c.category;
        product->level = int16_t(c.level);
        product->price = c.basePrice;
    }
}

void ShopPagesTest::SetStockGroup(const std::vector<int>& ids, int group, int level) {
    for (auto& [id, stock] : GetGameTables().stock) stock->category = 9;
    for (int id : ids) {
        StockDef* stock = FindStockDef(id);
        ASSERT_NE(stock, nullptr) << id;
        stock->category = group;
        stock->level = level;
    }
}

}  // namespace shop_pages_test
