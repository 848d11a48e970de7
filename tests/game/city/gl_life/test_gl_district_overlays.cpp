// The district overlays on the OpenGL device through the program's own
// in-process boot into Seattle's home view: site 1 gets a shop at the full
// reputation and every rival none, so only its influence disc shows, green
// over the ground around its store and nothing on the street beside it;
// then the district is hovered with the district group open and its band
// glows along its near border. Both frames are read back; the second is
// kept as "district_overlays_gl.png".

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/scene_projection.h"
#include "game/city/ambient_life.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "platform/win32/messages.h"
#include "tests/support/city_icons_screen_test_seam.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace overlay_gl {
namespace {

namespace city = mkdata::city;

constexpr int kSite = 1;
constexpr int kLastFrame = 12;
// The near border's band: label index 1 is cyan; both sides of the band
// add their glow, alpha 128 at the ground falling to 0 at 30.
constexpr uint32_t kBandColour = 0x00FFFF;
constexpr float kBandHeight = 30.0f, kBandGroundAlpha = 128.0f, kSampleHeight = 6.0f;

struct Screen {
    int x = 0, y = 0;
};

enum Phase { kWaiting, kDiscShown, kBandShown, kDone };

struct Run {
    void (*update)(float dt) = nullptr;
    int frames = 0;
    Phase phase = kWaiting;
    const test::ShellFixture* fixture = nullptr;
    std::vector<uint32_t> (*read)(const test::ShellFixture*, int32_t*) = nullptr;
    std::vector<uint32_t> disc, band;  // the two frames read back, 0xRRGGBB
    int32_t width = 0;
    std::vector<RwVec3> points;
    std::vector<Screen> screen;
};
Run gRun;

// Site 1 alone reaches: its shop at the cap, no rival anywhere.
void OnlySiteOneReaches(SKCity* view) {
    CityDef& c = *GetGame().company->GetCity();
    for (ShopSite* site : c.GetSites())
        if (site->GetRival()) model_kit::ReachRivalReputation(*site->GetRival(), 0.0f);
    ShopSite& site = *c.GetSites()[kSite];
    if (!site.GetShop()) site.PlaceShop(std::make_unique<Shop>(kSite, u"Overlay", 0));
    model_kit::ReachReputation(*site.GetShop(), ReputationCap());
    view->Districts().BuildAllInfluenceTextures();
}

void Project(RwCamera* camera) {
    gRun.screen.clear();
    for (const RwVec3& p : gRun.points) {
        RwVec3 raster{};
        ProjectToRaster(&raster, &p, 1, camera, nullptr);
        gRun.screen.push_back({int(raster.x), int(raster.y)});
    }
}

// Enters Seattle from the country map; on the first frame with the city the
// disc is set up; the next reads it and opens the district group over the
// hovered site; the one after reads the band and quits. Every update is
// Update(0): the counter never moves.
void OverlayUpdate(float dt) {
    test::HideObjectivesList();
    gRun.update(dt);
    ++gRun.frames;
    SKCity* view = FindCityView();
    const bool loaded = view && view->Camera() && SKDistrictTestSeam::HasLock(view->Districts());
    if (!loaded) test::StepIntoQuickCampaignCity();
    if (!loaded) {
        if (gRun.frames >= kLastFrame) win32::PostQuitMessage(0);
        return;
    }
    switch (gRun.phase) {
        case kWaiting:
            // No traffic or walkers over the sampled ground and street.
            view->AmbientLife().Release();
            OnlySiteOneReaches(view);
            SKDistrictTestSeam::HoverItem(view->Districts(), 0);
            gRun.phase = kDiscShown;
            return;
        case kDiscShown:
            gRun.disc = gRun.read(gRun.fixture, &gRun.width);
            Project(view->Camera());
            if (CityIconsScreen* icons = FindCityIcons())
                CityIconsScreenTestSeam::ReadGroupAsOpen(*icons, CityIconsScreen::kDistricts);
            SKDistrictTestSeam::HoverItem(view->Districts(), HoverCode(kSite + 1));
            gRun.phase = kBandShown;
            return;
        case kBandShown:
            gRun.band = gRun.read(gRun.fixture, &gRun.width);
            gRun.phase = kDone;
            win32::PostQuitMessage(0);
            return;
        case kDone:
            return;
    }
}

std::vector<uint32_t> ReadOverlayFrame(const test::ShellFixture* fixture, int32_t* width);

class OverlayPictureTest : public test::ShellFixture {
protected:
    OverlayPictureTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void Boot(const std::vector<RwVec3>& points) {
        LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gRun = {};
        gRun.fixture = this;
        gRun.read = ReadOverlayFrame;
        gRun.points = points;
        EXPECT_EQ(RunProgramUpdatingThrough(OverlayUpdate, &gRun.update), 0);
    }

    friend std::vector<uint32_t> ReadOverlayFrame(const test::ShellFixture* fixture,
                                                  int32_t* width);

    const std::filesystem::path output = std::filesystem::current_path();
};

std::vector<uint32_t> ReadOverlayFrame(const test::ShellFixture* fixture, int32_t* width) {
    return static_cast<const OverlayPictureTest*>(fixture)->ReadMainFrame(width);
}

uint32_t At(const std::vector<uint32_t>& frame, const Screen& p) {
    return frame[size_t(p.y) * size_t(gRun.width) + size_t(p.x)];
}

// a over b at alpha / 255, as 0xRRGGBB.
uint32_t Blend(uint32_t a, uint32_t b, int alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int va = int(a >> shift & 0xFF), vb = int(b >> shift & 0xFF);
        out |= uint32_t((va * alpha + vb * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// b with a x alpha / 255 added twice (both sides of the band), clamped.
uint32_t Glow(uint32_t a, uint32_t b, float alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float sum = float(b >> shift & 0xFF) + 2.0f * float(a >> shift & 0xFF) * alpha / 255;
        out |= uint32_t(sum > 255.0f ? 255.0f : sum + 0.5f) << shift;
    }
    return out;
}

void Save(const std::vector<uint32_t>& frame, const std::string& path) {
    Picture picture{gRun.width, int32_t(frame.size()) / gRun.width, 3, {}};
    for (uint32_t rgb : frame)
        picture.pixels.insert(picture.pixels.end(),
                              {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    Mkdata_WritePng(path, picture);
}

TEST_F(OverlayPictureTest, ASitesDiscIsGreenOverItsGroundAndItsHoveredBandGlows) {
    const city::Rect d = city::District(kSite);
    const float middle = (d.x0 + d.x1) / 2;
    // The band's near side stands on the last map row inside the district.
    const float side = float(city::kMapSide);
    const int lastRow = int((d.z1 - float(city::kMapZ)) * side / float(city::kMapDepth) - 0.5f);
    const float bandZ = float(city::kMapZ + ((city::kMapDepth * lastRow) >> 8));
    const std::vector<RwVec3> points = {
        {city::GoodStoreX(kSite), 0.0f, city::StoreZ(kSite) + 50.0f},  // before the store
        {middle, 0.0f, d.z1 + 12.0f},                                  // the street beside
        {(city::District(0).x0 + city::District(0).x1) / 2, 0.0f, city::StoreZ(0) + 50.0f},
        {middle, kSampleHeight, bandZ},  // on the band, low
    };
    Boot(points);
    ASSERT_EQ(gRun.phase, kDone) << programStderr;
    ASSERT_EQ(gRun.screen.size(), points.size());
    Save(gRun.band, (output / "district_overlays_gl.png").string());
    const int height = int(gRun.disc.size()) / gRun.width;
    for (const Screen& p : gRun.screen)
        ASSERT_TRUE(p.x >= 0 && p.x < gRun.width && p.y >= 110 && p.y < height - 130)
            << p.x << ", " << p.y;

    // The disc: (0, 255, 0) at alpha 160, which the blocks keep exactly in a
    // uniform area, over the site's ground.
    const uint32_t ground = city::GroundColour(kSite) >> 8;
    EXPECT_TRUE(test::RgbNear(At(gRun.disc, gRun.screen[0]), Blend(0x00FF00, ground, 160), 4))
        << "green over the ground before the store";
    EXPECT_TRUE(test::RgbNear(At(gRun.disc, gRun.screen[1]), city::kStreetColour >> 8, 3))
        << "nothing on the street";
    EXPECT_TRUE(test::RgbNear(At(gRun.disc, gRun.screen[2]), city::GroundColour(0) >> 8, 3))
        << "nothing over a district without reach";

    // The band: the near side glows cyan over what the first frame showed.
    const float alpha = kBandGroundAlpha * (1.0f - kSampleHeight / kBandHeight);
    const uint32_t before = At(gRun.disc, gRun.screen[3]);
    EXPECT_TRUE(test::RgbNear(At(gRun.band, gRun.screen[3]), Glow(kBandColour, before, alpha), 12))
        << "the band";
    EXPECT_TRUE(test::RgbNear(At(gRun.band, gRun.screen[1]), At(gRun.disc, gRun.screen[1]), 2))
        << "the street below the band's foot stays";
}

}  // namespace
}  // namespace overlay_gl
