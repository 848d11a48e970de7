// The program boots in-process on OpenGL over the generated data, enters
// Seattle on a quick campaign and switches to its shop with the key "1", as
// a player does. Over the city and the shop a frame clears only depth, so
// whatever a frame leaves undrawn keeps the last picture drawn there: old
// cursors, a closed box. Two checks: the back buffer painted one colour
// before a frame's screens draw shows none of it after that frame, and the
// pointer swept along the bottom band, drawn at each place it passes, and
// parked again leaves the band as it was before the sweep. The shop's
// frames are kept as PNGs.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

constexpr int kMostFrames = 120;
// Frames a view is left to settle before it is read.
constexpr int kSettleFrames = 3;
// No surface of the data has this colour.
constexpr RwColour32 kStale = {255, 0, 255, 255};
constexpr uint32_t kStaleRgb = 0xFF00FF;
// The cursor's square (framework/app/cursor_quad.h) about its tip.
constexpr int kCursorSide = 32;
constexpr int kCursorTipX = 9;
constexpr int kCursorTipY = 2;
// The sweep: along the bottom band, clear of the time menu on the left
// and the radial menu on the right.
constexpr int kSweepXs[] = {320, 420, 520, 620, 720, 790};
constexpr int kSweepAboveBottom = 12;

enum class Step { Boot, City, CityPainted, KeyUp, Shop, Parked, Sweep, SweepParked, ShopPainted };

struct Frame {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
};

struct Capture {
    void (*update)(float dt) = nullptr;
    const test::ShellFixture* fixture = nullptr;
    Step step = Step::Boot;
    int frames = 0;
    int waited = 0;
    size_t swept = 0;
    // Frames read during the sweep that show a cursor along the band.
    int sweptCursors = 0;
    int width = 0, height = 0;
    Frame city, shopBefore, shopAfter, shopPainted;
    bool done = false;
};
Capture gCapture;

Frame ReadFrame();
int SweepChanges(const Frame& before, const Frame& after, int height);

int Mode() {
    MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

void MoveTo(int x, int y) {
    MainFramework* app = GetApplication();
    MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr;
    if (!mouse) return;
    mouse->SetX(x);
    mouse->SetY(y);
    dinput::DirectInput_Deliver(dinput_test::MotionEvent(0, 0));
}

// What the frame's screens draw lands on this colour.
void PaintStale() { RwCamera_Clear(GetApplication()->mainCamera, &kStale, RW_CLEAR_FRAME_BUFFER); }

bool Settled() {
    if (++gCapture.waited < kSettleFrames) return false;
    gCapture.waited = 0;
    return true;
}

void ParkPointer() { MoveTo(gCapture.width / 2, gCapture.height / 2); }

void Finish() {
    gCapture.done = true;
    win32::PostQuitMessage(0);
}

// One step a frame, after the session's own update: the frame read is the
// one drawn before.
void CapturingUpdate(float dt) {
    test::HideObjectivesList();
    gCapture.update(dt);
    if (++gCapture.frames >= kMostFrames) {
        win32::PostQuitMessage(0);
        return;
    }
    SKCity* city = FindCityView();
    switch (gCapture.step) {
        case Step::Boot:
            if (Mode() == GameMode::City && city && city->Camera()) {
                gCapture.width = Ui_ScreenWidth();
                gCapture.height = Ui_ScreenHeight();
                gCapture.step = Step::City;
                return;
            }
            test::StepIntoQuickCampaignCity();
            return;
        case Step::City:
            if (!Settled()) return;
            PaintStale();
            gCapture.step = Step::CityPainted;
            return;
        case Step::CityPainted:
            gCapture.city = ReadFrame();
            dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_1, true));
            gCapture.step = Step::KeyUp;
            return;
        case Step::KeyUp:
            dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_1, false));
            gCapture.step = Step::Shop;
            return;
        case Step::Shop:
            if (Mode() != GameMode::Shop || !Settled()) return;
            ParkPointer();
            gCapture.step = Step::Parked;
            return;
        case Step::Parked:
            if (!Settled()) return;
            gCapture.shopBefore = ReadFrame();
            gCapture.step = Step::Sweep;
            return;
        case Step::Sweep:
            // The frame drawn since the last move shows the pointer there.
            if (gCapture.swept > 0 &&
                SweepChanges(gCapture.shopBefore, ReadFrame(), gCapture.height) > 0)
                ++gCapture.sweptCursors;
            if (gCapture.swept < std::size(kSweepXs)) {
                MoveTo(kSweepXs[gCapture.swept++], gCapture.height - kSweepAboveBottom);
                return;
            }
            ParkPointer();
            gCapture.step = Step::SweepParked;
            return;
        case Step::SweepParked:
            if (!Settled()) return;
            gCapture.shopAfter = ReadFrame();
            PaintStale();
            gCapture.step = Step::ShopPainted;
            return;
        case Step::ShopPainted:
            gCapture.shopPainted = ReadFrame();
            Finish();
            return;
    }
}

class ShopFrameTest : public test::ShellFixture {
protected:
    ShopFrameTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void Run() {
        LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gCapture = {};
        gCapture.fixture = this;
        EXPECT_EQ(RunProgramUpdatingThrough(CapturingUpdate, &gCapture.update), 0);
    }

    friend Frame ReadFrame();

    const std::filesystem::path output = std::filesystem::current_path();
};

Frame ReadFrame() {
    Frame frame;
    frame.pixels = static_cast<const ShopFrameTest*>(gCapture.fixture)->ReadMainFrame(&frame.width);
    return frame;
}

int StalePixels(const Frame& frame) {
    int stale = 0;
    for (uint32_t rgb : frame.pixels) stale += rgb == kStaleRgb ? 1 : 0;
    return stale;
}

void Save(const Frame& frame, const std::string& path) {
    if (frame.width <= 0) return;
    Picture picture{frame.width, int32_t(frame.pixels.size()) / frame.width, 3, {}};
    for (uint32_t rgb : frame.pixels)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

// Pixels of the cursor's squares along the sweep that differ between the
// frames by more than the tolerance.
int SweepChanges(const Frame& before, const Frame& after, int height) {
    int changed = 0;
    const int y = height - kSweepAboveBottom - kCursorTipY;
    for (const int tipX : kSweepXs)
        for (int row = y; row < std::min(y + kCursorSide, height); ++row)
            for (int column = tipX - kCursorTipX; column < tipX - kCursorTipX + kCursorSide;
                 ++column) {
                const size_t at = size_t(row) * size_t(before.width) + size_t(column);
                changed += test::RgbNear(before.pixels.at(at), after.pixels.at(at), 8) ? 0 : 1;
            }
    return changed;
}

TEST_F(ShopFrameTest, TheCityAndTheShopDrawEveryPixelEachFrame) {
    Run();
    ASSERT_TRUE(gCapture.done) << programStderr << "stopped at step " << int(gCapture.step);
    const int w = gCapture.width;
    const int h = gCapture.height;
    for (const Frame* frame :
         {&gCapture.city, &gCapture.shopBefore, &gCapture.shopAfter, &gCapture.shopPainted})
        ASSERT_EQ(frame->pixels.size(), size_t(w) * size_t(h));
    Save(gCapture.shopAfter, (output / "shop_frame_swept_gl.png").string());
    Save(gCapture.shopPainted, (output / "shop_frame_painted_gl.png").string());

    EXPECT_EQ(StalePixels(gCapture.city), 0) << "the city";
    EXPECT_EQ(StalePixels(gCapture.shopPainted), 0) << "the shop";
    // A sweep that drew no cursor leaves none behind whatever the frame does.
    EXPECT_EQ(gCapture.sweptCursors, int(std::size(kSweepXs))) << "cursors drawn in the sweep";
    EXPECT_EQ(SweepChanges(gCapture.shopBefore, gCapture.shopAfter, h), 0)
        << "cursors left along the bottom band";
}

}  // namespace
