// The binding, transform, light and declaration caches, the draw calls and
// the frustum tests.

#include <cstdlib>
#include <cstring>

#include "driver_fixture.h"
#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "tests/support/test_memory.h"

namespace d3d9_driver_test {
namespace {

// Attenuation0, Attenuation2 and Specular stay at zero from the value-initialisation. The
// attenuation test relies on this: it changes just those fields and expects no new call. The range
// of 10 is read back from the cache in the enable test.
D3DLIGHT9 PointLight() {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    light.Position = {1.0f, 2.0f, 3.0f};
    light.Range = 10.0f;
    light.Attenuation1 = 1.0f;
    return light;
}

// The position's three floats take 12 bytes, so the normal starts at offset 12.
// RwDxDevice_GetVertexDecl is given no element count, so the array must finish with D3DDECL_END.
constexpr D3DVERTEXELEMENT9 kElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
    D3DDECL_END,
};

// Runs each test on a started driver whose device writes its calls to a log. The tests make a
// request, often twice, and then count the device calls that came through. Many of them count
// without clearing the log first, so they depend on Start leaving no line there of the kind they
// count.
class CacheTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Start());
    }

    void TearDown() override {
        // Stream 0 is unbound before the release, so that the binding cache does not go on holding
        // a pointer the test has given up. Both steps need the driver, so the base tear-down comes
        // last. The member is not set back to null, so a test that tears down halfway has to do it
        // before it calls Buffer().
        if (buffer) {
            RwDxDevice_BindStream(0, nullptr, 0, 0);
            buffer->Release();
        }
        DriverTest::TearDown();
    }

    // Call this once per test: the pointer goes into the member that TearDown releases, and a
    // second call would overwrite the first buffer. The log is cleared so that comparisons with
    // the whole log start after the creation line.
    IDirect3DVertexBuffer9* Buffer() {
        EXPECT_EQ(RwDx.device->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                                  &buffer, nullptr),
                  D3D_OK);
        ClearLog();
        return buffer;
    }

    // Null until Buffer() is called, which tells TearDown that there is nothing to unbind or
    // release.
    IDirect3DVertexBuffer9* buffer = nullptr;
};

TEST_F(CacheTest, SameTextureMatrixTwiceMakesOneCall) {
    D3DMATRIX m = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0.5f, 0, 0, 1}}};
    EXPECT_EQ(RwDxDevice_SetTransform(TextureTransformState(1), &m), 1);
    // The repeat still answers 1 although nothing is sent: the result says that the slot holds the
    // matrix, not that the device was called.
    EXPECT_EQ(RwDxDevice_SetTransform(TextureTransformState(1), &m), 1);
    EXPECT_EQ(Count("SetTransform"), 1u);
    // The read-back comes from what the cache stored, so it must match the matrix byte for byte.
    D3DMATRIX out{};
    RwDxDevice_GetTransform(TextureTransformState(1), &out);
    EXPECT_EQ(std::memcmp(&out, &m, sizeof m), 0);
    RwDxDevice_GetTransform(D3DTS_TEXTURE0, &out);  // never set: identity
    EXPECT_EQ(out.m[0][0], 1.0f);
    EXPECT_EQ(out.m[3][0], 0.0f);

    // Identity on a fresh slot is still sent once.
    EXPECT_EQ(RwDxDevice_SetTransform(D3DTS_TEXTURE0, nullptr), 1);
    // A null matrix stands for identity. The total of two below is the one call for texture slot 1
    // plus one for this slot, so the second null request was dropped.
    EXPECT_EQ(RwDxDevice_SetTransform(D3DTS_TEXTURE0, nullptr), 1);
    EXPECT_EQ(Count("SetTransform"), 2u);
    // The slot number equal to the table size is the first one out of range and is refused with 0.
    EXPECT_EQ(RwDxDevice_SetTransform(D3DTRANSFORMSTATETYPE{RW_DX_TRANSFORM_SLOTS}, &m), 0);
}

TEST_F(CacheTest, WorldMatrixFromEngineMatrices) {
    RwXformMatrix identity = RwXformMatrix_Identity();
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(&identity), 1);  // the slot already holds identity
    // Null means identity here too, so neither request differs from what the slot holds and no
    // call is made.
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(nullptr), 1);
    EXPECT_EQ(Count("SetTransform"), 0u);

    RwXformMatrix moved = identity;
    // The copy brought identity's flags along. They are cleared because they would otherwise still
    // describe a matrix without a translation.
    moved.flags = 0;
    moved.pos = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(&moved), 1);
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(&moved), 1);
    // 256 is D3DTS_WORLD, followed by the sixteen values row by row. The engine's position 1 2 3
    // lands in the fourth row, and the fourth column is filled in as 0 0 0 1. One line for two
    // requests shows that the second was dropped.
    EXPECT_EQ(Log(), "SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1\n");
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(&identity), 1);
    EXPECT_EQ(RwDxDevice_SetWorldMatrix(&identity), 1);
    // One call for the moved matrix and one for going back to identity; each repeat adds nothing.
    EXPECT_EQ(Count("SetTransform"), 2u);
}

TEST_F(CacheTest, UncachedDeviceLetsTheSameBindingReachTheDeviceAgain) {
    IDirect3DVertexBuffer9* vb = Buffer();
    EXPECT_EQ(RwDxDevice_BindStream(0, vb, 0, 16), 1);
    EXPECT_EQ(RwDxDevice_BindStream(0, vb, 0, 16), 1);
    EXPECT_EQ(Count("SetStreamSource"), 1u);
    // Handing out the raw device makes the cache forget its bindings, because the caller can now
    // change them unseen. The same binding afterwards has to be sent again, which takes the count
    // from 1 to 2.
    EXPECT_EQ(RwDxDevice_GetUncached(), RwDx.device);
    EXPECT_EQ(RwDxDevice_BindStream(0, vb, 0, 16), 1);
    EXPECT_EQ(Count("SetStreamSource"), 2u);
}

TEST_F(CacheTest, UncachedDeviceForgetsLightsAndTransforms) {
    const D3DLIGHT9 light = PointLight();
    D3DMATRIX m = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    RwDxDevice_SetLight(0, &light);
    RwDxDevice_SetTransform(D3DTS_VIEW, &m);
    RwDxDevice_GetUncached();
    // Starts at a value other than the expected one, so that the zero below must have been written
    // by the call.
    uint32_t count = 9;
    RwDxDevice_GetLights(&count);
    EXPECT_EQ(count, 0u);
    RwDxDevice_SetLight(0, &light);
    RwDxDevice_SetTransform(D3DTS_VIEW, &m);
    // The light and the matrix are unchanged, yet each is sent a second time because the cached
    // copies were dropped in between.
    EXPECT_EQ(Count("SetLight"), 2u);
    EXPECT_EQ(Count("SetTransform"), 2u);
}

// Plug-ins may ask while another driver runs or after a stop: there is no
// cache to forget then, and nothing may be made that no stop would free.
TEST_F(DriverTest, UncachedDeviceIsNullAndTakesNoMemoryWithoutADevice) {
    // The counting allocator has to be in place before the start, so that Live() covers what the
    // driver allocates.
    ASSERT_TRUE(Init(test::TestMemory::Funcs()));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RwKernel_Stop());
    // Taken after the stop, so that a difference below can come only from RwDxDevice_GetUncached.
    const int64_t live = test::TestMemory::Live();
    EXPECT_EQ(RwDxDevice_GetUncached(), nullptr);
    EXPECT_EQ(test::TestMemory::Live(), live);
}

TEST_F(CacheTest, StreamsBoundFromMeshRecords) {
    IDirect3DVertexBuffer9* vb = Buffer();
    // Each record gives a buffer, an offset and a stride. The second has no buffer and unbinds
    // stream 1.
    const RwDxStreamRecord records[2] = {{vb, 64, 16, 0}, {nullptr, 0, 0, 0}};
    RwDxDevice_BindStreams(records, 1);
    RwDxDevice_BindStreams(records, 1);
    // The second argument decides whether the record's offset is used: with 1, stream 0 is bound
    // at 64, with 0 at 0. The middle call repeats the first and logs nothing. This last one
    // changes stream 0 alone, so stream 1 is not sent again.
    RwDxDevice_BindStreams(records, 0);
    EXPECT_EQ(Log(),
              "SetStreamSource 0 vb5 64 16\nSetStreamSource 1 null 0 0\n"
              "SetStreamSource 0 vb5 0 16\n");
}

TEST_F(CacheTest, FailedBindingsAreNotCached) {
    // The fixture has already started the driver, and the changed capabilities must be in place
    // before a start. Tearing down here works because no buffer has been made yet.
    TearDown();
    Script(CapsProfileId::hw_vs2);
    Recording().script.profile.caps.DevCaps2 = 0;  // no stream offsets
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9* vb = Buffer();
    EXPECT_EQ(RwDxDevice_BindStream(0, vb, 16, 16), 0);
    EXPECT_EQ(RwDxDevice_BindStream(0, vb, 16, 16), 0);  // tried again, not taken as bound
    // Had the first failure been stored as the current binding, the second request would have been
    // dropped and answered with 1.
    EXPECT_EQ(Count("SetStreamSource"), 2u);

    IDirect3DSurface9* plain = nullptr;
    // A plain surface in system memory cannot be a render target, so the device refuses it.
    ASSERT_EQ(RwDx.device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                       &plain, nullptr),
              D3D_OK);
    EXPECT_EQ(RwDxDevice_SetRenderTarget(0, RwDx.backBuffer), 1);
    EXPECT_EQ(RwDxDevice_SetRenderTarget(0, plain), 0);
    EXPECT_EQ(RwDxDevice_SetRenderTarget(0, plain), 0);
    EXPECT_EQ(RwDxDevice_SetRenderTarget(0, RwDx.backBuffer), 1);
    // Four requests make three calls: both refused ones go through to the device, while the back
    // buffer is sent just once for its two requests.
    EXPECT_EQ(Count("SetRenderTarget"), 3u);  // the device still had the back buffer
    // Direct3D 9 has at most four render targets, numbered 0 to 3, so 4 is refused.
    EXPECT_EQ(RwDxDevice_SetRenderTarget(4, RwDx.backBuffer), 0);
    plain->Release();
}

TEST_F(CacheTest, LightDifferingOnlyInAttenuationIsNotSentAgain) {
    D3DLIGHT9 light = PointLight();
    EXPECT_EQ(RwDxDevice_SetLight(0, &light), 1);
    // These three fields take no part in the comparison with the cached light, so a change in them
    // alone counts as the same light.
    light.Attenuation0 = 0.5f;
    light.Attenuation2 = 2.0f;
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(RwDxDevice_SetLight(0, &light), 1);
    EXPECT_EQ(Count("SetLight"), 1u);
    // The range is compared, so this change does reach the device.
    light.Range = 20.0f;
    EXPECT_EQ(RwDxDevice_SetLight(0, &light), 1);
    EXPECT_EQ(Count("SetLight"), 2u);

    D3DLIGHT9 directional{};
    directional.Type = D3DLIGHT_DIRECTIONAL;
    directional.Direction = {0.0f, -1.0f, 0.0f};
    EXPECT_EQ(RwDxDevice_SetLight(1, &directional), 1);
    directional.Position = {5.0f, 5.0f, 5.0f};  // not a property of directional lights
    EXPECT_EQ(RwDxDevice_SetLight(1, &directional), 1);
    // Two calls for light 0 and one for light 1. The moved position added none, because the
    // comparison depends on the light's type.
    EXPECT_EQ(Count("SetLight"), 3u);
}

TEST_F(CacheTest, LightsBeyondTheCountAreDisabledUntilEnabled) {
    const D3DLIGHT9 light = PointLight();
    RwDxDevice_SetLight(2, &light);  // lights 0 and 1 come into the array disabled
    // Light 5 lies beyond the three in the array. The request is accepted without a device call
    // and does not make the array longer, as the count of 3 below shows.
    EXPECT_EQ(RwDxDevice_EnableLight(5, 1), 1);
    EXPECT_EQ(Count("LightEnable"), 0u);
    EXPECT_EQ(RwDxDevice_EnableLight(0, 0), 1);  // already disabled
    EXPECT_EQ(RwDxDevice_EnableLight(2, 1), 1);
    EXPECT_EQ(RwDxDevice_EnableLight(2, 1), 1);
    EXPECT_EQ(Count("LightEnable"), 1u);
    uint32_t count = 0;
    const RwDxLightSlot* lights = RwDxDevice_GetLights(&count);
    // This must stop the test on failure, since entry 2 is read next.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(lights[2].enabled, 1u);
    EXPECT_EQ(lights[2].light.Range, 10.0f);
    EXPECT_EQ(lights[0].enabled, 0u);
}

TEST_F(CacheTest, SameDeclarationTwiceIsTheSameObjectWithAnAddedReference) {
    IDirect3DVertexDeclaration9* first = nullptr;
    IDirect3DVertexDeclaration9* second = nullptr;
    ASSERT_EQ(RwDxDevice_GetVertexDecl(kElements, &first), 1);
    ASSERT_EQ(RwDxDevice_GetVertexDecl(kElements, &second), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Count("CreateVertexDeclaration"), 1u);
    // Each successful get adds a reference, so two gets need two releases before the count reaches
    // zero.
    RwDxDevice_ReleaseVertexDecl(second);
    RwDxDevice_ReleaseVertexDecl(first);

    // Released to zero: the kept elements make it again.
    IDirect3DVertexDeclaration9* again = nullptr;
    ASSERT_EQ(RwDxDevice_GetVertexDecl(kElements, &again), 1);
    EXPECT_EQ(Count("CreateVertexDeclaration"), 2u);
    RwDxDevice_ReleaseVertexDecl(again);

    // 70 elements without an end marker are more than the 64 a Direct3D 9 declaration may have, so
    // the search for the end has to give up and fail.
    D3DVERTEXELEMENT9 unended[70];
    for (D3DVERTEXELEMENT9& e : unended) e = kElements[0];
    // A pointer that is not null, and is never followed, so that the null below proves that the
    // failing call wrote its output.
    IDirect3DVertexDeclaration9* none = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
    EXPECT_EQ(RwDxDevice_GetVertexDecl(unended, &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CacheTest, StopReleasesDeclarationsStillHeld) {
    IDirect3DVertexDeclaration9* held = nullptr;
    ASSERT_EQ(RwDxDevice_GetVertexDecl(kElements, &held), 1);
    // With this extra reference a single release would leave the object alive, so the stop has to
    // release until the count is zero.
    held->AddRef();
    // Stop (in tear-down) releases it down to nothing; no object may survive.
}

TEST_F(CacheTest, VertexFormatAndDeclarationShareTheInputCache) {
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_EQ(RwDxDevice_GetVertexDecl(kElements, &decl), 1);
    // Drops the line for creating the declaration, as the whole log is compared below.
    ClearLog();
    EXPECT_EQ(RwDxDevice_SetFVF(0x252), 1);
    EXPECT_EQ(RwDxDevice_SetFVF(0x252), 1);
    EXPECT_EQ(RwDxDevice_SetVertexDecl(decl), 1);
    EXPECT_EQ(RwDxDevice_SetVertexDecl(decl), 1);
    // The same format as before, but the declaration has replaced it in the shared cache entry, so
    // it must be sent again. With separate entries this call would be dropped and the device would
    // go on using the declaration.
    EXPECT_EQ(RwDxDevice_SetFVF(0x252), 1);
    EXPECT_EQ(Log(), "SetFVF 0x252\nSetVertexDeclaration decl5\nSetFVF 0x252\n");
    RwDxDevice_ReleaseVertexDecl(decl);
}

TEST_F(CacheTest, ShaderCachesAndANewVertexShader) {
    // The first null is sent even though no shader was set before; only the repeat is dropped.
    EXPECT_EQ(RwDxDevice_SetVertexShader(nullptr), 1);
    EXPECT_EQ(RwDxDevice_SetVertexShader(nullptr), 1);
    EXPECT_EQ(RwDxDevice_SetPixelShader(nullptr), 1);
    EXPECT_EQ(RwDxDevice_SetPixelShader(nullptr), 1);
    EXPECT_EQ(Count("SetVertexShader"), 1u);
    EXPECT_EQ(Count("SetPixelShader"), 1u);

    // The shortest token stream: a version token followed at once by the end token.
    const uint32_t tokens[] = {0xFFFE0101u, 0x0000FFFFu};
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(RwDxDevice_CreateVertexShader(tokens, &shader), 1);
    // Creating a vertex shader makes the cache forget the current one, so null goes to the device
    // again and the count rises to 2.
    EXPECT_EQ(RwDxDevice_SetVertexShader(nullptr), 1);
    EXPECT_EQ(Count("SetVertexShader"), 2u);
    // The result is the number of references left; 0 shows that the creator held the only one.
    EXPECT_EQ(RwDxDevice_ReleaseObject(shader), 0u);

    IDirect3DPixelShader9* pixel = nullptr;
    const uint32_t pixelTokens[] = {0xFFFF0101u, 0x0000FFFFu};
    ASSERT_EQ(RwDxDevice_CreatePixelShader(pixelTokens, &pixel), 1);
    EXPECT_EQ(RwDxDevice_ReleaseObject(pixel), 0u);

    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(RwDxDevice_CreateIndexBuffer(6, &indices), 1);
    // Six 16-bit indices make 12 bytes. The rest is write-only usage (0x8), the INDEX16 format
    // (101) and the managed pool (1).
    EXPECT_TRUE(Recording().log.Contains("CreateIndexBuffer ib3 12 0x8 101 1"));
    RwDxDevice_SetIndices(indices);
    RwDxDevice_SetIndices(indices);
    EXPECT_EQ(Count("SetIndices"), 1u);
    // Unbound before the release, so that the cache is not left with a pointer to a buffer that is
    // gone.
    RwDxDevice_SetIndices(nullptr);
    indices->Release();
}

// An owner letting go of the bound index buffer unbinds it first, so the
// buffer does not outlive the owner's release; another buffer leaves the
// binding alone.
TEST_F(CacheTest, ABoundIndexBufferLetGoIsFreedByItsOwnersRelease) {
    IDirect3DIndexBuffer9* bound = nullptr;
    IDirect3DIndexBuffer9* other = nullptr;
    ASSERT_EQ(RwDxDevice_CreateIndexBuffer(6, &bound), 1);
    ASSERT_EQ(RwDxDevice_CreateIndexBuffer(6, &other), 1);
    // Taken while both buffers exist, so that freeing both must bring the number down by exactly
    // two.
    const uint32_t live = Recording().liveObjects;
    RwDxDevice_SetIndices(bound);
    RwDxDevice_UnbindIndices(other);
    other->Release();
    // Still the one call from binding: letting go of a buffer that is not bound sends nothing.
    EXPECT_EQ(Count("SetIndices"), 1u);
    RwDxDevice_UnbindIndices(bound);
    EXPECT_TRUE(Recording().log.Contains("SetIndices null"));
    bound->Release();
    EXPECT_EQ(Recording().liveObjects, live - 2);
}

TEST_F(CacheTest, DrawsFlushTheQueuedStatesFirst) {
    IDirect3DVertexBuffer9* vb = Buffer();
    RwDxDevice_BindStream(0, vb, 0, 16);
    RwDxDevice_SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // This only queues the state. It reaches the device when something is drawn, which is why
    // clearing the log next loses nothing.
    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
    ClearLog();
    RwDxDevice_Draw(D3DPT_TRIANGLELIST, 0, 1);
    ASSERT_EQ(Lines().size(), 2u);
    // 22 is D3DRS_CULLMODE and 1 is D3DCULL_NONE. Were the draw logged first, the triangle would
    // be drawn with the old culling.
    EXPECT_EQ(Lines()[0], "SetRenderState 22 1");
    // Compares only the start of the line: triangle list (4), first vertex 0, one primitive.
    EXPECT_EQ(Lines()[1].rfind("DrawPrimitive 4 0 1", 0), 0u) << Lines()[1];

    RwDxStates_SetRender(D3DRS_CULLMODE, D3DCULL_CCW);
    ClearLog();
    RwDxDevice_DrawIndexed(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
    // Only the first line matters here: the indexed draw must flush the new cull mode, 3 for
    // D3DCULL_CCW, before anything else.
    ASSERT_GE(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "SetRenderState 22 3");
}

// The driver's resizable arrays (lights, vertex declarations) refuse to grow.
void refuseArrays() {
    // Picks out the two arrays by their allocation hints, so that other allocations still succeed
    // and a failure can be put down to the arrays.
    test::TestMemory::Refuse(
        [](uint64_t, uint32_t hint, bool) { return hint == 0x1030411 || hint == 0x1040411; });
}

// Refusal begins only after the start, which needs its own allocations, and is lifted before the
// base tear-down, so that it cannot leak into the stop or the next test.
class GrowthTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Init(test::TestMemory::Funcs()));
        ASSERT_TRUE(Start());
        refuseArrays();
    }
    void TearDown() override {
        test::TestMemory::RefuseNothing();
        DriverTest::TearDown();
    }
};

TEST_F(GrowthTest, LightArrayThatCannotGrowFailsTheCall) {
    const D3DLIGHT9 light = PointLight();
    // Index 3 needs an array of four entries, which cannot be had. The call must fail before the
    // device is told, or device and cache would disagree.
    EXPECT_EQ(RwDxDevice_SetLight(3, &light), 0);
    EXPECT_EQ(Count("SetLight"), 0u);
    uint32_t count = 9;
    RwDxDevice_GetLights(&count);
    EXPECT_EQ(count, 0u);
    test::TestMemory::RefuseNothing();
    EXPECT_EQ(RwDxDevice_SetLight(3, &light), 1);
    // Memory is available again, but the entries needed, index plus one, would wrap round to 0 in
    // 32 bits. The index must be refused rather than taken to fit.
    EXPECT_EQ(RwDxDevice_SetLight(0xFFFFFFFFu, &light), 0);
}

TEST_F(GrowthTest, DeclarationArrayThatCannotGrowFailsTheCall) {
    // New declarations take the array's free entries until it has to grow.
    D3DVERTEXELEMENT9 elements[3] = {kElements[0], kElements[1], D3DDECL_END};
    IDirect3DVertexDeclaration9* decl = nullptr;
    int made = 0;
    for (; made < 32; ++made) {
        // A new offset each time, 12, 16, 20 and so on, makes every element list different. Equal
        // lists would share one entry and the array would never fill.
        elements[1].Offset = static_cast<uint16_t>(12 + 4 * made);
        if (!RwDxDevice_GetVertexDecl(elements, &decl)) break;
    }
    // 32 only bounds the loop; the refused growth has to end it earlier. Declarations made before
    // that are not released here but left to the stop.
    EXPECT_LT(made, 32);
    EXPECT_EQ(decl, nullptr);  // the one made was released again (checked at tear-down)
}

// A camera whose frustum is the box from -1 to 1 on every axis.
RwCamera BoxCamera() {
    RwCamera camera{};
    // The normals point out of the box, so with distance 1 a point is inside a plane when its dot
    // product with the normal is at most 1.
    const RwVec3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        RwFrustumPlane& plane = camera.planes[i];
        plane.normal = normals[i];
        plane.distance = 1.0f;
        // Each flag tells whether that component is zero or more. The normal (-1, 0, 0) gives 0,
        // 1, 1.
        plane.positive[0] = normals[i].x >= 0.0f;
        plane.positive[1] = normals[i].y >= 0.0f;
        plane.positive[2] = normals[i].z >= 0.0f;
    }
    return camera;
}

TEST(FrustumTest, WholeObjectsInsideNeedNoClipping) {
    const RwCamera camera = BoxCamera();
    struct SphereCase {
        RwSphere sphere;
        int inside;
    };
    // The answer is 1 only for a sphere wholly inside. Radius 1 at the centre just touches the
    // planes and still counts; centre 0.9 with radius 0.2 reaches 1.1 and does not. The last
    // sphere, entirely outside, also gives 0, so 0 does not mean that the object is visible.
    for (const SphereCase& c :
         {SphereCase{{{0, 0, 0}, 0.5f}, 1}, SphereCase{{{0, 0, 0}, 1.0f}, 1},
          SphereCase{{{0, 0, 0}, 1.5f}, 0}, SphereCase{{{0.9f, 0, 0}, 0.2f}, 0},
          SphereCase{{{0, 5, 0}, 0.1f}, 0}})
        EXPECT_EQ(RwDxDevice_SphereInFrustum(&camera, &c.sphere), c.inside)
            << c.sphere.centre.x << "," << c.sphere.centre.y << " r " << c.sphere.radius;

    struct BoxCase {
        RwBounds3 box;
        int inside;
    };
    // Each box gives its maximum corner first. The second fills the frustum exactly and counts as
    // inside; the third reaches x = 1.5 and the fourth z = -1.5, so both give 0.
    for (const BoxCase& c : {BoxCase{{{0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}}, 1},
                             BoxCase{{{1, 1, 1}, {-1, -1, -1}}, 1},
                             BoxCase{{{1.5f, 0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}}, 0},
                             BoxCase{{{0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -1.5f}}, 0}})
        EXPECT_EQ(RwDxDevice_BoxInFrustum(&camera, &c.box), c.inside) << c.box.maximum.x;
}

}  // namespace
}  // namespace d3d9_driver_test
