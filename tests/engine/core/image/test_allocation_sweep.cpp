// The image readers run with each of their allocations refused in turn.

#include "engine/core/chunk.h"
#include "engine/core/image/bitmap_chunk.h"
#include "engine/core/image/bmp_reader.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/stream.h"
#include "tests/engine/core/image/image_test.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/byte_builder.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/test_memory.h"

namespace test {
namespace {

// The image fixture with counted memory and pool entries straight from it,
// so that every object a reader makes is a counted allocation.
class ImageSweepTest : public ImageTest {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        RwImage_InstallModules();
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(StartEngine(kDirectPoolEntries, TestMemory::Funcs()));
        memory = &MemorySurfaces::Install();
        ASSERT_TRUE(MountTree(tree));
    }

    // Sweeps a chunk reader over the bytes; what it read is destroyed.
    template <typename T>
    static void SweepChunk(std::vector<uint8_t> bytes, uint32_t type, T* (*reader)(RwByteStream*),
                           int (*destroy)(T*)) {
        T* read = nullptr;
        const SweepResult result = SweepAllocations(
            [&] {
                return ReadBytes(bytes, [&](RwByteStream* s) {
                    return RwByteStream_FindChunk(s, type, nullptr, nullptr) &&
                           (read = reader(s)) != nullptr;
                });
            },
            [&] { destroy(read); });
        EXPECT_GT(result.refusedRuns, 0);
    }

    void SweepBmp(const std::vector<uint8_t>& bytes) {
        WriteFile("image.bmp", bytes);
        RwBitmap* bitmap = nullptr;
        const SweepResult result =
            SweepAllocations([&] { return (bitmap = RwBitmap_ReadBmp("image.bmp")) != nullptr; },
                             [&] { RwBitmap_Destroy(bitmap); });
        EXPECT_GT(result.refusedRuns, 0);
    }
};

TEST_F(ImageSweepTest, BmpReader) {
    SweepBmp(SolidBmp(3, 2, 10, 20, 30));
    SweepBmp(PaletteBmp(5, 3, {{1, 2, 3}, {4, 5, 6}}, 1));
}

TEST_F(ImageSweepTest, BitmapAndTextureSetChunks) {
    // A 2x2 8-bit bitmap with a 256-entry palette.
    ByteBuilder body;
    body.i32(2).i32(2).i32(8).i32(4).zeros(8);
    for (int i = 0; i < 256; ++i) body.u8(uint8_t(i)).u8(0).u8(0).u8(255);
    const ByteBuilder bitmap =
        ByteBuilder().chunk(RW_CHUNK_BITMAP, ByteBuilder().chunk(RW_CHUNK_STRUCT, body));
    SweepChunk(bitmap.bytes(), RW_CHUNK_BITMAP, RwBitmap_ReadChunk, RwBitmap_Destroy);

    RwTexSet* set = RwTexSet_Create();
    std::vector<uint8_t> bytes =
        WrittenBytes([set](RwByteStream* s) { return RwTexSet_Write(set, s) != nullptr; });
    RwTexSet_Destroy(set);
    SweepChunk(bytes, RW_CHUNK_TEXTURE_SET, RwTexSet_ReadChunk, RwTexSet_Destroy);
}

}  // namespace
}  // namespace test
