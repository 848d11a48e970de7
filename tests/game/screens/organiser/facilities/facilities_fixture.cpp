/*
 * Builds the state the facilities page tests share: numbered texts, a recorded log, and a selected
 * shop whose view holds a loaded scene. Open reaches the page through the city and then empties
 * the sounds and the log, so later checks see only what the page did. The remaining helpers read
 * or step the page's catalogue and pick lines from the log.
 */
#include "tests/game/screens/organiser/facilities/facilities_fixture.h"

#include "framework/ui/menu_globals.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/table_records.h"
#include "tests/support/model/shop_situations.h"

namespace facilities_test {

namespace {

// Each text reads as its number, with its argument.
constexpr const char* kTexts[] = {
    "8 0 NoCash t2048 %d",  "8 1 TopLevel t2049",    "8 2 LevelLow t2050", "8 3 NoPlace t2051",
    "8 4 NotCovered t2052", "8 5 Question t2053 %d", "8 6 Price t2054 %d"};

}  // namespace

LiveShopScreen::LiveShopScreen(int slot, std::unique_ptr<shop_test::TestShopScene> showing)
    : RecordingScreen<ShopScreen>(kShopViewBit + slot), scene(std::move(showing)) {}

void FacilitiesTest::ReadPageTexts() { ReadTexts(kTexts); }

void FacilitiesTest::SetUp() {
    OrganiserPageTest::SetUp();
    FakeLog_Clear();
    FakeLog_SetRecording(true);
}

void FacilitiesTest::TearDown() {
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    // The selection and the shop's view pointer are dropped before the view is destroyed, so
    // nothing set here still points at it.
    SetSelectedShop(nullptr);
    if (view) {
        app->screens->RemoveChild(view.get());
        if (shop) shop->SetView(nullptr);
        view.reset();
    }
    FakeGame_Setup() = {};
    OrganiserPageTest::TearDown();
}

Shop& FacilitiesTest::SelectShop(int level, int32_t cash) {
    model_kit::ReachCash(*GetGame().company, cash);
    shop = &ShopAt(level, 0);
    // Loaded before it is moved into the view, which owns it from then on.
    std::unique_ptr<shop_test::TestShopScene> scene = MakeScene(*shop);
    EXPECT_TRUE(scene->Load(level, false)) << "level " << level;
    view = std::make_unique<LiveShopScreen>(0, std::move(scene));
    shop->SetView(view.get());
    app->screens->AddChild(view.get());
    SetSelectedShop(shop);
    return *shop;
}

void FacilitiesTest::Open() {
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    ASSERT_TRUE(organiser->GoToPage(kFacilities, kMain));
    sound.played.clear();
    FakeLog_Clear();
}

FacilitiesPage& FacilitiesTest::Page() const {
    return *static_cast<FacilitiesPage*>(organiser->FindPage(kFacilities));
}

int FacilitiesTest::CurrentType() const {
    const FacilitiesCatalogue::Entry* item = Page().Catalogue().Current();
    return item ? item->record->type : -1;
}

void FacilitiesTest::ScrollTo(int type) {
    // At most one step for each item, so a missing type ends in the failed check below instead of
    // an endless loop.
    for (int i = 0; i < Page().Catalogue().Size() && CurrentType() != type; ++i) Page().NextItem();
    ASSERT_EQ(CurrentType(), type);
    sound.played.clear();
}

std::vector<std::string> FacilitiesTest::TutorialReports() const {
    // The prefix is 16 characters long, so substr(16) keeps just the notice.
    std::vector<std::string> notices;
    for (const std::string& line : FakeLog_Lines())
        if (line.rfind("Tutorial Notify ", 0) == 0) notices.push_back(line.substr(16));
    return notices;
}

}  // namespace facilities_test
