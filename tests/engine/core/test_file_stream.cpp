/*
 * Exercises byte streams that sit on files, opened either by name or over a file the caller
 * already has open. The fixture mounts a temporary directory tree, so tests can prepare files and
 * inspect results outside the engine. The tests cover chunks, appending, skipping, end-of-stream
 * faults, read-ahead buffering and who owns the file after the stream closes. For the buffering
 * test the file system's read and seek operations are wrapped with counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"
#include "tests/support/byte_builder.h"
#include "tests/support/file_fixture.h"
#include "tests/support/scripted_driver.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        ASSERT_TRUE(test::MountTree(tree));
    }
    void TearDown() override {
        // The file manager is closed while the engine is still running, because it gives memory
        // back to the engine.
        RwFileSys_CloseManager();
        test::StopEngine();
    }

    // Hands the fault back by value, so the result does not depend on the lifetime of the local.
    static RwFault fault() {
        RwFault f;
        return *RwFault_Take(&f);
    }

    test::TempTree tree;
};

TEST_F(FileStreamTest, NamedFileWritesAndReadsChunks) {
    RwByteStream* out = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_WRITE, "Scene\\a.rws");
    ASSERT_FALSE(out);  // the folder does not exist
    EXPECT_EQ(fault().code, RW_ERR_FILE_OPEN);

    out = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_WRITE, "a.rws");
    ASSERT_TRUE(out);
    // Only the header is written here, so the 4 bytes it announces must follow as the next write.
    ASSERT_TRUE(RwChunkHead_Write(out, RW_CHUNK_STRUCT, 4));
    const uint32_t value = 0xA1B2C3D4;
    ASSERT_TRUE(RwByteStream_WriteU32(out, &value, 1));
    ASSERT_TRUE(RwString_WriteChunk("name", out));
    EXPECT_NE(RwByteStream_Close(out, nullptr), 0);

    test::ByteBuilder expected;
    // The string chunk is 8 bytes long: four letters and four zeros, which hold the terminator and
    // the padding.
    expected.chunk(RW_CHUNK_STRUCT, 4).u32(value).chunk(RW_CHUNK_STRING, 8).text("name").zeros(4);
    EXPECT_EQ(tree.read("a.rws"), std::string(expected.bytes().begin(), expected.bytes().end()));

    // The file was created as a.rws, so this open also relies on names matching without regard to
    // case.
    RwByteStream* in = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, "A.RWS");
    ASSERT_TRUE(in);
    char name[RW_STRING_CALLER_BUFFER_BYTES];
    ASSERT_TRUE(RwString_ReadChunk(name, in));  // skips the struct chunk on the way
    EXPECT_STREQ(name, "name");
    char rest = 0;
    // Nothing follows the string chunk, so a read of one byte delivers 0 and raises the
    // end-of-stream fault.
    EXPECT_EQ(RwByteStream_Read(in, &rest, 1), 0u);
    EXPECT_EQ(fault().code, uint32_t(RW_CORE_END_OF_STREAM));
    EXPECT_NE(RwByteStream_Close(in, nullptr), 0);
}

TEST_F(FileStreamTest, AppendKeepsWhatIsThere) {
    tree.write("log.bin", "ab");
    RwByteStream* out = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_APPEND, "log.bin");
    ASSERT_TRUE(out);
    ASSERT_TRUE(RwByteStream_Write(out, "cd", 2));
    EXPECT_NE(RwByteStream_Close(out, nullptr), 0);
    EXPECT_EQ(tree.read("log.bin"), "abcd");
}

TEST_F(FileStreamTest, OpenFileStreamSkipsAndLeavesTheFileOpen) {
    tree.write("data.bin", "0123456789");
    RwFile* file = RwFileSys_OpenFile("data.bin", "rb");
    ASSERT_TRUE(file);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILE, RW_STREAM_READ, file);
    ASSERT_TRUE(stream);
    ASSERT_TRUE(RwByteStream_Skip(stream, 6));
    EXPECT_TRUE(RwByteStream_CanDeliver(stream, 4));
    // Skipping 6 of 10 bytes leaves 4, so 4 can be delivered and 5 cannot.
    EXPECT_FALSE(RwByteStream_CanDeliver(stream, 5));
    char bytes[4] = {};
    ASSERT_TRUE(RwByteStream_ReadExact(stream, bytes, 2));
    EXPECT_EQ(std::string(bytes, 2), "67");
    // As a signed 32 bit offset this count would be negative, and a plain seek would go backwards.
    // It has to fail as an end of stream.
    EXPECT_FALSE(RwByteStream_Skip(stream, 0x80000000u));
    EXPECT_EQ(fault().code, uint32_t(RW_CORE_END_OF_STREAM));
    EXPECT_NE(RwByteStream_Close(stream, nullptr), 0);

    // Still open: the caller closes it.
    EXPECT_EQ(file->state, uint32_t(RW_FILE_IDLE));
    // Seeking and reading through the file itself shows that the handle still works after the
    // stream is gone.
    EXPECT_EQ(RwFileSys_Seek(file, 1, RW_SEEK_FROM_START), 0);
    EXPECT_EQ(RwFileSys_Read(bytes, 1, 1, file), 1u);
    EXPECT_EQ(bytes[0], '1');
    RwFileSys_CloseFile(file);
}

// The file system's own reads and seeks, counted around the real ones.
struct FileCalls {
    int reads = 0;
    int seeks = 0;
    RwFileSysOps real{};
};
// Global because the replacement operations are plain function pointers and cannot capture
// anything.
FileCalls gCalls;

void CountFileCalls(RwFileSys* fileSys) {
    gCalls = {};
    // The real operations must be saved before they are replaced, or each wrapper would end up
    // calling itself.
    gCalls.real = fileSys->ops;
    fileSys->ops.read = [](RwFile* file, void* buffer, uint32_t n) {
        ++gCalls.reads;
        return gCalls.real.read(file, buffer, n);
    };
    fileSys->ops.seek = [](RwFile* file, int32_t offset, int32_t origin) {
        ++gCalls.seeks;
        return gCalls.real.seek(file, offset, origin);
    };
}

// Small reads and skips of a file several buffers long: the bytes are the
// file's, and only each buffer's worth reaches the file system.
TEST_F(FileStreamTest, SmallReadsAndSkipsGoThroughOneBufferPerBlock) {
    constexpr size_t kBuffer = 1 << 20;  // the read-ahead of a file larger than it
    std::string bytes(3 * kBuffer + 100000, 0);
    // i * 7 alone repeats every 256 bytes. The i / 251 term shifts the pattern as it goes, so
    // bytes taken from a wrong block do not match by accident.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
    tree.write("big.bin", bytes);
    CountFileCalls(RwFileSys_FindByName("c"));
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, "big.bin");
    ASSERT_TRUE(stream);
    std::string read;
    size_t at = 0;
    // Steps run 1, 14, 27, 40 and so on. They never exceed 96 + 13 = 109, so they fit the 128 byte
    // piece, and they keep crossing buffer boundaries at uneven places.
    for (uint32_t step = 1; at < 2 * kBuffer + kBuffer / 2; step = step % 97 + 13) {
        char piece[128];
        ASSERT_TRUE(RwByteStream_ReadExact(stream, piece, step)) << at;
        read.append(piece, step);
        ASSERT_TRUE(RwByteStream_Skip(stream, step / 2)) << at;
        // Skipped bytes are filled in from the source, so the collected text keeps its offsets and
        // can be compared as one run.
        read.append(bytes, at + step, step / 2);
        at += step + step / 2;
    }
    EXPECT_EQ(read, bytes.substr(0, at));
    // Skips are served by moving within the buffer or refilling it in sequence, so the file system
    // sees no seek.
    EXPECT_EQ(gCalls.seeks, 0);
    EXPECT_EQ(gCalls.reads, 3);  // two and a half buffers' worth
    EXPECT_EQ(RwByteStream_Consumed(stream), at);
    EXPECT_TRUE(RwByteStream_CanDeliver(stream, bytes.size() - at));
    EXPECT_FALSE(RwByteStream_CanDeliver(stream, bytes.size() - at + 1));

    // A read longer than the buffer goes straight to the caller; the end
    // reads short with the end-of-stream fault.
    std::vector<char> rest(bytes.size());
    // The request is for the whole file size, more than is left, so the count returned is just the
    // remainder.
    EXPECT_EQ(RwByteStream_Read(stream, rest.data(), uint32_t(rest.size())), bytes.size() - at);
    EXPECT_EQ(fault().code, uint32_t(RW_CORE_END_OF_STREAM));
    EXPECT_EQ(std::string(rest.data(), bytes.size() - at), bytes.substr(at));
    EXPECT_NE(RwByteStream_Close(stream, nullptr), 0);
}

// A file the caller keeps stands after the last byte the stream consumed,
// not after what it read ahead.
TEST_F(FileStreamTest, ClosingLeavesTheCallersFileWhereTheStreamStopped) {
    tree.write("data.bin", "0123456789");
    RwFile* file = RwFileSys_OpenFile("data.bin", "rb");
    ASSERT_TRUE(file);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_FILE, RW_STREAM_READ, file);
    ASSERT_TRUE(stream);
    char bytes[3] = {};
    ASSERT_TRUE(RwByteStream_ReadExact(stream, bytes, 3));
    ASSERT_TRUE(RwByteStream_Skip(stream, 2));
    EXPECT_NE(RwByteStream_Close(stream, nullptr), 0);
    // Three bytes read and two skipped put the stream at 5, so the file must continue with "56",
    // although the small file could be read ahead whole.
    ASSERT_EQ(RwFileSys_Read(bytes, 1, 2, file), 2u);
    EXPECT_EQ(std::string(bytes, 2), "56");
    RwFileSys_CloseFile(file);
}

}  // namespace
