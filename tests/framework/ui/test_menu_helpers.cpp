/*
 * Tests the small helpers behind the menu pages: the shared UI context with its start values,
 * point tests against rectangles, organiser navigation and the cameras for previews. The context
 * is global state, so the tests of its start values reset it before and after they run, and one
 * test follows it from creation through use to reset. The navigation test swaps in its own sound
 * manager and reads the calls back from the fake log. The camera test needs the main surfaces to
 * exist before a camera is made and takes them down last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/surface_record.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/app/null_sound_manager.h"
#include "framework/app/text_key.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hit_area.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/raster_camera.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_context.h"
#include "game/fakes/fake_log.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/framework/ui/ui_fixture.h"

namespace ui_test {
namespace {

// Each test starts from a new context's start values, whatever ran before.
class MenuGlobalsTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps values from an earlier test out and this test's values from
    // reaching the next.
    void SetUp() override { UiContext_Reset(); }
    void TearDown() override { UiContext_Reset(); }
};

TEST_F(MenuGlobalsTest, StartValuesAndThePageMarkersTurn) {
    EXPECT_EQ(GetSelectedStaffIndex(), -1);
    EXPECT_EQ(GetStaffListKind(), 1);
    EXPECT_EQ(GetSelectedShopIndex(), 0);
    EXPECT_EQ(GetSelectedShop(), nullptr);
    EXPECT_EQ(GetMenuFont(), 0);
    EXPECT_FALSE(IsPdaDragging());
    // The setter returns the index it was given.
    EXPECT_EQ(SetSelectedStaffIndex(201), 201);

    TutorialHighlight& marker = GetTutorialHighlight();
    marker.active = true;
    marker.angle = 3.1f;
    // Passing pi sets the angle to exactly -pi and drops the excess: 3.1 + 0.1 = 3.2 does not
    // become about -3.083. The next step of 0.5 then gives -3.1415927 + 0.5.
    marker.Advance(0.1f);
    EXPECT_FLOAT_EQ(marker.angle, -kPi);  // not 3.2 - 2 pi
    marker.Advance(0.5f);
    EXPECT_FLOAT_EQ(marker.angle, -2.6415927f);
    EXPECT_TRUE(marker.Hide());
    EXPECT_FALSE(marker.active);
}

// The boot's context holds the lock and the tips; a reset lets go of the
// fonts' textures and leaves start values behind.
TEST_F(UiTest, TheContextIsMadeAtBootAndResetToStartValues) {
    // Counted before the context exists, so whatever it and the fonts create has to be gone again
    // for the counts to match.
    const auto liveBefore = d3d9::Recording().liveObjects;
    ASSERT_TRUE(UiContext_Create());
    EXPECT_NE(MenuPage::GetPageLock(), nullptr);
    EXPECT_EQ(MenuPage::GetButtonTip("hud-btn"), TextKey{0x2900});
    const int font = Font_Load("Misc/Textures/tx8_font_tahoma8");
    ASSERT_GT(font, 0);
    Font_Select(font);
    // Gives the tip a visible state for the reset to clear.
    GetHoverTip().Show(true, u"tip", 400.0f, 300.0f);
    SetSelectedStaffIndex(7);
    Text_SetAlign(2);
    EXPECT_GT(d3d9::Recording().liveObjects, liveBefore);

    UiContext_Reset();
    EXPECT_EQ(d3d9::Recording().liveObjects, liveBefore);
    // A font handle from before the reset finds nothing afterwards, so handles must not be kept
    // across one.
    EXPECT_EQ(Font_Get(font), nullptr);
    EXPECT_EQ(Font_Current(), nullptr);
    EXPECT_FALSE(GetHoverTip().visible);
    EXPECT_EQ(MenuPage::GetPageLock(), nullptr);
    EXPECT_EQ(MenuPage::GetButtonTip("hud-btn"), TextKey{});
    EXPECT_EQ(GetSelectedStaffIndex(), -1);
    EXPECT_EQ(Text_SetAlign(1), 1);
}

TEST(HitAreaTest, BordersAreOutside) {
    // The rectangle is x, y, width, height, so points inside have x from 11 to 39 and y from 21 to
    // 59. 10, 40, 20 and 60 are the borders themselves.
    const RwRect rect{10, 20, 30, 40};
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {{11, 21, true},  {10, 30, false}, {40, 30, false},
                 {20, 20, false}, {20, 60, false}, {39, 59, true}};
    for (const auto& c : cases) EXPECT_EQ(PointInRect(c.x, c.y, rect, nullptr), c.inside);
    // Values no hit could give here, so a write on a miss would show.
    float offset[2] = {-1.0f, -1.0f};
    EXPECT_FALSE(PointInRect(10, 30, rect, offset));
    EXPECT_EQ(offset[0], -1.0f);  // untouched
    // The offset is measured from the rectangle's corner: 15 - 10 = 5 and 27 - 20 = 7.
    EXPECT_TRUE(PointInRect(15, 27, rect, offset));
    EXPECT_EQ(offset[0], 5.0f);
    EXPECT_EQ(offset[1], 7.0f);

    HitArea area;
    area.id = 4;
    area.flag = 1;
    // Set also puts id back to -1 and flag to 0, so a caller that wants either must assign it
    // after Set.
    area.Set(1, 2, 3, 4);
    EXPECT_EQ(area.width, 3);
    EXPECT_EQ(area.id, -1);
    EXPECT_EQ(area.flag, 0);
}

// Records the name of each sound asked for and plays nothing; callers get a null instance.
class CountingSounds : public NullSoundManager {
public:
    SoundInstance* PlayOnce(const char* name) override {
        played.push_back(name);
        return nullptr;
    }
    std::vector<std::string> played;
};

TEST_F(UiTest, OrganiserNavigationBeepsOnceAndAsksTheOrganiser) {
    CountingSounds sounds;
    // The global points at a local object, so it has to be cleared before the test returns.
    gSoundInterface = &sounds;
    // 0x8003 is 32771, the form in which the log shows it. The true argument appears there as
    // "deactivate".
    EXPECT_TRUE(PdaGoToPage(0x8003, true));
    PdaGoBack(0x8003);
    gSoundInterface = nullptr;
    EXPECT_EQ(sounds.played,
              (std::vector<std::string>{"MenuSounds/SelectedBeep", "MenuSounds/SelectedBeep"}));
    EXPECT_EQ(FakeLog_Lines(), (std::vector<std::string>{"OrganiserGoToPage 32771 deactivate",
                                                         "OrganiserGoBack 32771"}));
}

TEST_F(UiTest, RasterCamerasAreWindowsOntoTheMainSurfaces) {
    MainFramework* app = CreateMainFramework("");
    ASSERT_NE(app, nullptr);
    // The app borrows the fixture's video, and the pointer is cleared again before the app is
    // deleted.
    app->video = video.get();
    ASSERT_TRUE(video->CreateRasters());
    const RwRect rect{100, 50, 200, 100};
    // The second argument is the view's height; the width follows from the rectangle's shape, 2 *
    // 200 / 100 = 4.
    RwCamera* camera = CreateRasterCamera(rect, 2.0f);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->frameBuffer, nullptr);
    EXPECT_EQ(camera->frameBuffer->parent, video->GetFrameRaster());
    EXPECT_EQ(camera->depthBuffer->parent, video->GetDepthRaster());
    EXPECT_EQ(camera->frameBuffer->x, 100);
    EXPECT_EQ(camera->frameBuffer->height, 100);
    EXPECT_FLOAT_EQ(camera->viewWindow.x, 4.0f);
    EXPECT_FLOAT_EQ(camera->viewWindow.y, 2.0f);
    EXPECT_EQ(camera->projection, static_cast<uint32_t>(RW_PROJECTION_PARALLEL));
    EXPECT_FLOAT_EQ(camera->nearClip, 0.1f);
    EXPECT_FLOAT_EQ(camera->farClip, 100.0f);
    // The camera's buffers are children of the main surfaces, so destroying it must leave the
    // parents alone.
    DestroyRasterCamera(camera);
    EXPECT_EQ(video->GetFrameRaster()->width, 1024);  // the main surfaces stay whole

    RpWorld* world = CreatePreviewWorld();
    ASSERT_NE(world, nullptr);
    RpWorld_Destroy(world);
    video->DestroyRasters();
    app->video = nullptr;
    delete app;
}

}  // namespace
}  // namespace ui_test
