// The road's mini-games that the shop's own messages start (a girl walking
// out), and the second save after them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "game/city/city_game.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_screen.h"
#include "game/minigames/staff_walk_out.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/save_game.h"
#include "game/model/shop_view.h"
#include "game/screens/in_game_menu.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"
#include "tests/e2e/road_fixture.h"

namespace road {

namespace {

// The girl's walk to the door and three seconds of fade.
constexpr int32_t kWalkOut = 600;
// Her notice's countdown at the fastest speed, and a customer she may be
// serving first.
constexpr int32_t kMoodRunsOut = 300;
// The second slot's row on the save page.
constexpr int32_t kSecondSlotY = 66;

MiniGameScreen* Host() { return dynamic_cast<MiniGameScreen*>(FindMiniGameHost()); }

// The game of that type runs with its intro box up.
bool IntroOf(int type) {
    const MiniGameScreen* host = Host();
    return Mode() == GameMode::MiniGame && host && host->Type() == type && host->Game() &&
           host->Game()->box.active;
}

Zinnet* OnStaff(int32_t girl) {
    const Shop* shop = TheCompany()->currentShop;
    auto* scene = shop && shop->view ? dynamic_cast<ShopScene*>(shop->view->GetScene()) : nullptr;
    if (!scene) return nullptr;
    for (Zinnet* member : scene->franchiseStaff)
        if (member->girl && member->girl->id == girl) return member;
    return nullptr;
}

constexpr int kPlaying = 3;
int MusicState() {
    OggInterface* track = GetApplication()->currentTrack;
    return track ? track->GetState() : 0;
}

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
    beforeGame = {TheCompany()->GetCash(), Session().speedSetting, GetApplication()->currentTrack,
                  MusicState()};
}

// The shop again as before the game: no game marked running, the speed
// and the music back, the cash moved by the game's own amount only.
void RoadTest::ExpectGivenBack(int32_t cashChange) {
    EXPECT_EQ(Mode(), GameMode::Shop);
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    EXPECT_EQ(Host()->Game(), nullptr);
    EXPECT_EQ(Session().speedSetting, beforeGame.speed);
    EXPECT_EQ(GetApplication()->currentTrack, beforeGame.track);
    EXPECT_EQ(MusicState(), beforeGame.music);
    EXPECT_EQ(TheCompany()->GetCash(), beforeGame.cash + cashChange);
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
            "her notice", [this] { return OnStaff(girl)->noticeBox.active; }, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        // The notice set the normal speed; her countdown runs at the fastest.
        .Key(SDL_SCANCODE_SPACE)
        .Key(SDL_SCANCODE_SPACE)
        .Step(
            "the fastest speed again", [] { return Session().speedSetting == 2; }, kSoon)
        .Then([this] { NoteBeforeGame(); })
        .Step(
            "the walk-out's intro", [] { return IntroOf(MiniGameHost::kStaffWalkOut); },
            kMoodRunsOut)
        .Then([] {
            EXPECT_EQ(Host()->Game()->box.buttonSet, 1);
            EXPECT_EQ(Session().speedSetting, 0);
            EXPECT_EQ(GetShopProcess().runningHost, Host());
            EXPECT_NE(MusicState(), kPlaying);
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
    player.Click(MenuPanelButton(kMenuButtonX, kSaveButtonY, kMenuButtonWidth, kMenuButtonHeight))
        .Step(
            "the save page again", [] { return MenuInState(InGameMenu::kSavePage); }, kSoon)
        .Click(MenuPanelButton(kMenuButtonX, kSecondSlotY, kMenuButtonWidth, kMenuButtonHeight))
        .Step("saved again: the message", MenuBoxOpen, kSoon)
        .Key(SDL_SCANCODE_RETURN)
        .Step(
            "the message ticked again", [] { return !MenuBoxOpen(); }, kSoon)
        .Then([this] {
            for (int slot : {0, 1}) {
                slotRecords[slot] = RecordsOf(SavedSlotFile(slot));
                EXPECT_FALSE(slotRecords[slot].empty());
            }
        });
}

}  // namespace road
