// The city's ambient life drawn by the program's own boot on OpenGL at
// 12:00 game time. The title's country map enters Seattle; the camera then
// looks down on a car, and the car's colour, shaded by the ground under
// it, is read at its projected place on its lane; then it looks at the sun
// and the pixels round the sun's projected point are read once with the
// flare in view and once a building stands before the sun and the flare
// has faded. The frames are kept as "city_life_car_gl.png",
// "city_life_sun_gl.png" and "city_life_sun_hidden_gl.png".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/boot/program_install.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/ambient_life.h"
#include "game/city/city_view.h"
#include "game/city/ground_shade.h"
#include "game/city/sun_flare.h"
#include "game/model/game.h"
#include "platform/win32/messages.h"
#include "tests/support/rgb_near.h"
#include "tests/support/shell/objectives_hidden.h"
#include "tests/support/shell/shell_fixture.h"
#include "tests/support/shell/title_start.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/city_life.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace city_life_gl {

constexpr float kNoon = 12.0f * 3600.0f;
// Counter ticks are milliseconds: each frame of the sun's part lasts 0.1 s.
constexpr int64_t kFrameTicks = 100;
// Frames for the city to appear, the flare to settle and to fade behind
// the building (0.5 s, twice what the fade needs).
constexpr int kMostFrames = 40;
constexpr int kSettleFrames = 3;
constexpr int kFadeFrames = 5;
// Round the sun's point, beyond the building's outline.
constexpr int kRing = 100;

struct Shot {
    std::vector<uint32_t> frame;  // 0xRRGGBB, top row first
    int32_t width = 0;
};

// What the frame hook does and keeps while the city view still exists.
struct Run {
    void (*update)(float dt) = nullptr;
    const test::ShellFixture* fixture = nullptr;
    std::vector<uint32_t> (*read)(const test::ShellFixture*, int32_t*) = nullptr;
    int frames = 0;
    int step = 0;  // frames since the city was first seen
    bool cityShown = false;
    // The car looked at, its colour and its projected place.
    int car = -1;
    uint32_t carColour = 0;
    RwVec3 carRaster{};
    Shot carShot;
    // The sun's projected point, the frames with and without the flare, and
    // what the building before it showed at that point.
    RwVec3 eye{0.0f, 20.0f, 120.0f};
    RwVec3 sunRaster{};
    Shot sunShot;
    Shot hiddenShot;
    float hiddenIntensity = -1.0f;
    RpClump* building = nullptr;
};
Run gRun;

Shot Read() {
    Shot shot;
    shot.frame = gRun.read(gRun.fixture, &shot.width);
    return shot;
}

RwVec3 Project(RwCamera* camera, const RwVec3& point) {
    RwVec3 raster{};
    ProjectToRaster(&raster, &point, 1, camera, nullptr);
    return raster;
}

void LookAt(RwCamera* camera, const RwVec3& eye, const RwVec3& target) {
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    XformLookAt(camera->object.xform, &eye, &target, &up);
}

// The car on a lane (clear of its nodes' turns) farthest from every walker,
// when at least kClearance away.
constexpr float kClearance = 4.0f;
int ChooseCar(const SKCity& view) {
    const SKCar& life = view.AmbientLife();
    const std::vector<CityCar>& cars = life.Traffic().Cars();
    int best = -1;
    float bestGap = kClearance * kClearance;
    for (size_t i = 0; i < cars.size(); ++i) {
        const CityCar& car = cars[i];
        if (car.turning || car.t < 0.2f || car.t > 0.8f) continue;
        float gap = 1e30f;
        for (int crowd = 0; crowd < CityPedestrians::kCrowds; ++crowd)
            for (const Pedestrian& walker : life.Pedestrians().Records(crowd)) {
                const RwVec3 d = RwVec3_Sub(walker.billboard.placement.pos, car.matrix.pos);
                gap = std::min(gap, d.x * d.x + d.z * d.z);
            }
        if (gap > bestGap) {
            bestGap = gap;
            best = int(i);
        }
    }
    return best;
}

uint32_t ShadedCarColour(const SKCity& view, const CityCar& car) {
    const uint32_t rgb = mkdata::city::kCarColours[car.model] >> 8;
    uint8_t grey = 255;
    view.Ground().ShadeAt(car.matrix.pos, &grey);
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= uint32_t((int(rgb >> shift & 0xFF) * grey + 127) / 255) << shift;
    return out;
}

// The sun's flare source, straight from the sun light's place on its path.
RwVec3 SunPoint(const SKCity& view) {
    const RpLight* light = view.AmbientLife().Sun().SunLight();
    const RwVec3 at = RwXform_GetWorldMatrix(light->object.xform)->pos;
    RwVec3 direction{};
    RwVec3_Normalise(&direction, &at);
    return RwVec3_Scale(direction, 10000.0f);
}

// A level-1 store model's clone (14 wide, 12 high, 14 deep) standing on the
// line from the eye to the sun.
RpClump* BuildingBefore(SKCity& view, const RwVec3& eye, const RwVec3& sun) {
    RpClump* clone = RpClump_Clone(SKDistrictTestSeam::StorePrototypes(view.Districts()).at(0));
    if (!clone) return nullptr;
    const RwVec3 towards = RwVec3_Sub(sun, eye);
    RwVec3 along{};
    RwVec3_Normalise(&along, &towards);
    // The line meets the middle of its front face (the line test is one-sided).
    RwVec3 base = RwVec3_Add(eye, RwVec3_Scale(along, 120.0f));
    base.y -= mkdata::city::StoreHeight(1) / 2;
    base.z -= mkdata::city::StoreHalfWidth(1);
    RwXform_Translate(clone->xform, &base, RW_COMBINE_REPLACE);
    RpWorld_AddClump(view.World(), clone);
    return clone;
}

void DropBuilding() {
    if (!gRun.building) return;
    if (RpWorld* in = RpClump_GetWorld(gRun.building)) RpWorld_RemoveClump(in, gRun.building);
    RpClump_Destroy(gRun.building);
    gRun.building = nullptr;
}

// Each step reads what the step before had drawn: the car seen from above
// (no time passes there), then the sun in view, then hidden.
void StepLoaded(SKCity& view) {
    RwCamera* camera = view.Camera();
    const int sunStart = 1;
    const int hideAt = sunStart + kSettleFrames;
    const int readHidden = hideAt + kFadeFrames;
    if (gRun.step == 0) {
        gRun.car = ChooseCar(view);
        if (gRun.car < 0) {
            win32::PostQuitMessage(0);
            return;
        }
        const CityCar& car = view.AmbientLife().Traffic().Cars()[size_t(gRun.car)];
        const RwVec3 above{car.matrix.pos.x, car.matrix.pos.y + 40.0f, car.matrix.pos.z + 10.0f};
        LookAt(camera, above, car.matrix.pos);
        return;
    }
    test::Shell().ticks += kFrameTicks;
    if (gRun.step == sunStart) {
        gRun.carShot = Read();
        const CityCar& car = view.AmbientLife().Traffic().Cars()[size_t(gRun.car)];
        // The middle of the car's roof, 3.5 above its place on the lane.
        const RwVec3 roof{car.matrix.pos.x, car.matrix.pos.y + 3.5f, car.matrix.pos.z};
        gRun.carRaster = Project(camera, roof);
        gRun.carColour = ShadedCarColour(view, car);
    }
    LookAt(camera, gRun.eye, SunPoint(view));
    if (gRun.step == hideAt) {
        gRun.sunShot = Read();
        gRun.sunRaster = Project(camera, SunPoint(view));
        gRun.building = BuildingBefore(view, gRun.eye, SunPoint(view));
    }
    if (gRun.step == readHidden) {
        gRun.hiddenShot = Read();
        gRun.hiddenIntensity = view.AmbientLife().Sun().Flare()->Intensity();
        DropBuilding();
        win32::PostQuitMessage(0);
    }
}

void LifeUpdate(float dt) {
    test::HideObjectivesList();
    gRun.update(dt);
    ++gRun.frames;
    SKCity* view = FindCityView();
    const bool loaded = view && view->Camera();
    if (!loaded) test::StepIntoQuickCampaignCity();
    if (GameSession* session = GetGame().session.get()) session->SetTime(kNoon);
    if (loaded) {
        gRun.cityShown = true;
        StepLoaded(*view);
        ++gRun.step;
    }
    if (gRun.frames >= kMostFrames) {
        if (view) DropBuilding();
        win32::PostQuitMessage(0);
    }
}

std::vector<uint32_t> ReadLifeFrame(const test::ShellFixture* fixture, int32_t* width);

class CityLifeGlTest : public test::ShellFixture {
protected:
    CityLifeGlTest() : ShellFixture(test::ShellBackend::OpenGl) {}

    void Boot() {
        LeaveOutLoadingPictures();
        Program_Install(DeviceFactory());
        gRun = {};
        gRun.fixture = this;
        gRun.read = ReadLifeFrame;
        EXPECT_EQ(RunProgramUpdatingThrough(LifeUpdate, &gRun.update), 0);
    }

    void Save(const Shot& shot, const std::string& name) const {
        if (shot.frame.empty()) return;
        Picture picture{shot.width, int32_t(shot.frame.size()) / shot.width, 3, {}};
        for (uint32_t rgb : shot.frame)
            picture.pixels.insert(picture.pixels.end(),
                                  {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        Mkdata_WritePng((output / name).string(), picture);
    }

    static uint32_t At(const Shot& shot, int x, int y) {
        return shot.frame[size_t(y) * size_t(shot.width) + size_t(x)];
    }
    static int Sum(uint32_t rgb) {
        return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF);
    }

    friend std::vector<uint32_t> ReadLifeFrame(const test::ShellFixture* fixture, int32_t* width);

    const std::filesystem::path output = std::filesystem::current_path();
};

std::vector<uint32_t> ReadLifeFrame(const test::ShellFixture* fixture, int32_t* width) {
    return static_cast<const CityLifeGlTest*>(fixture)->ReadMainFrame(width);
}

TEST_F(CityLifeGlTest, AtNoonACarShowsItsColourOnItsLaneAndTheFlareLightsRoundTheSun) {
    Boot();
    ASSERT_TRUE(gRun.cityShown) << programStderr;
    Save(gRun.carShot, "city_life_car_gl.png");
    Save(gRun.sunShot, "city_life_sun_gl.png");
    Save(gRun.hiddenShot, "city_life_sun_hidden_gl.png");
    ASSERT_GE(gRun.car, 0) << "no car clear of the walkers";
    ASSERT_FALSE(gRun.carShot.frame.empty());
    ASSERT_FALSE(gRun.hiddenShot.frame.empty()) << programStderr;

    const int height = int(gRun.carShot.frame.size()) / gRun.carShot.width;
    const int cx = int(gRun.carRaster.x);
    const int cy = int(gRun.carRaster.y);
    ASSERT_TRUE(cx >= 0 && cx < gRun.carShot.width && cy >= 0 && cy < height) << cx << ", " << cy;
    EXPECT_TRUE(test::RgbNear(At(gRun.carShot, cx, cy), gRun.carColour, 4)) << "car " << gRun.car;

    // Behind the building the flare has faded; round it the sky is darker
    // than with the flare in view.
    EXPECT_EQ(gRun.hiddenIntensity, 0.0f);
    const int sx = int(gRun.sunRaster.x);
    const int sy = int(gRun.sunRaster.y);
    ASSERT_TRUE(sx - kRing >= 0 && sx + kRing < gRun.sunShot.width && sy - kRing >= 0 &&
                sy + kRing < height)
        << sx << ", " << sy;
    EXPECT_NE(At(gRun.hiddenShot, sx, sy), At(gRun.sunShot, sx, sy)) << "the building";
    const struct { int dx, dy; } ring[] = {{-kRing, 0}, {kRing, 0}, {0, -kRing}, {0, kRing}};
    for (const auto& r : ring) {
        const uint32_t lit = At(gRun.sunShot, sx + r.dx, sy + r.dy);
        const uint32_t dark = At(gRun.hiddenShot, sx + r.dx, sy + r.dy);
        EXPECT_GT(Sum(lit), Sum(dark) + 60)
            << r.dx << ", " << r.dy << std::hex << " lit 0x" << lit << " dark 0x" << dark;
    }
}

}  // namespace city_life_gl
