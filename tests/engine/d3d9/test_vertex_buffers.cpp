// Static vertex pools (shared buffers per stride, merging free ranges) and the
// four rotating dynamic slots.

#include <string>

#include "driver_fixture.h"
#include "engine/d3d9/vertex_buffers.h"

namespace d3d9_driver_test {
namespace {

// A number as the recording log writes it.
std::string Num(uint32_t value) {
    if (value < 0x10000) return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string LockLine(const char* buffer, uint32_t offset, uint32_t size, const char* flags) {
    return std::string("Lock ") + buffer + " " + Num(offset) + " " + Num(size) + " " + flags;
}

class VertexBufferTest : public DriverTest {
protected:
    // A dynamic lock of count vertices, unlocked at once; its base vertex.
    uint32_t Lock(uint32_t stride, uint32_t count, IDirect3DVertexBuffer9** buffer = nullptr) {
        IDirect3DVertexBuffer9* locked = nullptr;
        void* data = nullptr;
        uint32_t base = ~0u;
        EXPECT_EQ(RwDxBuffers_LockDynamic(stride, count, &locked, &data, &base), 1);
        if (locked) RwDxBuffers_Unlock(locked);
        if (buffer) *buffer = locked;
        return base;
    }
};

TEST_F(VertexBufferTest, StaticRangesShareABufferPerStrideAndMergeWhenFreed) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9* vb[3] = {};
    uint32_t offset[3] = {};
    const uint32_t sizes[3] = {240, 480, 240};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(RwDxBuffers_AllocStatic(24, sizes[i], &vb[i], &offset[i]), 1);
    EXPECT_EQ(vb[0], vb[1]);
    EXPECT_EQ(vb[1], vb[2]);
    EXPECT_EQ(offset[1], 240u);
    EXPECT_EQ(offset[2], 720u);
    // The default size rounded up to whole 24-byte vertices, managed.
    EXPECT_EQ(Log(), "CreateVertexBuffer vb5 " + Num(131088) + " 0x8 0x0 1\n");

    // Another stride gets its own buffer.
    IDirect3DVertexBuffer9* other = nullptr;
    uint32_t otherOffset = 0;
    ASSERT_EQ(RwDxBuffers_AllocStatic(16, 64, &other, &otherOffset), 1);
    EXPECT_NE(other, vb[0]);

    // Middle first, then both neighbours: one range again, so the whole
    // buffer can be handed out from 0 without a new buffer.
    RwDxBuffers_FreeStatic(24, 480, vb[1], 240);
    RwDxBuffers_FreeStatic(24, 240, vb[0], 0);
    RwDxBuffers_FreeStatic(24, 240, vb[2], 720);
    ClearLog();
    IDirect3DVertexBuffer9* whole = nullptr;
    uint32_t wholeOffset = 1;
    ASSERT_EQ(RwDxBuffers_AllocStatic(24, 131088, &whole, &wholeOffset), 1);
    EXPECT_EQ(whole, vb[0]);
    EXPECT_EQ(wholeOffset, 0u);
    EXPECT_EQ(Log(), "");
}

TEST_F(VertexBufferTest, LargeStaticRequestGetsABufferOfItsOwnSize) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9* buffer = nullptr;
    uint32_t offset = 1;
    ASSERT_EQ(RwDxBuffers_AllocStatic(36, 36 * 4000, &buffer, &offset), 1);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(Log(), "CreateVertexBuffer vb5 " + Num(144000) + " 0x8 0x0 1\n");
}

TEST_F(VertexBufferTest, FailedStaticBufferAnswersZero) {
    ASSERT_TRUE(Start());
    Recording().script.Queue(ScriptedCall::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    IDirect3DVertexBuffer9* buffer = nullptr;
    uint32_t offset = 0;
    EXPECT_EQ(RwDxBuffers_AllocStatic(24, 240, &buffer, &offset), 0);
    // The next request tries again.
    EXPECT_EQ(RwDxBuffers_AllocStatic(24, 240, &buffer, &offset), 1);
}

TEST_F(VertexBufferTest, HardwareDevicesGetFourDefaultPoolSlots) {
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(Count("CreateVertexBuffer"), 4u);
    EXPECT_TRUE(
        Recording().log.Contains("CreateVertexBuffer vb4 " + Num(0x40000) + " 0x208 0x0 0"));
}

TEST_F(VertexBufferTest, AppendsStartOnAVertexOfTheirOwnStride) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9 *first = nullptr, *second = nullptr;
    EXPECT_EQ(Lock(28, 10, &first), 0u);
    // 280 bytes used: 24-byte vertices start at 288.
    EXPECT_EQ(Lock(24, 5, &second), 12u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Lines(), (std::vector<std::string>{LockLine("vb1", 0, 280, "0x2800"),
                                                 LockLine("vb1", 288, 120, "0x1800")}));

    // The next frame writes into the next slot, discarding it first.
    RwDxBuffers_NextFrame();
    ClearLog();
    IDirect3DVertexBuffer9* next = nullptr;
    EXPECT_EQ(Lock(28, 10, &next), 0u);
    EXPECT_NE(next, first);
    EXPECT_EQ(Lines(), (std::vector<std::string>{LockLine("vb2", 0, 280, "0x2800")}));
}

TEST_F(VertexBufferTest, FullSlotsMoveOnWithoutOverwritingThisFramesVertices) {
    ASSERT_TRUE(Start());
    // Too large for any slot: the next slot gets a buffer of exactly that size.
    IDirect3DVertexBuffer9* large = nullptr;
    EXPECT_EQ(Lock(4, 100000, &large), 0u);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"CreateVertexBuffer vb5 " + Num(400000) + " 0x208 0x0 0",
                                        LockLine("vb5", 0, 400000, "0x2800")}));

    // Next frame: slot 2 is current and every slot empty.
    RwDxBuffers_NextFrame();
    ClearLog();
    IDirect3DVertexBuffer9 *a = nullptr, *b = nullptr, *c = nullptr;
    EXPECT_EQ(Lock(4, 75000, &a), 0u);  // only the large slot takes it
    EXPECT_EQ(a, large);
    EXPECT_EQ(Lock(4, 50000, &b), 0u);  // no room after it: slot 0 from its start
    EXPECT_NE(b, large);
    // Slot 0 is full; the large slot still has room after its own 300000 bytes.
    EXPECT_EQ(Lock(4, 25000, &c), 75000u);
    EXPECT_EQ(c, large);
    EXPECT_EQ(Lines(), (std::vector<std::string>{LockLine("vb5", 0, 300000, "0x2800"),
                                                 LockLine("vb1", 0, 200000, "0x2800"),
                                                 LockLine("vb5", 300000, 100000, "0x1800")}));
}

TEST_F(VertexBufferTest, WithoutHardwareTransformOneSystemMemorySlotIsDiscardedEachTime) {
    Script(CapsProfileId::no_tnl);
    ASSERT_TRUE(Start(false));
    EXPECT_TRUE(
        Recording().log.Contains("CreateVertexBuffer vb2 " + Num(0x40000) + " 0x208 0x0 2"));
    EXPECT_EQ(Count("CreateVertexBuffer"), 2u);  // with immediate-mode 2D's own
    ClearLog();
    EXPECT_EQ(Lock(28, 10), 0u);
    EXPECT_EQ(Lock(28, 10), 0u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{LockLine("vb2", 0, 280, "0x2800"),
                                                 LockLine("vb2", 0, 280, "0x2800")}));
}

TEST_F(VertexBufferTest, ReleasedDynamicBufferServesTheNextLockOfItsSize) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9* large = nullptr;
    Lock(4, 100000, &large);
    RwDxBuffers_ReleaseDynamic(large);
    ClearLog();
    // No slot has room left for it: the next slot takes the free buffer of
    // exactly this size instead of making one.
    IDirect3DVertexBuffer9* again = nullptr;
    EXPECT_EQ(Lock(4, 100000, &again), 0u);
    EXPECT_EQ(again, large);
    EXPECT_EQ(Count("CreateVertexBuffer"), 0u);
}

TEST_F(VertexBufferTest, BufferOfItsOwnIsKeptUntilGivenBack) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9 *own = nullptr, *other = nullptr, *again = nullptr;
    ASSERT_EQ(RwDxBuffers_GetDynamic(4096, &own), 1);
    ASSERT_EQ(RwDxBuffers_GetDynamic(4096, &other), 1);
    EXPECT_NE(own, other);
    EXPECT_EQ(Count("CreateVertexBuffer"), 2u);
    RwDxBuffers_ReleaseDynamic(own);
    ASSERT_EQ(RwDxBuffers_GetDynamic(4096, &again), 1);
    EXPECT_EQ(again, own);
    EXPECT_EQ(Count("CreateVertexBuffer"), 2u);
}

TEST_F(VertexBufferTest, BadLocksAreRefused) {
    ASSERT_TRUE(Start());
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    uint32_t base = 0;
    EXPECT_EQ(RwDxBuffers_LockDynamic(28, 0, &buffer, &data, &base), 0);
    EXPECT_EQ(RwDxBuffers_LockDynamic(0x10000, 0x10000, &buffer, &data, &base), 0);
    Recording().script.Queue(ScriptedCall::LockBuffer, D3DERR_INVALIDCALL);
    EXPECT_EQ(RwDxBuffers_LockDynamic(28, 1, &buffer, &data, &base), 0);
}

}  // namespace
}  // namespace d3d9_driver_test
