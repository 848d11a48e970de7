/*
 * Checks that a camera survives being written to a memory stream and read back, and that the
 * reader tolerates struct bodies of other lengths. One test compares the written bytes at fixed
 * offsets and then feeds them to the fixture's Read helper. The other builds its bytes by hand,
 * first too short and then too long. Every test runs between engine start and stop, because
 * cameras and streams are created through the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

class CameraStreamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }

    // Null means either that no camera chunk was found or that the reader refused it, so a test
    // that expects null has to look at the fault to tell the two apart. A camera that is returned
    // belongs to the caller, who destroys it.
    static RwCamera* Read(const std::vector<uint8_t>& bytes) {
        RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        RwCamera* camera = nullptr;
        if (RwByteStream_FindChunk(stream, RW_CHUNK_CAMERA, nullptr, nullptr)) {
            camera = RwCamera_ReadChunk(stream);
        }
        RwByteStream_Close(stream, nullptr);
        return camera;
    }
};

TEST_F(CameraStreamTest, ChunkBodyIs56BytesAndRoundTrips) {
    RwCamera* camera = RwCamera_Create();
    const RwVec2 window{0.75f, 0.5f};
    const RwVec2 offset{0.1f, -0.2f};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetViewOffset(camera, &offset);
    RwCamera_SetNearClip(camera, 0.5f);
    RwCamera_SetFarClip(camera, 300.0f);
    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    camera->fogDistance = 120.0f;
    EXPECT_EQ(RwCamera_GetStreamSize(camera), 56u);

    RwByteStream* out = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    EXPECT_EQ(RwCamera_WriteChunk(camera, out), camera);
    RwStreamMemory memory{};
    RwByteStream_Close(out, &memory);
    // The bytes are copied out first because closing the write stream handed its buffer to this
    // test, which must free it with the kernel's allocator.
    const std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
    RwKernel_Free(memory.buffer);
    RwCamera_Destroy(camera);

    // The camera header takes 12 bytes. Its 56 byte body is a struct header of 12, struct data of
    // 32 and an empty extension header of 12.
    ASSERT_EQ(bytes.size(), 12u + 56);
    EXPECT_EQ(RwLE_GetU32(&bytes[0]), RW_CHUNK_CAMERA);
    EXPECT_EQ(RwLE_GetU32(&bytes[4]), 56u);
    EXPECT_EQ(RwLE_GetU32(&bytes[16]), 32u);
    // Struct data starts at 24, after two headers. The projection is the last of its eight words,
    // so it sits 28 bytes in, and the extension header follows at 24 + 32 = 56.
    EXPECT_EQ(RwLE_GetU32(&bytes[24 + 28]), RW_PROJECTION_PARALLEL);
    EXPECT_EQ(RwLE_GetU32(&bytes[56]), RW_CHUNK_EXTENSION);
    EXPECT_EQ(RwLE_GetU32(&bytes[60]), 0u);

    RwCamera* read = Read(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->viewWindow.x, 0.75f);
    // The reciprocal is not in the stream; the reader derives it from the window, here 1 / 0.5 =
    // 2.
    EXPECT_EQ(read->recipViewWindow.y, 2.0f);
    EXPECT_EQ(read->viewOffset.y, -0.2f);
    EXPECT_EQ(read->nearClip, 0.5f);
    EXPECT_EQ(read->farClip, 300.0f);
    EXPECT_EQ(read->fogDistance, 120.0f);
    EXPECT_EQ(read->projection, RW_PROJECTION_PARALLEL);
    // Depth scale and shift are also rebuilt on reading: a point on the far clip plane at 300 must
    // land at 0.9999.
    EXPECT_NEAR(read->depthScale * 300.0f + read->depthShift, 0.9999f, 1e-5f);
    RwCamera_Destroy(read);
}

TEST_F(CameraStreamTest, ShortStructsAreZeroFilledAndBadProjectionsFail) {
    // 28 bytes: the projection is missing, so it reads as 0 and is refused.
    test::ByteBuilder body;
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f, 0.05f, 10.0f, 5.0f}) body.f32(v);
    const std::vector<uint8_t> shortStruct =
        test::ByteBuilder()
            .chunk(RW_CHUNK_CAMERA,
                   test::ByteBuilder().chunk(RW_CHUNK_STRUCT, body).chunk(RW_CHUNK_EXTENSION, 0))
            .bytes();
    EXPECT_EQ(Read(shortStruct), nullptr);
    RwFault fault;
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_ERR_BAD_VALUE);

    // A longer struct has its rest skipped.
    body.u32(RW_PROJECTION_PERSPECTIVE).u32(0xDEADBEEF);
    const std::vector<uint8_t> longStruct =
        test::ByteBuilder()
            .chunk(RW_CHUNK_CAMERA,
                   test::ByteBuilder().chunk(RW_CHUNK_STRUCT, body).chunk(RW_CHUNK_EXTENSION, 0))
            .bytes();
    // The same seven floats now carry a valid projection, so only the extra word differs from a
    // full 32 byte struct.
    RwCamera* camera = Read(longStruct);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->farClip, 10.0f);
    RwCamera_Destroy(camera);
}

}  // namespace
