#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/loading_screen.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/draw_2d.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ui_test {
namespace {

using test::Shell;

// A 60 Hz refresh period on the shell's millisecond counter, rounded up.
constexpr int64_t kRefreshMs = 17;
constexpr int32_t kFigures = 13;

// The application object without a boot: input, the video subsystem's
// rasters, a main camera on them and the 2D helpers in the hook table.
class AppDrawTest : public LayerUiTest {
protected:
    void SetUp() override {
        LayerUiTest::SetUp();
        uiHooks.drawTexturedRect = DrawTexturedRect;
        SetAppUiHooks(&uiHooks);
        app = CreateMainFramework("");
        app->video = video.get();
        app->input = new InputManager(&window);
        ASSERT_TRUE(video->CreateRasters());
        app->mainCamera = RwCamera_Create();
        RwAttachable_SetXform(&app->mainCamera->object, RwXform_Create());
        app->mainCamera->frameBuffer = video->GetFrameRaster();
        app->mainCamera->depthBuffer = video->GetDepthRaster();
    }
    void TearDown() override {
        app->video = nullptr;  // the fixture's
        app->Shutdown();       // the main camera, input and cursors
        delete app;
        video->DestroyRasters();
        LayerUiTest::TearDown();
    }
    RwTex* Texture() { return RwTex_Create(RwSurface_Create(32, 32, 32, RW_SURFACE_TEXTURE)); }
    // The draws of vertex count n.
    std::vector<const test::EngineCall*> DrawsOf(size_t n) const {
        std::vector<const test::EngineCall*> found;
        for (const test::EngineCall* draw : log->Draws())
            if (draw->vertices.size() == n) found.push_back(draw);
        return found;
    }

    MainFramework* app = nullptr;
};

// A screen that counts its updates, how deep they nest and its draws; a
// loader ends a load inside its first update, as a city or a shop loaded
// from a click does.
class CountingScreen : public Screen {
public:
    CountingScreen(int id, MainFramework* loadingApp) : id_(id), loadingApp_(loadingApp) {}
    int GetID() override { return id_; }
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float) override {
        ++updates;
        deepest = std::max(deepest, ++depth_);
        if (loadingApp_ && updates == 1) {
            loadingApp_->ShowLoadingScreen(0.0f, 3);
            loadingApp_->ShowLoadingScreen(1.0f, 0);
        }
        --depth_;
        return true;
    }
    bool Render() override {
        ++renders;
        return true;
    }
    bool OnActivate(bool) override { return true; }

    int updates = 0;
    int deepest = 0;
    int renders = 0;

private:
    int id_;
    MainFramework* loadingApp_;
    int depth_ = 0;
};

TEST_F(AppDrawTest, TheCursorIsAStripAtTheHotSpot) {
    MouseDevice* mouse = app->input->GetMouse();
    ASSERT_NE(mouse, nullptr);
    mouse->SetX(100);
    mouse->SetY(50);
    app->defaultCursor = Texture();
    Frame([&] { app->DrawCursor(); });
    const std::vector<RwRenderStateValue> states = {
        {RW_STATE_TEXTURE_RASTER, RasterState(app->defaultCursor->surface)},
        {RW_STATE_DEPTH_WRITE, 0},
        {RW_STATE_DEPTH_TEST, 0},
        {RW_STATE_SRC_BLEND, 5},
        {RW_STATE_DEST_BLEND, 6},
        {RW_STATE_VERTEX_ALPHA, 1}};
    const auto sent = log->States();
    EXPECT_NE(std::search(sent.begin(), sent.end(), states.begin(), states.end()), sent.end());
    ASSERT_EQ(log->Draws().size(), 1u);
    const auto& v = log->Draws()[0]->vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 91.0f);
    EXPECT_FLOAT_EQ(v[0].y, 48.0f);
    EXPECT_FLOAT_EQ(v[3].x, 123.0f);
    EXPECT_FLOAT_EQ(v[3].y, 80.0f);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);

    app->SetCursorTexture(Texture());
    Frame([&] { app->DrawCursor(); });
    const auto overridden = log->States();
    EXPECT_NE(std::find(overridden.begin(), overridden.end(),
                        RwRenderStateValue{RW_STATE_TEXTURE_RASTER,
                                           RasterState(app->overrideCursor->surface)}),
              overridden.end());

    app->SetCursorVisible(false);
    Frame([&] { app->DrawCursor(); });
    EXPECT_TRUE(log->Draws().empty());
    app->SetCursorVisible(true);
    InputManager* input = app->input;
    app->input = nullptr;  // no mouse
    Frame([&] { app->DrawCursor(); });
    EXPECT_TRUE(log->Draws().empty());
    app->input = input;
}

TEST_F(AppDrawTest, TheLoadingScreenFadesThePictureInAndOutWithItsBar) {
    const uint32_t liveBefore = d3d9::Recording().liveObjects;
    log->Clear();
    app->ShowLoadingScreen(0.0f, 3);
    // 91 frames: the bar's picture and its ring into the bar's camera, then
    // the backdrop, the picture and the bar on the screen.
    const auto bars = DrawsOf(4);
    const auto barQuads = std::count_if(bars.begin(), bars.end(), [](const test::EngineCall* d) {
        return d->vertices[0].x == 8.0f && d->vertices[0].y == 768.0f - 8.0f - 152.0f &&
               d->vertices[3].x == 8.0f + 278.0f;
    });
    EXPECT_EQ(barQuads, 91);
    EXPECT_EQ(DrawsOf(6).size(), 91u);  // the ring's head

    log->Clear();
    Shell().ticks += kRefreshMs;
    app->ShowLoadingScreen(0.5f, 0);
    // One frame at 90: only the picture shows.
    const auto full = DrawsOf(4);
    const auto screens = std::count_if(full.begin(), full.end(), [](const test::EngineCall* d) {
        return d->vertices[3].x == 1024.0f && d->vertices[3].y == 768.0f;
    });
    EXPECT_EQ(screens, 1);
    const auto rings = DrawsOf(24);  // 108 degrees in steps of 10: 12 pairs
    ASSERT_EQ(rings.size(), 1u);

    app->ShowLoadingScreen(1.0f, 0);
    EXPECT_EQ(app->loadingProgress, -1.0f);
    // Everything the screen made is gone but the figure mask, kept to Shutdown.
    EXPECT_EQ(d3d9::Recording().liveObjects, liveBefore + 1);
}

// The screens' update that ended a load is not entered again by the loading
// screen's last frames: each of them draws the screens over the fade-out,
// which keeps its frames, and the update goes on to the next screen.
TEST_F(AppDrawTest, AnUpdateThatEndsALoadIsNotEnteredAgainByItsFrames) {
    app->screens = new ScreenManager();
    auto* loader = new CountingScreen(ScreenId::CityView, app);
    auto* next = new CountingScreen(ScreenId::CityIcons, nullptr);
    ASSERT_TRUE(app->screens->AddChild(loader));
    ASSERT_TRUE(app->screens->AddChild(next));
    app->screens->SetMode(GameMode::City);
    d3d9::RecordingLog& device = d3d9::Recording().log;
    device.Clear();
    EXPECT_TRUE(app->screens->Update(0.25f));
    EXPECT_EQ(loader->deepest, 1);
    EXPECT_EQ(loader->updates, 1);
    EXPECT_EQ(next->updates, 1);
    EXPECT_EQ(device.Count("Present"), 91u + 88u);
    EXPECT_EQ(loader->renders, 88);
    EXPECT_EQ(next->renders, 88);
    EXPECT_EQ(app->loadingProgress, -1.0f);
}

// Progress reports present a frame only once a refresh period (60 Hz on the
// recording device's desktop) has passed since the last one; the others
// still move the bar and the ring, and the figures keep turning every two
// seconds. The fades keep their frames.
TEST_F(AppDrawTest, ProgressFramesAreHeldToOnePerDisplayRefresh) {
    struct Case {
        const char* what;
        int reports;
        int64_t msApart;
        size_t presents;
        int32_t figuresTurned;
    };
    const Case cases[] = {
        {"a thousand within a second: one every 17 ms", 1000, 1, 1000 / kRefreshMs, 0},
        {"three seconds of them", 3000, 1, 3000 / kRefreshMs, 1},
        {"over a second apart: each", 5, 1100, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d3d9::RecordingLog& device = d3d9::Recording().log;
        device.Clear();
        app->ShowLoadingScreen(0.0f, 3);
        EXPECT_EQ(device.Count("Present"), 91u) << "the fade-in";
        const int32_t figure = app->currentFigure;
        float ring = app->ringAngle;
        float progress = 0.0f;
        device.Clear();
        for (int report = 1; report <= c.reports; ++report) {
            Shell().ticks += c.msApart;
            progress = float(report) / float(c.reports + 1);
            app->ShowLoadingScreen(progress, 0);
            ring = NextRingAngle(ring);
        }
        EXPECT_EQ(device.Count("Present"), c.presents);
        EXPECT_EQ(app->loadingProgress, progress);
        EXPECT_EQ(app->ringAngle, ring);
        EXPECT_EQ(app->currentFigure, (figure + c.figuresTurned) % kFigures);
        device.Clear();
        app->ShowLoadingScreen(1.0f, 0);
        EXPECT_EQ(device.Count("Present"), 88u) << "the fade-out";
    }
}

}  // namespace
}  // namespace ui_test
