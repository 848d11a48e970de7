#include <gtest/gtest.h>

#include <string>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/name_buffer.h"
#include "engine/core/stream.h"
#include "tests/support/byte_builder.h"
#include "tests/support/scripted_driver.h"

namespace {

class NameBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }

    // One discarded word, then a string chunk holding name.
    static test::ByteBuilder NameBytes(const std::string& name) {
        test::ByteBuilder body;
        body.text(name).zeros(4 - name.size() % 4);
        test::ByteBuilder bytes;
        bytes.u32(0xDEADBEEF).chunk(2, body);
        return bytes;
    }
    static char* Read(test::ByteBuilder bytes) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        char* name = RwName_ReadFromStream(stream);
        RwByteStream_Close(stream, nullptr);
        return name;
    }
};

// A freed buffer is the next one handed out while another keeps its pool block alive.
TEST_F(NameBufferTest, ReadsUpTo32CharactersIntoAZeroFilledBuffer) {
    char* holder = Read(NameBytes("holder"));
    const std::string longest(32, 'n');
    char* name = Read(NameBytes(longest));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), longest);
    RwName_Destroy(name);

    char* reused = Read(NameBytes("ab"));
    ASSERT_EQ(reused, name);  // the same pool entry, no trace of the longer name
    EXPECT_STREQ(reused, "ab");
    for (uint32_t i = 2; i < RW_NAME_BUFFER_BYTES; ++i) EXPECT_EQ(reused[i], 0) << i;
    RwName_Destroy(reused);
    RwName_Destroy(holder);
}

TEST_F(NameBufferTest, FailedReadsReturnTheBufferToThePool) {
    char* holder = Read(NameBytes("holder"));
    char* first = Read(NameBytes("first"));
    ASSERT_NE(first, nullptr);
    RwName_Destroy(first);

    EXPECT_EQ(Read(NameBytes(std::string(33, 'n'))), nullptr);  // longer than the buffer
    test::ByteBuilder truncated;
    truncated.u32(0).chunk(2, 8).text("abc").u8(0);  // the body claims 8 bytes, holds 4
    EXPECT_EQ(Read(truncated), nullptr);
    test::ByteBuilder noWord;
    noWord.u8(1).u8(2);
    EXPECT_EQ(Read(noWord), nullptr);

    char* again = Read(NameBytes("again"));
    EXPECT_EQ(again, first);
    RwName_Destroy(again);
    RwName_Destroy(holder);
}

}  // namespace
