// Road step 9 for the games the shop's random events start. The event timer
// counts minutes of real time, so each stretch brings its event on: the
// timer run out and the other events of the cycle spent, the shop's own tick
// then chooses it and launches the game through the host. Each stretch sets
// up what its event asks of the shop and ends its game by the quickest
// answers of its boxes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "game/city/city_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_events.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/walk_grid.h"
#include "tests/e2e/road_fixture.h"
#include "tests/support/company_test_seam.h"

namespace road {

namespace {

// Intro texts of the host, by game.
constexpr TextKey kRatsIntro{256};
constexpr TextKey kFrenzyIntro{258};
constexpr TextKey kVirusIntro{259};
constexpr TextKey kWeakRobberyIntro{261};
// What the games answer.
constexpr TextKey kRatsPaid{7168};
constexpr TextKey kExterminatorOffer{7170};
constexpr TextKey kHandedOver{7425};
constexpr TextKey kVirusWipedCash{6912};
// The exterminator's fee and the virus's, in hundredths.
constexpr int32_t kExterminatorFee = 100;
constexpr int32_t kVirusFee = 50000;
// Small takings hand over at least a quarter of $1000 plus the draw modulo
// the other three quarters.
constexpr uint32_t kHandOverDraw = 123;
constexpr int32_t kHandedOverDollars = 250 + int32_t(kHandOverDraw % 750);
// What the events ask of the shop.
constexpr int32_t kRobberyTakings = 5000;
constexpr int32_t kFrenzyQueue = 4;
constexpr int32_t kFrenzyStock = 10;
// Customers sent in queue within a few frames at the fastest speed.
constexpr int32_t kWalkIn = 60;

constexpr SDL_Scancode kTick = SDL_SCANCODE_RETURN;
constexpr SDL_Scancode kCross = SDL_SCANCODE_ESCAPE;

ShopScene* CurrentScene() {
    const Shop* shop = TheCompany()->GetCurrentShop();
    return shop && shop->GetView() ? dynamic_cast<ShopScene*>(shop->GetView()->GetScene())
                                   : nullptr;
}

int32_t Mess(const ShopScene& scene) {
    return int32_t(scene.Mess().Trash().size() + scene.Mess().Decals().size());
}

// The timer out and every other event of the cycle done: the shop's next
// tick chooses this one.
void NextShopEvent(int32_t event) {
    ShopProcess& process = GetShopProcess();
    process.eventTimer = 0.0f;
    process.doneEvents.clear();
    for (int32_t other = 0; other < ShopEventId::kCount; ++other)
        if (other != event) process.doneEvents.push_back(other);
}

// A text of the table, read when the step asks: the table loads with the
// program, after the script is written.
std::function<std::u16string()> Text(TextKey id) {
    return [id] { return Unicode::GetText(id); };
}

}  // namespace

void RoadTest::LaunchByShopEvent(const std::string& game, int32_t event, int type,
                                 const TextSource& intro, int32_t within) {
    player.Click(TimeButton("x100"))
        .Step(
            game + ": the fastest speed", [] { return Session().GetSpeedSetting() == 2; }, kSoon)
        .Then([this, event] {
            NoteBeforeGame();
            ASSERT_NE(beforeGame.track, nullptr);
            NextShopEvent(event);
        })
        .Step(
            game + ": mode 9 with its intro",
            [type, intro] { return RunningGame(type) && MiniGameBoxShows(intro()); }, within)
        .Then([this] {
            EXPECT_EQ(GetShopProcess().runningHost, FindMiniGameHost());
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
            EXPECT_EQ(MusicState(), 2) << "paused";
            // The shop's takings until the launch are not the game's.
            beforeGame.cash = TheCompany()->GetCash();
        });
}

void RoadTest::AnswerBox(const std::string& step, SDL_Scancode key, const TextSource& next) {
    player.Key(key).Step(
        step, [next] { return MiniGameBoxShows(next()); }, kSoon);
}

void RoadTest::BackInTheShop(const std::string& game, int32_t cashChange) {
    player
        .Step(
            game + ": back in the shop",
            [] { return Mode() == GameMode::Shop && !GetShopProcess().runningHost; }, kSoon)
        .Then([this, cashChange] {
            ExpectGivenBack(cashChange);
            EXPECT_FALSE(GetApplication()->menuOpen);
        })
        .Click(TimeButton("x1"))
        .Step(
            game + ": the normal speed again", [] { return Session().GetSpeedSetting() == 0; },
            kSoon);
}

// The rats come to a shop with more mess than its level: their intro is
// declined and the exterminator's offer taken; he takes his fee and the mess.
void RoadTest::RatsPaidOff() {
    player.Then([] {
        ShopScene* scene = CurrentScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_FALSE(scene->Grids().Points().empty());
        // Litter dropped about the queue, a block apart.
        RwVec3 at = scene->Grids().Points().front()->QueueHead();
        for (int drop = 0; drop < 8 && Mess(*scene) <= scene->Level(); ++drop) {
            scene->DropTrash(&at, false);
            at.x += 2.0f * WalkGrid::kCell;
        }
        ASSERT_GT(Mess(*scene), scene->Level());
    });
    LaunchByShopEvent("rats", ShopEventId::kRatSiege, MiniGameHost::kRatSiege, Text(kRatsIntro));
    AnswerBox("rats: the exterminator offered", kCross, Text(kExterminatorOffer));
    AnswerBox("rats: the exterminator paid", kTick, Text(kRatsPaid));
    player.Key(kTick);
    BackInTheShop("rats", -kExterminatorFee);
    player.Then([] { EXPECT_EQ(Mess(*CurrentScene()), 0); });
}

// Robbers come for takings above $50. The road's girl is no match for them:
// the weak intro has only its tick, and the takings are handed over.
void RoadTest::RobberyHandedOver() {
    player.Then([] {
        Shop* shop = TheCompany()->GetCurrentShop();
        const int32_t sale = kRobberyTakings + 1 - shop->GetTakingsToday();
        if (sale > 0) {
            CompanyTestSeam::Pay(*TheCompany(), sale);
            TheCompany()->AddSale(sale, shop);
        }
        ScriptDraws();
        draws().push_back(kHandOverDraw);
    });
    LaunchByShopEvent("robbery", ShopEventId::kRobbery, MiniGameHost::kRobbery,
                      Text(kWeakRobberyIntro));
    AnswerBox("robbery: handed over", kTick,
              [] { return Unicode::GetText(kHandedOver, kHandedOverDollars); });
    player.Key(kTick);
    BackInTheShop("robbery", -100 * kHandedOverDollars);
    player.Then([] { StopScriptedDraws(); });
}

// The frenzy comes when four customers queue and the shop can make more than
// four products: every product its appliances allow gets its ingredients,
// customers are sent in, and the intro is declined, which changes nothing.
void RoadTest::FrenzyDeclined() {
    player.Then([] {
        ShopScene* scene = CurrentScene();
        ASSERT_NE(scene, nullptr);
        Shop& shop = *scene->GetShop();
        for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
            const ProductDef* product = GetProductDef(id);
            if (!product || shop.CountMakeable(id, true) == 0) continue;
            for (int i = 0; i < ProductDef::kIngredientSlots; ++i)
                if (product->GetIngredient(i) != -1)
                    shop.AddStock(product->GetIngredient(i), kFrenzyStock);
        }
        const int32_t site = SiteAt(shop.GetSiteIndex())->GetType();
        for (int32_t sent = 0; sent <= kFrenzyQueue; ++sent)
            ASSERT_TRUE(scene->RequestCustomer(site, scene->FindLeastBusyServePoint()));
    });
    LaunchByShopEvent("frenzy", ShopEventId::kFoodFrenzy, MiniGameHost::kFoodFrenzy,
                      Text(kFrenzyIntro), kWalkIn);
    player.Key(kCross);
    BackInTheShop("frenzy", 0);
}

// The organiser's virus needs nothing of the shop; declining it costs $500.
void RoadTest::VirusDeclined() {
    LaunchByShopEvent("virus", ShopEventId::kPdaVirus, MiniGameHost::kPdaVirus, Text(kVirusIntro));
    AnswerBox("virus: declined", kCross, Text(kVirusWipedCash));
    player.Key(kTick);
    BackInTheShop("virus", -kVirusFee);
}

}  // namespace road
