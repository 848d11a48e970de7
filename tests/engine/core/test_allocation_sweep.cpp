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
#include "tests/support/test_memory.h"

namespace test {
namespace {

int gWindow;

class CoreSweepTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        ScriptedDriver::Install();
        constexpr uint32_t kDirectPoolEntries = 1;
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), kDirectPoolEntries, 0x400000));
    }
    void TearDown() override {
        TestMemory::RefuseNothing();
        StopEngine();
    }

    static bool Start() { return RwKernel_Open(&gWindow) && RwKernel_Start(); }

    // The bytes a chunk writer leaves in a memory stream.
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

    // Opens a read stream over the bytes at the chunk's body and reads it.
    template <typename Reader>
    static bool Read(std::vector<uint8_t>& bytes, uint32_t type, Reader reader) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        if (!stream) return false;
        const bool read = RwByteStream_FindChunk(stream, type, nullptr, nullptr) && reader(stream);
        RwByteStream_Close(stream, nullptr);
        return read;
    }
};

TEST_F(CoreSweepTest, EngineOpenAndStart) {
    const SweepResult opens =
        SweepAllocations([] { return RwKernel_Open(&gWindow) != 0; }, [] { RwKernel_Close(); });
    EXPECT_GT(opens.refusedRuns, 0);
    ASSERT_TRUE(RwKernel_Open(&gWindow));
    const SweepResult starts =
        SweepAllocations([] { return RwKernel_Start() != 0; }, [] { RwKernel_Stop(); });
    EXPECT_GT(starts.refusedRuns, 3);
}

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
    pipe->nodes[0].outputs[0] = 1;
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));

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
    RwCamera* camera = RwCamera_Create();
    std::vector<uint8_t> cameraBytes =
        Write([camera](RwByteStream* s) { return RwCamera_WriteChunk(camera, s) != nullptr; });
    RwCamera_Destroy(camera);
    RwCamera* read = nullptr;
    const SweepResult cameras = SweepAllocations(
        [&] {
            return Read(cameraBytes, RW_CHUNK_CAMERA,
                        [&](RwByteStream* s) { return (read = RwCamera_ReadChunk(s)) != nullptr; });
        },
        [&] { RwCamera_Destroy(read); });
    EXPECT_GT(cameras.refusedRuns, 0);

    RwXform* root = RwXform_Create();
    RwXform_AddChild(root, RwXform_Create());
    RwXformList list{};
    ASSERT_TRUE(RwXformList_FromTree(&list, root));
    std::vector<uint8_t> frameBytes =
        Write([&list](RwByteStream* s) { return RwXformList_WriteChunk(&list, s) != nullptr; });
    RwXformList_Release(&list);
    RwXform_DestroyTree(root);
    RwXformList frames{};
    const SweepResult lists = SweepAllocations(
        [&] {
            return Read(frameBytes, RW_CHUNK_FRAME_LIST, [&](RwByteStream* s) {
                return RwXformList_ReadChunk(s, &frames) != nullptr;
            });
        },
        [&] {
            RwXform_DestroyTree(frames.frames[0]);
            RwXformList_Release(&frames);
        });
    EXPECT_GT(lists.refusedRuns, 0);
}

}  // namespace
}  // namespace test
