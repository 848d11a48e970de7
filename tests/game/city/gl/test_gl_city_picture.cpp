// The program boots in-process on OpenGL over the generated data; the title
// starts a quick campaign and shows the country map, where OK enters
// Seattle, and the frame the city view drew
// after one Update(0) is read back and kept as "city_picture_gl.png". The
// pixels checked are found by projecting world points through the city
// camera: each district's ground (the influence overlay switched off), a
// rival's store, a free site's store half transparent over the ground behind
// it, and the sky under the bands.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/scene_projection.h"
#include "game/city/city_view.h"
#include "platform/win32/messages.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

namespace city = mkdata::city;

// Frames the test waits for the city at most.
constexpr int kLastFrame = 10;

struct Pixel {
    int x, y;
};

// What the frame hook takes while the city view still exists.
struct Capture {
    void (*update)(float dt) = nullptr;
    int frames = 0;
    const test::ShellFixture* fixture = nullptr;
    std::vector<uint32_t> (*read)(const test::ShellFixture*, int32_t*) = nullptr;
    std::vector<uint32_t> frame;
    int32_t width = 0;
    int32_t height = 0;
    bool cityShown = false;
    std::vector<RwVec3> points;  // world points, projected below
    std::vector<Pixel> pixels;
};
Capture gCapture;

// The title starts a quick campaign in the first frame and the country map
// shows, where OK is taken on Seattle; from the first frame that finds the city loaded, the next
// one reads what that frame drew, then quits. The counter never moves, so every update is
// Update(0).
void CapturingUpdate(float dt) {
    test::HideObjectivesList();
    gCapture.update(dt);
    ++gCapture.frames;
    SKCity* view = FindCityView();
    const bool loaded = view && view->Camera();
    if (!loaded) test::StepIntoQuickCampaignCity();
    // The influence discs (the overlay picture's) off: the grounds show bare.
    if (loaded) view->Districts().SetOverlaysVisible(false);
    if (!gCapture.cityShown) {
        gCapture.cityShown = loaded;
        if (gCapture.frames < kLastFrame) return;
    }
    if (loaded) {
        RwCamera* camera = view->Camera();
        gCapture.height = camera->frameBuffer->height;
        for (const RwVec3& p : gCapture.points) {
            RwVec3 raster{};
            ProjectToRaster(&raster, &p, 1, camera, nullptr);
            gCapture.pixels.push_back({int(raster.x), int(raster.y)});
        }
    }
    gCapture.frame = gCapture.read(gCapture.fixture, &gCapture.width);
    win32::PostQuitMessage(0);
}

std::vector<uint32_t> ReadFrame(const test::ShellFixture* fixture, int32_t* width);

class CityPictureTest : public test::ShellFixture {
protected:
    CityPictureTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    // Boots and runs until the frame is read; the points are projected then.
    void Run(const std::vector<RwVec3>& points) {
        LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gCapture = {};
        gCapture.fixture = this;
        gCapture.read = ReadFrame;
        gCapture.points = points;
        EXPECT_EQ(RunProgramUpdatingThrough(CapturingUpdate, &gCapture.update), 0);
    }

    static uint32_t At(const Pixel& p) {
        return gCapture.frame[size_t(p.y) * size_t(gCapture.width) + size_t(p.x)];
    }

    friend std::vector<uint32_t> ReadFrame(const test::ShellFixture* fixture, int32_t* width);

    // The folder the test started in, before the fixture's own.
    const std::filesystem::path output = std::filesystem::current_path();
};

std::vector<uint32_t> ReadFrame(const test::ShellFixture* fixture, int32_t* width) {
    return static_cast<const CityPictureTest*>(fixture)->ReadMainFrame(width);
}

uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

// Each channel scaled by factor, as 0xRRGGBB.
uint32_t Scaled(uint32_t rgb, double factor) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= uint32_t(double(rgb >> shift & 0xFF) * factor + 0.5) << shift;
    return out;
}

void Save(const std::string& path) {
    Picture picture{gCapture.width, int32_t(gCapture.frame.size()) / gCapture.width, 3, {}};
    for (uint32_t rgb : gCapture.frame)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

// A ground point of district i the home view sees clear of its store
// models: on the side towards the middle of the city, halfway in depth.
RwVec3 GroundOf(int i) {
    const city::Rect r = city::District(i);
    const float x = i % 3 == 0 ? r.x1 - 12.0f : i % 3 == 2 ? r.x0 + 12.0f : (r.x0 + r.x1) / 2;
    return {x, 0.0f, i % 3 == 1 ? r.z0 + 20.0f : (r.z0 + r.z1) / 2};
}

TEST_F(CityPictureTest, SeattleShowsItsDistrictsStoresAndSkyUnderTheBands) {
    // Site 1's rival store (level 2) and free site's store (level 1) face the
    // camera; points in the middle of their front faces.
    constexpr int kSite = 1;
    const float z = city::StoreZ(kSite);
    std::vector<RwVec3> points;
    for (int i = 0; i < city::kSites; ++i) points.push_back(GroundOf(i));
    points.push_back(
        {city::BadStoreX(kSite), city::StoreHeight(2) / 2, z + city::StoreHalfWidth(2)});
    const RwVec3 freeFront{city::GoodStoreX(kSite), city::StoreHeight(1) / 2,
                           z + city::StoreHalfWidth(1)};
    points.push_back(freeFront);
    Run(points);
    ASSERT_TRUE(gCapture.cityShown) << programStderr;
    ASSERT_FALSE(gCapture.frame.empty());
    Save((output / "city_picture_gl.png").string());
    const int h = gCapture.height;
    for (const Pixel& p : gCapture.pixels) {
        ASSERT_TRUE(p.x >= 0 && p.x < gCapture.width && p.y >= 110 && p.y < h - 130)
            << p.x << ", " << p.y;
    }

    for (int i = 0; i < city::kSites; ++i)
        EXPECT_TRUE(test::RgbNear(At(gCapture.pixels[size_t(i)]), Rgb(city::GroundColour(i)), 3))
            << "district " << i;
    EXPECT_TRUE(test::RgbNear(At(gCapture.pixels[6]), Rgb(city::kBadStoreColour), 3))
        << "rival store";
    // Behind the free store's front face: the district's ground where the
    // line of sight through it meets y = 0.
    EXPECT_TRUE(test::RgbNear(
        At(gCapture.pixels[7]),
        test::RgbOver(Rgb(city::kGoodStoreColour), Rgb(city::GroundColour(kSite)), 128), 3))
        << "free site's store";

    // The sky at the top, in a column left of the icon strip (centred, 284
    // pixels wide while every bar is shut): both bands over rows 0 to 99, the
    // first alone over rows 100 to 109.
    const uint32_t sky = Rgb(city::SkyColour(0));
    const double band = 175.0 / 255.0;
    const int column = gCapture.width / 2 - 200;
    for (const int row : {0, 50, 99})
        EXPECT_TRUE(test::RgbNear(At({column, row}), Scaled(sky, band * band), 3)) << "row " << row;
    for (const int row : {100, 109})
        EXPECT_TRUE(test::RgbNear(At({column, row}), Scaled(sky, band), 3)) << "row " << row;
}

}  // namespace
