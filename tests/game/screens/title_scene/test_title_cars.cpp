// The title's passing cars: how one is made, the special car, the direction,
// the end of the road and the engine's volume.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "tests/game/screens/title_scene/title_scene_fixture.h"

namespace title_scene_test {
namespace {

void SkipSetUpDraws() {
    for (int i = 0; i < kSetUpDraws; ++i) Script().push_back(0);
}

int DrawablesOf(RpClump* clump, const char* material) {
    int count = 0;
    for (RpDrawable* drawable : CollectClumpAtomics(clump))
        if (drawable->geometry && drawable->geometry->matList.count > 0 &&
            std::string(GetMaterialName(drawable->geometry->matList.materials[0])) == material)
            ++count;
    return count;
}

RwVec3 Placed(RpClump* clump) { return RwXform_GetWorldMatrix(clump->xform)->pos; }

TEST_F(TitleSceneTest, ACarComesWithWheelsPlatesPaintAndAnEngine) {
    Script() = {1};
    SkipSetUpDraws();
    // Timer 8 s, speed 0.06, the sedan, wheels 02, plates 07, the paint.
    for (uint32_t draw : {DrawOf(0.5f), DrawOf(0.5f), 1u, 2u, 7u, 10u, 20u, 30u})
        Script().push_back(draw);
    TitleScene& s = Ready();
    Run(0.05f);
    ASSERT_EQ(s.Cars().size(), 1u);
    const TitleCar& car = s.Cars().front();
    EXPECT_NEAR(car.speed, 0.06f, 1e-4f);
    EXPECT_FALSE(car.special);
    EXPECT_STREQ(GetClumpName(car.clump), "sedan");
    // Body, cabin, four wheels and two plates.
    EXPECT_EQ(RpClump_CountDrawables(car.clump), 8);
    EXPECT_EQ(DrawablesOf(car.clump, "mat_cars_wheel"), 4);
    EXPECT_EQ(DrawablesOf(car.clump, "mat_cars_plate"), 2);

    const char* places[4] = {"Lback", "Lfront", "Rback", "Rfront"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(places[i]);
        ASSERT_NE(car.wheels[i], nullptr);
        EXPECT_STREQ(GetXformName(car.wheels[i]), "wheelMed02");
        EXPECT_EQ(std::string(GetXformName(car.wheels[i]->parent)),
                  std::string("locator_sedan_") + places[i]);
        // The right-hand pair turned round: their x axis points the other way.
        EXPECT_NEAR(car.wheels[i]->modelling.right.x, i < 2 ? 1.0f : -1.0f, 1e-4f);
    }
    for (const char* place : {"sedan_noplateBack", "sedan_noplateFront"}) {
        RwXform* at = FindClumpXformByName(car.clump, place);
        ASSERT_NE(at, nullptr) << place;
        RwXform* plate = FindXformByName(at, "noplate07");
        ASSERT_NE(plate, nullptr) << place;
        EXPECT_NEAR(plate->modelling.pos.z, -1.0f, 1e-5f);
    }

    int painted = 0;
    for (RpDrawable* drawable : CollectClumpAtomics(car.clump)) {
        RpGeomData* geometry = drawable->geometry;
        RpSurfaceMat* material = geometry->matList.materials[0];
        if (std::string(GetMaterialName(material)) != "car_colour_sedan") continue;
        ++painted;
        // The body's own colour, which the layers draw it with.
        const FwAtomicData* data = FwAtomicData_Of(drawable);
        EXPECT_TRUE(data->flags & FW_ATOMIC_COLOUR_OVERRIDE);
        EXPECT_EQ(data->colourOverride.red, 10);
        EXPECT_EQ(data->colourOverride.green, 20);
        EXPECT_EQ(data->colourOverride.blue, 30);
        EXPECT_EQ(data->colourOverride.alpha, 255);
        EXPECT_TRUE(geometry->format & RP_GEOM_MODULATE);
    }
    EXPECT_EQ(painted, 1);

    ASSERT_EQ(sounds.loaded.size(), 1u);
    const KeptSound& engine = *sounds.loaded[0];
    EXPECT_EQ(car.engine, &engine);
    EXPECT_EQ(engine.name, "Druvo/Title Screen/Car Loop");
    EXPECT_TRUE(engine.is3D && engine.looped && engine.playing);
    EXPECT_GT(engine.nearDistance, 0.0f);
    EXPECT_FLOAT_EQ(engine.farDistance, 8.0f * engine.nearDistance);

    // The next car 8 s after the first.
    Run(7.9f);
    EXPECT_EQ(s.Cars().size(), 1u);
    Run(0.2f);
    EXPECT_EQ(s.Cars().size(), 2u);
}

// The colour on each car body's material at the moment it draws, seen
// through a render callback put in front of its own.
std::map<const RpDrawable*, RwColour32>& PaintsDrawn() {
    static std::map<const RpDrawable*, RwColour32> drawn;
    return drawn;
}
RpDrawableRenderFn gBodyRender = nullptr;

RpDrawable* NoteBodyPaint(RpDrawable* body) {
    PaintsDrawn()[body] = FirstMaterialOf(body)->colour;
    return gBodyRender(body);
}

RpDrawable* BodyOf(RpClump* car) {
    for (RpDrawable* drawable : CollectClumpAtomics(car)) {
        RpSurfaceMat* material = FirstMaterialOf(drawable);
        if (material && std::strstr(GetMaterialName(material), "car_colour")) return drawable;
    }
    return nullptr;
}

bool SameColour(const RwColour32& a, const RwColour32& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The model's body material as the cars file holds it.
RwColour32 SharedPaint(const char* model) {
    RWSfile* file = RWSfile::Load(kMkdataTitleCarsFile, 0);
    RpClump* source = file ? file->FindClump(model) : nullptr;
    RpDrawable* body = source ? BodyOf(source) : nullptr;
    const RwColour32 colour = body ? FirstMaterialOf(body)->colour : RwColour32{};
    if (file) file->Release();
    return colour;
}

// A second sedan painted otherwise leaves the first its paint, and the
// model's shared material as the file gave it.
TEST_F(TitleSceneTest, TwoCarsOfOneModelKeepTheirOwnPaints) {
    // The girl keeps her pose for 15 s, out of the cars' draws.
    Script() = {1, DrawOf(1.0f)};
    for (int i = 1; i < kSetUpDraws; ++i) Script().push_back(0);
    // Each: the next car in 8 s, its speed, the sedan, wheels, plates, paint.
    for (uint32_t draw : {DrawOf(0.5f), DrawOf(0.0f), 1u, 2u, 7u, 10u, 20u, 30u, DrawOf(0.5f),
                          DrawOf(1.0f), 1u, 2u, 7u, 200u, 100u, 50u})
        Script().push_back(draw);
    TitleScene& s = Ready();
    const RwColour32 shared = SharedPaint("sedan");
    Run(12.0f);
    ASSERT_EQ(s.Cars().size(), 2u);
    for (const TitleCar& car : s.Cars()) EXPECT_STREQ(GetClumpName(car.clump), "sedan");
    // Far back along the camera's axis the whole road is in sight.
    const RwVec3 eye{0.0f, 45.0f, 1400.0f}, look{0.0f, 45.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m;
    BuildLookAtMatrix(&m, &eye, &look, &up);
    SetXformWorldMatrix(s.Camera()->object.xform, &m, RW_COMBINE_REPLACE);

    PaintsDrawn().clear();
    for (const TitleCar& car : s.Cars()) {
        RpDrawable* body = BodyOf(car.clump);
        ASSERT_NE(body, nullptr);
        gBodyRender = FwAtomicData_Of(body)->savedRender;
        FwAtomicData_Of(body)->savedRender = NoteBodyPaint;
    }
    s.Render(0.05f, total, false);
    const RwColour32 paints[2] = {{10, 20, 30, 255}, {200, 100, 50, 255}};
    int car = 0;
    for (const TitleCar& each : s.Cars()) {
        SCOPED_TRACE(car);
        const auto drawn = PaintsDrawn().find(BodyOf(each.clump));
        ASSERT_NE(drawn, PaintsDrawn().end());
        EXPECT_TRUE(SameColour(drawn->second, paints[car++]));
    }
    EXPECT_TRUE(SameColour(SharedPaint("sedan"), shared));
}

// Every 33rd car is the special one, from the end of October 2005 on.
TEST_F(TitleSceneTest, TheThirtyThirdCarIsSpecialOnceTheDateHasCome) {
    struct Case {
        const char* what;
        win32::SYSTEMTIME day;
        bool special;
    };
    const Case cases[] = {
        {"2007", Day(2007, 6, 14), true},
        {"29 October 2005", Day(2005, 10, 29), true},
        {"28 October 2005", Day(2005, 10, 28), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sounds.loaded.clear();
        TitleScene& s = Ready(c.day);
        // With every draw 0 a car comes each 6 s.
        Run(33 * 6.0f - 1.0f, 0.5f);
        ASSERT_EQ(sounds.loaded.size(), 33u);
        for (size_t i = 0; i + 1 < sounds.loaded.size(); ++i)
            EXPECT_EQ(sounds.loaded[i]->name, "Druvo/Title Screen/Car Loop") << i;
        EXPECT_EQ(sounds.loaded.back()->name,
                  c.special ? "Druvo/Title Screen/Car Loop2" : "Druvo/Title Screen/Car Loop");
        const TitleCar& last = s.Cars().back();
        EXPECT_EQ(last.special, c.special);
        EXPECT_STREQ(GetClumpName(last.clump), c.special ? "RX3" : "jeep");
        EXPECT_EQ(DrawablesOf(last.clump, "mat_cars_plate"), c.special ? 0 : 2);
        scene.reset();
    }
}

TEST_F(TitleSceneTest, CarsDriveFromTheStartOrTheEndByTheDirectionFlag) {
    const float h = kMkdataTitleRoadHalf;
    struct Case {
        uint32_t draw;  // + the hour 12: 33 clears the flag
        bool fromStart;
        float startX;
    };
    for (const Case& c : {Case{1, true, -h}, Case{21, false, h}}) {
        SCOPED_TRACE(c.draw);
        Script() = {c.draw};
        TitleScene& s = Ready();
        EXPECT_EQ(s.CarsFromStart(), c.fromStart);
        Run(0.05f);
        ASSERT_EQ(s.Cars().size(), 1u);
        const RpClump* clump = s.Cars().front().clump;
        const RwVec3 at = Placed(const_cast<RpClump*>(clump));
        EXPECT_NEAR(at.x, c.startX, 10.0f);
        EXPECT_NEAR(at.z, kMkdataTitleRoadZ, 1.0f);
        Run(5.0f);
        const float moved = Placed(const_cast<RpClump*>(clump)).x - at.x;
        EXPECT_GT(c.fromStart ? moved : -moved, 100.0f);
        scene.reset();
    }
}

TEST_F(TitleSceneTest, ACarAtTheEndOfTheRoadGoesWithItsSoundInThatFrame) {
    TitleScene& s = Ready();
    Run(0.5f, 0.5f);
    ASSERT_EQ(s.Cars().size(), 1u);
    const RpClump* first = s.Cars().front().clump;
    KeptSound& engine = *sounds.loaded[0];
    const auto present = [&] {
        return std::any_of(s.Cars().begin(), s.Cars().end(),
                           [&](const TitleCar& car) { return car.clump == first; });
    };
    // Speed 0.05: t reaches 1 after 20 s.
    while (s.Cars().front().t + 0.5f * s.Cars().front().speed < 1.0f) {
        Run(0.5f, 0.5f);
        ASSERT_TRUE(present());
        ASSERT_TRUE(engine.playing);
    }
    Run(0.5f, 0.5f);
    EXPECT_FALSE(present());
    EXPECT_FALSE(engine.playing);
    EXPECT_EQ(engine.referenceCount.load(), 0);
}

// The reference distance is 1.01 x the camera's distance to the nearer end.
TEST_F(TitleSceneTest, TheEngineIsFullAtTheCameraAndSilentAtTheReferenceDistance) {
    const float h = kMkdataTitleRoadHalf, z = kMkdataTitleRoadZ;
    TitleScene& s = Ready();
    RWSfile* road = RWSfile::Load(kMkdataTitleCarSplineFile, 0);
    ASSERT_NE(road, nullptr);
    Run(1.0f);
    ASSERT_EQ(s.Cars().size(), 1u);
    ASSERT_TRUE(s.CarsFromStart());
    const TitleCar& car = s.Cars().front();
    struct Case {
        const char* what;
        bool atCar;
        RwVec3 eye;
        float volume, reference;
    };
    const Case cases[] = {
        {"at the car", true, {}, 1.0f, -1.0f},
        {"on the road past its end", false, {h + 100.0f, 0.0f, z}, 0.0f, 101.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RwXformMatrix m = RwXformMatrix_Identity();
        m.pos = c.eye;
        // Where the car will be after the step.
        if (c.atCar)
            RpCurve_GetPathMatrix(road->curveMap.at("carspline"), RP_CURVE_LINEAR,
                                  car.t + 0.05f * car.speed, nullptr, &m);
        RwXformMatrix_MarkChanged(&m);
        SetXformWorldMatrix(s.Camera()->object.xform, &m, RW_COMBINE_REPLACE);
        Run(0.05f);
        EXPECT_NEAR(car.engine ? sounds.loaded[0]->volume : -1.0f, c.volume, 1e-3f);
        if (c.reference > 0.0f) {
            EXPECT_NEAR(s.ReferenceDistance(), c.reference, 1e-2f);
        }
    }
    road->Release();
}

}  // namespace
}  // namespace title_scene_test
