// Engine open and start, pipeline lock and unlock and the core's stream
// readers, run with each of their allocations refused in turn.

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/pipe_layout.h"
#include "engine/core/render_pipe.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/core/xform_stream.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/stream_bytes.h"
#include "tests/support/test_memory.h"

namespace test {
namespace {

// Initialises the engine on the test allocator but does not open or start it, since opening and
// starting are themselves swept. Tests that need a running engine call Start first.
class CoreSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        ScriptedDriver::Install();
        // Pool entries then come from the heap one by one, so a refusal can hit a single entry and
        // not just the making of a new block.
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), kDirectPoolEntries, 0x400000));
    }
    void TearDown() override {
        // Refusals are lifted before the engine stops, so shutdown does not depend on how a sweep
        // ended.
        TestMemory::RefuseNothing();
        StopEngine();
    }

    static bool Start() { return RwKernel_Open(test::DummyWindow()) && RwKernel_Start(); }
};

TEST_F(CoreSweepTest, EngineOpenAndStart) {
    // The first function reports whether the attempt succeeded, and the second undoes a success so
    // that the engine is closed again.
    const SweepResult opens = SweepAllocations(
        [] { return RwKernel_Open(test::DummyWindow()) != 0; }, [] { RwKernel_Close(); });
    EXPECT_GT(opens.refusedRuns, 0);
    // Starting needs an open engine, and the sweep above has closed its own.
    ASSERT_TRUE(RwKernel_Open(test::DummyWindow()));
    const SweepResult starts =
        SweepAllocations([] { return RwKernel_Start() != 0; }, [] { RwKernel_Stop(); });
    EXPECT_GT(starts.refusedRuns, 3);
}

// A node body that ignores its input and reports success; the pipeline is locked and unlocked here
// but not executed.
int passThrough(RwPipeNode*, const RwPipeParams*) { return 1; }

TEST_F(CoreSweepTest, PipelineLockAndUnlock) {
    ASSERT_TRUE(Start());
    static const RwPipeOutputSpec kOutputs[RW_PIPE_MAX_OUTPUTS] = {};
    RwPipeNodeDef first{};
    first.name = "first";
    first.body = passThrough;
    first.outputCount = 1;
    first.outputs = kOutputs;
    first.privateSize = 8;
    RwPipeNodeDef second = first;
    second.name = "second";
    second.outputCount = 0;
    RwRenderPipe* pipe = RwRenderPipe_Create();
    ASSERT_TRUE(RwRenderPipe_Lock(pipe));
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &first, &second, nullptr));
    // Connects the first node's single output to node 1, the second definition, which has no
    // outputs and so ends the pipeline.
    pipe->nodes[0].outputs[0] = 1;
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));

    // No undo is passed, as a successful run leaves the pipeline unlocked, just as it was before.
    // After a failed unlock the next run's lock meets a pipeline that is still locked, and must
    // accept it.
    const SweepResult result = SweepAllocations([pipe] {
        if (!RwRenderPipe_Lock(pipe)) return false;
        if (RwRenderPipe_Unlock(pipe)) return true;
        // A pipeline whose unlock failed stays locked; unlocking it is retried.
        return false;
    });
    EXPECT_GT(result.refusedRuns, 0);
    RwRenderPipe_Destroy(pipe);
}

TEST_F(CoreSweepTest, CameraAndFrameListReaders) {
    ASSERT_TRUE(Start());
    // The camera is written to bytes before the sweep, so refusals hit the reader alone and each
    // run reads the same data.
    RwCamera* camera = RwCamera_Create();
    std::vector<uint8_t> cameraBytes = WrittenBytes(
        [camera](RwByteStream* s) { return RwCamera_WriteChunk(camera, s) != nullptr; });
    RwCamera_Destroy(camera);
    // Declared outside the sweep because one function sets it and another destroys it.
    RwCamera* read = nullptr;
    const SweepResult cameras = SweepAllocations(
        [&] {
            return ReadBytes(cameraBytes, [&](RwByteStream* s) {
                return RwByteStream_FindChunk(s, RW_CHUNK_CAMERA, nullptr, nullptr) &&
                       (read = RwCamera_ReadChunk(s)) != nullptr;
            });
        },
        [&] { RwCamera_Destroy(read); });
    EXPECT_GT(cameras.refusedRuns, 0);

    RwXform* root = RwXform_Create();
    RwXform_AddChild(root, RwXform_Create());
    RwXformList list{};
    ASSERT_TRUE(RwXformList_FromTree(&list, root));
    std::vector<uint8_t> frameBytes = WrittenBytes(
        [&list](RwByteStream* s) { return RwXformList_WriteChunk(&list, s) != nullptr; });
    RwXformList_Release(&list);
    RwXform_DestroyTree(root);
    RwXformList frames{};
    const SweepResult lists = SweepAllocations(
        [&] {
            return ReadBytes(frameBytes, [&](RwByteStream* s) {
                return RwByteStream_FindChunk(s, RW_CHUNK_FRAME_LIST, nullptr, nullptr) &&
                       RwXformList_ReadChunk(s, &frames) != nullptr;
            });
        },
        [&] {
            // Entry 0 is the root, and destroying its tree takes the child too. The list must be
            // released afterwards, since the root is reached through its array.
            RwXform_DestroyTree(frames.frames[0]);
            RwXformList_Release(&frames);
        });
    EXPECT_GT(lists.refusedRuns, 0);
}

}  // namespace
}  // namespace test
