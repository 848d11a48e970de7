// The program boots in-process on OpenGL, enters Seattle on a quick
// campaign and switches to its shop with the key "1". A saucer visits the
// shop ten times; each time, while it glides from its first waypoint, a
// person finds it in a frame drawn at least a reaction time earlier, puts
// the pointer on the middle of its colour there, presses the left button
// once her hand may change what it does, holds it 0.1 to 0.4 s of game time
// and lets go, all through DirectInput as the window's pump hands it over.
// Its popup opens on nine visits of ten at least. The saucer glides fastest
// as it leaves a waypoint, about 24 units a second: it must be wider than
// what it covers between her sight and her press.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/shop_view.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/messages.h"
#include "tests/game/minigames/person_pace.h"
#include "tests/platform/dinput/sdl_events.h"
#include "tests/support/players/player_input.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tests/support/shop_scene_test_seam.h"
#include "tools/mkdata/chopper_data.h"

namespace saucer_click_test {
namespace {

constexpr int kVisits = 10;
constexpr int kOpenedAtLeast = 9;
// The program's frame, on the manual clock.
constexpr int kFrameTicks = 33;
constexpr int kMostFrames = 4000;
constexpr int kSettleFrames = 3;
// The hull's lit faces stay this near its colour; fewer pixels are a speck.
constexpr int kHullTolerance = 40;
constexpr int kSeenPixels = 50;
// How long into the glide she clicks: a little later on each visit, from
// the glide's fastest start on.
constexpr float kFirstClickInto = 0.25f;
constexpr float kLaterEachVisit = 0.12f;
constexpr float kShortestHold = 0.1f;
constexpr float kLongestHold = 0.4f;

// Where a frame shows the saucer: the middle of its colour.
struct Sight {
    bool seen = false;
    int32_t x = 0;
    int32_t y = 0;
};

enum class Step { Boot, City, KeyUp, Shop, Visit, Gliding, Pointed, Holding, Released };

class SaucerClickTest;

struct Run {
    void (*update)(float dt) = nullptr;
    const SaucerClickTest* fixture = nullptr;
    Step step = Step::Boot;
    int frames = 0;
    int waited = 0;
    float now = 0.0f;
    std::unique_ptr<players::PlayerInput> hands;
    minigames_test::DelayedSight<Sight> sights;
    minigames_test::HandPace pace;
    float glidingSince = -1.0f;
    float releaseAt = 0.0f;
    int visit = 0;
    int opened = 0;
    std::string outcomes;
    bool done = false;
};
Run gRun;

std::vector<uint32_t> ReadFrame(int32_t* width);

int Mode() {
    MainFramework* app = GetApplication();
    return app && app->screens ? app->screens->GetMode() : 0;
}

ShopView* CurrentView() {
    const Company* company = GetGame().company.get();
    const Shop* shop = company ? company->GetCurrentShop() : nullptr;
    return shop && shop->GetView() ? dynamic_cast<ShopView*>(shop->GetView()->GetScene()) : nullptr;
}

bool Gliding(const ShopView& view) {
    const float progress = ShopSceneTestSeam::UfoLegOf(view).progress;
    return view.Ufo().VisitProgress() >= 1.0f && progress > 0.0f && progress < 1.0f;
}

// The frame drawn last, as a person sees it.
Sight Look() {
    int32_t width = 0;
    const std::vector<uint32_t> frame = ReadFrame(&width);
    int64_t sumX = 0, sumY = 0, pixels = 0;
    for (size_t i = 0; width > 0 && i < frame.size(); ++i) {
        if (!test::RgbWithin(frame[i], kMkdataSaucerRgba >> 8, kHullTolerance)) continue;
        sumX += int64_t(i % size_t(width));
        sumY += int64_t(i / size_t(width));
        ++pixels;
    }
    if (pixels < kSeenPixels) return {};
    return {true, int32_t(sumX / pixels), int32_t(sumY / pixels)};
}

// From the shortest hold on the first visit to the longest on the last.
float HoldFor(int visit) {
    return kShortestHold + (kLongestHold - kShortestHold) * float(visit) / float(kVisits - 1);
}

bool Settled() {
    if (++gRun.waited < kSettleFrames) return false;
    gRun.waited = 0;
    return true;
}

void Finish() {
    gRun.hands.reset();
    gRun.done = true;
    win32::PostQuitMessage(0);
}

void EnterTheShop() {
    switch (gRun.step) {
        case Step::Boot:
            if (Mode() == GameMode::City && FindCityView() && FindCityView()->Camera()) {
                gRun.step = Step::City;
                return;
            }
            test::StepIntoQuickCampaignCity();
            return;
        case Step::City:
            if (!Settled()) return;
            dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_1, true));
            gRun.step = Step::KeyUp;
            return;
        case Step::KeyUp:
            dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_1, false));
            gRun.step = Step::Shop;
            return;
        default:
            if (Mode() != GameMode::Shop || !CurrentView() || !Settled()) return;
            gRun.hands = std::make_unique<players::PlayerInput>(nullptr);
            gRun.step = Step::Visit;
            return;
    }
}

// One step of her hands a frame, on what she saw a reaction time ago.
void Click(ShopView& view) {
    switch (gRun.step) {
        case Step::Visit:
            if (!view.StartUfoVisit()) {
                Finish();
                return;
            }
            gRun.sights = {};
            gRun.glidingSince = -1.0f;
            gRun.step = Step::Gliding;
            return;
        case Step::Gliding: {
            const float into = kFirstClickInto + kLaterEachVisit * float(gRun.visit);
            if (gRun.glidingSince < 0.0f || gRun.now - gRun.glidingSince < into) return;
            const auto* seen = gRun.sights.Seen(gRun.now);
            if (!seen || !seen->sight.seen || !gRun.pace.Ready(gRun.now)) return;
            gRun.hands->PointTo(seen->sight.x, seen->sight.y);
            gRun.pace.Changed(gRun.now);
            gRun.step = Step::Pointed;
            return;
        }
        case Step::Pointed:
            if (!gRun.pace.Ready(gRun.now)) return;
            gRun.hands->Button(SDL_BUTTON_LEFT, true);
            gRun.pace.Changed(gRun.now);
            gRun.releaseAt = gRun.now + HoldFor(gRun.visit);
            gRun.step = Step::Holding;
            return;
        case Step::Holding:
            if (gRun.now < gRun.releaseAt) return;
            gRun.hands->Button(SDL_BUTTON_LEFT, false);
            gRun.pace.Changed(gRun.now);
            gRun.step = Step::Released;
            return;
        default: {
            const bool opened = view.Popup().Shown();
            gRun.opened += opened ? 1 : 0;
            gRun.outcomes += opened ? " opened" : " missed";
            view.EndUfoVisit();
            if (++gRun.visit == kVisits) {
                Finish();
                return;
            }
            gRun.step = Step::Visit;
            return;
        }
    }
}

// After the session's own update: the frame read is the one drawn before,
// shown at the game time the last update reached.
void VisitingUpdate(float dt) {
    test::HideObjectivesList();
    const float shownAt = gRun.now;
    gRun.now += dt;
    test::Shell().ticks += kFrameTicks;
    gRun.update(dt);
    if (++gRun.frames >= kMostFrames) {
        win32::PostQuitMessage(0);
        return;
    }
    if (gRun.step < Step::Visit) {
        EnterTheShop();
        return;
    }
    ShopView* view = CurrentView();
    if (!view) return;
    // She watches from its first glide on, reading only those frames.
    if (gRun.step == Step::Gliding && Gliding(*view)) {
        if (gRun.glidingSince < 0.0f) gRun.glidingSince = shownAt;
        gRun.sights.Show(shownAt, Look());
    }
    Click(*view);
}

class SaucerClickTest : public test::ShellFixture {
protected:
    SaucerClickTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    friend std::vector<uint32_t> ReadFrame(int32_t* width);
};

std::vector<uint32_t> ReadFrame(int32_t* width) { return gRun.fixture->ReadMainFrame(width); }

TEST_F(SaucerClickTest, APersonClicksTheGlidingSaucerWhereAFrameShowedItAndItsPopupOpens) {
    LeaveOutLoadingPictures();
    Program_Install(DeviceFactory());
    gRun = {};
    gRun.fixture = this;
    EXPECT_EQ(RunProgramUpdatingThrough(VisitingUpdate, &gRun.update), 0);
    ASSERT_TRUE(gRun.done) << programStderr << "stopped at step " << int(gRun.step) << " of visit "
                           << gRun.visit;
    EXPECT_GE(gRun.opened, kOpenedAtLeast) << "visits:" << gRun.outcomes;
}

}  // namespace
}  // namespace saucer_click_test
