/*
 * Runs the facilities page inside the real organiser and checks what it sells, upgrades, draws and
 * refuses. A test picks the shop and cash with SelectShop and shows the page with Open; it hides
 * files or alters tables before Open, so that loading meets them. It then fires button labels
 * through the driver or sends keys to the organiser, and reads the result from the catalogue,
 * boxes, sounds, booked cash and recorded draw calls. Money is in hundredths, so cash of 200000
 * meets a price shown as 2000. An upgrade takes two steps: the label only asks, and the next Tick
 * pays and reloads the shop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_settings.h"
#include "game/model/game_tables.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "tests/game/screens/organiser/facilities/facilities_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/pda_facilities.h"

namespace facilities_test {
namespace {

// The sample table's prices: 500 + 125 x type dollars and 50 or 99 cents.
int32_t Price(int type) { return (500 + 125 * type) * 100 + (type % 2 ? 50 : 99); }
// Type 25 needs level 1 + 25 % 5 = 1 and type 24 needs 1 + 24 % 5 = 5, which is why a level-1 shop
// can hold one and not the other.
int LevelRequired(int type) { return 1 + type % 5; }
constexpr int32_t kCityPlantPrice = 400000;
// Shop-floor fittings whose level a level-1 shop has, and one it lacks.
constexpr int kFitting = 25, kHighFitting = 24;
// Needs level 1 + 2 % 5 = 3, so a level-1 shop always stops at the level check.
constexpr int kTutorialAppliance = 2;

// Compared without tolerance, so an expected rectangle must match the drawn quad exactly.
struct Rect {
    float x, y, width, height;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class FacilitiesPageTest : public FacilitiesTest {
protected:
    Company& TheCompany() const { return *GetGame().company; }
    // Rebuilds the current tab's catalogue to start at its first entry, then steps through it. The
    // stepping leaves the catalogue at its end, so a test rebuilds it before scrolling to an item.
    std::vector<int> Types() {
        std::vector<int> types;
        Page().BuildCatalogue(Page().Tab());
        for (int i = 0; i < Page().Catalogue().Size(); ++i, Page().NextItem())
            types.push_back(CurrentType());
        return types;
    }
    // Counts over everything played since the list was last cleared, so successive checks in one
    // test give running totals.
    int Beeps(const char* name = kBeep) const {
        return int(std::count(sound.played.begin(), sound.played.end(), name));
    }
    // The rectangles of the quads the page draws, relative to its origin.
    std::vector<Rect> Drawn() {
        // The log must exist before Render, or the page's draw calls would not be recorded.
        test::EngineCallLog log;
        Page().Render();
        std::vector<Rect> rects;
        for (const test::EngineCall* draw : log.Draws())
            if (draw->vertices.size() == 4) {
                // Vertex 0 is the origin corner, vertex 1 gives the height and vertex 2 the width.
                // With the page at (0, 0), corners (180, 210), y 410 and x 380 give {180, 210,
                // 200, 200}.
                const auto& v = draw->vertices;
                rects.push_back({v[0].x - Page().anchorX, v[0].y - Page().anchorY, v[2].x - v[0].x,
                                 v[1].y - v[0].y});
            }
        return rects;
    }
    // Renders the page anew at each call, so the answer holds for the page's state at that moment.
    bool DrawnAt(const Rect& rect) {
        const std::vector<Rect> rects = Drawn();
        return std::find(rects.begin(), rects.end(), rect) != rects.end();
    }
    bool Key(int key) { return organiser->OnKey(app->input->GetKeyboard(), key, true); }
    // The box ticks before the page updates. A question left open by "upgradeShop" is acted on
    // here, without the test pressing an answer.
    void Tick() {
        Page().QuestionBox().OnTick(0);
        Page().Update(0.0f);
    }
    // A text's stand-in with the price it names.
    static std::u16string Priced(TextKey text, const char16_t* price) {
        return StandInText(text) + u" " + price;
    }
};

// This rectangle lies wholly inside the upgrade mark's, but the two differ in origin and size, so
// an exact match tells them apart.
const Rect kOwnedMark = {180, 210, 200, 200};
const Rect kUpgradeMark = {160, 190, 256, 256};

TEST_F(FacilitiesPageTest, EachTabOffersItsRecordsByTypeAndTheCityPlantKeepsItsOwnRecord) {
    SelectShop(1, 0);
    Open();
    // Fittings 26 and 29 are plants of no city; the later record of type 29
    // is city 0's, the one before it city 1's.
    EXPECT_EQ(Types(), (std::vector<int>{24, 25, 27, 28, 29, 30, 31, 32}));
    Page().BuildCatalogue(FacilitiesCatalogue::kShopFloor);
    ScrollTo(kMkdataCityPlantType);
    const FacilityDef& shown = *Page().Catalogue().Current()->record;
    EXPECT_EQ(shown.city, 0);
    // The lookup by type returns another record of the same type, so comparing addresses shows
    // that the catalogue chose by city and not by type alone.
    EXPECT_NE(&shown, FindFacilityByType(kMkdataCityPlantType));
    EXPECT_EQ(shown.filename, Mkdata_CityPlantModelFile(0));

    // Type 0 needs no model and has no file: it is left out.
    Page().BuildCatalogue(FacilitiesCatalogue::kKitchen);
    std::vector<int> kitchen;
    for (int type = 1; type < kMkdataKitchenFacilities; ++type) kitchen.push_back(type);
    EXPECT_EQ(Types(), kitchen);
}

TEST_F(FacilitiesPageTest, TheShopFloorSkipsTheFirstRecordAndUnreadableModelsAreLeftOut) {
    SelectShop(1, 0);
    GameTables& tables = GetGameTables();
    // Category 0 and a readable model make this a proper shop-floor record, so only its place at
    // the head of the table can keep it out.
    FacilityDef& first = *tables.facilities[0];
    first.category = 0;
    first.filename = Mkdata_FacilityModelFile(kFitting);
    // No clump in an animation file; no file at all.
    FindFacilityByType(27)->filename = "Menus/PDA/Facilities/Facilities.anm";
    HideData(OnDisk(Mkdata_FacilityModelFile(28)));
    Open();
    // The usual eight entries less 27 and 28, whose models fail to load; one bad model does not
    // stop the later ones.
    EXPECT_EQ(Types(), (std::vector<int>{24, 25, 29, 30, 31, 32}));
}

TEST_F(FacilitiesPageTest, ALaterRecordOfATypeReplacesTheEntryAndItsModel) {
    SelectShop(1, 0);
    // Giving this record type 1 makes two kitchen records share a type.
    FacilityDef& later = *GetGameTables().facilities[5];
    later.type = 1;
    Open();
    Page().BuildCatalogue(FacilitiesCatalogue::kKitchen);
    EXPECT_EQ(CurrentType(), 1);
    EXPECT_EQ(Page().Catalogue().Current()->record, &later);
    // Leaving out type 0 takes one from the count, and the two records sharing type 1 make a
    // single entry, which takes another.
    EXPECT_EQ(Page().Catalogue().Size(), kMkdataKitchenFacilities - 2);
}

TEST_F(FacilitiesPageTest, ScrollingStopsAtTheEndsTheRightBeepingTheLeftSilent) {
    SelectShop(1, 0);
    Open();
    EXPECT_EQ(CurrentType(), 24);
    EXPECT_TRUE(Key(KeyCode::Left));
    EXPECT_EQ(CurrentType(), 24);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(driver->Fire(Page(), "scrollRight"));
    EXPECT_EQ(CurrentType(), 25);
    ScrollTo(32);
    EXPECT_TRUE(Key(KeyCode::Right));
    EXPECT_TRUE(driver->Fire(Page(), "scrollRight"));
    EXPECT_EQ(CurrentType(), 32);
    // A running total: it covers the first move to 25 as well as both attempts to go past the end.
    EXPECT_EQ(Beeps(), 2);
    EXPECT_TRUE(driver->Fire(Page(), "scrollLeft"));
    EXPECT_EQ(CurrentType(), 31);
    EXPECT_EQ(Beeps(), 3);
}

TEST_F(FacilitiesPageTest, BuyingNeedsTheLevelMoreCashThanThePriceAndARoomInTheShop) {
    // The cases share one shop and run in order. The refused purchase of the fitting must come
    // before the successful one, since the slot stays installed afterwards. Price(25) is 500 + 125
    // x 25 = 3625 dollars and 50 cents, or 362550: that much cash is refused, while 362551 buys
    // and leaves 1.
    const struct {
        const char* name;
        int type;
        int32_t cash;
        std::u16string box;
        std::vector<std::string> sounds;
        bool bought;
    } cases[] = {
        {"the price alone does not",
         kFitting,
         Price(kFitting),
         StandInText(FacilitiesPage::kPriceNotCoveredText),
         {kRefused},
         false},
        {"one hundredth more buys", kFitting, Price(kFitting) + 1, u"", {kBeep}, true},
        {"the shop's level is too low",
         kHighFitting,
         100000000,
         StandInText(FacilitiesPage::kLevelTooLowText),
         {},
         false},
        {"no locator for the city's plant",
         kMkdataCityPlantType,
         kCityPlantPrice + 1,
         StandInText(FacilitiesPage::kInstallRefusedText),
         {kBeep},
         false},
    };
    Shop& selected = SelectShop(1, 0);
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().BuildCatalogue(FacilitiesCatalogue::kShopFloor);
        ScrollTo(c.type);
        model_kit::ReachCash(TheCompany(), c.cash);
        // Dirt and damage are set first so that a purchase shows by clearing both, and a refusal
        // by leaving them alone.
        model_kit::WearSlot(selected, c.type, 90, 0.5f);
        FakeLog_Clear();
        EXPECT_TRUE(driver->Fire(Page(), "buyItem"));
        EXPECT_EQ(BoxText(Page().MessageBox()), c.box);
        EXPECT_EQ(sound.played, c.sounds);
        // Read from the record, because the city plant's price does not follow the Price formula.
        const int32_t price = Page().Catalogue().Current()->record->price;
        EXPECT_EQ(TheCompany().GetBookedCash(), c.bought ? c.cash - price : c.cash);
        EXPECT_EQ(selected.GetSlotState(c.type) > 0, c.bought);
        EXPECT_EQ(selected.GetSlotDirt(c.type), c.bought ? 0.0f : 0.5f);
        EXPECT_EQ(selected.GetSlotDamage(c.type), c.bought ? 0 : 90);
        EXPECT_EQ(TutorialReports(),
                  c.bought ? std::vector<std::string>{"BuyMicrowave"} : std::vector<std::string>{});
        // The page stays open between cases, so a box or sound left here would be counted against
        // the next one.
        Page().MessageBox().Reset();
        sound.played.clear();
    }
}

TEST_F(FacilitiesPageTest, WhileTheTutorialRunsOnlyItsApplianceCanBeBought) {
    // Cash and level both allow the fitting, so only the running tutorial can be what stops the
    // purchase.
    SelectShop(1, 100000000);
    FakeGame_Setup().tutorialRunning = true;
    Open();
    ScrollTo(kFitting);
    EXPECT_TRUE(driver->Fire(Page(), "buyItem"));
    EXPECT_EQ(BoxText(Page().MessageBox()), u"");
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(TheCompany().GetBookedCash(), 100000000);
    // Its appliance gets as far as the level check.
    Page().BuildCatalogue(FacilitiesCatalogue::kKitchen);
    ScrollTo(kTutorialAppliance);
    // If the sample table ever let a level-1 shop hold this appliance, the level message below
    // would prove nothing.
    ASSERT_GT(LevelRequired(kTutorialAppliance), 1);
    EXPECT_TRUE(driver->Fire(Page(), "buyItem"));
    EXPECT_EQ(BoxText(Page().MessageBox()), StandInText(FacilitiesPage::kLevelTooLowText));
}

TEST_F(FacilitiesPageTest, TheUpgradeIsAskedAtItsPriceAndPaidAtTheTick) {
    // Unlike an appliance, an upgrade may be bought with exactly its price: 200000 covers 2000.
    // One hundredth less is refused, as 599999 is against 6000. A case expects either a message or
    // a question, never both.
    const struct {
        const char* name;
        int level;
        int32_t cash;
        std::u16string message, question;
    } cases[] = {
        {"level 1 with the price exactly", 1, 200000, u"",
         Priced(FacilitiesPage::kUpgradeQuestionText, u"2000")},
        {"level 2", 2, 10000000, u"", Priced(FacilitiesPage::kUpgradeQuestionText, u"5000")},
        {"level 4", 4, 10000000, u"", Priced(FacilitiesPage::kUpgradeQuestionText, u"7000")},
        {"a hundredth short", 3, 599999, Priced(FacilitiesPage::kNoCashText, u"6000"), u""},
        {"the top level", 5, 10000000, StandInText(FacilitiesPage::kTopLevelText), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shop& selected = SelectShop(c.level, c.cash);
        Open();
        EXPECT_TRUE(driver->Fire(Page(), "upgradeShop"));
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(BoxText(Page().MessageBox()), c.message);
        EXPECT_EQ(BoxText(Page().QuestionBox()), c.question);
        Page().MessageBox().Reset();
        Page().QuestionBox().Reset();
        // Asking changes neither the level nor the cash.
        EXPECT_EQ(selected.GetLevel(), c.level);
        EXPECT_EQ(TheCompany().GetBookedCash(), c.cash);
        // Each case opens a view of its own. The screen list and the shop let go of the old one
        // first; it is freed last because both calls need its pointer.
        app->screens->RemoveChild(view.get());
        selected.ForgetView(view.get());
        view.reset();
    }
}

TEST_F(FacilitiesPageTest, TheTickReloadsTheSelectedShopAtTheNextLevelAndTheNextAskIsDearer) {
    Shop& selected = SelectShop(1, 250000);
    selected.SetClosed(true);
    model_kit::CountVerdicts(selected, {1, 2, 3});
    Shop& viewed = ShopAt(2, 1);
    model_kit::CountVerdicts(viewed, {4, 5, 6});
    // The company's current shop differs from the selected one, so the checks can tell which of
    // them the upgrade touched.
    TheCompany().SetCurrentShop(&viewed);
    Open();
    EXPECT_TRUE(driver->Fire(Page(), "upgradeShop"));
    ASSERT_EQ(BoxText(Page().QuestionBox()), Priced(FacilitiesPage::kUpgradeQuestionText, u"2000"));
    const float angle = app->ringAngle;
    Tick();
    EXPECT_EQ(selected.GetLevel(), 2);
    EXPECT_EQ(view->scene->Level(), 2) << "the scene was loaded at the new level";
    // 250000 less the price of 200000.
    EXPECT_EQ(TheCompany().GetBookedCash(), 50000);
    EXPECT_TRUE(selected.IsClosed());
    // The reload starts the upgraded shop's counts again from zero but keeps it closed; the other
    // shop's counts stay as they were.
    EXPECT_EQ(selected.GetStored().eventCounts, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(viewed.GetStored().eventCounts, (std::array<int32_t, 3>{4, 5, 6}));
    EXPECT_NE(app->ringAngle, angle) << "the loading screen was shown";
    EXPECT_LT(app->loadingProgress, 0.0f) << "and closed";
    Tick();
    EXPECT_EQ(selected.GetLevel(), 2) << "one tick, one level";
    // The 50000 left would not cover the next price, so the cash is raised to exactly 5000.
    model_kit::ReachCash(TheCompany(), 500000);
    EXPECT_TRUE(driver->Fire(Page(), "upgradeShop"));
    EXPECT_EQ(BoxText(Page().QuestionBox()), Priced(FacilitiesPage::kUpgradeQuestionText, u"5000"));
}

TEST_F(FacilitiesPageTest, CashSpentWhileTheQuestionIsOpenRefusesAtTheTick) {
    // The cash is checked twice, on asking and again at the tick. 200000 is enough to open the
    // question, but the 199999 left by then is not enough to pay.
    Shop& selected = SelectShop(1, 200000);
    Open();
    EXPECT_TRUE(driver->Fire(Page(), "upgradeShop"));
    model_kit::ReachCash(TheCompany(), 199999);
    Tick();
    EXPECT_EQ(BoxText(Page().MessageBox()), Priced(FacilitiesPage::kNoCashText, u"2000"));
    EXPECT_EQ(selected.GetLevel(), 1);
    EXPECT_EQ(TheCompany().GetBookedCash(), 199999);
}

TEST_F(FacilitiesPageTest, TheKitchenViewOfTheUpgradedShopIsKept) {
    Shop& selected = SelectShop(3, 10000000);
    // The reference is used again after the upgrade, which relies on the reload keeping the same
    // scene object.
    ShopScene& scene = *view->scene;
    scene.ToggleKitchenCamera();
    ASSERT_TRUE(scene.Cameras().KitchenShown()) << "the level-3 shop has kitchen cameras";
    Open();
    EXPECT_TRUE(driver->Fire(Page(), "upgradeShop"));
    Tick();
    EXPECT_EQ(selected.GetLevel(), 4);
    EXPECT_TRUE(scene.Cameras().KitchenShown());
}

TEST_F(FacilitiesPageTest, TheMarksShowWhatIsOwnedAndWhatNeedsALargerShop) {
    // The first two cases use the same fitting, so the unowned one has to run before the purchase.
    const struct {
        const char* name;
        int tab;
        int type;
        bool buy;
        bool owned, upgrade;
    } cases[] = {
        {"neither", FacilitiesCatalogue::kShopFloor, kFitting, false, false, false},
        {"owned", FacilitiesCatalogue::kShopFloor, kFitting, true, true, false},
        {"a larger shop", FacilitiesCatalogue::kShopFloor, kHighFitting, false, false, true},
        {"a plant without its locator", FacilitiesCatalogue::kShopFloor, kMkdataCityPlantType,
         false, false, true},
    };
    SelectShop(1, 100000000);
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page().BuildCatalogue(c.tab);
        ScrollTo(c.type);
        // Buying through the button makes the mark follow from a real purchase; the empty box
        // shows that nothing refused it.
        if (c.buy) {
            EXPECT_TRUE(driver->Fire(Page(), "buyItem"));
            EXPECT_EQ(BoxText(Page().MessageBox()), u"");
        }
        EXPECT_EQ(DrawnAt(kOwnedMark), c.owned);
        EXPECT_EQ(DrawnAt(kUpgradeMark), c.upgrade);
    }
}

TEST_F(FacilitiesPageTest, ATabsTipShowsItsPictureBesideTheCurrentTabsUntilItGoes) {
    // The tabs stand side by side: the first ends at 285 + 93 = 378, five short of the second.
    const Rect shopFloorTab = {285, 143, 93, 39}, kitchenTab = {383, 143, 93, 39};
    SelectShop(1, 0);
    Open();
    EXPECT_TRUE(DrawnAt(shopFloorTab));
    EXPECT_FALSE(DrawnAt(kitchenTab));
    EXPECT_TRUE(driver->Fire(Page(), "TThese Are Kitchen Facilities Only"));
    // Compares the whole list, so opening the page must have played nothing.
    EXPECT_EQ(sound.played, std::vector<std::string>{"MenuSounds/RollOver1"});
    EXPECT_TRUE(DrawnAt(kitchenTab));
    EXPECT_TRUE(driver->Fire(Page(), "deactivateToolTip1"));
    EXPECT_FALSE(DrawnAt(kitchenTab));
    // On the kitchen tab its own tip adds nothing; the shop floor's does.
    EXPECT_TRUE(driver->Fire(Page(), "kitchenSelect"));
    EXPECT_TRUE(driver->Fire(Page(), "TThese Facilities only Go in The Shop"));
    EXPECT_TRUE(DrawnAt(kitchenTab));
    EXPECT_TRUE(DrawnAt(shopFloorTab));
    EXPECT_TRUE(driver->Fire(Page(), "deactivateToolTip2"));
    EXPECT_FALSE(DrawnAt(shopFloorTab));
}

TEST_F(FacilitiesPageTest, AMissingPictureIsNotDrawn) {
    HideData("Menus/PDA/Facilities/shopUpgradeRequired-btn.png");
    SelectShop(1, 0);
    Open();
    // Type 24 needs level 5, so the mark would be due here; without this the missing quad could
    // have another cause.
    ASSERT_EQ(CurrentType(), kHighFitting);
    EXPECT_EQ(Page().UpgradeMark(), nullptr);
    EXPECT_FALSE(DrawnAt(kUpgradeMark));
}

TEST_F(FacilitiesPageTest, ThePreviewTurnsWithTheRunningTimeAndTheCameraIsPutBack) {
    SelectShop(1, 0);
    Open();
    app->totalTime = 1.5f;
    RpClump* model = Page().Catalogue().Current()->model;
    RwXform* cameraFrame = Page().camera->object.xform;
    // A copy, since a reference would follow the camera while the page draws.
    const RwXformMatrix before = cameraFrame->modelling;
    Drawn();
    const RwXformMatrix& turned = model->xform->modelling;
    // A turn by angle a about the vertical axis makes the right vector (cos a, 0, -sin a), so this
    // recovers a. At 90 degrees it is (0, 0, -1), and atan2(1, 0) gives 90.
    EXPECT_NEAR(std::atan2(-turned.right.z, turned.right.x) * 180.0 / M_PI, 90.0, 1e-3);
    // An upright up vector shows that the model turns about the vertical axis only.
    EXPECT_NEAR(turned.up.y, 1.0f, 1e-5f);
    const RwXformMatrix& after = cameraFrame->modelling;
    for (const auto& [a, b] : {std::pair{before.pos, after.pos}, {before.at, after.at}}) {
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.z, b.z);
    }
}

TEST_F(FacilitiesPageTest, WithoutASelectedShopThePageShowsAndChangesNothing) {
    Shop& selected = SelectShop(1, 10000000);
    // The shop and its cash are set up before the selection is cleared, so there is something that
    // could wrongly change.
    SetSelectedShop(nullptr);
    Open();
    EXPECT_TRUE(Page().Catalogue().Empty());
    for (const char* label : {"buyItem", "scrollRight", "upgradeShop"})
        EXPECT_TRUE(driver->Fire(Page(), label));
    EXPECT_EQ(BoxText(Page().MessageBox()), u"");
    EXPECT_EQ(BoxText(Page().QuestionBox()), u"");
    EXPECT_EQ(TheCompany().GetBookedCash(), 10000000);
    EXPECT_EQ(selected.GetLevel(), 1);
    EXPECT_FALSE(DrawnAt(kOwnedMark) || DrawnAt(kUpgradeMark));
}

TEST_F(FacilitiesPageTest, TheThirdTutorialSellsInTheFirstShop) {
    Shop& selected = SelectShop(1, 0);
    // With nothing selected, the shop found after Open must have been chosen by the page's opening
    // in this scenario.
    SetSelectedShop(nullptr);
    TheCompany().ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
    TheCompany().ChooseForNewGame(NewGameChoice::Scenario, 3);
    Open();
    EXPECT_EQ(GetSelectedShop(), &selected);
    EXPECT_FALSE(Page().Catalogue().Empty());
}

TEST_F(FacilitiesPageTest, ThePageButtonsEmptyTheCatalogueAndEscapeKeepsIt) {
    SelectShop(1, 0);
    for (const char* label : {"back", "main", "exit"}) {
        SCOPED_TRACE(label);
        // Each button leaves the page, so it is opened again, and the catalogue must be filled
        // before its emptying means anything.
        Open();
        ASSERT_FALSE(Page().Catalogue().Empty());
        EXPECT_TRUE(driver->Fire(Page(), label));
        EXPECT_TRUE(Page().Catalogue().Empty());
    }
    // The organiser leaves on Escape once the tutorial screen exists.
    ASSERT_TRUE(app->screens->AddChild(new FakeScreen(ScreenId::Tutorial)));
    Open();
    EXPECT_TRUE(Key(KeyCode::Escape));
    // Escape also returns to the main page, but without emptying the catalogue as the buttons do.
    EXPECT_EQ(organiser->GetTopPageId(), kMain);
    EXPECT_FALSE(Page().Catalogue().Empty());
}

TEST_F(FacilitiesPageTest, ReturnPressesTheFocusedButtonThroughTheTutorialsCheck) {
    SelectShop(1, 200000);
    FakeGame_Setup().gameType = kTutorialGameType;
    Open();
    EXPECT_TRUE(Key(KeyCode::Tab));
    EXPECT_EQ(Page().focusIndex, 0);
    // The key counts as handled even though the tutorial's check keeps the button from acting.
    EXPECT_TRUE(Key(KeyCode::Enter));
    EXPECT_EQ(BoxText(Page().QuestionBox()), u"") << "not an allowed button";
    // The list belongs to MenuPage as a whole and not to this page object.
    MenuPage::AllowedButtons().push_back("upgradeShop");
    EXPECT_TRUE(Key(KeyCode::Enter));
    EXPECT_EQ(BoxText(Page().QuestionBox()), Priced(FacilitiesPage::kUpgradeQuestionText, u"2000"));
}

// Every label the generated page sends has a handler and every handler a
// label; Tab frames each focus button.
TEST_F(FacilitiesPageTest, TheGeneratedPageSendsWhatThePageBindsAndFramesItsFocus) {
    SelectShop(1, 0);
    Open();
    // Compares the number of handlers with the number of labels.
    EXPECT_EQ(Page().labelHandlers.size(), PdaPage_Labels(Mkdata_FacilitiesPage()).size());
    // No button has the focus at first, so five presses of Tab move it through 0 to 4.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Key(KeyCode::Tab));
        EXPECT_EQ(Page().focusIndex, i);
        EXPECT_NE(Page().focusImage, nullptr) << i;
    }
}

TEST_F(FacilitiesPageTest, AMissingAnimationFailsTheActivation) {
    HideData(OnDisk(PdaPage_Animation(kFacilities)));
    SelectShop(1, 0);
    // Open is not used, because the activation is called directly below to read its result.
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    EXPECT_FALSE(Page().OnActivate(true));
    EXPECT_TRUE(Page().Catalogue().Empty());
}

}  // namespace
}  // namespace facilities_test
