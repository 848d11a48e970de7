#pragma once

// A mini-game played as the program plays it, drawn by OpenGL: a shop
// game's fixture (the real host among the screens, the generated shop and
// its girl, the sample data) on the OpenGL device in the program's first
// window of 1024 x 768, with the draw layers; the player's keys, motion and
// buttons handed to DirectInput as the window's pump hands them and read by
// the input manager into the screens; a test reads a frame back and keeps
// it as a PNG.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/input_manager.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/ui/popup_queue.h"
#include "game/shop/shop_scene.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/players/player_input.h"
#include "tests/support/shell/program_seams.h"

namespace play_gl_test {

using players::PlayerInput;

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

// The pixels of the frame's middle third each way (where a game seen from
// the girl's eyes aims as play starts) whose colour is one of those given.
int32_t PixelsInTheMiddle(const Shot& shot, const std::vector<uint32_t>& colours);

// The top row holding a pixel of one of the colours; -1 when none does.
int32_t TopRowOf(const Shot& shot, const std::vector<uint32_t>& colours);

// A patch of one colour, its pixels joined side by side, and the box round it
// (inclusive).
struct Patch {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t pixels = 0;
};

// The frame's patches of that colour, within 8 a channel.
std::vector<Patch> PatchesOf(const Shot& shot, uint32_t colour);

// What every customer type of the sample data shows: its body, its head
// and its fists.
std::vector<uint32_t> CustomerBodies();

// A frame's time, as the program's frames run.
inline constexpr float kFrame = 1.0f / 30.0f;

// Frames of half a second.
inline constexpr int kHalfSecond = 15;

// A model this many pixels or more is on the screen.
inline constexpr int32_t kSeen = 100;

inline constexpr uint32_t kBlack = 0x000000;

// Fewer white pixels than this in the continue button's box show no word.
inline constexpr int32_t kContinueWord = 30;

// White pixels where the how-to panel, centred in the frame, has its
// continue button: the word the picture carries there.
int32_t ContinueWordPixels(const Shot& shot);

// Pixels of the whole frame off its most common colour: a frame of one
// colour (the clear, a field) has none.
int32_t PixelsOffTheBackground(const Shot& shot);

// Pixels at which two frames of one size differ by more than 8 a channel.
int32_t PixelsChanged(const Shot& before, const Shot& after);

// A picture that fills the frame: more than a tenth of it off its most
// common colour.
void ExpectAFullPicture(const Shot& shot);

// A frame of play, one taken after frames left alone and one after as many
// frames with the player's input.
struct Answered {
    Shot first;
    Shot held;
    Shot answered;
};

// Left alone the picture held (less than a tenth of it changed), and the
// input changed at least four times as much of it, and more than a glance's
// worth.
void ExpectAnAnswer(const Answered& frames);

// The frame cleared to one colour through the camera, so that a frame read
// after the next step holds only what that step drew.
void ClearFrame(RwCamera* camera);

// The frame last drawn, kept as that PNG.
Shot TakeFrame(VideoSubsystem& video, const std::filesystem::path& png);

// Where the how-to panel, centred in a window of that size, has the middle
// of its continue button.
int32_t ContinueX(int32_t windowWidth);
int32_t ContinueY(int32_t windowHeight);

// A game's fixture (its launch and steps) on the OpenGL device, with the
// draw layers: Game is a mini-game fixture taking the device it runs on.
template <class Game>
class GlPlay : public Game {
protected:
    // The recording device plays as fast as the game's rules run, for what
    // needs no picture.
    explicit GlPlay(test::ShellBackend backend = test::ShellBackend::OpenGl) : Game(backend) {}

    void SetUp() override {
        Game::SetUp();
        if (this->HasFatalFailure()) return;
        // The application's shutdown ends them; the chopper's fixture
        // draws through its own.
        if (!LayerManager::GetLayer(LAYER_3D)) {
            ASSERT_TRUE(LayerManager::Init());
        }
        // Shown as the program's start shows it: on top, the boxes' keys
        // and clicks go to it first.
        if (PopupQueue* boxes = PopupQueue::Current()) boxes->Init();
        player = std::make_unique<PlayerInput>(&this->window);
    }
    void TearDown() override {
        player.reset();
        Game::TearDown();
    }

    // One frame of the program as the game's fixture runs it, a frame long.
    virtual void ProgramFrame() = 0;
    void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) ProgramFrame();
    }
    // Frames until `reached` holds, at most `most`: whether it holds.
    template <class Reached>
    bool FramesUntil(Reached reached, int most) {
        for (int frame = 0; frame < most && !reached(); ++frame) ProgramFrame();
        return reached();
    }

    // The how-to's continue button clicked with the pointer.
    void ClickContinue() {
        player->Click(ContinueX(this->video->GetWidth()), ContinueY(this->video->GetHeight()));
    }
    // The how-to's frame, kept as that PNG, shows the button's word where
    // the button lies; the pointer clicks it.
    void ContinueFromTheHowTo(const std::string& png) {
        EXPECT_GT(ContinueWordPixels(Take(png)), kContinueWord);
        ClickContinue();
    }

    // The how-to drawn (its frame kept as that PNG) and continued from, and
    // then `frames` frames of play.
    void ContinueIntoPlay(const std::string& howToPng, int frames = kHalfSecond) {
        ProgramFrame();
        ContinueFromTheHowTo(howToPng);
        Frames(frames);
    }
    // The next frame alone, drawn after a clear through that camera, kept as
    // that PNG.
    Shot NextFrame(RwCamera* camera, const std::string& png) {
        ClearFrame(camera);
        ProgramFrame();
        return Take(png);
    }

    // A frame alone after a clear through that camera, kept as
    // "<stem>_gl.png"; `frames` frames left alone and one more, kept as
    // "<stem>_held_gl.png"; `frames` frames each after `act(frame)`,
    // `settle` frames more for what follows the input (a camera's lag) and
    // one more, kept as "<stem>_<answer>_gl.png".
    template <class Act>
    Answered HeldThenAnswered(RwCamera* camera, const std::string& stem, const std::string& answer,
                              int frames, Act act, int settle = 0) {
        Answered shots;
        shots.first = NextFrame(camera, stem + "_gl.png");
        Frames(frames);
        shots.held = NextFrame(camera, stem + "_held_gl.png");
        for (int frame = 0; frame < frames; ++frame) {
            act(frame);
            ProgramFrame();
        }
        Frames(settle);
        shots.answered = NextFrame(camera, stem + "_" + answer + "_gl.png");
        return shots;
    }

    // The frame cleared through the shop's camera (see ClearFrame).
    void ClearFrame(RwCamera* camera) { play_gl_test::ClearFrame(camera); }
    void ClearFrame() { ClearFrame(this->scene->Cameras().Current()); }

    // The frame last drawn, kept as the PNG of that name where the test runs.
    Shot Take(const std::string& name) const { return TakeFrame(*this->video, output / name); }

    // Where the test runs, before the fixture moves into its data directory.
    const std::filesystem::path output = std::filesystem::current_path();
    std::unique_ptr<PlayerInput> player;
};

// The shop games' own fixture on OpenGL, for the games without one of
// their own.
class GlShopGameTest : public GlPlay<games_test::MiniGameTest> {
protected:
    explicit GlShopGameTest(test::ShellBackend backend = test::ShellBackend::OpenGl)
        : GlPlay(backend) {}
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
    void ProgramFrame() override { Step(); }
};

}  // namespace play_gl_test
