#include <gtest/gtest.h>

#include <string>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/stream.h"
#include "engine/core/string_chunk.h"
#include "tests/support/file_fixture.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        ASSERT_TRUE(test::MountTree(tree));
    }
    void TearDown() override {
        RwFileSys_CloseManager();
        test::StopEngine();
    }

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
    ASSERT_TRUE(RwChunkHead_Write(out, RW_CHUNK_STRUCT, 4));
    const uint32_t value = 0xA1B2C3D4;
    ASSERT_TRUE(RwByteStream_WriteU32(out, &value, 1));
    ASSERT_TRUE(RwString_WriteChunk("name", out));
    EXPECT_NE(RwByteStream_Close(out, nullptr), 0);

    test::ByteBuilder expected;
    expected.chunk(RW_CHUNK_STRUCT, 4).u32(value).chunk(RW_CHUNK_STRING, 8).text("name").zeros(4);
    EXPECT_EQ(tree.read("a.rws"), std::string(expected.bytes().begin(), expected.bytes().end()));

    RwByteStream* in = RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, "A.RWS");
    ASSERT_TRUE(in);
    char name[RW_STRING_CALLER_BUFFER_BYTES];
    ASSERT_TRUE(RwString_ReadChunk(name, in));  // skips the struct chunk on the way
    EXPECT_STREQ(name, "name");
    char rest = 0;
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
    EXPECT_FALSE(RwByteStream_CanDeliver(stream, 5));
    char bytes[4] = {};
    ASSERT_TRUE(RwByteStream_ReadExact(stream, bytes, 2));
    EXPECT_EQ(std::string(bytes, 2), "67");
    EXPECT_FALSE(RwByteStream_Skip(stream, 0x80000000u));
    EXPECT_EQ(fault().code, uint32_t(RW_CORE_END_OF_STREAM));
    EXPECT_NE(RwByteStream_Close(stream, nullptr), 0);

    // Still open: the caller closes it.
    EXPECT_EQ(file->state, uint32_t(RW_FILE_IDLE));
    EXPECT_EQ(RwFileSys_Seek(file, 1, RW_SEEK_START), 0);
    EXPECT_EQ(RwFileSys_Read(bytes, 1, 1, file), 1u);
    EXPECT_EQ(bytes[0], '1');
    RwFileSys_CloseFile(file);
}

}  // namespace
