// The road's stretches from the title to a day of trade, a saved and loaded
// game and the way back to the title.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "framework/app/main_framework.h"
#include "framework/app/movie_player.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "game/city/city_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/screens/context_menu.h"
#include "game/screens/help_screen.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/screens/organiser/end_of_day_screen.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/staff_recruitment_page.h"
#include "game/screens/time_menu.h"
#include "game/screens/title_screen.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"
#include "tests/e2e/road_fixture.h"

namespace road {

namespace {
// The store site menu's buy icon.
constexpr int32_t kBuySiteIcon = 21;
}  // namespace

// 1. The logo movie skipped, the title with nothing chosen.
void RoadTest::ToTheTitle(bool withLogoMovie) {
    // Nothing is played here. Each stretch only queues steps on the player, and the test runs them
    // with Play() once the stretches are queued, so game state may be read only inside the
    // lambdas. The damage test passes false when it has removed the logo movie's file, because
    // this step waits for a nonzero movie status.
    if (withLogoMovie)
        player
            .Step(
                "logo movie", [] { return GetMovieStatus() != 0; }, kSoon)
            .Key(SDL_SCANCODE_ESCAPE);
    player
        .Step(
            "title", [] { return TitleOnPage(TitleScreen::Page::Main); }, kLoad)
        .Then([] {
            ExpectNothingChosen();
            const MainFramework* app = GetApplication();
            // ASSERT_NE leaves only this lambda, which is enough to keep the next line from
            // dereferencing a null track.
            ASSERT_NE(app->currentTrack, nullptr);
            EXPECT_STREQ(app->currentTrack->GetName(), "Music/Ravelles");
            EXPECT_EQ(app->LoadingPicture(), nullptr);
        });
}

// 2. A full campaign, the first personality, normal: the country map.
void RoadTest::NewCampaign() {
    // The first click leaves the main page, and each later one answers the page just waited for.
    // The index clicked is the value the settings must hold afterwards: 0 for type, length and
    // personality, then 1 for difficulty.
    player.Click(TitleItem(0))
        .Step(
            "new game: game type", [] { return TitleOnPage(TitleScreen::Page::GameType); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "campaign: length", [] { return TitleOnPage(TitleScreen::Page::Length); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "full: personality", [] { return TitleOnPage(TitleScreen::Page::Personality); }, kSoon)
        .Click(TitleItem(0))
        .Step(
            "first personality: difficulty",
            [] { return TitleOnPage(TitleScreen::Page::Difficulty); }, kSoon)
        .Click(TitleItem(1))
        .Step(
            "normal: country map", [] { return Mode() == GameMode::CountryMap; }, kLoad)
        .Then([] {
            const GameSettings* settings = Settings();
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->gameType, 0);
            EXPECT_EQ(settings->campaignLength, 0);
            EXPECT_EQ(settings->personality, 0);
            EXPECT_EQ(settings->difficulty, 1);
        });
}

// 3. OK on the map (Seattle chosen): the city with its menus, the
// objectives list over it hidden.
void RoadTest::IntoTheCity() {
    // The previous stretch ended on the mode alone. This waits for the map's screen as well, since
    // the click below goes to a fixed point and needs that screen to be there.
    player
        .Step(
            "map shown", [] { return Active(ScreenId::CountryMap); }, kSoon)
        // OK's middle in the map's 800 x 600 design space, the window's here.
        .Click(At(667, 424))
        .Step(
            "Seattle: the city", [] { return Mode() == GameMode::City; }, kLoad)
        .Then([] {
            EXPECT_NE(TheCity(), nullptr);
            EXPECT_TRUE(Active(ScreenId::TimeMenu));
            EXPECT_TRUE(Active(ScreenId::RadialMenu));
        });
    HideObjectives("over the city");
}

// 4. A free site bought through its menu and the purchase question.
void RoadTest::BuyAFreeSite() {
    // The free site is looked up again for the wait, the note and the click, so the click goes to
    // where the site is at that moment and not to a point worked out while queueing. A negative
    // site number means none is in view.
    player
        .Step(
            "a free site in view", [] { return FreeSiteOnScreen().site >= 0; }, kSoon)
        .Then([this] {
            // Kept in members because this method has long returned when the lambdas run; locals
            // captured by reference would be gone. Both are noted before the menu opens, so the
            // cash is the amount before the purchase.
            bought = FreeSiteOnScreen().site;
            cashBefore = TheCompany()->GetCash();
        })
        .Click([] { return FreeSiteOnScreen().at; })
        .Step(
            "the site's menu",
            [] { return Menu() && Menu()->OpenKind() == ContextMenu::kStoreSite; }, kSoon)
        .Step(
            "its buy icon", [] { return MenuIcon(kBuySiteIcon).x >= 0; }, kSoon)
        .Click([] { return MenuIcon(kBuySiteIcon); })
        .Step(
            "the purchase question",
            [] {
                const HelpScreen* help = FindHelpScreen();
                // All three must hold before Return is pressed: the screen exists, it is waiting
                // for an answer and its box is active. Otherwise the key could arrive before there
                // is a question to answer.
                return help && help->WaitingForAnswer() && help->Box().active;
            },
            kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the new shop", [] { return Mode() == GameMode::Shop; }, kLoad)
        .Then([this] {
            const ShopSite* site = SiteAt(bought);
            ASSERT_NE(site, nullptr);
            ASSERT_NE(site->GetShop(), nullptr);
            // Exactly one holds only because this is the first purchase of a new campaign; a
            // stretch that buys a shop earlier would break it.
            EXPECT_EQ(TheCity()->CountPlayerShops(), 1);
            EXPECT_EQ(TheCompany()->GetCurrentShop(), site->GetShop());
            // The cost is read after the purchase, so the check also relies on buying not changing
            // it. With 10000 before and a site costing 3000, 7000 must be left.
            EXPECT_EQ(TheCompany()->GetCash(), cashBefore - site->GetCost());
            EXPECT_TRUE(site->GetShop()->GetView() && site->GetShop()->GetView()->visible);
        });
}

// 5. A girl hired and dragged onto the first counter: the shop opens.
void RoadTest::HireAndAllocate() {
    // The order matters: HireAGirl notes the id in girl and leaves the organiser open on the
    // recruitment page, and AllocateHer starts from that page and looks for that id.
    HireAGirl();
    AllocateHer();
}

// Starts in the shop and leaves the organiser open. The offered row is known only while playing,
// so its button's name is built inside the click's lambda: row 2 gives "recruit2". The plain
// "recruit" button then completes the hire.
void RoadTest::HireAGirl() {
    HideObjectives("over the shop");
    player.Key(SDL_SCANCODE_P)
        .Step(
            "the organiser's main page", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon);
    HideObjectives("over the organiser");
    player.Click(PageButton("recruitment"))
        .Step(
            "recruitment", [] { return OrganiserPage() == PdaPageId::StaffRecruitment; }, kSoon)
        .Step(
            "a girl offered", [] { return FirstOfferedRow() >= 0; }, kSoon)
        .Then([this] {
            const auto* page = dynamic_cast<const StaffRecruitmentPage*>(
                GetOrganiser()->FindPage(PdaPageId::StaffRecruitment));
            // The staff id is noted before hiring because a row is only a place in the offered
            // list, while the id still finds her record afterwards.
            girl = page->Rows().Row(FirstOfferedRow()).staffId;
        })
        .Click([] { return PageButton("recruit" + std::to_string(FirstOfferedRow()))(); })
        .Click(PageButton("recruit"))
        .Step(
            "hired", [this] { return GetGirlDef(girl) && GetGirlDef(girl)->hired; }, kSoon);
}

// Walks from recruitment through the main and staff pages to allocation, then drags by hand: move,
// press, move, release. The drop itself is checked only in the organiser's pending list; her
// record, the shop and the scene are checked after P has led back to the shop.
void RoadTest::AllocateHer() {
    player.Click(PageButton("main"))
        .Step(
            "back on main", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon)
        .Click(PageButton("staff"))
        .Step(
            "staff", [] { return OrganiserPage() == PdaPageId::StaffMain; }, kSoon)
        .Click(PageButton("staffAllocation"))
        .Step(
            "allocation", [] { return OrganiserPage() == PdaPageId::StaffAllocation; }, kSoon)
        .MoveTo(PageButton("recruit0"))
        .Button(SDL_BUTTON_LEFT, true)
        .MoveTo(PageButton("counter1"))
        .Button(SDL_BUTTON_LEFT, false)
        .Step(
            "pending at the first counter",
            [this] {
                const auto& girls = GetOrganiser()->Pending().Girls();
                // The newest pending entry must be hers. The emptiness test comes first because
                // back() needs an element.
                return !girls.empty() && girls.back().staffId == girl;
            },
            kSoon)
        .Key(SDL_SCANCODE_P)
        .Step(
            "back in the shop", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Then([this] {
            const GirlDef* hired = GetGirlDef(girl);
            ASSERT_NE(hired, nullptr);
            EXPECT_EQ(hired->shop, TheCompany()->GetCurrentShop());
            // The button's name counts from 1 but duties and serve points count from 0, so
            // "counter1" is duty 0 here and Points()[0] below.
            EXPECT_EQ(hired->duty, 0);
            EXPECT_FALSE(TheCompany()->GetCurrentShop()->IsClosed());
            const auto* scene = dynamic_cast<const ShopScene*>(
                TheCompany()->GetCurrentShop()->GetView()->GetScene());
            ASSERT_NE(scene, nullptr);
            ASSERT_FALSE(scene->Grids().Points().empty());
            const ServePoint& counter = *scene->Grids().Points()[0];
            ASSERT_NE(counter.Girl(), nullptr);
            // Compares addresses: the girl in the scene must refer to the same record that
            // GetGirlDef returns, not to an equal one.
            EXPECT_EQ(counter.Girl()->Record(), hired);
            // Standing at the counter's serve position.
            EXPECT_NEAR(counter.Girl()->Position().x, counter.ServePos().x, 0.01f);
            // Only x and z are compared; her height is left unchecked.
            EXPECT_NEAR(counter.Girl()->Position().z, counter.ServePos().z, 0.01f);
        });
}

// 6. Stock of the first prepackaged item from the food wholesaler, and when
// asked the same order standing.
void RoadTest::StockAtTheWholesaler(int32_t amount, bool standing) {
    // Starts in the shop and ends in the city, so the next stretch has to go back into the shop
    // itself. The amount must be at least 1, because the page starts at one and is only ever
    // counted up. The item's id is kept in stock, which the later stretch uses to follow its
    // sales.
    HideObjectives("back in the shop");
    player.Key(SDL_SCANCODE_P)
        .Step(
            "the organiser again", [] { return OrganiserPage() == PdaPageId::Main; }, kSoon);
    HideObjectives("over the organiser again");
    player.Click(PageButton("products"))
        .Step(
            "the shop choice", [] { return OrganiserPage() == PdaPageId::ProductsShopSelection; },
            kSoon)
        .Click(PageButton("shop1"))
        .Step(
            "products", [] { return OrganiserPage() == PdaPageId::Products; }, kSoon)
        .Click(PageButton("pdaWholesalerExit"))
        .Step(
            "the food wholesaler", [] { return OrganiserPage() == PdaPageId::FoodWholesale; },
            kSoon)
        // At 800 x 600 the help list's icon lies over the middle of this tab.
        .Click(PageButton("prepackaged", 0.15f))
        .Step(
            "prepackaged stock listed", [] { return !FoodBrowse()->Listed().empty(); }, kSoon)
        .Then([this] { stock = FoodBrowse()->Listed()[0]; })
        .Click(FirstStripSlot)
        .Step(
            "the item chosen", [this] { return FoodBrowse()->CurrentItem() == stock; }, kSoon)
        .Step(
            "one of it", [] { return FoodBrowse()->Amount() == 1; }, kSoon);
    // This loop runs while queueing and adds one click for each unit beyond the first: 10 queues
    // nine clicks, 1 queues none.
    for (int32_t more = 1; more < amount; ++more) player.Click(PageButton("amountUp"));
    player
        .Step(
            "the amount", [amount] { return FoodBrowse()->Amount() == amount; }, kSoon)
        .Click(PageButton("addToCart"));
    // The standing order is saved before the checkout, while the browse page that holds the button
    // and its question is still open.
    if (standing) {
        player.Click(PageButton("saveOrder"))
            .Step(
                "the standing order's question", [] { return FoodBrowse()->QuestionPending(); },
                kSoon)
            .Key(SDL_SCANCODE_RETURN)
            .Step(
                "the standing order",
                [this, amount] {
                    // The amount is captured by value, since the parameter no longer exists when
                    // this runs.
                    return TheCompany()->GetCurrentShop()->GetOrderedQuantity(stock) == amount;
                },
                kSoon);
    }
    player.Click(PageButton("checkout"))
        .Step(
            "the checkout", [] { return OrganiserPage() == PdaPageId::FoodCheckout; }, kSoon)
        .Then([this] {
            const Shop* shop = TheCompany()->GetCurrentShop();
            // Taken with the cart filled but not yet paid for, so the differences checked below
            // come from the purchase alone. The values must stay in the order of the struct's
            // fields: cash, stock, costs today, costs this month.
            beforeOrder = {TheCompany()->GetCash(), shop->GetStock(stock), shop->GetCostsToday(),
                           shop->GetCostsMonth()};
        })
        .Click(PageButton("purchaseExit"))
        .Step(
            "back in the city", [] { return Mode() == GameMode::City; }, kSoon)
        .Then([this, amount] {
            const StockDef* boughtCount = FindStockDef(stock);
            ASSERT_NE(boughtCount, nullptr);
            // For 10 units at a value of 3, paid is 30: cash falls by 30, stock rises by 10, and
            // the day's and the month's costs each rise by 30.
            const int32_t paid = amount * boughtCount->value;
            // Without this a value of zero would let the cash and cost checks pass though nothing
            // was charged.
            EXPECT_GT(paid, 0);
            const Shop* shop = TheCompany()->GetCurrentShop();
            EXPECT_EQ(TheCompany()->GetCash(), beforeOrder.cash - paid);
            EXPECT_EQ(shop->GetStock(stock), beforeOrder.stock + amount);
            EXPECT_EQ(shop->GetCostsToday(), beforeOrder.costsToday + paid);
            EXPECT_EQ(shop->GetCostsMonth(), beforeOrder.costsMonth + paid);
        });
}

// 7. The shop at the fastest speed: customers served and paying until
// 17:00 brings the day's accounts; closing them starts the next morning.
void RoadTest::ADayOfTrade() {
    // The wholesaler left the road in the city, so the shop is entered again first. The two
    // presses of space must bring the speed setting to 2.
    player.Key(SDL_SCANCODE_1)
        .Step(
            "the shop by its key", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Key(SDL_SCANCODE_SPACE)
        .Key(SDL_SCANCODE_SPACE)
        .Step(
            "the fastest speed", [] { return Session().GetSpeedSetting() == 2; }, kSoon)
        .Then([this] {
            EXPECT_EQ(Session().GetSpeedFactor(), 20.0f);
            // The starting point for the checks that follow, in field order: takings, stock, day.
            // The day is used again at the end, when the next morning must be one later.
            morning = {TheCompany()->GetTodayTakings(),
                       TheCompany()->GetCurrentShop()->GetStock(stock), Session().GetDay()};
        })
        .Step(
            "a customer pays",
            [this] {
                const TimeMenu* time = FindTimeMenu();
                // Takings alone are not enough: a popup must also be showing in the time menu at
                // the same moment. The menu is tested for null before it is used.
                return TheCompany()->GetTodayTakings() > morning.takings && time &&
                       !time->Popups().Items().empty();
            },
            kWorkingDay)
        .Then([this] {
            EXPECT_LT(TheCompany()->GetCurrentShop()->GetStock(stock), morning.stock);
            EXPECT_GT(TheCompany()->GetCurrentShop()->GetTakingsToday(), 0);
        })
        .Step(
            "17:00: the day's accounts",
            [] { return Mode() == GameMode::EndOfDay && Accounts() && Accounts()->FiguresTaken(); },
            kWorkingDay)
        .Then([this] {
            // The step before waited for FiguresTaken(), so the figures are filled in by the time
            // they are read.
            const DayFigures& day = Accounts()->Figures();
            const GirlDef* hired = GetGirlDef(girl);
            ASSERT_NE(hired, nullptr);
            // The factor is about one seventh and the fraction is dropped: a salary of 100 gives
            // 14.29, so 14. It lies slightly above a seventh, so 70 still gives 10 and not 9. One
            // girl's wage equals the day's wages only because the road has hired just one.
            EXPECT_EQ(day.wages, int32_t(std::trunc(hired->salary * 0.14285715)));
            EXPECT_EQ(day.totalCosts, day.wages + day.stockPurchases);
            // With wages of 14 and stock purchases of 30 the costs are 44, and takings of 60 leave
            // a profit of 16. The takings must still be the finished day's here; they are back to
            // zero only in the next morning's check.
            EXPECT_EQ(day.profit, TheCompany()->GetTodayTakings() - day.totalCosts);
            EXPECT_GT(TheCompany()->GetTodayTakings(), 0);
            // The road pressed no key to slow down, so the game itself must have put the speed
            // back by the time the accounts show.
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
        })
        .Key(SDL_SCANCODE_ESCAPE)
        .Step(
            "the next morning in the shop", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Then([this] {
            EXPECT_EQ(Session().GetDay(), morning.day + 1);
            // The clock runs again from 09:00 once the report is closed.
            EXPECT_NEAR(Session().GetTimeOfDay(), GameClock::kMorning, 60.0f);
            EXPECT_EQ(TheCompany()->GetTodayTakings(), 0);
        });
}

// From the in-game menu's index: the save page, the slot, its message ticked.
void RoadTest::SaveIntoSlot(int32_t slotY, const std::string& slot) {
    // Needs the in-game menu open on its index. The step names are built while queueing, so the
    // slot text need not outlive this call. The last wait makes sure the message has closed before
    // anything else is pressed.
    player.Click(MenuPanelButton(kMenuButtonX, kSaveButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the save page for " + slot,
            [] { return MenuInState(InGameMenu::MenuState::SavePage); }, kSoon)
        .Click(MenuPanelButton(kMenuButtonX, slotY, kMenuButtonWidth, kMenuButtonHeight))
        .Step("saved into " + slot + ": the message", MenuBoxOpen, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the message of " + slot + " ticked", [] { return !MenuBoxOpen(); }, kSoon);
}

// 8. The game saved into the first slot and loaded back from it.
void RoadTest::SaveAndLoad() {
    HideObjectives("the next morning");
    OpenTheMenu("to save");
    // Taken with the menu already open and right before the save, so that the snapshot and the
    // saved game describe the same moment.
    player.Then([this] { saved = Snapshot(girl); });
    SaveIntoSlot(kFirstSlotY, "the first slot");
    OpenTheMenu("to load");
    player.Click(MenuPanelButton(kMenuButtonX, kLoadButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the load page", [] { return MenuInState(InGameMenu::MenuState::LoadPage); }, kSoon)
        .Click(MenuPanelButton(kMenuButtonX, kFirstSlotY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the load question", [] { return MenuInState(InGameMenu::MenuState::LoadConfirm); },
            kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "loaded",
            [] {
                const InGameMenu* menu = FindInGameMenu();
                // The shop was showing before the load too, so the mode alone would not tell that
                // it has finished; the menu must also be hidden with nothing left on its stack.
                return menu && menu->Stack().empty() && !menu->visible && Mode() == GameMode::Shop;
            },
            kLoad)
        .Then([this] {
            // The same girl's id is used for both snapshots, so she must be found in the loaded
            // game as well.
            ExpectSameFields(Snapshot(girl), saved);
            // The site is looked up anew by its number, so nothing here depends on a pointer taken
            // before the load.
            const ShopSite* site = SiteAt(saved.site);
            ASSERT_NE(site, nullptr);
            EXPECT_EQ(TheCompany()->GetCurrentShop(), site->GetShop());
        });
}

// 10. Leaving the game from the in-game menu: the title, nothing chosen.
void RoadTest::ExitToTheTitle() {
    // The test leaves this stretch out when VELLORAN_ROAD_UNTIL_SAVED is set, so nothing the saved
    // files need may be done here. It ends with the same check of the title as the first stretch.
    OpenTheMenu("to leave");
    player.Click(MenuPanelButton(kMenuButtonX, kExitButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the leaving question", [] { return MenuInState(InGameMenu::MenuState::ExitConfirm); },
            kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the title again", [] { return TitleOnPage(TitleScreen::Page::Main); }, kLoad)
        .Then(ExpectNothingChosen);
}

}  // namespace road
