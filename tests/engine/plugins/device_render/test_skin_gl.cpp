// The two-bone box drawn for real on the OpenGL device, 64 x 64 off-screen,
// bent a quarter turn at its joint: through the generated vertex shaders
// (the backend's own caps) and through the processor (vertex shaders off),
// both matching the silhouette the test skins and projects itself. Unlit
// without prelit colours, the box draws black over the clear colour.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_pipelines.h"
#include "platform/d3d9/gl/gl_caps.h"
#include "tests/support/gl/gl_engine.h"
#include "tests/support/skinned_box.h"

namespace {

namespace box = test::skinned_box;

constexpr RwVec3 kPlace = {0.0f, -1.0f, 4.0f};  // the joint at the view's centre

bool AttachSkin() {
    return RpBoneTree_PluginAttach() && RpBoneSkin_PluginAttach() && RtKeyAnim_PluginAttach();
}

// v' = v + 2w (u x v) + 2 u x (u x v), u the quaternion's vector part.
RwVec3 Rotate(const RtRotQuat& q, const RwVec3& v) {
    const RwVec3 u = {q.x, q.y, q.z};
    const RwVec3 t = RwVec3_Scale(RwVec3_Cross(u, v), 2.0f);
    return RwVec3_Add(RwVec3_Add(v, RwVec3_Scale(t, q.w)), RwVec3_Cross(u, t));
}

// The test's own skinning: bone 1 turns by the animation's last rotation
// about the joint at y = 1; the joint ring takes the mean of both bones.
RwVec3 Skinned(const RwVec3& p, int32_t ring) {
    RwVec3 bent = Rotate(box::BentRotation(), {p.x, p.y - 1.0f, p.z});
    bent.y += 1.0f;
    if (ring == 0) return p;
    if (ring == 2) return bent;
    return RwVec3_Scale(RwVec3_Add(p, bent), 0.5f);
}

struct Point2 {
    float x, y;
};

Point2 Project(const RwVec3& object) {
    const RwVec3 p = RwVec3_Add(object, kPlace);
    return {(-p.x / p.z + 1.0f) * 0.5f * test::kFrameSize,
            (1.0f - p.y / p.z) * 0.5f * test::kFrameSize};
}

using Triangle = std::array<Point2, 3>;

float Side(const Point2& a, const Point2& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

bool Covered(const std::vector<Triangle>& triangles, float x, float y) {
    for (const Triangle& t : triangles) {
        const float d0 = Side(t[0], t[1], x, y), d1 = Side(t[1], t[2], x, y),
                    d2 = Side(t[2], t[0], x, y);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

// Black inside, the clear colour outside, anything within the margin of an edge.
uint32_t Expected(const std::vector<Triangle>& triangles, int32_t px, int32_t py) {
    const float x = px + 0.5f, y = py + 0.5f;
    const bool centre = Covered(triangles, x, y);
    for (const float dx : {-test::kFrameMargin, 0.0f, test::kFrameMargin})
        for (const float dy : {-test::kFrameMargin, 0.0f, test::kFrameMargin})
            if (Covered(triangles, x + dx, y + dy) != centre) return test::kAnyPixel;
    return centre ? 0x000000 : test::kFrameClearRgb;
}

struct GlSkinCase {
    const char* name;
    bool vertexShaders;
    // The device calls of an environment pass drawn before the figure in the
    // same frame: its validation and its pixel shader coefficient.
    bool afterEnvironmentPass;
};

class GlSkinTest : public ::testing::TestWithParam<GlSkinCase> {
protected:
    void SetUp() override {
        if (!GetParam().vertexShaders) {
            const d3d9::GlCapsLimits limits = {0, 0, 0};
            d3d9::GlCaps_SetTestLimits(&limits);
        }
        ASSERT_TRUE(gl.Start(AttachSkin));
        RwCamera_SetFarClip(gl.camera, 50.0f);
    }

    void TearDown() override {
        if (clump) RpClump_Destroy(clump);
        gl.Stop();
        d3d9::GlCaps_SetTestLimits(nullptr);
    }

    test::GlEngine gl{test::kFrameSize};
    RpClump* clump = nullptr;
};

TEST_P(GlSkinTest, TheBentBoxMatchesItsSilhouette) {
    clump = box::MakeClump();
    ASSERT_NE(clump, nullptr);
    RwXform_Translate(clump->xform, &kPlace, RW_COMBINE_REPLACE);
    RpDrawable* drawable = nullptr;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* d, void* data) {
            *static_cast<RpDrawable**>(data) = d;
            return d;
        },
        &drawable);
    ASSERT_NE(drawable, nullptr);
    RpBoneSkin_SetDrawablePipeline(drawable, RP_SKIN_PIPE_PLAIN);
    RpBoneTree* tree = RpBoneSkin_GetDrawableTree(drawable);
    // The pose at the end of the animation: bone 1 a quarter turn about z.
    tree->matrices[0] = RwXformMatrix_Identity();
    RwXformMatrix& bent = tree->matrices[1];
    bent = RwXformMatrix_Identity();
    bent.right = Rotate(box::BentRotation(), {1, 0, 0});
    bent.up = Rotate(box::BentRotation(), {0, 1, 0});
    bent.at = Rotate(box::BentRotation(), {0, 0, 1});
    bent.pos = {0, 1, 0};
    bent.flags = RW_MATRIX_ORTHONORMAL;

    const RpGeomData* g = drawable->geometry;
    std::vector<Triangle> triangles;
    for (int32_t t = 0; t < g->numTriangles; ++t) {
        Triangle projected;
        for (int corner = 0; corner < 3; ++corner) {
            const uint16_t v = g->triangles[t].vertex[corner];
            projected[corner] = Project(Skinned(g->shapeTargets[0].positions[v], v / 4));
        }
        triangles.push_back(projected);
    }

    RwCamera* camera = gl.camera;
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &test::kFrameClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH),
              camera);
    if (GetParam().afterEnvironmentPass) {
        RpMatEffect_Validates();
        RpMatEffect_SetShaderCoefficient(1.0f);
    }
    ASSERT_EQ(RpDrawable_Render(drawable), drawable);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    EXPECT_EQ(RpBoneSkin_GetOfGeom(g)->devicePath, GetParam().vertexShaders ? 1u : 0u);
    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(test::kFrameSize * test::kFrameSize));
    EXPECT_EQ(test::CompareFrame(
                  frame, test::kFrameSize,
                  [&](int32_t x, int32_t y) { return Expected(triangles, x, y); }, 3),
              0);
}

INSTANTIATE_TEST_SUITE_P(Routes, GlSkinTest,
                         ::testing::Values(GlSkinCase{"VertexShaders", true, false},
                                           GlSkinCase{"Processor", false, false},
                                           GlSkinCase{"VertexShadersAfterAnEnvironmentPass", true,
                                                      true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
