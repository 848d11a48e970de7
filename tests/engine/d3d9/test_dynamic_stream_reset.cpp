// Instances whose vertices live in a dynamic buffer of their own across a
// device reset: the pools replace the buffer, and the instance must draw
// from and give back the new one, never the buffer released for the reset.

#include <gtest/gtest.h>

#include <string>

#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/resource_registry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

struct OwnStreamCase {
    const char* name;
    uint32_t format;
    int32_t targets;
    uint32_t driverWord;
    uint32_t ownBytes;  // of stream 0, the instance's own buffer: 4 vertices
};

// Morphing: positions FLOAT3 and normals DEC3N rewritten every frame.
// Two streams: colours marked as rewritten, texture coordinates pooled.
const OwnStreamCase kCases[] = {
    {"Morphing", RP_GEOM_NORMALS, 2, 0, 4 * 16},
    {"TwoStreams", RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1, 1, RW_DX_ELEMENT_COLOURS, 4 * 4},
};

class OwnStreamResetTest : public WorldRenderTest,
                           public ::testing::WithParamInterface<OwnStreamCase> {
protected:
    // Hardware T&L, so the own buffer is in the default pool.
    RpDrawable* StartWithModel() {
        if (!StartWorld(CapsProfileId::hw_vs2)) return nullptr;
        const OwnStreamCase& c = GetParam();
        RpGeomData* g = Quad(c.format, nullptr, c.targets);
        if (c.driverWord) RwDxGeomFlags_Set(g, c.driverWord);
        return Place(g, {0, 0, 5});
    }

    bool Frame(RpDrawable* drawable) {
        if (RwCamera_BeginUpdate(camera) != camera) return false;
        const bool drawn = RpDrawable_Render(drawable) == drawable;
        RwCamera_EndUpdate(camera);
        return drawn;
    }

    static const RwDxStream& OwnStream(RpDrawable* drawable) {
        RwResEntry* entry =
            drawable->cacheEntry ? drawable->cacheEntry : drawable->geometry->cacheEntry;
        return RwDxInstanceSet_Of(entry)->streams[0];
    }

    // The name the log gives the default-pool vertex buffer of size bytes
    // made since the log was cleared, or "".
    static std::string BufferMade(uint32_t size) {
        const std::string tail = " " + std::to_string(size) + " 0x208 0x0 0";
        for (const std::string& line : LinesOf("CreateVertexBuffer "))
            if (line.ends_with(tail)) return line.substr(19, line.size() - 19 - tail.size());
        return "";
    }

    void DestroyModel() {
        for (RpDrawable* drawable : drawables) {
            RwXform* xform = drawable->object.xform;
            RpDrawable_Destroy(drawable);
            if (xform) RwXform_Destroy(xform);
        }
        for (RpGeomData* geometry : geometries) RpGeomData_Destroy(geometry);
        drawables.clear();
        geometries.clear();
    }

    // A buffer of the size comes from a free node made at the last restore,
    // not from a new one: the instance gave its node back.
    static void ExpectNodeOfSizeIsFree(uint32_t size, IDirect3DVertexBuffer9* expected) {
        ClearLog();
        IDirect3DVertexBuffer9* again = nullptr;
        ASSERT_EQ(RwDxBuffers_GetDynamic(size, &again), 1);
        EXPECT_EQ(Count("CreateVertexBuffer"), 0u);
        if (expected) {
            EXPECT_EQ(again, expected);
        }
        RwDxBuffers_ReleaseDynamic(again);
    }
};

TEST_P(OwnStreamResetTest, AfterAResetTheInstanceDrawsFromAndGivesBackItsNewBuffer) {
    const OwnStreamCase& c = GetParam();
    RpDrawable* drawable = StartWithModel();
    ASSERT_NE(drawable, nullptr);
    ASSERT_TRUE(Frame(drawable));
    ASSERT_EQ(OwnStream(drawable).pooled, 0);

    ClearLog();
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    ASSERT_TRUE(Frame(drawable));
    const std::string made = BufferMade(c.ownBytes);
    ASSERT_NE(made, "") << Log();
    // Everything rewritten into the buffer the restore made, which is bound.
    const std::string lock = "Lock " + made + " 0 " + std::to_string(c.ownBytes) + " 0x2800";
    EXPECT_TRUE(Recording().log.Contains(lock)) << Log();
    bool bound = false;
    for (const std::string& line : LinesOf("SetStreamSource 0 "))
        bound = bound || line.starts_with("SetStreamSource 0 " + made + " ");
    EXPECT_TRUE(bound) << Log();

    IDirect3DVertexBuffer9* live = OwnStream(drawable).buffer;
    DestroyModel();
    EXPECT_EQ(RwDxRegistry_Count(), 0);
    ExpectNodeOfSizeIsFree(c.ownBytes, live);
}

// Reset refused while the device is still lost: the buffers stay released
// until a later reset succeeds, and the model dies in between.
TEST_P(OwnStreamResetTest, AModelDestroyedWhileTheDeviceWaitsForItsResetLeavesNothingBehind) {
    const OwnStreamCase& c = GetParam();
    RpDrawable* drawable = StartWithModel();
    ASSERT_NE(drawable, nullptr);
    ASSERT_TRUE(Frame(drawable));

    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    Recording().script.Queue(ScriptedCall::Reset, D3DERR_DEVICELOST);
    EXPECT_EQ(RwCamera_BeginUpdate(camera), nullptr);
    EXPECT_EQ(OwnStream(drawable).buffer, nullptr);  // nothing left pointing at a released buffer
    DestroyModel();
    EXPECT_EQ(RwDxRegistry_Count(), 0);

    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    RwCamera_EndUpdate(camera);
    ExpectNodeOfSizeIsFree(c.ownBytes, nullptr);
}

INSTANTIATE_TEST_SUITE_P(OwnStreams, OwnStreamResetTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace d3d9_driver_test
