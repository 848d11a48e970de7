// The immediate-3D nodes drawing through the engine's immediate-mode calls:
// device vertex layouts, expanded and indexed batches, and the draws from
// the caller's memory when device buffers fail.

#include <cstring>
#include <vector>

#include "driver_fixture.h"
#include "engine/core/im3d.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_buffers.h"

namespace d3d9_driver_test {
namespace {

// Draws immediate-3D batches on the recording driver and checks the logged calls and the bytes
// that reached the dynamic buffer. A test hands its vertices to RwInstantDraw_Transform, which
// opens the batch, then renders it once or more, plain or indexed; TearDown ends the batch.
// Vertices gives vertex i the x value i and the colour 0xFF000000 | i, so a value read back names
// the vertex it came from. The caller's vertex has 36 bytes including a normal, while the device
// layouts checked here have 24 bytes with texture coordinates or 16 without.
std::vector<RwInstantVertex> Vertices(uint32_t count) {
    std::vector<RwInstantVertex> v(count);
    for (uint32_t i = 0; i < count; ++i)
        v[i] = {
            {float(i), float(i) + 0.5f, -float(i)}, {0, 1, 0}, 0xFF000000u | i, 0.25f * i, 2.0f};
    return v;
}

class Im3DTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_EQ(RwDxDevice_EnsureScene(), 1);
        // Start-up calls leave the log here, so that zero counts in the tests speak of the batch
        // alone.
        ClearLog();
    }

    void TearDown() override {
        // The batch is ended while the engine still runs, because the base TearDown stops it.
        RwInstantDraw_End();
        DriverTest::TearDown();
    }

    // The first floats of the current dynamic slot.
    static std::vector<float> SlotFloats(uint32_t count) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        void* data = nullptr;
        uint32_t base = 0;
        // A one-float request finds the current buffer; its base is ignored and reading starts at
        // byte 0. Indices into the result are therefore byte offsets divided by 4, counted over
        // all draws in the buffer.
        EXPECT_EQ(RwDxBuffers_LockDynamic(4, 1, &buffer, &data, &base), 1);
        RwDxBuffers_Unlock(buffer);
        EXPECT_EQ(buffer->Lock(0, count * 4, &data, D3DLOCK_READONLY), D3D_OK);
        std::vector<float> out(count);
        std::memcpy(out.data(), data, count * 4);
        buffer->Unlock();
        return out;
    }

    // Colours sit among the floats read back. Copying the bits keeps the 32-bit value exact, where
    // a numeric conversion would change it.
    static uint32_t Bits(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }

    static bool Drew(const std::string& line) { return Recording().log.Contains(line); }
};

TEST_F(Im3DTest, BatchWithoutVerticesDrawsNothing) {
    const std::vector<RwInstantVertex> v = Vertices(1);
    // A batch of zero vertices is valid: Transform accepts it and Render reports success without
    // touching a buffer.
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 0, nullptr, 0));
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 1);
    EXPECT_EQ(Count("Lock"), 0u);
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
}

TEST_F(Im3DTest, TexturedAndPlainBatchesWriteTheirOwnLayouts) {
    const std::vector<RwInstantVertex> v = Vertices(3);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 3, nullptr, RW_IM3D_TEXTURED));
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 1);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 3, nullptr, 0));
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 1);
    // Three textured vertices of 24 bytes take 72 bytes.
    EXPECT_TRUE(Drew("Lock vb1 0 72 0x2800"));
    EXPECT_TRUE(Drew("SetStreamSource 0 vb1 0 24"));
    EXPECT_TRUE(Drew("DrawPrimitive 4 0 1"));
    // 72 bytes used: the 16-byte vertices start at 80.
    EXPECT_TRUE(Drew("Lock vb1 80 48 0x1800"));
    // The stream offset stays 0 and the start vertex carries the position instead: byte 80 / 16 =
    // vertex 5. This is why the start has to be rounded up to a multiple of the vertex size.
    EXPECT_TRUE(Drew("SetStreamSource 0 vb1 0 16"));
    EXPECT_TRUE(Drew("DrawPrimitive 4 5 1"));

    // 32 floats are 128 bytes, the 80 before the plain batch and its 48.
    const std::vector<float> f = SlotFloats(32);
    // Textured vertex 1: x, y, z, colour, u, v.
    EXPECT_EQ(f[6], v[1].position.x);
    EXPECT_EQ(f[8], v[1].position.z);
    EXPECT_EQ(Bits(f[9]), v[1].colour);
    EXPECT_EQ(f[10], v[1].u);
    EXPECT_EQ(f[11], v[1].v);
    // Plain vertex 2 at float 20 + 2 x 4: x, y, z, colour.
    EXPECT_EQ(f[28], v[2].position.x);
    EXPECT_EQ(Bits(f[31]), v[2].colour);
}

TEST_F(Im3DTest, FewIndicesAreExpandedManyUseTheIndexBuffer) {
    const std::vector<RwInstantVertex> v = Vertices(100);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 100, nullptr, 0));
    const uint16_t three[] = {7, 42, 99};
    // Three indices into 100 vertices are expanded, so 3 x 16 = 48 bytes are written instead of
    // 1600.
    EXPECT_EQ(RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_LIST, three, 3), 1);
    EXPECT_TRUE(Drew("Lock vb1 0 48 0x2800"));
    EXPECT_TRUE(Drew("DrawPrimitive 4 0 1"));

    const uint16_t nine[] = {0, 1, 2, 2, 1, 3, 3, 1, 4};
    // Nine indices send the whole batch: 18 bytes of indices, base vertex 3, 100 vertices and 3
    // triangles. The base lets the indices stay relative to the batch.
    EXPECT_EQ(RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_LIST, nine, 9), 1);
    EXPECT_TRUE(Drew("Lock ib2 0 18 0x1800"));
    EXPECT_TRUE(Drew("SetIndices ib2"));
    // All 100 vertices after the 3 expanded ones.
    EXPECT_TRUE(Drew("DrawIndexedPrimitive 4 3 0 100 0 3"));

    const std::vector<float> f = SlotFloats(12);
    // A plain vertex is four floats, so x of the expanded vertices lies at 0, 4 and 8 and equals
    // the index picked.
    EXPECT_EQ(f[0], 7.0f);
    EXPECT_EQ(f[4], 42.0f);
    EXPECT_EQ(f[8], 99.0f);
}

TEST_F(Im3DTest, FlagsDecideClippingAndVertexAlpha) {
    const std::vector<RwInstantVertex> v = Vertices(3);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 3, nullptr, RW_IM3D_NO_CLIPPING));
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 1);
    EXPECT_TRUE(Drew("SetRenderState 136 0"));
    // Switching clipping off must leave vertex alpha on; the second batch checks the opposite
    // pairing.
    EXPECT_EQ(RwDxStates_GetVertexAlpha(), 1);
    ClearLog();
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 3, nullptr, RW_IM3D_NO_VERTEX_ALPHA));
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 1);
    EXPECT_TRUE(Drew("SetRenderState 136 1"));
    EXPECT_EQ(RwDxStates_GetVertexAlpha(), 0);
}

TEST_F(Im3DTest, FailedDeviceBuffersDrawFromTheCallersMemory) {
    const std::vector<RwInstantVertex> v = Vertices(4);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 4, nullptr, RW_IM3D_TEXTURED));
    // The queued result fails the next buffer lock, after which Render must still succeed by
    // drawing from the batch's own vertices. The stride is then 36, the size of RwInstantVertex,
    // not that of a device layout.
    Recording().script.Queue(ScriptedCall::LockBuffer, D3DERR_INVALIDCALL);
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_FAN), 1);
    EXPECT_TRUE(Drew("DrawPrimitiveUP 6 2 36"));

    const uint16_t nine[] = {0, 1, 2, 2, 1, 3, 3, 1, 0};
    // The first failure is used up, so the indexed draw needs one of its own.
    Recording().script.Queue(ScriptedCall::LockBuffer, D3DERR_INVALIDCALL);
    EXPECT_EQ(RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_LIST, nine, 9), 1);
    EXPECT_TRUE(Drew("DrawIndexedPrimitiveUP 4 0 4 3 101 36"));
    // Count compares whole call names: the DrawPrimitiveUP logged above does not count as a
    // DrawPrimitive.
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
}

TEST_F(Im3DTest, IndicesPastTheBatchRefuseTheDraw) {
    const std::vector<RwInstantVertex> v = Vertices(4);
    ASSERT_TRUE(RwInstantDraw_Transform(v.data(), 4, nullptr, 0));
    // Index 4 is one past the last of four vertices. The draw is refused before a lock, and the
    // fallback from the caller's memory must not run either.
    const uint16_t past[] = {0, 1, 4};
    EXPECT_EQ(RwInstantDraw_RenderIndexed(RW_PRIM_TRIANGLE_LIST, past, 3), 0);
    EXPECT_EQ(Count("Lock"), 0u);
    EXPECT_EQ(Count("DrawPrimitive") + Count("DrawPrimitiveUP") + Count("DrawIndexedPrimitiveUP"),
              0u);
}

TEST_F(Im3DTest, NodeDefinitionsCarryOnlyNameAndBody) {
    const RwInstantDrawDriverHooks* driver = RwInstantDraw_GetDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(driver->instanceNode->name, "ImmInstance.csl");
    EXPECT_STREQ(driver->submitNode->name, "nodeD3D9SubmitNoLight.csl");
    EXPECT_EQ(driver->submitNode->nodeInit, nullptr);
    EXPECT_EQ(driver->submitNode->outputCount, 0u);
}

}  // namespace
}  // namespace d3d9_driver_test
