// The road's boot and frame: the program's hooks, its folder and settings,
// the clocks stepped once a frame and the script played from the frame pump.

#include "tests/e2e/road_fixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "app/boot/program_install.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/win_main.h"
#include "game/model/save_game.h"
#include "game/screens/in_game_menu.h"
#include "game/shop/shop_process.h"
#include "platform/win32/messages.h"
#include "tests/support/shell/scripted_run.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/logo_movie.h"

namespace road {

namespace {

// The performance counter steps one count a frame at 30 counts a second;
// the movies' clock keeps pace.
constexpr int64_t kFrameMilliseconds = 33;
int64_t gFrameCount = 0;
int64_t gTicksPerFrame = 1;
int32_t gMostFrames = kMostFrames;
int64_t FrameTicks() { return gFrameCount; }

ScriptPlayer* gPlayer = nullptr;
const test::ManualMovieClock* gMovieClock = nullptr;

void PlayOneFrame() {
    gFrameCount += gTicksPerFrame;
    gMovieClock->Advance(kFrameMilliseconds * gTicksPerFrame);
    gPlayer->Frame();
    if (gPlayer->Done() || gPlayer->Frames() >= gMostFrames) win32::PostQuitMessage(0);
}

}  // namespace

void RoadTest::SetUp() {
    ShellFixture::SetUp();
    // Written again in this process: the script finds the pages' buttons in
    // the manifest mkdata records as it writes them. The shared data leaves
    // the logo movie out; the program's own has it.
    ASSERT_TRUE(Mkdata_WriteDataDirectory(DataPath("")));
    ASSERT_TRUE(Mkdata_WriteLogoMovie(DataPath("")));
    std::ofstream(root + "/bin/skorrel.ini", std::ios::binary) << test::kScriptedRunIni;
    gFrameCount = 0;
    gTicksPerFrame = 1;
    gMostFrames = kMostFrames;
    runSeams.emplace(FrameTicks, 30);
}

void RoadTest::TearDown() {
    StopScriptedDraws();
    // The shop's event timer and done events outlive a game on purpose: a
    // second road in the process would meet the first one's events overdue.
    ShopProcess_Reset();
    runSeams.reset();
    gPlayer = nullptr;
    ShellFixture::TearDown();
}

int RoadTest::Play() {
    Program_Install(DeviceFactory());
    gPlayer = &player;
    gMovieClock = &movieClock;
    win32::SetFramePumpCallback(PlayOneFrame);
    return WinMain(nullptr, nullptr, "", win32::SW_SHOWNORMAL);
}

void RoadTest::SetTicksPerFrame(int64_t ticks) { gTicksPerFrame = ticks; }

void RoadTest::SetMostFrames(int32_t frames) { gMostFrames = frames; }

std::filesystem::path RoadTest::SavedSlotFile(int slot) const {
    const std::string name = std::filesystem::path(SaveSlotPath(slot)).filename().string();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == name) return entry.path();
    return {};
}

void RoadTest::HideObjectives(const std::string& where) {
    player
        .Step(
            "the objectives " + where, [] { return Shown(ScreenId::Objectives); }, kSoon)
        .Key(SDL_SCANCODE_GRAVE)
        .Step(
            "the objectives hidden " + where, [] { return !Shown(ScreenId::Objectives); }, kSoon);
}

// The radial menu's options button opens the in-game menu's index, which
// pauses the frame.
void RoadTest::OpenTheMenu(const std::string& why) {
    player.Click(RadialButton("options"))
        .Step(
            "the in-game menu " + why,
            [] { return MenuInState(InGameMenu::MenuState::Index) && GetApplication()->menuOpen; },
            kSoon);
}

void RoadTest::PlayThrough() {
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(test::Shell().boxes.empty());
}

}  // namespace road
