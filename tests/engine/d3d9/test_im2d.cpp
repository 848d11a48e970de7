// Immediate-mode 2D: vertex space, the raster offset, indexed and expanded
// draws, and what refuses a draw.

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/vertex_buffers.h"

namespace d3d9_driver_test {
namespace {

// Draws through the immediate-mode 2D calls on the recording Direct3D 9 driver and checks the
// outcome in two ways: by the text of the logged device calls and by the vertices read back from
// the dynamic buffer. StartDrawing opens a scene and empties the log, V and Grid supply vertices
// that their position tells apart, and Drew, Count or SlotVertices shows what a draw did. Draws
// append to the same buffers until one starts over, so adding or reordering draws shifts the
// offsets expected later in that test. Engine primitive numbers differ from the logged ones:
// triangle list is 3 here and 4 there.
constexpr int32_t kTriangleList = 3;
constexpr int32_t kPointList = 6;

// Six floats and a colour make 28 bytes, the size behind the byte counts in the expected locks. u
// and v derive from the position: V(5, 6) gets u 0.05 and v 0.06.
RwDxIm2DVertex V(float x, float y) { return {x, y, 0.5f, 1.0f, 0xFF102030u, x / 100, y / 100}; }

// Vertex i lies at column i % 100 of row i / 100 in whole numbers, so vertex 250 is at (50, 2).
// Below 100 vertices x equals the index, which lets a test identify a vertex by x alone.
std::vector<RwDxIm2DVertex> Grid(uint32_t count) {
    std::vector<RwDxIm2DVertex> vertices;
    for (uint32_t i = 0; i < count; ++i) vertices.push_back(V(float(i % 100), float(i / 100)));
    return vertices;
}

class Im2DTest : public DriverTest {
protected:
    void StartDrawing(CapsProfileId profile = CapsProfileId::hw_vs2) {
        Script(profile);
        // A fatal assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(Start());
        ASSERT_EQ(RwDxDevice_EnsureScene(), 1);
        ClearLog();
    }

    // The first count vertices of the dynamic slot immediate-mode 2D used.
    static std::vector<RwDxIm2DVertex> SlotVertices(uint32_t count) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        void* data = nullptr;
        uint32_t base = 0;
        // Requests one more vertex just to learn which buffer is current. The returned base goes
        // unused because reading starts at byte 0, so count has to include the vertices of earlier
        // draws too.
        EXPECT_EQ(RwDxBuffers_LockDynamic(sizeof(RwDxIm2DVertex), 1, &buffer, &data, &base), 1);
        RwDxBuffers_Unlock(buffer);
        EXPECT_EQ(buffer->Lock(0, count * sizeof(RwDxIm2DVertex), &data, D3DLOCK_READONLY), D3D_OK);
        const auto* vertices = static_cast<const RwDxIm2DVertex*>(data);
        // The copy is made before Unlock, since the locked pointer is not valid afterwards.
        std::vector<RwDxIm2DVertex> out(vertices, vertices + count);
        buffer->Unlock();
        return out;
    }

    static bool Drew(const std::string& line) { return Recording().log.Contains(line); }
};

TEST_F(Im2DTest, VerticesAreShiftedByTheContextRasterOffset) {
    StartDrawing();
    RwSurface* frame = RwSurface_Create(640, 480, 0, RW_SURFACE_CAMERA);
    RwSurface* part =
        RwSurface_Create(0, 0, 0, uint32_t{RW_SURFACE_CAMERA} | RW_SURFACE_DONT_ALLOCATE);
    ASSERT_TRUE(frame && part);
    const RwRect rect = {10, 20, 100, 100};
    // The sub-surface starts at (10, 20) of the frame, so as the context it moves vertex (5, 6) to
    // (15, 26). Colour and texture coordinates must come through unchanged.
    ASSERT_TRUE(RwSurface_MakeSubSurface(part, frame, &rect));
    ASSERT_TRUE(RwSurface_PushContext(part));
    const RwDxIm2DVertex vertices[] = {V(0, 0), V(5, 6)};
    EXPECT_EQ(RwDxIm2D_Primitive(kPointList, vertices, 2), 1);
    const std::vector<RwDxIm2DVertex> drawn = SlotVertices(2);
    EXPECT_FLOAT_EQ(drawn[0].x, 10.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 20.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 15.0f);
    EXPECT_FLOAT_EQ(drawn[1].y, 26.0f);
    EXPECT_EQ(drawn[1].colour, vertices[1].colour);
    EXPECT_FLOAT_EQ(drawn[1].u, vertices[1].u);
    RwSurface_PopContext();
    RwSurface_Destroy(part);
    RwSurface_Destroy(frame);
}

TEST_F(Im2DTest, FewVerticesUseTheIndexBufferManyAreExpanded) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> quad = Grid(4);
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, quad.data(), 4, indices, 6), 1);
    // Six 16-bit indices take 12 bytes. Four vertices shared by six indices are cheaper to send
    // once and index.
    EXPECT_TRUE(Drew("Lock ib1 0 12 0x1800"));
    EXPECT_TRUE(Drew("SetIndices ib1"));
    EXPECT_TRUE(Drew("DrawIndexedPrimitive 4 0 0 4 0 2"));

    ClearLog();
    const std::vector<RwDxIm2DVertex> six = Grid(6);
    // Six indices over six vertices save nothing by indexing, so the picked vertices are written
    // out in index order and drawn without the index buffer.
    const uint16_t picks[] = {5, 0, 3, 3, 0, 1};
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, six.data(), 6, picks, 6), 1);
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
    // After the quad's four vertices: six picked ones.
    EXPECT_TRUE(Drew("DrawPrimitive 4 4 2"));
    const std::vector<RwDxIm2DVertex> drawn = SlotVertices(10);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(drawn[4 + i].x, six[picks[i]].x) << i;
}

TEST_F(Im2DTest, PrimitiveCountsFollowTheType) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> v = Grid(7);
    struct Case {
        int32_t type;
        const char* draw;
    };
    // Each draw appends after the vertices of the ones before.
    const Case cases[] = {{1, "DrawPrimitive 2 0 3"},  {2, "DrawPrimitive 3 7 6"},
                          {3, "DrawPrimitive 4 14 2"}, {4, "DrawPrimitive 5 21 5"},
                          {5, "DrawPrimitive 6 28 5"}, {6, "DrawPrimitive 1 35 7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(RwDxIm2D_Primitive(c.type, v.data(), 7), 1) << c.type;
        EXPECT_TRUE(Drew(c.draw)) << c.draw;
    }
    // Type 7 lies past the six known ones, and two vertices do not complete a triangle; both are
    // refused.
    EXPECT_EQ(RwDxIm2D_Primitive(7, v.data(), 7), 0);
    EXPECT_EQ(RwDxIm2D_Primitive(kTriangleList, v.data(), 2), 0);
}

TEST_F(Im2DTest, LineAndTriangleDrawThePickedVertices) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> v = Grid(5);
    EXPECT_EQ(RwDxIm2D_Line(v.data(), 5, 4, 1), 1);
    EXPECT_EQ(RwDxIm2D_Triangle(v.data(), 5, 3, 0, 2), 1);
    EXPECT_TRUE(Drew("DrawPrimitive 2 0 1"));
    EXPECT_TRUE(Drew("DrawPrimitive 4 2 1"));
    const std::vector<RwDxIm2DVertex> drawn = SlotVertices(5);
    // The line writes vertices 4 and 1 to places 0 and 1, and the triangle 3, 0 and 2 to places 2
    // to 4, which is why its draw starts at 2.
    const int picked[] = {4, 1, 3, 0, 2};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(drawn[i].x, v[picked[i]].x) << i;
}

TEST_F(Im2DTest, IndicesPastTheVerticesRefuseTheDraw) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> v = Grid(4);
    // Index 4 is the first one out of range for four vertices. The second call passes just 2, 1,
    // 4, fewer indices than vertices, so the check has to hold for short index lists as well.
    const uint16_t past[] = {0, 1, 2, 2, 1, 4};
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, past, 6), 0);
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, past + 3, 3), 0);
    EXPECT_EQ(RwDxIm2D_Line(v.data(), 4, 0, 4), 0);
    EXPECT_EQ(RwDxIm2D_Triangle(v.data(), 4, -1, 1, 2), 0);
    // An empty log shows that the indices are checked before a buffer is locked.
    EXPECT_EQ(Log(), "");
}

TEST_F(Im2DTest, IndexBufferAppendsThenStartsOverAndRefusesTooManyIndices) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> v = Grid(4);
    // The index buffer holds 20000 bytes, or 10000 indices. 10002 is the first multiple of three
    // above that.
    std::vector<uint16_t> indices(10002);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i % 4);
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, indices.data(), 6), 1);
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, indices.data(), 6), 1);
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, indices.data(), 9990), 1);
    EXPECT_TRUE(Drew("Lock ib1 12 12 0x1800"));
    // After two draws 12 indices are used, and 12 + 9990 passes 10000, so the third draw starts
    // over at byte 0. The vertices still append: its base vertex is 8.
    EXPECT_TRUE(Drew("Lock ib1 0 19980 0x2800"));
    EXPECT_TRUE(Drew("DrawIndexedPrimitive 4 8 0 4 0 3330"));
    ClearLog();
    EXPECT_EQ(RwDxIm2D_IndexedPrimitive(kTriangleList, v.data(), 4, indices.data(), 10002), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(Im2DTest, OwnBufferDiscardsAtTheVertexPastItsEnd) {
    StartDrawing(CapsProfileId::no_tnl);
    const std::vector<RwDxIm2DVertex> v = Grid(RW_DX_IM2D_OWN_VERTICES + 1);
    EXPECT_EQ(RwDxIm2D_Primitive(kPointList, v.data(), RW_DX_IM2D_OWN_VERTICES), 1);
    EXPECT_EQ(RwDxIm2D_Primitive(kPointList, v.data(), 1), 1);
    // 9362 vertices of 28 bytes are 0x3FFF8 bytes and fill the buffer, so the next single vertex
    // goes to offset 0 with the discarding lock.
    EXPECT_TRUE(Drew("Lock vb1 0 0x3FFF8 0x1800"));
    EXPECT_TRUE(Drew("Lock vb1 0 28 0x2800"));
    EXPECT_TRUE(Drew("DrawPrimitive 1 0 1"));
}

TEST_F(Im2DTest, PrimitiveLargerThanTheOwnBufferUsesTheSharedSlots) {
    StartDrawing(CapsProfileId::no_tnl);
    const uint32_t count = RW_DX_IM2D_OWN_VERTICES + 1;
    const std::vector<RwDxIm2DVertex> v = Grid(count);
    EXPECT_EQ(RwDxIm2D_Primitive(kPointList, v.data(), int32_t(count)), 1);
    EXPECT_TRUE(Drew("DrawPrimitive 1 0 9363"));
    // rfind with position 0 returns 0 just when the line begins with the text, so this rules out a
    // lock of vb1, the own buffer.
    for (const std::string& line : Lines()) EXPECT_NE(line.rfind("Lock vb1 ", 0), 0u) << line;
}

TEST_F(Im2DTest, FailedLockDrawsNothing) {
    StartDrawing();
    const std::vector<RwDxIm2DVertex> v = Grid(3);
    Recording().script.Queue(ScriptedCall::LockBuffer, D3DERR_INVALIDCALL);
    EXPECT_EQ(RwDxIm2D_Primitive(kTriangleList, v.data(), 3), 0);
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
}

TEST_F(Im2DTest, FailedIndexBufferLeavesImmediate2DClosed) {
    Script(CapsProfileId::no_tnl);
    // The failure goes in between Script and Start, two steps that StartDrawing would run
    // together. Start must still succeed; the 2D draw is what returns 0.
    Recording().script.Queue(ScriptedCall::CreateIndexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    ASSERT_TRUE(Start());
    ASSERT_EQ(RwDxDevice_EnsureScene(), 1);
    const std::vector<RwDxIm2DVertex> v = Grid(3);
    EXPECT_EQ(RwDxIm2D_Primitive(kTriangleList, v.data(), 3), 0);
    // Its own vertex buffer was given back (no object survives tear-down).
}

TEST_F(Im2DTest, DriverBlockCarriesTheFourEntries) {
    ASSERT_TRUE(Start());
    const RwDriver& driver = RwEngine->driver;
    EXPECT_EQ(driver.im2dLine, RwDxIm2D_Line);
    EXPECT_EQ(driver.im2dTriangle, RwDxIm2D_Triangle);
    EXPECT_EQ(driver.im2dPrimitive, RwDxIm2D_Primitive);
    EXPECT_EQ(driver.im2dIndexedPrimitive, RwDxIm2D_IndexedPrimitive);
}

}  // namespace
}  // namespace d3d9_driver_test
