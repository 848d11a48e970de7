// The road's mini-games that the shop's own messages and choices start (a
// customer's fight picked from his menu, the chopper sent after a UFO, the
// gamble offered to the Don's henchman, a girl walking out), and the second
// save after them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/scene_bounds.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/text_button.h"
#include "game/city/city_game.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/dice_gamble.h"
#include "game/minigames/dice_gamble_die.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/minigames/patron_pounding.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/save_game.h"
#include "game/model/shop.h"
#include "game/model/shop_view.h"
#include "game/screens/context_menu.h"
#include "game/screens/in_game_menu.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/henchman_dialog.h"
#include "game/shop/patron.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/shop_ufo.h"
#include "game/shop/shop_view.h"
#include "game/shop/worker.h"
#include "tests/e2e/road_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/projected_pixel.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tools/mkdata/context_menu_data.h"

namespace road {

namespace {

// The customer menu's fist, offered while the chosen girl's confrontation is
// above 30: hers is trained to the full.
constexpr int32_t kPoundIcon = 13;
constexpr uint32_t kFighter = 100;
// Where the script clicks a character: the figures are 66 tall, their
// heads and chests over the counter.
constexpr float kChest = 50.0f;
// A menu's icons fade out in half a second.
constexpr int32_t kMenuFades = 30;
// A customer walking in and up to the counter; the cut-scene bringing the
// two face to face, its blow and its fade; a jab's animation; the fall and
// the tray picked up.
constexpr int32_t kCustomerComes = 600;
constexpr int32_t kFightIntro = 600;
constexpr int32_t kJab = 90;
constexpr int32_t kFightEnds = 300;
// Every draw of the fight 2: each of her left jabs goes unanswered (2 mod a
// guard of 3 to 7) and he only throws right jabs, each beaten by hers, which
// sends him reeling; a jab for each of his seven hits knocks him out.
constexpr uint32_t kOpenGuard = 2;
constexpr size_t kFightDraws = 100;
// A second of the saucer's descent.
constexpr int32_t kUfoArrives = 45;
// The fleet's arrival over the city, and a minute of flight.
constexpr int32_t kChopperIntro = 900;
constexpr int32_t kChopperMinute = 1900;
// The girl's walk to the door and three seconds of fade.
constexpr int32_t kWalkOut = 600;
// Her grace after the notice, and a customer she may be serving first.
constexpr float kGrace = 1.0f;
constexpr int32_t kMoodRunsOut = 300;
// The Don's small loan and its weekly charge, in hundredths.
constexpr int32_t kDonLoan = 1500000;
constexpr int32_t kDonCharge = 100000;
// The henchman's walk from the door to the counter and his demand.
constexpr int32_t kHenchmanDemands = 300;
// The scene he and the girl act out before the how-to, with its fade.
constexpr int32_t kGambleScene = 360;
// A throw: her swing, the die's flight of at most three seconds and its
// settling (longer since it leaves from her eyes' height, not her hips');
// then her pick-up five seconds after the throw.
constexpr int32_t kThrow = 200;
constexpr int32_t kPickUp = 120;
// The final verdict closes itself after five seconds, then the settlement.
constexpr int32_t kVerdictShown = 180;
// Her walk from the table back behind the counter.
constexpr int32_t kBackToPost = 60;
// Her walk to the break spot.
constexpr int32_t kToTheBreak = 300;
// Her head, over a customer walking past her counter.
constexpr float kHead = 58.0f;
// The second slot's row on the save page.
constexpr int32_t kSecondSlotY = 66;

MiniGameScreen* Host() { return dynamic_cast<MiniGameScreen*>(FindMiniGameHost()); }

// The game of that type runs with its intro box up.
bool IntroOf(int type) {
    const MiniGameScreen* host = Host();
    return Mode() == GameMode::MiniGame && host && host->Type() == type && host->Game() &&
           host->Game()->Box().active;
}

ShopView* CurrentView() {
    const Shop* shop = TheCompany()->GetCurrentShop();
    return shop && shop->GetView() ? dynamic_cast<ShopView*>(shop->GetView()->GetScene()) : nullptr;
}

Zinnet* OnStaff(int32_t girl) {
    ShopView* scene = CurrentView();
    if (!scene) return nullptr;
    for (Zinnet* member : scene->Staff().Girls())
        if (member->Record() && member->Record()->id == girl) return member;
    return nullptr;
}

ChopperGame* Chopper() {
    const MiniGameScreen* host = Host();
    return host ? dynamic_cast<ChopperGame*>(host->Game()) : nullptr;
}

// Where the shop's camera shows a point; (-1, -1) off the window.
ScriptPoint OnScreen(const RwVec3& point) {
    const ShopView* view = CurrentView();
    const test::FramePixel at =
        test::ProjectedPixel(view ? view->Cameras().Current() : nullptr, point);
    return {at.x, at.y};
}

// A character's chest, high enough to show over the counter.
ScriptPoint OnScreen(const Actor* character) {
    if (!character) return {-1, -1};
    return OnScreen(RwVec3{character->Position().x, kChest, character->Position().z});
}

// The saucer over the shop once it has arrived, at the middle of its model;
// (-1, -1) before.
ScriptPoint UfoOnScreen() {
    const ShopView* view = CurrentView();
    if (!view || view->Ufo().VisitProgress() < 1.0f || !view->Ufo().Clump()) return {-1, -1};
    RwSphere sphere{};
    GetClumpWorldSphere(view->Ufo().Clump(), &sphere);
    return OnScreen(sphere.centre);
}

// A customer standing at her counter, on the shop floor and in view.
Patron* CustomerAtHerCounter(const Zinnet* girl) {
    const ShopView* view = CurrentView();
    if (!view || !girl) return nullptr;
    for (Patron* customer : view->Customers().All()) {
        const bool standing = customer->State() == CustomerState::WaitForStaff ||
                              customer->State() == CustomerState::Order ||
                              customer->State() == CustomerState::AwaitOrder;
        if (standing && customer->DoorPass() == 1 && customer->Grid() == &view->Grids().Floor() &&
            customer->AssignedServePoint() && customer->AssignedServePoint()->Girl() == girl &&
            OnScreen(customer).x >= 0)
            return customer;
    }
    return nullptr;
}

PatronPounding* Pounding() {
    const MiniGameScreen* host = Host();
    return host ? dynamic_cast<PatronPounding*>(host->Game()) : nullptr;
}

// Her fist free for the next jab.
bool JabReady() {
    const PatronPounding* game = Pounding();
    return game && game->CurrentState() == PatronPounding::State::kFight &&
           game->HerSide()->CurrentMove() != Fighter::Move::kLeftJab &&
           game->HerSide()->CurrentMove() != Fighter::Move::kRightJab;
}

bool UfoPopupShown() {
    const ShopView* view = CurrentView();
    return view && view->Popup().Shown();
}

ScriptPoint ChopperChoice() {
    const ShopView* view = CurrentView();
    return view ? MiddleOf(view->Popup().Panel(), view->Popup().Choice(0)) : ScriptPoint{-1, -1};
}

::GeezerGamble* Gamble() {
    const MiniGameScreen* host = Host();
    return host ? dynamic_cast<::GeezerGamble*>(host->Game()) : nullptr;
}

HenchmanDialog* Demand() {
    const Patron* henchman = GetHenchman();
    return henchman ? henchman->DemandDialog() : nullptr;
}

ScriptPoint GambleChoice() {
    const HenchmanDialog* dialog = Demand();
    const TextButton* button =
        dialog && dialog->IsShown() ? dialog->Button(HenchmanDialog::kGamble) : nullptr;
    return button ? MiddleOf(button->parent, button) : ScriptPoint{-1, -1};
}

// The gamble past its how-to, in that play state.
bool InPlay(::GeezerGamble::PlayState state) {
    const ::GeezerGamble* game = Gamble();
    return game && game->Thrower() && game->CurrentPlayState() == state;
}

// A bet asked with the die in her hand again, ready to be shaken.
bool DieInHand() {
    if (!InPlay(::GeezerGamble::PlayState::kBet) || !Gamble()->Box().active) return false;
    const DiceThrower& thrower = *Gamble()->Thrower();
    return thrower.CurrentState() == DiceThrower::State::kReady && thrower.ThrowTime() == 0.0f;
}

constexpr int kPlaying = 3;
// Where the file's records start, read with the running game's tables and
// its city.
std::vector<SaveRecordStart> RecordsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    SaveImage image;
    EXPECT_EQ(ParseSaveGame(bytes.data(), bytes.size(), image,
                            {.tables = &GetGameTables(), .readCity = nullptr}),
              SaveResult::Ok);
    return image.records;
}

}  // namespace

void RoadTest::NoteBeforeGame() {
    beforeGame = {TheCompany()->GetCash(), Session().GetSpeedSetting(),
                  GetApplication()->currentTrack, MusicState()};
}

// The shop again as before the game: no game marked running, the speed
// and the music back, the cash moved by the game's own amount only.
void RoadTest::ExpectGivenBack(int32_t cashChange) {
    EXPECT_EQ(Mode(), GameMode::Shop);
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    EXPECT_EQ(Host()->Game(), nullptr);
    EXPECT_EQ(Session().GetSpeedSetting(), beforeGame.speed);
    EXPECT_EQ(GetApplication()->currentTrack, beforeGame.track);
    EXPECT_EQ(MusicState(), beforeGame.music);
    EXPECT_EQ(TheCompany()->GetCash(), beforeGame.cash + cashChange);
}

// 9.4 The girl at the counter chosen, a customer there clicked and his
// menu's fist picked: the cut-scene, the how-to, then she jabs at every
// chance and knocks him out. The company is paid for it, she is cheered
// and the shop's name suffers.
void RoadTest::PoundAPatron() {
    HideObjectives("before the fight");
    player
        .Then([this] {
            ASSERT_NE(OnStaff(girl), nullptr);
            confrontation = GetGirlDef(girl)->stats[kStatConfrontation];
            GetGirlDef(girl)->SetStat(kStatConfrontation, kFighter);
        })
        .Step(
            "the girl in view", [this] { return OnScreen(OnStaff(girl)).x >= 0; }, kSoon)
        .Click([this] { return OnScreen(OnStaff(girl)); })
        .Step(
            "the girl chosen",
            [this] {
                return CurrentView()->Staff().LeadGirl() == OnStaff(girl) && Menu() &&
                       Menu()->OpenKind() == ContextMenu::kGirl;
            },
            kSoon)
        // Her own menu, not needed, put away: it holds every click while open.
        .Key(SDL_SCANCODE_ESCAPE)
        .Step(
            "her menu put away", [] { return !Menu()->Busy(); }, kMenuFades)
        .Step(
            "a customer at her counter", [this] { return CustomerAtHerCounter(OnStaff(girl)); },
            kCustomerComes)
        .Click([this] { return OnScreen(CustomerAtHerCounter(OnStaff(girl))); })
        .Step(
            "the customer's fist", [] { return MenuIcon(kPoundIcon).x >= 0; }, kSoon)
        .Then([this] {
            NoteBeforeGame();
            morale = GetGirlDef(girl)->morale;
            reputation = TheCompany()->GetCurrentShop()->GetReputation();
            ScriptDraws();
            draws().assign(kFightDraws, kOpenGuard);
        })
        .Click([] { return MenuIcon(kPoundIcon); })
        .Step(
            "the fight's cut-scene", [] { return Mode() == GameMode::MiniGame && Pounding(); },
            kSoon)
        .Then([] {
            EXPECT_FALSE(Pounding()->Box().active);
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
            EXPECT_EQ(GetShopProcess().runningHost, Host());
        })
        .Step(
            "the fight's how-to", [] { return ContinueButton().x >= 0; }, kFightIntro)
        .Click(ContinueButton);
    for (int32_t jab = 0; jab < Fighter::kHealth; ++jab)
        player.Step("a jab", JabReady, kJab)
            .Button(SDL_BUTTON_LEFT, true)
            .Button(SDL_BUTTON_LEFT, false);
    player
        .Step(
            "the fight won", [] { return Pounding()->HerSide()->ResultBox().active; }, kFightEnds)
        .Then([] { EXPECT_TRUE(Pounding()->HisSide()->KnockedOut()); })
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "back at the counter", [] { return Mode() == GameMode::Shop && !Host()->Game(); },
            kFightEnds)
        .Then([this] {
            StopScriptedDraws();
            ExpectGivenBack(FightPay::kKnockOutCash);
            EXPECT_EQ(GetGirlDef(girl)->morale, morale + PatronPounding::kWinMorale);
            EXPECT_EQ(TheCompany()->GetCurrentShop()->GetReputation(),
                      reputation - FightPay::kReputationLoss);
            // Trained for this fight only: the robbery after it reads her
            // everyday confrontation.
            GetGirlDef(girl)->SetStat(kStatConfrontation, confrontation);
        });
}

// 9.6 A UFO over the shop sent away with the chopper: the fleet's intro,
// the how-to, then a minute over the city in which the script downs no UFO,
// so the flight costs its price and pays nothing back.
void RoadTest::ChopperOverTheCity() {
    HideObjectives("before the UFO");
    player.Then([] { ASSERT_TRUE(CurrentView()->StartUfoVisit()); })
        .Step(
            "the UFO over the shop", [] { return UfoOnScreen().x >= 0; }, kUfoArrives)
        .Click(UfoOnScreen)
        .Step("the UFO's choices", UfoPopupShown, kSoon)
        .Then([this] {
            NoteBeforeGame();
            ASSERT_GE(beforeGame.cash, PriceOf(EventCharge::UfoChopper));
        })
        .Click(ChopperChoice)
        .Step(
            "the chopper's intro", [] { return IntroOf(MiniGameHost::kChopper); }, kLoad)
        .Then([this] {
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
            EXPECT_EQ(GetShopProcess().runningHost, Host());
            EXPECT_EQ(TheCompany()->GetCash(), beforeGame.cash - PriceOf(EventCharge::UfoChopper));
        })
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the fleet arrives: the how-to", [] { return ContinueButton().x >= 0; }, kChopperIntro)
        .Click(ContinueButton)
        .Step(
            "the flight",
            [] { return Chopper()->CurrentPlayState() == ChopperGame::PlayState::kFlying; }, kSoon)
        .Step(
            "the minute is up: the result",
            [] {
                return Chopper()->CurrentPlayState() == ChopperGame::PlayState::kAwaitResultBox &&
                       Chopper()->Box().active;
            },
            kChopperMinute)
        .Then([] { EXPECT_EQ(Chopper()->CashCollected(), 0); })
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "back in the shop", [] { return Mode() == GameMode::Shop && !Host()->Game(); }, kLoad)
        .Then([this] { ExpectGivenBack(-PriceOf(EventCharge::UfoChopper)); });
}

// 9.7 The Don's henchman comes for his charge and the girl gambles it with
// him, double or nothing. With no draws queued every draw is 0, so the die
// always shows face 0, an even one; the script bets on odd twice, loses
// both throws and pays twice the charge.
void RoadTest::GeezerGamble() {
    HideObjectives("before the henchman");
    player
        .Then([] {
            // The deal the Don's small loan makes; his weekly visit is a week
            // of play away, so he is sent for now.
            CompanyTestSeam::Pay(*TheCompany(), kDonLoan);
            TheCompany()->SetDonCharge(kDonLoan, kDonCharge);
            ASSERT_NE(CurrentView(), nullptr);
            CurrentView()->SpawnHenchman();
            ASSERT_NE(GetHenchman(), nullptr);
        })
        .Step(
            "the henchman's demand", [] { return GambleChoice().x >= 0; }, kHenchmanDemands)
        .Then([this] {
            NoteBeforeGame();
            ASSERT_GE(beforeGame.cash, 2 * kDonCharge);
            ScriptDraws();
        })
        .Click(GambleChoice)
        .Step(
            "the gamble's scene",
            [] { return Mode() == GameMode::MiniGame && Gamble() != nullptr; }, kLoad)
        .Then([] {
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
            EXPECT_EQ(GetShopProcess().runningHost, Host());
        })
        .Step(
            "the gamble's how-to", [] { return ContinueButton().x >= 0; }, kGambleScene)
        .Click(ContinueButton);
    for (const int32_t throwNumber : {1, 2}) {
        const std::string which = throwNumber == 1 ? "the first throw" : "the second throw";
        player.Step(which + ": the die in her hand", DieInHand, kPickUp)
            .Key(SDL_SCANCODE_RETURN)
            .Step(
                which + ": the bet on odd",
                [] { return InPlay(::GeezerGamble::PlayState::kBet) && !Gamble()->Box().active; },
                kSoon)
            .Then([] { EXPECT_EQ(Gamble()->Thrower()->Choice(), 1); })
            .Button(SDL_BUTTON_LEFT, true)
            .Button(SDL_BUTTON_LEFT, false)
            .Step(
                which + ": its verdict",
                [throwNumber] {
                    return (InPlay(::GeezerGamble::PlayState::kBet) ||
                            InPlay(::GeezerGamble::PlayState::kPayment)) &&
                           Gamble()->Box().active &&
                           Gamble()->Thrower()->ThrowCount() == throwNumber;
                },
                kThrow)
            .Then([] {
                EXPECT_EQ(Gamble()->Thrower()->Face(), 0);
                EXPECT_EQ(Gamble()->Wins(), 0);
            });
    }
    player
        .Step(
            "the settlement", [] { return InPlay(::GeezerGamble::PlayState::kSettlement); },
            kVerdictShown)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "back in the shop after the gamble",
            [] { return Mode() == GameMode::Shop && !Host()->Game(); }, kLoad)
        .Then([this] {
            StopScriptedDraws();
            ExpectGivenBack(-2 * kDonCharge);
            EXPECT_EQ(GetHenchman(), nullptr);
        })
        // Her walk back from the table; nothing minds her mood on the way.
        .Step(
            "she is back at her post",
            [this] { return OnStaff(girl) && OnStaff(girl)->State() != WorkerState::WalkTask; },
            kBackToPost);
}

// Her menu's break picked with the shop on screen: she leaves her post for
// the break spot, where her energy comes back. A customer at her counter
// would stand in front of her and take the click.
void RoadTest::SendOnABreak(const std::string& when) {
    player
        .Step(
            when + ": no customer at her counter",
            [this] { return !CustomerAtHerCounter(OnStaff(girl)); }, kCustomerComes)
        .Step(
            when + ": the girl in view", [this] { return OnScreen(OnStaff(girl)).x >= 0; }, kSoon)
        .Click([this] {
            const Zinnet* her = OnStaff(girl);
            return her ? OnScreen(RwVec3{her->Position().x, kHead, her->Position().z})
                       : ScriptPoint{-1, -1};
        })
        .Step(
            when + ": her break icon",
            [] {
                return Menu() && Menu()->OpenKind() == ContextMenu::kGirl &&
                       MenuIcon(kMkdataBreakIcon).x >= 0;
            },
            kMenuFades)
        .Click([] { return MenuIcon(kMkdataBreakIcon); })
        .Step(
            when + ": her break",
            [this] { return OnStaff(girl) && OnStaff(girl)->State() == WorkerState::Break; },
            kToTheBreak)
        .Key(SDL_SCANCODE_ESCAPE)
        .Step(
            when + ": her menu put away", [] { return !Menu()->Busy(); }, kMenuFades);
}

// 9.8 Her morale gone, the girl gives notice, then walks out for good.
void RoadTest::WalkOut() {
    HideObjectives("before the walk-out");
    player
        .Then([this] {
            ASSERT_NE(OnStaff(girl), nullptr);
            GetGirlDef(girl)->SetMorale(0.0f);
        })
        .Step(
            "her notice", [this] { return OnStaff(girl)->Notice().active; }, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "her notice ticked", [this] { return OnStaff(girl)->Countdown().NoticeClosed() != 0; },
            kSoon)
        // Her half a minute's grace, cut short.
        .Then([this] { WorkerTestSeam::CountdownUnderWay(*OnStaff(girl), kGrace); })
        .Then([this] { NoteBeforeGame(); })
        .Step(
            "the walk-out's intro", [] { return IntroOf(MiniGameHost::kStaffWalkOut); },
            kMoodRunsOut)
        .Then([this] {
            EXPECT_EQ(Host()->Game()->Box().buttonSet, 1);
            EXPECT_EQ(Session().GetSpeedSetting(), 0);
            EXPECT_EQ(GetShopProcess().runningHost, Host());
            EXPECT_NE(MusicState(), kPlaying);
            // Customers still in the shop paid until the launch: not the game's.
            beforeGame.cash = TheCompany()->GetCash();
        })
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "she walks out", [] { return Mode() == GameMode::Shop; }, kWalkOut)
        .Step(
            "the shop lets her go",
            [this] { return !OnStaff(girl) && GetGirlDef(girl) && !GetGirlDef(girl)->hired; },
            kSoon)
        .Then([this] {
            ExpectGivenBack(0);
            EXPECT_EQ(GetGirlDef(girl)->duty, -1);
        });
}

// The game saved again, into the second slot, once the games are over.
void RoadTest::SaveAgain() {
    HideObjectives("after the games");
    OpenTheMenu("to save again");
    SaveIntoSlot(kSecondSlotY, "the second slot");
    player.Then([this] {
        for (int slot : {0, 1}) {
            slotRecords[slot] = RecordsOf(SavedSlotFile(slot));
            EXPECT_FALSE(slotRecords[slot].empty());
        }
    });
}

}  // namespace road
