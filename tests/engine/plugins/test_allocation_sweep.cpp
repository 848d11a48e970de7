// The plug-ins' stream readers run with each of their allocations refused in
// turn.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "tests/engine/plugins/plugin_test.h"
#include "tests/support/allocation_sweep.h"

namespace test {
namespace {

// Pool entries come straight from the counted memory, so that every record a
// reader makes is a counted allocation.
class PluginSweepTest : public PluginTest {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        RwImage_InstallModules();
        ScriptedDriver::Install();
        constexpr uint32_t kDirectPoolEntries = 1;
        static int window;
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), kDirectPoolEntries, 0x400000) &&
                    RpWorld_AttachPlugin() && RpUserTag_Attach() && RpCurve_Attach() &&
                    RwKernel_Open(&window) && RwKernel_Start());
    }

    template <typename Writer>
    static std::vector<uint8_t> Write(Writer writer) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        EXPECT_TRUE(writer(stream));
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        return bytes;
    }

    // Runs the read over a fresh memory stream of the bytes.
    template <typename Read>
    static bool FromBytes(std::vector<uint8_t>& bytes, Read read) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        if (!stream) return false;
        const bool done = read(stream);
        RwByteStream_Close(stream, nullptr);
        return done;
    }
};

TEST_F(PluginSweepTest, CurveReader) {
    const RwVec3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    RpCurve* curve = RpCurve_Create(4, RP_CURVE_CLOSED, points);
    std::vector<uint8_t> bytes =
        Write([curve](RwByteStream* s) { return RpCurve_StreamWrite(curve, s) != nullptr; });
    RpCurve_Destroy(curve);
    RpCurve* read = nullptr;
    const SweepResult result = SweepAllocations(
        [&] {
            return FromBytes(bytes, [&](RwByteStream* s) {
                RwChunkHeader header{};
                read =
                    RwChunkHead_Read(s, &header) ? RpCurve_StreamRead(s, header.length) : nullptr;
                return read != nullptr;
            });
        },
        [&] { RpCurve_Destroy(read); });
    EXPECT_GT(result.refusedRuns, 0);
}

TEST_F(PluginSweepTest, UserTagReader) {
    RwXform* frame = RwXform_Create();
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "names", RP_USER_TAG_STRING, 2), 0);
    RpUserTag_SetString(RpUserTag_GetOnXform(frame, 0), 1, "crane");
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "ints", RP_USER_TAG_INT, 3), 1);
    std::vector<uint8_t> bytes = Write([frame](RwByteStream* s) {
        return RwExtensionTable_WriteChunk(RwXform_ExtensionTable(), s, frame) != nullptr;
    });
    RwXform_Destroy(frame);
    RwXform* read = nullptr;
    const SweepResult result = SweepAllocations(
        [&] {
            read = RwXform_Create();
            if (!read) return false;
            if (FromBytes(bytes, [&](RwByteStream* s) {
                    return RwExtensionTable_ReadChunk(RwXform_ExtensionTable(), s, read) != nullptr;
                }))
                return true;
            RwXform_Destroy(read);
            return false;
        },
        [&] { RwXform_Destroy(read); });
    EXPECT_GT(result.refusedRuns, 1);
}

}  // namespace
}  // namespace test
