// The skinned pipelines on the recording backend: which pipeline a read
// skin gets, the processor path's three ways of locking its stream with the
// blended vertices read back, the device path's streams and bone constants,
// the palette built once per camera update, and a device reset between two
// frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/plugins/skin_device_path.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/mesh_set.h"
#include "tests/engine/d3d9/world_render_fixture.h"
#include "tests/support/fault_log.h"
#include "tests/support/skinned_box.h"

namespace d3d9_driver_test {
namespace {

namespace box = test::skinned_box;

// D3D9 version words: the high half marks the shader kind and the low half holds major and minor,
// so 0xFFFE0100 is vertex shader 1.0. The tests put kVs10 into the caps to keep a skin on the
// processor path, where devicePath stays 0.
enum : uint32_t { kVs10 = 0xFFFE0100, kPs11 = 0xFFFF0101 };

// A test first calls Script, then edits the caps, then calls StartSkin, then draws with Frame and
// inspects the log, the skin or the streams. The caps have to be changed in between because Script
// picks the profile and StartSkin brings the engine up on it. Tests that loop over cases call
// TearDown themselves at the end of each case, so every case gets a fresh engine.
class SkinRenderTest : public WorldRenderTest {
protected:
    // The plug-ins in the engine's order after the caps the test chose.
    bool StartSkin(bool effects = false) {
        // The chain stops at the first failure, so no plug-in is attached after one that failed.
        // All of them are in place before the camera and the clump are created.
        if (!Init() || !RpWorld_AttachPlugin() || !RpBoneTree_PluginAttach() ||
            !RpBoneSkin_PluginAttach() || !RtKeyAnim_PluginAttach())
            return false;
        // Attached last and only on request, so a test that does not ask for effects runs without
        // that plug-in.
        if (effects && !RpMatEffect_PluginAttach()) return false;
        if (!StartCamera(RW_SURFACE_CAMERA, 64, 64)) return false;
        clump = box::MakeClump();
        if (!clump) return false;
        drawable = FirstDrawable(clump);
        if (!drawable) return false;
        RpBoneSkin_SetDrawablePipeline(drawable, RP_SKIN_PIPE_PLAIN);  // made, not read
        Bend();
        return true;
    }

    // Runs at the end of a looped case and once more from gtest after the body. Clearing clump
    // makes the second run skip the destroy, and the clump goes before the base class takes down
    // what it stands on.
    void TearDown() override {
        if (clump) RpClump_Destroy(clump);  // the tree goes with its frame
        clump = nullptr;
        WorldRenderTest::TearDown();
    }

    // The callback has no captures so that it can be passed as a plain function pointer; the
    // result travels through the data argument instead. The null test keeps the first drawable
    // even when more follow, and a clump with none gives null.
    static RpDrawable* FirstDrawable(RpClump* c) {
        RpDrawable* first = nullptr;
        RpClump_ForAllDrawables(
            c,
            [](RpDrawable* d, void* data) {
                auto** out = static_cast<RpDrawable**>(data);
                if (!*out) *out = d;
                return d;
            },
            &first);
        return first;
    }

    // Bone 1 turned a quarter about z around the joint at y = 1, relative to
    // the root.
    void Bend() {
        // The pose is written straight into the tree, with no animation run. A point relative to
        // the joint becomes x * right + y * up + z * at + pos: (0.5, 1, 0.5) turns into (-1, 0.5,
        // 0.5) and lands at (-1, 1.5, 0.5) once pos adds the joint's height.
        RpBoneTree* tree = RpBoneSkin_GetDrawableTree(drawable);
        tree->matrices[0] = RwXformMatrix_Identity();
        RwXformMatrix& m = tree->matrices[1];
        m = RwXformMatrix_Identity();
        m.right = {0, 1, 0};
        m.up = {-1, 0, 0};
        m.pos = {0, 1, 0};
        // Replaces the flags copied from the identity, since the matrix now holds a rotation and a
        // translation.
        m.flags = RW_MATRIX_ORTHONORMAL;
    }

    // The test's own blend of vertex v: the bottom ring rests, the top ring
    // turns with bone 1, the joint ring is the mean.
    RwVec3 Expected(int32_t v) const {
        // Four vertices make a ring, so v / 4 is 0 for the bottom, 1 for the joint and 2 for the
        // top. A top point (0.5, 2, 0.5) goes to (-1, 1.5, 0.5). A joint point (0.5, 1, 0.5) bends
        // to (0, 1.5, 0.5), and its mean with the resting point is (0.25, 1.25, 0.5).
        const RwVec3 p = drawable->geometry->shapeTargets[0].positions[v];
        const RwVec3 bent = {-(p.y - 1.0f), p.x + 1.0f, p.z};  // about (0, 1, 0)
        switch (v / 4) {
            case 0:
                return p;
            case 2:
                return bent;
            default:
                return {(p.x + bent.x) / 2, (p.y + bent.y) / 2, (p.z + bent.z) / 2};
        }
    }

    // One camera update with one draw. The update is closed even when the draw fails, so a failed
    // frame does not leave the camera open for the next one.
    bool Frame() {
        if (RwCamera_BeginUpdate(camera) != camera) return false;
        const bool drawn = RpDrawable_Render(drawable) == drawable;
        RwCamera_EndUpdate(camera);
        return drawn;
    }

    // An entry on the drawable wins over one on the geometry. With neither the result is null, and
    // several tests use it unchecked, so call this only after a frame that has drawn.
    RwDxInstanceSet* Instance() const {
        RwResEntry* entry =
            drawable->cacheEntry ? drawable->cacheEntry : drawable->geometry->cacheEntry;
        return entry ? RwDxInstanceSet_Of(entry) : nullptr;
    }

    // Stream 0's positions as drawn (read back through a read-only lock).
    void ExpectBlended() {
        // An ASSERT here leaves only this helper, not the test that called it. The stream may
        // start part of the way into a shared buffer, which is why the lock begins at s.offset and
        // not at 0.
        RwDxInstanceSet* instance = Instance();
        ASSERT_NE(instance, nullptr);
        const RwDxStream& s = instance->streams[0];
        ASSERT_NE(s.buffer, nullptr);
        void* data = nullptr;
        ASSERT_EQ(s.buffer->Lock(s.offset, s.stride * box::kVertices, &data, D3DLOCK_READONLY),
                  D3D_OK);
        for (int32_t v = 0; v < box::kVertices; ++v) {
            RwVec3 p;
            // The position is taken from the first bytes of each vertex. Copying it out avoids
            // reading raw buffer memory through a float pointer.
            std::memcpy(&p, static_cast<uint8_t*>(data) + v * s.stride, sizeof p);
            const RwVec3 e = Expected(v);
            EXPECT_NEAR(p.x, e.x, 1e-5f) << v;
            EXPECT_NEAR(p.y, e.y, 1e-5f) << v;
            EXPECT_NEAR(p.z, e.z, 1e-5f) << v;
        }
        s.buffer->Unlock();
    }

    RpClump* clump = nullptr;
    RpDrawable* drawable = nullptr;
};

// Each case forces the processor path and changes only what decides where the blended vertices go.
// The stream's two marks and the logged lock tell the ways apart, and the read-back shows that the
// blend is the same in all three.
TEST_F(SkinRenderTest, ProcessorPathLocksItsStreamInEachOfTheThreeWays) {
    struct Case {
        const char* name;
        CapsProfileId profile;
        bool streamOffsets;
        const char* lockFlags;
        uint8_t pooled, external;
    };
    // lockFlags is the text that must follow the size in a Lock line. Its leading space keeps
    // 0x800 from matching inside 0x2800. The empty text of the last case accepts a lock of the
    // right size with whatever flags, so that case rests on the external mark.
    const Case cases[] = {
        {"no hardware transform: in place", CapsProfileId::no_tnl, true, " 0x800", 1, 0},
        {"no stream offsets: its own buffer", CapsProfileId::hw_vs2, false, " 0x2800", 0, 0},
        {"stream offsets: the rotating buffers", CapsProfileId::hw_vs2, true, "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.profile);
        D3DCAPS9& caps = Recording().script.profile.caps;
        caps.VertexShaderVersion = kVs10;  // never the shader path
        // The two hw_vs2 cases differ in this one bit, so it alone decides between a buffer of its
        // own and the rotating ones.
        if (!c.streamOffsets) caps.DevCaps2 &= ~D3DDEVCAPS2_STREAMOFFSET;
        ASSERT_TRUE(StartSkin());
        ASSERT_TRUE(Frame());
        EXPECT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, 0u);
        const RwDxStream& s = Instance()->streams[0];
        EXPECT_EQ(s.pooled, c.pooled);
        EXPECT_EQ(s.external, c.external);
        // A stride of 24 over 12 vertices, for example, would make the first case look for " 288
        // 0x800". The size sets the vertex stream's lock apart from locks of other lengths.
        const std::string size = " " + std::to_string(s.stride * box::kVertices);
        bool locked = false;
        for (const std::string& line : Lines())
            locked = locked || (line.starts_with("Lock ") &&
                                line.find(size + c.lockFlags) != std::string::npos);
        EXPECT_TRUE(locked) << Log();
        EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
        ExpectBlended();
        TearDown();
    }
}

// The palette is marked after the first draw: a rebuild would overwrite it.
TEST_F(SkinRenderTest, TwoDrawsInOneCameraUpdateBuildThePaletteOnce) {
    for (const bool devicePath : {false, true}) {
        SCOPED_TRACE(devicePath ? "device path" : "processor path");
        Script(CapsProfileId::hw_vs2);
        if (!devicePath) Recording().script.profile.caps.VertexShaderVersion = kVs10;
        ASSERT_TRUE(StartSkin());
        // The pointer is taken once and used across both camera updates, so the test relies on the
        // scratch palette staying at the same address.
        float* palette = RpBoneSkin_GetScratchPalette();
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        ASSERT_EQ(RpDrawable_Render(drawable), drawable);
        // A value this pose cannot produce, since its matrix entries are small. If it survives the
        // second draw, the palette was not written again.
        palette[0] = 1234.0f;
        ASSERT_EQ(RpDrawable_Render(drawable), drawable);
        RwCamera_EndUpdate(camera);
        EXPECT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, devicePath ? 1u : 0u);
        EXPECT_EQ(palette[0], 1234.0f) << "the second draw built it again";
        // Frame opens a new camera update, in which the tree may have a new pose, so the palette
        // has to be rebuilt and the mark must be gone.
        ASSERT_TRUE(Frame());
        EXPECT_NE(palette[0], 1234.0f) << "a new camera update kept the old one";
        TearDown();
    }
}

TEST_F(SkinRenderTest, ADeviceResetBetweenTwoFramesDrawsTheSkinAgain) {
    Script(CapsProfileId::hw_vs2);
    D3DCAPS9& caps = Recording().script.profile.caps;
    caps.VertexShaderVersion = kVs10;
    // D3D9 keeps dynamic buffers in the default pool, and Reset fails while such a resource is
    // still held. This choice therefore makes the engine release stream 0 and create it again.
    caps.DevCaps2 &= ~D3DDEVCAPS2_STREAMOFFSET;  // stream 0 is a dynamic buffer of its own
    ASSERT_TRUE(StartSkin());
    ASSERT_TRUE(Frame());
    ASSERT_EQ(Instance()->streams[0].pooled, 0);
    // Drops the first frame's lines, so the counts below belong to the second frame alone.
    ClearLog();
    // The scripted answer says that the device was lost and can now be reset. The next frame has
    // to notice it, reset once and still draw.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Count("Reset"), 1u) << Log();
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u) << Log();
    // The old buffer's contents did not outlive the reset, so matching positions mean that the
    // blend was written again into the new one.
    ExpectBlended();
}

TEST_F(SkinRenderTest, DevicePathUploadsTheBonesAndWritesRegisterIndices) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin());
    // The weights are changed before the first frame, because that frame is what turns them into
    // vertex data. The 0.3 is dropped, not scaled: a first weight above 1 leaves its bone as the
    // only one.
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(drawable->geometry);
    skin->vertexWeights[0] = 1.2f;  // written, and kept, as (1, 0, 0, 0)
    skin->vertexWeights[1] = 0.3f;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(skin->devicePath, 1u);
    // The corrected weights are checked in the skin itself, so the correction must be stored there
    // and not only in the vertex buffer.
    EXPECT_EQ(skin->vertexWeights[0], 1.0f);
    EXPECT_EQ(skin->vertexWeights[1], 0.0f);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u) << Log();
    EXPECT_EQ(Log().find("SetVertexShader 0"), std::string::npos) << Log();
    // Both bones in one upload of six registers; no upload refused.
    bool bones = false;
    // Each bone takes three registers of four floats, so two bones make the count of 6 looked for
    // here.
    for (const std::string& line : Lines()) {
        if (!line.starts_with("SetVertexShaderConstantF ")) continue;
        EXPECT_EQ(line.find(" ->"), std::string::npos) << line;
        bones = bones || line.find(" 6 ") != std::string::npos;
    }
    EXPECT_TRUE(bones) << Log();
}

// A skin file's weights out of 0..1 reach the device as the nearest end of
// that range, and stay so in the skin; a first weight above 1 still stands
// for its bone alone. The huge ones overflowed the byte type's sum.
TEST_F(SkinRenderTest, WeightsOutOfRangeAreClampedBeforeTheDeviceGetsThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row gives the weights put in and the weights expected back. NaN and negative values
    // become 0 and large ones 1, with no rescaling: the third row keeps 0.5, 1, 1, 1, a sum of
    // 3.5. In the fourth row infinity counts as a first weight above 1, so the 0.2 goes too. The
    // last row is in range and must come back unchanged.
    const struct {
        float given[4];
        float kept[4];
    } vertices[] = {
        {{nan, 0.3f, 0, 0}, {0, 0.3f, 0, 0}},        {{0.6f, -2, -inf, 0}, {0.6f, 0, 0, 0}},
        {{0.5f, 4e6f, 4e6f, 4e6f}, {0.5f, 1, 1, 1}}, {{inf, 0.2f, nan, 0}, {1, 0, 0, 0}},
        {{0.7f, 0.3f, 0, 0}, {0.7f, 0.3f, 0, 0}},
    };
    // The two types store weights differently: USHORT2N holds only the first two, UBYTE4N all four
    // as bytes. The clamped third and fourth weights can thus be seen in device memory only in the
    // second round.
    for (const uint32_t declTypes : {uint32_t{D3DDTCAPS_USHORT2N}, uint32_t{D3DDTCAPS_UBYTE4N}}) {
        SCOPED_TRACE(declTypes);
        Script(CapsProfileId::hw_vs2);
        Recording().script.profile.caps.DeclTypes = declTypes;
        ASSERT_TRUE(StartSkin());
        float* weights = RpBoneSkin_GetVertexWeights(RpBoneSkin_GetOfGeom(drawable->geometry));
        for (size_t v = 0; v < std::size(vertices); ++v)
            std::copy_n(vertices[v].given, 4, weights + 4 * v);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, 1u);
        RwDxInstanceSet* instance = Instance();
        RwDxVertexLayout layout;
        ASSERT_TRUE(RwDxVertexLayout_Read(&layout, instance->declaration));
        const D3DVERTEXELEMENT9* element = nullptr;
        for (uint32_t i = 0; i < layout.count; ++i)
            if (layout.elements[i].Usage == D3DDECLUSAGE_BLENDWEIGHT) element = &layout.elements[i];
        ASSERT_NE(element, nullptr);
        const RwDxStream& s = instance->streams[element->Stream];
        void* data = nullptr;
        ASSERT_EQ(s.buffer->Lock(s.offset, s.stride * box::kVertices, &data, D3DLOCK_READONLY),
                  D3D_OK);
        for (size_t v = 0; v < std::size(vertices); ++v) {
            SCOPED_TRACE(v);
            // An exact comparison is right here, as clamping yields either the given value or an
            // end of the range. A NaN left in place would fail as well, since it equals nothing.
            EXPECT_TRUE(std::equal(vertices[v].kept, vertices[v].kept + 4, weights + 4 * v));
            uint8_t expected[4];
            // The engine's own codec makes the expected bytes from the kept weights. The test
            // therefore checks that clamping came before the encoding, not the encoding itself.
            RwDxVertexCodec_WriteWeights(element->Type, expected, vertices[v].kept, 1, 4);
            EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(data) + v * s.stride + element->Offset,
                                  expected, 4),
                      0);
        }
        s.buffer->Unlock();
        TearDown();
    }
}

// vs_1_1 with 96 constants: 15 lights of each kind leave no room for the
// two bones, so spot lights go until they fit (four stay), and no upload
// reaches past the budget.
// Two weights per vertex: the first weight element the device reads, and
// bone indices written as register offsets (bone x 3) in SHORT2.
TEST_F(SkinRenderTest, DeclTypesPickTheWeightElementAndIndicesAreRegisterOffsets) {
    struct Case {
        uint32_t declTypes;
        uint8_t weightType;
    };
    // Each row takes away the type that won the row before, which fixes the order of preference:
    // USHORT2N, SHORT2N, DEC3N, UBYTE4N. With no bit set D3DCOLOR is left, which needs no
    // capability bit in D3D9.
    const Case cases[] = {
        {D3DDTCAPS_USHORT2N | D3DDTCAPS_SHORT2N | D3DDTCAPS_DEC3N, D3DDECLTYPE_USHORT2N},
        {D3DDTCAPS_SHORT2N | D3DDTCAPS_DEC3N, D3DDECLTYPE_SHORT2N},
        {D3DDTCAPS_DEC3N | D3DDTCAPS_UBYTE4N, D3DDECLTYPE_DEC3N},
        {D3DDTCAPS_UBYTE4N, D3DDECLTYPE_UBYTE4N},
        {0, D3DDECLTYPE_D3DCOLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declTypes);
        Script(CapsProfileId::hw_vs2);
        Recording().script.profile.caps.DeclTypes = c.declTypes;
        ASSERT_TRUE(StartSkin());
        ASSERT_TRUE(Frame());
        ASSERT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, 1u);
        RwDxInstanceSet* instance = Instance();
        RwDxVertexLayout layout;
        ASSERT_TRUE(RwDxVertexLayout_Read(&layout, instance->declaration));
        const D3DVERTEXELEMENT9* weights = nullptr;
        const D3DVERTEXELEMENT9* indices = nullptr;
        for (uint32_t i = 0; i < layout.count; ++i) {
            if (layout.elements[i].Usage == D3DDECLUSAGE_BLENDWEIGHT) weights = &layout.elements[i];
            if (layout.elements[i].Usage == D3DDECLUSAGE_BLENDINDICES)
                indices = &layout.elements[i];
        }
        ASSERT_NE(weights, nullptr);
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(weights->Type, c.weightType);
        EXPECT_EQ(indices->Type, D3DDECLTYPE_SHORT2);
        const RwDxStream& s = instance->streams[indices->Stream];
        void* data = nullptr;
        ASSERT_EQ(s.buffer->Lock(s.offset, s.stride * box::kVertices, &data, D3DLOCK_READONLY),
                  D3D_OK);
        // A joint-ring vertex: bones 0 and 1 at registers 0 and 3.
        int16_t pair[2];
        // Vertex 4 is the first of the joint ring, the only ring that blends both bones, so both
        // indices of its pair carry meaning. Two 16-bit values make the four bytes copied.
        std::memcpy(pair, static_cast<uint8_t*>(data) + 4 * s.stride + indices->Offset, 4);
        s.buffer->Unlock();
        EXPECT_EQ(pair[0], 0);
        EXPECT_EQ(pair[1], 3);
        TearDown();
    }
}

// Without split tables the bones go up once, for the first mesh: the second
// mesh's shader starts its bones at the same register.
TEST_F(SkinRenderTest, BonesGoUpOnlyWhenTheFirstBoneRegisterChanges) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin());
    RpGeomData* g = drawable->geometry;
    RpSurfaceMat* second = RpSurfaceMat_Create();
    second->colour = {200, 100, 50, 255};
    RpGeomData_Lock(g, RP_GEOM_LOCK_TRIANGLES);
    // Giving half of the triangles another material splits the box into two meshes, once the mesh
    // set is built again below.
    for (int32_t t = 0; t < g->numTriangles / 2; ++t) RpGeomData_SetTriangleMaterial(g, t, second);
    // Gives up the test's own hold on the material; the geometry must keep it alive for the frame.
    RpSurfaceMat_Destroy(second);
    RpGeomData_BuildMeshSet(g);
    ASSERT_TRUE(Frame());
    ASSERT_EQ(RpBoneSkin_GetOfGeom(g)->devicePath, 1u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 2u) << Log();
    uint32_t count = 0;
    const RwDxShaderCacheEntry* entries = RwDxShaderGen_GetEntries(&count);
    // One cache entry means that both meshes use the same shader and so the same first bone
    // register. That makes a second upload of the bones needless.
    ASSERT_EQ(count, 1u);
    // The space after the 6 ends the number, so that a count such as 60 does not match.
    const std::string bones =
        "SetVertexShaderConstantF " + std::to_string(entries[0].info.bones) + " 6 ";
    size_t uploads = 0;
    for (const std::string& line : Lines()) uploads += line.starts_with(bones);
    EXPECT_EQ(uploads, 1u) << Log();
}

// Split tables: the mesh's one run names bone 1 alone, so only its three
// registers go up, into the slot its remap byte gives.
TEST_F(SkinRenderTest, SplitTablesUploadOnlyTheRunsOfEachMesh) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin());
    RpBoneSkin* skin = RpBoneSkin_GetOfGeom(drawable->geometry);
    // Remap {0, 1}, one part {run 0, 1 run}, one run {bone 1, 1 bone}.
    auto* split = static_cast<uint8_t*>(RwKernel_Calloc(1, 2 + 2 + 2, 0));
    const uint8_t bytes[6] = {0, 1, 0, 1, 1, 1};
    std::memcpy(split, bytes, sizeof bytes);
    skin->split = split;
    skin->parts = split + 2;
    skin->runs = split + 4;
    skin->boneLimit = 2;
    skin->partCount = 1;
    skin->runCount = 1;
    ASSERT_TRUE(Frame());
    ASSERT_EQ(skin->devicePath, 1u);
    uint32_t count = 0;
    const RwDxShaderCacheEntry* entries = RwDxShaderGen_GetEntries(&count);
    ASSERT_EQ(count, 1u);
    const uint32_t r = entries[0].info.bones;
    std::vector<std::string> uploads;
    for (const std::string& line : Lines())
        if (line.starts_with("SetVertexShaderConstantF ")) uploads.push_back(line);
    // The run names bone 1, the remap byte at index 1 is 1, and slot 1 starts three registers
    // after the first bone register. With bones at register 20 the line would begin with 23 and a
    // count of 3.
    const std::string bone1 = "SetVertexShaderConstantF " + std::to_string(r + 3) + " 3 ";
    // No count follows the register here, so an upload of whatever length that starts at bone 0's
    // slot fails the test.
    const std::string bone0 = "SetVertexShaderConstantF " + std::to_string(r) + " ";
    size_t bone1Uploads = 0;
    for (const std::string& line : uploads) {
        EXPECT_FALSE(line.starts_with(bone0)) << line;
        bone1Uploads += line.starts_with(bone1);
    }
    EXPECT_EQ(bone1Uploads, 1u) << Log();
}

TEST_F(SkinRenderTest, LightsDropFromTheKeyUntilTheBonesFit) {
    Script(CapsProfileId::hw_vs11);
    ASSERT_TRUE(StartSkin());
    // Lighting is switched on before the frame, so that the world's lights count towards the
    // shader key.
    drawable->geometry->format |= RP_GEOM_LIGHT;
    const RwBounds3 box = {{50, 50, 50}, {-50, -50, -50}};
    RpWorld* world = RpWorld_Create(&box);
    const RwColourF white = {1, 1, 1, 1};
    for (int i = 0; i < 15; ++i) {
        RpWorld_AddLight(world, Light(RP_LIGHT_DIRECTIONAL, white));
        RpWorld_AddLight(world, Light(RP_LIGHT_POINT, white, {0, 1, 2}, 20));
        RpLight* spot = Light(RP_LIGHT_SPOT, white, {0, 1, -2}, 20);
        spot->coneValue = -0.5f;
        RpWorld_AddLight(world, spot);
    }
    RpWorld_AddDrawable(world, drawable);
    RpWorld_AddCamera(world, camera);
    RwXform_SyncDirty();

    ASSERT_TRUE(Frame());
    EXPECT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, 1u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u) << Log();
    for (const std::string& line : Lines()) {
        if (!line.starts_with("SetVertexShaderConstantF ")) continue;
        EXPECT_EQ(line.find(" ->"), std::string::npos) << line;
    }
    uint32_t count = 0;
    const RwDxShaderCacheEntry* entries = RwDxShaderGen_GetEntries(&count);
    // Both the shader for the whole key and the one for the fitted key stay in the cache.
    ASSERT_EQ(count, 2u) << "selected for the whole key, then again once it is fitted";
    // The order of the cache entries is not assumed: the key with fewer spot lights is the fitted
    // one.
    const RwDxShaderKey fitted =
        RwDxShaderKey_Spots(entries[0].key) < RwDxShaderKey_Spots(entries[1].key) ? entries[0].key
                                                                                  : entries[1].key;
    // Only the spot lights give way: 11 of the 15 go, while the directional and point lights keep
    // their full number.
    EXPECT_EQ(RwDxShaderKey_Directionals(fitted), 15u);
    EXPECT_EQ(RwDxShaderKey_Points(fitted), 15u);
    EXPECT_EQ(RwDxShaderKey_Spots(fitted), 4u);

    // The camera, the drawable and the lights outlive this world, so they are taken out before it
    // is destroyed. TearDown destroys the clump only later.
    RpWorld_RemoveCamera(world, camera);
    RpWorld_RemoveDrawable(world, drawable);
    for (RpLight* light : lights) RpWorld_RemoveLight(world, light);
    RpWorld_Destroy(world);
}

TEST_F(SkinRenderTest, PipelineChoiceFollowsTheEffectsFlag) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin(true));
    ASSERT_NE(RpBoneSkin_GetPipeline(0), nullptr);
    ASSERT_NE(RpBoneSkin_GetPipeline(1), nullptr);
    // Enabling effects on a skinned drawable must choose the skinned pipeline with effects, index
    // 1, so that the drawable is still skinned.
    RpMatEffect_EnableDrawable(drawable);
    EXPECT_EQ(drawable->pipeline, RpBoneSkin_GetPipeline(1));
    EXPECT_TRUE(Frame());

    EXPECT_EQ(RpBoneSkin_AfterRead(drawable, 0, 0), 1);
    EXPECT_EQ(drawable->pipeline, RpBoneSkin_GetPipeline(1));
    struct Claim {
        uint32_t type;
        int index;
    };
    // The effects flag stays on throughout, yet the claimed type decides. The drawable enters with
    // pipeline 1 and the expected indices are 0, 1, 0, so each claim has to change the pipeline to
    // pass.
    for (const Claim c : {Claim{RP_SKIN_PIPE_PLAIN, 0}, Claim{RP_SKIN_PIPE_EFFECTS, 1},
                          Claim{RP_SKIN_PIPE_OTHER, 0}}) {
        RpBoneSkin_RenderClaim(drawable, 0, 0, c.type);
        EXPECT_EQ(drawable->pipeline, RpBoneSkin_GetPipeline(uint32_t(c.index))) << c.type;
    }
}

// Written and read back: a skin read with the effects flag gets the skinned
// pipeline with effects, one without the plain one.
TEST_F(SkinRenderTest, ReadSkinsGetTheirPipelineFromTheEffectsFlag) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin(true));
    // The plain round has to come first: the second round switches the effects flag on, and
    // nothing here switches it off again.
    for (const bool effects : {false, true}) {
        SCOPED_TRACE(effects ? "effects" : "plain");
        if (effects) RpMatEffect_EnableDrawable(drawable);
        RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        ASSERT_NE(RpClump_StreamWrite(clump, out), nullptr);
        RwStreamMemory memory{};
        RwByteStream_Close(out, &memory);
        RwByteStream* in = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RpClump* read = RwByteStream_FindChunk(in, RW_CHUNK_CLUMP, nullptr, nullptr)
                            ? RpClump_StreamRead(in)
                            : nullptr;
        RwByteStream_Close(in, nullptr);
        // Closing the written stream handed its buffer to the test. It is freed only once the
        // reading stream is closed, and before the check on read, so a failed read does not leak
        // it.
        RwKernel_Free(memory.buffer);
        ASSERT_NE(read, nullptr);
        RpDrawable* d = FirstDrawable(read);
        ASSERT_NE(RpBoneSkin_GetOfGeom(d->geometry), nullptr);
        EXPECT_EQ(d->pipeline, RpBoneSkin_GetPipeline(effects ? 1 : 0));
        RpClump_Destroy(read);
    }
}

// The effect mode the material gives the skinned key; the fog bits stay.
TEST_F(SkinRenderTest, EffectsCompleteTheShaderKeyByTheMaterial) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin(true));
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RwTex* env = Texture(false);
    RwDxMeshInstance mesh{};
    mesh.material = material;
    struct Case {
        uint32_t type;
        bool envTexture;
        uint32_t sets;
        uint32_t mode;
    };
    // An environment part needs a texture and a bump part needs sets to be non-zero. With both,
    // BUMP_ENV gives 3; without sets it falls back to 2, the plain map, and without a texture to
    // 1, the bump alone. Both UV types give 6, and DUAL adds no mode.
    const Case cases[] = {
        {RP_MATFX_ENV, true, 0, 2},       {RP_MATFX_ENV, false, 1, 0},
        {RP_MATFX_BUMP_ENV, true, 1, 3},  {RP_MATFX_BUMP_ENV, true, 0, 2},
        {RP_MATFX_BUMP_ENV, false, 1, 1}, {RP_MATFX_BUMP, false, 1, 1},
        {RP_MATFX_BUMP, false, 0, 0},     {RP_MATFX_UV, false, 1, 6},
        {RP_MATFX_UV_DUAL, false, 1, 6},  {RP_MATFX_DUAL, false, 1, 0},
    };
    for (const Case& c : cases) {
        // Going through NONE drops the effect data of the row before. Without it the second row
        // would still find the first row's environment texture and give 2 instead of 0.
        RpMatEffect_SetMaterialType(material, RP_MATFX_NONE);
        RpMatEffect_SetMaterialType(material, c.type);
        if (c.envTexture) RpMatEffect_SetEnvMap(material, env, nullptr, 0, 1.0f);
        const RwDxShaderKey fog = 2u << RW_DX_KEY_FOG_SHIFT;
        // The effect field starts with all six bits set, so the call has to replace it and not
        // merely add bits; the rows that expect 0 depend on this. The fog value of 2 shows whether
        // bits outside the field are touched.
        RwDxShaderKey key = c.sets << 12 | fog | 0x3Fu << RW_DX_KEY_EFFECT_SHIFT;
        RwDxShaderInfo info;
        RpMatEffect_CompleteShaderKey(&mesh, &key, &info);
        EXPECT_EQ(RwDxShaderKey_Effect(key), c.mode) << c.type << " " << c.sets;
        EXPECT_EQ(RwDxShaderKey_Fog(key), 2u);
    }
    RpSurfaceMat_Destroy(material);
}

// An environment-mapped skin on the vertex-shader route: one pass adding
// the map on stage 0, its coordinates from the shader (no generation).
TEST_F(SkinRenderTest, AnEnvironmentMappedSkinDrawsThroughItsShader) {
    Script(CapsProfileId::hw_vs2);
    ASSERT_TRUE(StartSkin(true));
    RpSurfaceMat* material = drawable->geometry->meshSet->meshes[0].material;
    ASSERT_NE(material, nullptr);
    // The type is set before the map, since it decides which effect data the material has to hold
    // the map.
    RpMatEffect_SetMaterialType(material, RP_MATFX_ENV);
    RpMatEffect_SetEnvMap(material, Texture(false), nullptr, 0, 1.0f);
    RpMatEffect_EnableDrawable(drawable);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u) << Log();
    EXPECT_TRUE(Recording().log.Contains("SetTextureStageState 0 1 7")) << Log();
    EXPECT_FALSE(Recording().log.Contains("SetTextureStageState 0 11 65536")) << Log();
    uint32_t count = 0;
    const RwDxShaderCacheEntry* entries = RwDxShaderGen_GetEntries(&count);
    ASSERT_EQ(count, 1u);
    // The same value that the key test expects for a plain environment map, here reached through a
    // real draw.
    EXPECT_EQ(RwDxShaderKey_Effect(entries[0].key), 2u);
}

// The box's geometry on a chain of n bones: the tree and the skin have n
// bones, the vertices still follow the first two.
RpClump* ChainClump(int32_t n) {
    std::vector<int32_t> ids(static_cast<size_t>(n));
    std::vector<uint32_t> flags(static_cast<size_t>(n), 0);
    // Every bone but the last has a child, so only the last one ends a branch.
    flags.back() = RP_BONE_POP;
    RpClump* clump = RpClump_Create();
    RwXform* root = RwXform_Create();
    clump->xform = root;
    RwXform* parent = root;
    for (int32_t i = 0; i < n; ++i) {
        RwXform* xform = i == 0 ? root : RwXform_Create();
        if (i > 0) RwXform_AddChild(parent, xform);
        ids[size_t(i)] = i + 1;
        // The node ids match the ids given to the tree, 1 to n, which is how the tree finds its
        // frames when it is attached.
        RpBoneTree_SetXformNodeId(xform, i + 1);
        parent = xform;
    }
    RpBoneTree* tree = RpBoneTree_Create(n, flags.data(), ids.data(), box::kTreeFlags,
                                         int32_t(sizeof(RtRotTransSlot)));
    RpBoneTree_SetOfXform(root, tree);
    RpBoneTree_AttachToXforms(tree);

    RpGeomData* geometry = box::MakeGeometry();
    geometry->format |= RP_GEOM_LIGHT;
    // The box's own skin lends its weights and indices to the new one. It has to be read before
    // RpBoneSkin_SetOfGeom puts the new skin in its place.
    const RpBoneSkin* two = RpBoneSkin_GetOfGeom(geometry);
    RpBoneSkin* skin = RpBoneSkin_Take();
    RpBoneSkin_AllocData(skin, n, n, box::kVertices, nullptr, two->vertexWeights,
                         two->vertexIndices, nullptr);
    for (int32_t b = 0; b < n; ++b) {
        // All n bones are listed as used although the vertices follow only two, so the device path
        // has to upload the whole chain. The byte limits n to 256.
        skin->usedBones[b] = uint8_t(b);
        skin->inverseMatrices[b] = RwXformMatrix_Identity();
    }
    skin->maxWeights = 2;
    RpBoneSkin_SetOfGeom(geometry, skin);
    RpDrawable* drawable = RpDrawable_Create();
    drawable->object.flags = RP_DRAWABLE_RENDER;
    RpDrawable_SetXform(drawable, root);
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpBoneSkin_SetDrawableTree(drawable, tree);
    RpClump_AddDrawable(clump, drawable);
    return clump;
}

// 81 bones fill 243 of 256 registers; the effect's registers are counted
// before the lights are fitted, so lights go and every bone is uploaded.
TEST_F(SkinRenderTest, EveryBoneReachesTheDeviceWhateverTheEffect) {
    // At three registers a bone, 13 of the 256 are left for the effect, the lights and everything
    // else the shader needs.
    constexpr int32_t kBones = 81;
    struct Case {
        uint32_t type;
        bool envMap;
    };
    for (const Case c : {Case{RP_MATFX_ENV, true}, Case{RP_MATFX_BUMP_ENV, true},
                         Case{RP_MATFX_UV, false}, Case{RP_MATFX_UV_DUAL, false}}) {
        SCOPED_TRACE(c.type);
        Script(CapsProfileId::hw_vs2);
        Recording().script.profile.caps.MaxVertexShaderConst = 256;
        ASSERT_TRUE(StartSkin(true));
        // The box clump from StartSkin is replaced. The drawable belonged to it, so it must be
        // fetched again from the new clump before it is used.
        RpClump_Destroy(clump);
        clump = ChainClump(kBones);
        drawable = FirstDrawable(clump);
        RpSurfaceMat* material = drawable->geometry->meshSet->meshes[0].material;
        RpMatEffect_SetMaterialType(material, c.type);
        if (c.envMap) RpMatEffect_SetEnvMap(material, Texture(false), nullptr, 0, 1.0f);
        RpMatEffect_EnableDrawable(drawable);
        const RwBounds3 bounds = {{50, 50, 50}, {-50, -50, -50}};
        RpWorld* world = RpWorld_Create(&bounds);
        // The lights compete with the effect for the few registers left. If they were fitted
        // without counting the effect, the shader would need more registers than there are.
        for (int i = 0; i < 4; ++i)
            RpWorld_AddLight(world, Light(RP_LIGHT_DIRECTIONAL, RwColourF{1, 1, 1, 1}));
        RpWorld_AddDrawable(world, drawable);
        RpWorld_AddCamera(world, camera);
        RwXform_SyncDirty();

        test::FaultLog faults;
        ASSERT_TRUE(Frame());
        EXPECT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry)->devicePath, 1u);
        // The device's registers after every upload of the frame, against the
        // bones' own upload: no bone cut off or written over.
        std::vector<float> registers(256 * 4), bones;
        uint32_t bonesFrom = 0;
        for (const std::string& line : Lines()) {
            if (!line.starts_with("SetVertexShaderConstantF ")) continue;
            EXPECT_EQ(line.find(" ->"), std::string::npos) << line;
            // The command name and its space take 25 characters. What follows is the first
            // register, the register count and then four floats for each register.
            std::istringstream fields(line.substr(25));
            uint32_t first = 0, count = 0;
            fields >> first >> count;
            std::vector<float> values(size_t(count) * 4);
            for (float& v : values) fields >> v;
            // Uploads are replayed in log order, so a later one overwrites an earlier one just as
            // it does on the device.
            std::copy(values.begin(), values.end(), registers.begin() + first * 4);
            // The bones are recognised by their size, 243 registers in one upload. If they were
            // cut short or sent in pieces, bones would stay empty and the size check below would
            // fail.
            if (count == 3 * kBones) bones = values, bonesFrom = first;
        }
        ASSERT_EQ(bones.size(), size_t(12 * kBones)) << Log();
        // Compares the final registers with what the bones' upload sent. An effect or light
        // constant written later into the bones' range would show up as a difference.
        EXPECT_TRUE(std::equal(bones.begin(), bones.end(), registers.begin() + bonesFrom * 4))
            << Log();
        EXPECT_TRUE(faults.faults.empty()) << faults.Describe();

        RpWorld_RemoveCamera(world, camera);
        RpWorld_RemoveDrawable(world, drawable);
        for (RpLight* light : lights) RpWorld_RemoveLight(world, light);
        RpWorld_Destroy(world);
        TearDown();
    }
}

}  // namespace
}  // namespace d3d9_driver_test
