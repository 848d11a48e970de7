/*
 * Runs a one-node pipeline and checks what Execute gives the node, when it resets the heap and how
 * it cleans up the packet. The node's body is a plain function that cannot reach the fixture, so
 * tests steer it through gRun and read its results there. SetUp leaves the pipeline locked, and
 * tests that execute it unlock it first, after any change to def.
 */
#include <gtest/gtest.h>

#include "engine/core/pipe_heap.h"
#include "engine/core/render_pipe.h"
#include "tests/support/scripted_driver.h"

namespace {

struct RunLog {
    int runs = 0;
    RwPipeHeap* heap = nullptr;  // the parameters live only during the run
    void* data = nullptr;
    bool succeed = true;
    uint32_t allocate = 0;  // bytes taken from the heap by the body
    void* allocated = nullptr;
    uint32_t slotFlags = 0;  // with the packet in use: flags of slot 0
    RwRenderPipe* pipe = nullptr;
};
RunLog gRun;

int body(RwPipeNode*, const RwPipeParams* params) {
    ++gRun.runs;
    gRun.heap = params->heap;
    gRun.data = params->data;
    if (gRun.allocate) gRun.allocated = RwPipeHeap_Alloc(params->heap, gRun.allocate);
    if (gRun.pipe) {
        // The allocation above has to come first, since its address becomes the slot's data. The
        // trailing 1 marks the slot as in use, and state 2 tells Execute that the packet needs
        // releasing.
        RwPipePacket_Slots(gRun.pipe->packet)[0] =
            RwPipeClusterInstance{gRun.slotFlags, gRun.allocated, {}, 1};
        gRun.pipe->packetState = 2;
    }
    return gRun.succeed;
}

const RwPipeClusterDef kCluster{"cluster", 4, 0};
const RwPipeClusterRef kMakes{&kCluster, 1, 0};
const uint32_t kUsage = RW_PIPE_USAGE_NONE;

class PipeExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        gRun = RunLog{};
        def.name = "body";
        def.body = body;
        pipe = RwRenderPipe_Create();
        ASSERT_TRUE(RwRenderPipe_Lock(pipe));
        ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, &def, nullptr));
    }
    void TearDown() override {
        RwRenderPipe_Destroy(pipe);
        test::StopEngine();
    }
    RwPipeNodeDef def{};
    RwRenderPipe* pipe = nullptr;
};

TEST_F(PipeExecuteTest, RunHandsTheDataAndHeapToTheEntryNode) {
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));
    int object = 0;
    EXPECT_EQ(RwRenderPipe_Execute(pipe, &object, 1), pipe);
    EXPECT_EQ(gRun.runs, 1);
    EXPECT_EQ(gRun.data, &object);
    EXPECT_EQ(gRun.heap, RwRenderPipe_GetHeap());
    EXPECT_EQ(pipe->packetState, 0u);
    // The body's result decides what Execute returns: the pipeline on success, null on failure.
    gRun.succeed = false;
    EXPECT_EQ(RwRenderPipe_Execute(pipe, &object, 1), nullptr);
}

TEST_F(PipeExecuteTest, HeapIsResetOnlyWhenAskedAndUsed) {
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));
    RwPipeHeap* heap = RwRenderPipe_GetHeap();
    EXPECT_EQ(heap->blockSize, 4096u);
    gRun.allocate = 64;
    RwRenderPipe_Execute(pipe, nullptr, 1);
    void* first = gRun.allocated;
    RwRenderPipe_Execute(pipe, nullptr, 0);  // keeps the first run's memory
    EXPECT_NE(gRun.allocated, first);
    // The chunk header sits directly before the allocation, and -1 there means the chunk is not on
    // the free list.
    EXPECT_EQ(static_cast<RwPipeHeapChunk*>(first)[-1].freeEntry, -1);

    RwRenderPipe_Execute(pipe, nullptr, 1);  // used: reset first
    EXPECT_EQ(gRun.allocated, first);
    EXPECT_EQ(heap->used, 1u);

    // With the count at zero the requested reset is skipped, so the chunk at first is still taken
    // and the new allocation lands elsewhere.
    heap->used = 0;  // as if nothing had been taken since the last reset
    RwRenderPipe_Execute(pipe, nullptr, 1);
    EXPECT_NE(gRun.allocated, first);
}

TEST_F(PipeExecuteTest, PacketInUseIsReleasedAfterTheRun) {
    // The node is already added, yet this still takes effect because the unlock reads the
    // references through def, as the slot count of 1 confirms.
    def.clusterRefCount = 1;
    def.clusterRefs = &kMakes;
    def.clusterUsage = &kUsage;
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));
    ASSERT_EQ(pipe->slotCount, 1u);
    RwPipeHeap* heap = RwRenderPipe_GetHeap();
    gRun.pipe = pipe;
    gRun.allocate = 64;

    RwRenderPipe_Execute(pipe, nullptr, 1);
    EXPECT_EQ(pipe->packetState, 1u);
    const RwPipeClusterInstance& slot = RwPipePacket_Slots(pipe->packet)[0];
    EXPECT_EQ(slot.inUse, 0u);
    EXPECT_EQ(slot.data, nullptr);
    EXPECT_EQ(heap->freeCount, 1u);  // the slot's data went back and merged
    EXPECT_EQ(heap->freeList[0].bytes, 4096u - 96);

    gRun.slotFlags = RW_PIPE_CLUSTER_EXTERNAL;  // not the heap's to free
    RwRenderPipe_Execute(pipe, nullptr, 1);
    EXPECT_EQ(slot.inUse, 0u);
    // The slot is cleared as before, but its chunk remains allocated.
    EXPECT_EQ(static_cast<RwPipeHeapChunk*>(gRun.allocated)[-1].freeEntry, -1);
}

TEST_F(PipeExecuteTest, ModuleOpensOnce) {
    EXPECT_EQ(RwRenderPipe_OpenModule(), 0);
    EXPECT_EQ(RwRenderPipe_GetModule()->maxNodes, 64u);
    EXPECT_EQ(RwRenderPipe_GetModule()->drawablePipe, nullptr);
}

}  // namespace
