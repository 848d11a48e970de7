// Fuzz target: one of the title's beach scene files in the game's data
// folder (the input's first byte chooses which: the scene, the girl, the
// seagull, the road spline, the cars or the credits' sprite picture), the
// scene read on the banner's day at 800 x 600 and set up with its logo,
// then updated and drawn for three seconds with the credits running half the time.

#include <iterator>
#include <string_view>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "game/screens/title_scene.h"
#include "game_files.h"
#include "game_shell.h"
#include "game_world.h"
#include "harness.h"

namespace {

constexpr float kTitleStep = 0.05f;
constexpr int kTitleFrames = 60;

// The scene's draws: a fixed sequence from each input's start, so a finding
// plays again.
uint32_t gTitleDraw = 0;
uint32_t NextTitleDraw() {
    gTitleDraw = gTitleDraw * 1103515245u + 12345u;
    return (gTitleDraw >> 1) & 0x7FFFFFFFu;
}

void playTitle(fuzz::GameShell& shell, std::string_view input) {
    shell.WriteData(fuzz::kTitleFiles[fuzz::TakeKind(input, std::size(fuzz::kTitleFiles))], input);
    // Before the world, which takes it back from the application.
    NullSoundManager sound;
    fuzz::GameWorld world({800, 600, false, true});
    if (!world.Ready()) return;
    gSoundInterface = &sound;
    gTitleDraw = 0;
    // The day the banner shows by itself.
    const win32::SYSTEMTIME day{2007, 10, 0, 29, 12, 0, 0, 0};
    TitleScene scene(day, NextTitleDraw);
    scene.LoadLogo();
    if (!scene.SetUp()) return;
    float total = 0.0f;
    for (int frame = 0; frame < kTitleFrames; ++frame) {
        total += kTitleStep;
        scene.Update(kTitleStep, total);
        scene.Render(kTitleStep, total, frame >= kTitleFrames / 2);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(title_scene) { return fuzz::RunGame(data, size, playTitle); }
