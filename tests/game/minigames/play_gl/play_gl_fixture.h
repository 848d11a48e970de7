#pragma once

// A mini-game played as the program plays it, drawn by OpenGL: a shop
// game's fixture (the real host among the screens, the generated shop and
// its girl, the sample data) on the OpenGL device in the program's first
// window of 1024 x 768, with the draw layers; a test reads a frame back
// and keeps it as a PNG.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "game/shop/shop_scene.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/shell/program_seams.h"

namespace play_gl_test {

// A frame read back, 0xRRGGBB, top row first.
struct Shot {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;

    uint32_t At(int32_t x, int32_t y) const {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

// Pixels of the box (x, y, width, height) whose colour is none of those
// given, each within 8 a channel.
int32_t PixelsOtherThan(const Shot& shot, int32_t x, int32_t y, int32_t width, int32_t height,
                        const std::vector<uint32_t>& colours);

// The box's pixels of that colour, within 8 a channel.
int32_t PixelsOf(const Shot& shot, int32_t x, int32_t y, int32_t width, int32_t height,
                 uint32_t colour);

// A frame's time, as the program's frames run.
inline constexpr float kFrame = 1.0f / 30.0f;

// Fewer white pixels than this in the continue button's box show no word.
inline constexpr int32_t kContinueWord = 30;

// White pixels where the how-to panel, centred in the frame, has its
// continue button: the word the picture carries there.
int32_t ContinueWordPixels(const Shot& shot);

// Pixels of the whole frame off its most common colour: a frame of one
// colour (the clear, a field) has none.
int32_t PixelsOffTheBackground(const Shot& shot);

// The frame cleared to one colour through the camera, so that a frame read
// after the next step holds only what that step drew.
void ClearFrame(RwCamera* camera);

// The frame last drawn, kept as that PNG.
Shot TakeFrame(VideoSubsystem& video, const std::filesystem::path& png);

// A game's fixture (its launch and steps) on the OpenGL device, with the
// draw layers: Game is a mini-game fixture taking the device it runs on.
template <class Game>
class GlPlay : public Game {
protected:
    GlPlay() : Game(test::ShellBackend::OpenGl) {}

    void SetUp() override {
        Game::SetUp();
        if (this->HasFatalFailure()) return;
        // The application's shutdown ends them.
        ASSERT_TRUE(LayerManager::Init());
    }

    // The frame cleared through the shop's camera (see ClearFrame).
    void ClearFrame(RwCamera* camera) { play_gl_test::ClearFrame(camera); }
    void ClearFrame() { ClearFrame(this->scene->Cameras().Current()); }

    // The frame last drawn, kept as the PNG of that name where the test runs.
    Shot Take(const std::string& name) const { return TakeFrame(*this->video, output / name); }

    // Where the test runs, before the fixture moves into its data directory.
    const std::filesystem::path output = std::filesystem::current_path();
};

// The shop games' own fixture on OpenGL, for the games without one of
// their own.
class GlShopGameTest : public GlPlay<games_test::MiniGameTest> {
protected:
    // A frame of the program in the mini-game mode: the shop's tick (its
    // view keeps running), the screens' update and the game's picture, the
    // application's clock moved on by dt.
    void Step(float dt = kFrame) {
        app->frameTime = dt;
        app->totalTime += dt;
        scene->Tick(dt);
        Frame(dt);
        if (host->Game()) host->Render();
    }
};

}  // namespace play_gl_test
