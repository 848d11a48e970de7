// The plug-ins' stream readers run with each of their allocations refused in
// turn.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "tests/engine/plugins/plugin_test.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/stream_bytes.h"

namespace test {
namespace {

// Stops at the first plug-in that fails to attach, and that failure is what StartEngine gets back
// from its callback.
bool attachPlugins() { return RpWorld_AttachPlugin() && RpUserTag_Attach() && RpCurve_Attach(); }

// Pool entries come straight from the counted memory, so that every record a
// reader makes is a counted allocation.
class PluginSweepTest : public PluginTest {
protected:
    void SetUp() override {
        // Start-up allocates through the same counted memory, so a refusal still set from an
        // earlier sweep has to be lifted first.
        TestMemory::RefuseNothing();
        RwImage_InstallModules();
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(StartEngine(kDirectPoolEntries, TestMemory::Funcs(), attachPlugins));
    }
};

TEST_F(PluginSweepTest, CurveReader) {
    const RwVec3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    RpCurve* curve = RpCurve_Create(4, RP_CURVE_CLOSED, points);
    // The bytes are made and the source curve destroyed before the sweep, so the refusals fall on
    // reading and not on writing.
    std::vector<uint8_t> bytes =
        WrittenBytes([curve](RwByteStream* s) { return RpCurve_StreamWrite(curve, s) != nullptr; });
    RpCurve_Destroy(curve);
    RpCurve* read = nullptr;
    const SweepResult result = SweepAllocations(
        [&] {
            return ReadBytes(bytes, [&](RwByteStream* s) {
                RwChunkHeader header{};
                // The reader needs the length from the header. A failed header sets the pointer to
                // null, so a curve from an earlier run can't be mistaken for a result.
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
    // The asserted values 0 and 1 are the tags' indices on the frame; the next line uses index 0
    // to reach "names". Its entry 0 is left unset, so the written bytes cover a missing string as
    // well as a set one.
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "names", RP_USER_TAG_STRING, 2), 0);
    RpUserTag_SetString(RpUserTag_GetOnXform(frame, 0), 1, "crane");
    ASSERT_EQ(RpUserTag_AddOnXform(frame, "ints", RP_USER_TAG_INT, 3), 1);
    std::vector<uint8_t> bytes = WrittenBytes([frame](RwByteStream* s) {
        return RwExtensionTable_WriteChunk(RwXform_ExtensionTable(), s, frame) != nullptr;
    });
    RwXform_Destroy(frame);
    RwXform* read = nullptr;
    const SweepResult result = SweepAllocations(
        [&] {
            read = RwXform_Create();
            if (!read) return false;
            if (ReadBytes(bytes, [&](RwByteStream* s) {
                    return RwExtensionTable_ReadChunk(RwXform_ExtensionTable(), s, read) != nullptr;
                }))
                return true;
            // The frame exists before its extensions are read, so a refused read must destroy it
            // here; the sweep's second lambda is for the frame of a successful run.
            RwXform_Destroy(read);
            return false;
        },
        [&] { RwXform_Destroy(read); });
    // More than one, because refusing the frame's own record would already give one refused run
    // without reaching the tag reader.
    EXPECT_GT(result.refusedRuns, 1);
}

}  // namespace
}  // namespace test
