// The sun's lens flare: its easing behind a wall and in the rain, nothing
// behind the viewer, only the central glow near the rim of the view, the
// wash when looking at it, and the seven elements' places, sizes and
// textures.

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/scene_projection.h"
#include "tests/game/city/life/life_fixture.h"
#include "tests/support/engine_call_log.h"
#include "tools/mkdata/scene_writers.h"

namespace life_test {
namespace {

constexpr float kNoon = 12.0f * 3600.0f;

// One drawn quad of the 2D layer and the texture it was drawn with.
struct DrawnQuad {
    float cx, cy, half;
    uint32_t colour;
    intptr_t raster;
};

class FlareTest : public LifeTest {
protected:
    void SetUp() override {
        LifeTest::SetUp();
        ASSERT_TRUE(city->Load(0));
        Session().SetTime(kNoon);
        Life().Update(0.0f);
        sun = Life().Sun().Flare();
        ASSERT_NE(sun, nullptr);
        eye = RwXform_GetWorldMatrix(city->Camera()->object.xform)->pos;
    }
    void TearDown() override {
        if (wall) DestroyWall();
        LifeTest::TearDown();
    }
    // The flare source, where the sun's render places it.
    RwVec3 SunSource() const {
        RwVec3 d = RwXform_GetWorldMatrix(Life().Sun().SunLight()->object.xform)->pos;
        return RwVec3_Scale(d, 10000.0f / std::sqrt(RwVec3_Dot(d, d)));
    }
    // The camera at the eye, its view axis the angle (radians) away from
    // the target.
    void LookOffBy(const RwVec3& target, float angle) {
        RwVec3 d = RwVec3_Sub(target, eye);
        d = RwVec3_Scale(d, 1.0f / std::sqrt(RwVec3_Dot(d, d)));
        RwVec3 side = RwVec3_Cross(d, RwVec3{0.0f, 1.0f, 0.0f});
        side = RwVec3_Scale(side, 1.0f / std::sqrt(RwVec3_Dot(side, side)));
        const RwVec3 axis =
            RwVec3_Add(RwVec3_Scale(d, std::cos(angle)), RwVec3_Scale(side, std::sin(angle)));
        Look(eye, RwVec3_Add(eye, RwVec3_Scale(axis, 100.0f)));
    }
    // What the call draws into the 2D layer through the camera, as quads.
    template <class Draw>
    std::vector<DrawnQuad> Drawn(Draw draw) {
        test::EngineCallLog log;
        EXPECT_TRUE(RwCamera_BeginUpdate(city->Camera()));
        draw();
        RwCamera_EndUpdate(city->Camera());
        std::vector<DrawnQuad> quads;
        intptr_t raster = 0;
        for (const test::EngineCall& call : log.Calls()) {
            if (call.kind == test::EngineCall::State && call.state == RW_STATE_TEXTURE_RASTER)
                raster = call.value;
            if (call.kind == test::EngineCall::State) continue;
            // An indexed run's indices may start past the array's first vertex.
            std::set<uint16_t> used(call.indices.begin(), call.indices.end());
            std::vector<RwDxIm2DVertex> vertices;
            for (uint16_t i : used) vertices.push_back(call.vertices.at(i));
            if (call.kind == test::EngineCall::Draw2D) vertices = call.vertices;
            for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
                const RwDxIm2DVertex* v = &vertices[q];
                quads.push_back({(v[0].x + v[3].x) / 2, (v[0].y + v[3].y) / 2,
                                 std::fabs(v[3].x - v[0].x) / 2, v[0].colour, raster});
            }
        }
        return quads;
    }
    std::vector<DrawnQuad> RenderLife() {
        return Drawn([this] { Life().Render(city->Camera()); });
    }
    // A square wall 30 units before the eye, facing it, in the city world.
    void BuildWall(const RwVec3& target) {
        RwVec3 dir = RwVec3_Sub(target, eye);
        dir = RwVec3_Scale(dir, 1.0f / std::sqrt(RwVec3_Dot(dir, dir)));
        const RwVec3 centre = RwVec3_Add(eye, RwVec3_Scale(dir, 30.0f));
        const RwXformMatrix* view = RwXform_GetWorldMatrix(city->Camera()->object.xform);
        const RwVec3 r = RwVec3_Scale(view->right, 20.0f);
        const RwVec3 u = RwVec3_Scale(view->up, 20.0f);
        const auto corner = [&](float a, float b) {
            return RwVec3_Add(centre, RwVec3_Add(RwVec3_Scale(r, a), RwVec3_Scale(u, b)));
        };
        mkdata::Face face{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        const RwVec3 front =
            RwVec3_Cross(RwVec3_Sub(face[2], face[0]), RwVec3_Sub(face[1], face[0]));
        if (RwVec3_Dot(front, dir) > 0.0f) std::swap(face[1], face[3]);
        wall = mkdata::BuildClump({"wall", {}, {}, {}});
        ASSERT_NE(wall, nullptr);
        mkdata::AtomicSpec spec{"wall_face", 0,       0,       0,       {},
                                "mat_wall",  nullptr, nullptr, nullptr, {face}};
        ASSERT_NE(mkdata::AddQuadAtomic(wall, spec), nullptr);
        RpWorld_AddClump(city->World(), wall);
    }
    void DestroyWall() {
        RpWorld_RemoveClump(city->World(), wall);
        RpClump_Destroy(wall);
        wall = nullptr;
    }

    SunFlare* sun = nullptr;
    RwVec3 eye{};
    RpClump* wall = nullptr;
};

TEST_F(FlareTest, AWallBeforeTheSunTakesTheFlareOutInAQuarterSecondAndBack) {
    const RwVec3 source = SunSource();
    Look(eye, source);
    RenderLife();
    ASSERT_EQ(sun->Visibility(), 1.0f);
    BuildWall(source);
    RenderLife();
    EXPECT_EQ(sun->Visibility(), 0.0f);
    // 4 per second, never past the target.
    const float out[] = {0.5f, 0.0f, 0.0f};
    for (float expected : out) {
        Life().Update(0.125f);
        EXPECT_FLOAT_EQ(sun->Intensity(), expected);
    }
    EXPECT_TRUE(RenderLife().empty());  // at intensity 0: measured, not drawn
    DestroyWall();
    RenderLife();
    EXPECT_EQ(sun->Visibility(), 1.0f);
    const float in[] = {0.5f, 1.0f, 1.0f};
    for (float expected : in) {
        Life().Update(0.125f);
        EXPECT_FLOAT_EQ(sun->Intensity(), expected);
    }
    EXPECT_FALSE(RenderLife().empty());
}

TEST_F(FlareTest, RainFadesTheFlareOutAndKeepsItOutUntilItStops) {
    Look(eye, SunSource());
    Life().SetSunFlareEnabled(false);
    for (int frame = 0; frame < 8; ++frame) {
        RenderLife();
        Life().Update(0.0625f);
    }
    EXPECT_EQ(sun->Intensity(), 0.0f);
    EXPECT_EQ(sun->Visibility(), 1.0f);
    EXPECT_TRUE(RenderLife().empty());
    Life().SetSunFlareEnabled(true);
    Life().Update(0.25f);
    EXPECT_EQ(sun->Intensity(), 1.0f);
}

TEST_F(FlareTest, BehindTheViewerNothingNearTheRimOnlyTheCentralGlow) {
    const RwVec3 source = SunSource();
    struct Case {
        float angle;  // between the view axis and the sun, radians
        size_t quads;
    };
    // acos 0.87: edge 0, the ghosts have size 0 and the glow is drawn twice.
    const Case cases[] = {{2.0f, 0}, {std::acos(0.87f), 2}, {0.05f, 2 + 6 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        LookOffBy(source, c.angle);
        const std::vector<DrawnQuad> quads = RenderLife();
        EXPECT_EQ(quads.size(), c.quads);
    }
    SunFlare* flares[1] = {sun};
    LookOffBy(source, 2.0f);
    EXPECT_EQ(RenderLensFlares(city->Camera(), flares, 1, 1.0f), 0);
}

TEST_F(FlareTest, WithoutASunPathOrALightNamedSunThereIsNoFlare) {
    const RwVec3 source = SunSource();
    ReloadWithout("sunspline");
    Look(eye, source);
    EXPECT_EQ(Life().Sun().SunLight(), nullptr);
    EXPECT_EQ(Life().GetSunLight(), nullptr);
    Life().Update(0.1f);
    EXPECT_TRUE(RenderLife().empty());
}

TEST_F(FlareTest, TheWashNeedsHalfTheEdgeAndSomeGlare) {
    const RwVec3 source = SunSource();
    struct Case {
        float cosine;  // of the angle between the view axis and the sun
        float glare;
        bool wash;
        uint32_t alpha;
    };
    sun->PlaceAt(source);
    const Case cases[] = {{1.0f, 0.5f, true, 127},
                          {1.0f, 0.0f, false, 0},
                          {0.92f, 0.5f, false, 0},
                          {0.94f, 0.5f, true, 25},
                          {0.94f, 0.25f, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cosine << " " << c.glare);
        LookOffBy(source, std::acos(std::min(c.cosine, 1.0f)));
        sun->SetGlare(c.glare);
        const std::vector<DrawnQuad> quads =
            Drawn([&] { RenderLensFlares(city->Camera(), &sun, 1, 1.0f); });
        ASSERT_FALSE(quads.empty());
        const DrawnQuad& last = quads.back();
        const bool whole = last.half == 512.0f && last.cx == 512.0f && last.cy == 384.0f;
        EXPECT_EQ(whole, c.wash);
        if (c.wash) {
            EXPECT_EQ(last.raster, 0);
            EXPECT_NEAR(double(last.colour >> 24), double(c.alpha), 1.0);
            EXPECT_EQ(last.colour & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
}

TEST_F(FlareTest, TheSevenElementsLieOnTheLineThroughTheCentreAtTheirSizes) {
    // A flare of its own, a little off the view axis so the line has a
    // direction; the camera's world hides nothing of it.
    SunFlare flare(6);
    const RwVec3 target = RwVec3_Add(eye, RwVec3{0.0f, -50.0f, -400.0f});
    Look(eye, RwVec3_Add(eye, RwVec3{20.0f, -40.0f, -400.0f}));
    flare.PlaceAt(target);
    const float f = 0.1f * std::sqrt(RwVec3_Dot(RwVec3_Sub(target, eye), RwVec3_Sub(target, eye)));
    SunFlare* flares[1] = {&flare};
    int drawn = 0;
    RwVec3 s{};  // projected with the view the camera's update sets
    const std::vector<DrawnQuad> quads = Drawn([&] {
        ProjectToRaster(&s, &target, 1, city->Camera(), nullptr);
        drawn = RenderLensFlares(city->Camera(), flares, 1, 1.0f);
    });
    const float dx = 512.0f - s.x, dy = 384.0f - s.y;
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(quads.size(), 8u);
    struct Element {
        float along;  // multiple of the source-to-centre vector
        float size;   // factor of the screen size
        int texture;
    };
    const Element elements[] = {{0, 1, 0},
                                {-0.357f, 0.7126f, 1},
                                {-0.714f, 0.2861f, 1},
                                {0.429f, 1.2871f, 1},
                                {0.857f, 1.4158f, 1},
                                {1.286f, 0.3815f, 1},
                                {1.714f, 1.1579f, 2}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The central glow is drawn twice, turned both ways.
        const DrawnQuad& q = quads[size_t(i == 0 ? 0 : i + 1)];
        const Element& e = elements[i];
        EXPECT_NEAR(q.cx, s.x + dx * e.along, 0.001f * std::fabs(dx) + 0.01f);
        EXPECT_NEAR(q.cy, s.y + dy * e.along, 0.001f * std::fabs(dy) + 0.01f);
        EXPECT_NEAR(q.half, f * e.size, f * 0.001f);
        RwTex* texture = flare.Texture(e.texture);
        EXPECT_EQ(q.raster, RasterState(texture ? texture->surface : nullptr));
    }
    EXPECT_EQ(quads[1].cx, quads[0].cx);
    // White: the glow's alpha is half, the ghosts' from the tangent ramp.
    EXPECT_EQ(quads[0].colour, 0x7FFFFFFFu);
}

}  // namespace
}  // namespace life_test
