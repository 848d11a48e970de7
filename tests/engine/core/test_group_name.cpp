/*
 * Writes group names into a memory stream and reads them back, then repeats the read on damaged
 * and shortened copies. Written produces a group-start chunk followed by its end chunk, and Read
 * parses the first and reports the type of the header after it. That second header shows whether
 * the name reader consumed its body exactly. The engine has to be running for both directions, so
 * the fixture starts and stops it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/group_name.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/stream_bytes.h"

namespace {

class GroupNameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::StartEngine()); }
    void TearDown() override { test::StopEngine(); }

    static std::vector<uint8_t> Written(const char* name) {
        return test::WrittenBytes([&](RwByteStream* s) {
            return RwGroupName_StreamWrite(name, s) && RwGroupName_StreamWriteEnd(s);
        });
    }
    // Reads the group-start chunk at the front of bytes, then the next header.
    static bool Read(std::vector<uint8_t>& bytes, std::string* name, uint32_t* nextType) {
        return test::ReadBytes(bytes, [&](RwByteStream* s) {
            RwChunkHeader header;
            RwGroupName group;
            if (!RwChunkHead_Read(s, &header) || header.type != RW_CHUNK_GROUP_START ||
                !RwGroupName_StreamRead(&group, s, header.length))
                return false;
            *name = group.name;
            RwChunkHeader next;
            if (!RwChunkHead_Read(s, &next)) return false;
            *nextType = next.type;
            return true;
        });
    }
};

TEST_F(GroupNameTest, RoundTripsAndCutsLongNamesKeepingTheWalkInStep) {
    const std::string longName(40, 'g');
    // The 40-character name is longer than the limit, so it comes back cut, while substr leaves
    // the short and the empty name whole.
    for (const std::string& name : {std::string("door"), std::string(""), longName}) {
        std::vector<uint8_t> bytes = Written(name.c_str());
        std::string read;
        uint32_t next = 0;
        ASSERT_TRUE(Read(bytes, &read, &next)) << name;
        EXPECT_EQ(read, name.substr(0, RW_GROUP_NAME_MAX));
        EXPECT_EQ(next, RW_CHUNK_GROUP_END);
    }
}

TEST_F(GroupNameTest, RefusesLengthsTheBodyCannotHold) {
    const std::vector<uint8_t> good = Written("door");
    struct Damage {
        size_t offset;
        uint32_t value;
    };
    // Body length, declared characters, string chunk type, string chunk length.
    const Damage cases[] = {{4, 8}, {12, 0xFFFFFFF0}, {12, 200}, {16, 3}, {20, 200}};
    for (const Damage& d : cases) {
        std::vector<uint8_t> bytes = good;
        RwLE_PutU32(bytes.data() + d.offset, d.value);
        std::string read;
        uint32_t next = 0;
        EXPECT_FALSE(Read(bytes, &read, &next)) << d.offset;
    }
    // The cuts start after the 12-byte group header and stop before the whole body is present, as
    // the last 12 bytes are the end chunk.
    for (size_t cut = 12; cut < good.size() - 12; ++cut) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
        std::string read;
        uint32_t next = 0;
        EXPECT_FALSE(Read(bytes, &read, &next)) << cut;
    }
}

}  // namespace
