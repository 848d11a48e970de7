// The immediate layers: batches, state commands, trimming, and the sorted
// 3D layer's back-to-front order.

#include <string>
#include <type_traits>

#include "engine/core/fault.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/render_states.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_array.h"
#include "layer_fixture.h"

namespace layer_test {
namespace {

using States = std::vector<RwRenderStateValue>;

// Fills the 2D layer and the sorted 3D layer with batches and state commands and checks what they
// send when the frame draws them. Everything queued inside the Frame lambda is replayed after the
// lambda returns, so tests clear a log as its last statement to keep only the replay. The 2D tests
// mostly read the engine calls through LayerCalls, while the sorted ones compare the order of
// textures and count the device's draws.
class ImmediateLayerTest : public LayerTest {
protected:
    ImmediateLayer2D* TwoD() {
        return static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    }
    ImmediateLayer3D* Sorted3D() {
        return static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3DX));
    }

    // The calls after RenderLayers' depth and fog states and the layer's PreRender.
    std::vector<const test::EngineCall*> LayerCalls() const {
        std::vector<const test::EngineCall*> calls;
        // Skips the 4 states of RenderLayers and the 7 of PreRender, 11 calls in all. The bound i
        // + 1 also leaves out the last call, the fog state that closes the frame, and cannot wrap
        // around on an empty log. The pointers lead into the log, so they hold only until it
        // changes.
        for (size_t i = 4 + 7; i + 1 < log->Calls().size(); ++i) calls.push_back(&log->Calls()[i]);
        return calls;
    }

    static void Fill(RwDxIm2DVertex* v, int32_t count, float x) {
        // The x marks the batch and the y numbers its vertices, so a test can tell from
        // vertices[0].x which batch a draw call came from.
        for (int32_t i = 0; i < count; ++i) v[i] = {x, float(i), 0, 1, 0xFFFFFFFF, 0, 0};
    }

    // Device draws logged by the recording backend.
    static size_t DeviceDraws() {
        // Counts the lines that begin with "Draw", so plain and indexed draws both add one.
        size_t draws = 0;
        for (const std::string& line : d3d9::Recording().log.Lines())
            draws += line.rfind("Draw", 0) == 0;
        return draws;
    }
};

TEST_F(ImmediateLayerTest, PreRenderStatesAndCommandsBeforeTheirBatch) {
    Frame([&] {
        TwoD()->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
        Fill(TwoD()->AllocVertices(4, 4), 4, 1.0f);
        TwoD()->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
        Fill(TwoD()->AllocVertices(4, 4), 4, 2.0f);
        TwoD()->SetState(RW_STATE_CULL_MODE, 3);  // after the last batch: never sent
        log->Clear();
    });
    // "Layer_2D" is not flagged blended: its callers set their own blending.
    const States preRender = {{RW_STATE_VERTEX_ALPHA, 0},  {RW_STATE_SRC_BLEND, 2},
                              {RW_STATE_DEST_BLEND, 1},    {RW_STATE_DEPTH_TEST, 1},
                              {RW_STATE_DEPTH_WRITE, 1},   {RW_STATE_ALPHA_FUNCTION, 8},
                              {RW_STATE_TEXTURE_RASTER, 0}};
    const States states = log->States();
    ASSERT_GE(states.size(), 4 + preRender.size());
    // Entries 4 to 10 are the layer's seven PreRender states, between those of RenderLayers and
    // the first queued command.
    EXPECT_EQ(States(states.begin() + 4, states.begin() + 11), preRender);
    const auto calls = LayerCalls();
    // Two commands and two batches give four calls; the cull mode set after the last batch is
    // missing.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0]->IsState(RW_STATE_CULL_MODE, RW_CULL_NONE));
    EXPECT_EQ(calls[1]->kind, test::EngineCall::Draw2D);
    EXPECT_EQ(calls[1]->vertices[0].x, 1.0f);
    EXPECT_TRUE(calls[2]->IsState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR));
    EXPECT_EQ(calls[3]->vertices[0].x, 2.0f);
    // For a draw call the log keeps the primitive type in state and the vertex count in value.
    EXPECT_EQ(calls[3]->state, 4);
    EXPECT_EQ(calls[3]->value, 4);
}

// A device state is named: no number passes for one.
static_assert(std::is_invocable_v<decltype(&ImmediateLayer::SetDeviceState), ImmediateLayer&,
                                  d3d9::D3DRENDERSTATETYPE, uint32_t> &&
              !std::is_invocable_v<decltype(&ImmediateLayer::SetDeviceState), ImmediateLayer&, int,
                                   uint32_t>);

// The depth comparison changes between two draws and is put back after the
// last one, where engine states would be dropped.
TEST_F(ImmediateLayerTest, DeviceStatesGoBeforeTheirBatchAndAfterTheLastOne) {
    using namespace d3d9;
    Frame([&] {
        Fill(TwoD()->AllocVertices(4, 4), 4, 1.0f);
        TwoD()->SetDeviceState(D3DRS_ZFUNC, D3DCMP_LESS);
        Fill(TwoD()->AllocVertices(4, 4), 4, 2.0f);
        TwoD()->SetDeviceState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        Recording().log.Clear();
    });
    std::vector<std::string> lines;
    // Keeps only the draws and the changes of render state 23, which is D3DRS_ZFUNC, so that other
    // states cannot disturb the order being checked.
    for (const std::string& line : Recording().log.Lines())
        if (line.rfind("Draw", 0) == 0 || line.rfind("SetRenderState 23 ", 0) == 0)
            lines.push_back(line);
    // The closing LESSEQUAL gives no line of its own: changes reach the device with the next draw,
    // and none follows. It is therefore read back from the shadowed state below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Draw", 0), 0u);
    EXPECT_EQ(lines[1], "SetRenderState 23 2");
    EXPECT_EQ(lines[2].rfind("Draw", 0), 0u);
    uint32_t compare = 0;
    RwDxStates_GetRender(D3DRS_ZFUNC, &compare);
    EXPECT_EQ(compare, D3DCMP_LESSEQUAL);
}

TEST_F(ImmediateLayerTest, BatchTrimmedToNothingGoesAndTheNextCommandAppliesToTheNextBatch) {
    Frame([&] {
        Fill(TwoD()->AllocVertices(3, 6), 6, 1.0f);
        // Cuts the batch from the six vertices reserved to the three that will be drawn.
        TwoD()->TrimLastBatch(3, 0);
        TwoD()->AllocVertices(3, 6);
        // Trimming to zero removes the batch altogether, so the filter command that follows
        // belongs to the third allocation.
        TwoD()->TrimLastBatch(0, 0);
        TwoD()->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
        Fill(TwoD()->AllocVertices(3, 3), 3, 2.0f);
        TwoD()->TrimLastBatch(9, 0);  // never grows past what it reserved
        log->Clear();
    });
    const auto calls = LayerCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]->value, 3);
    EXPECT_EQ(calls[0]->vertices[0].x, 1.0f);
    EXPECT_TRUE(calls[1]->IsState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST));
    // The attempt to trim to 9 leaves the 3 vertices that were reserved, so no vertex outside the
    // batch is drawn.
    EXPECT_EQ(calls[2]->value, 3);
    EXPECT_EQ(calls[2]->vertices[0].x, 2.0f);
}

TEST_F(ImmediateLayerTest, IndexedBatchesGetDisjointRanges) {
    Frame([&] {
        uint16_t* first = nullptr;
        Fill(TwoD()->AllocIndexedVertices(3, 4, 6, &first), 4, 1.0f);
        // Indices count from the batch's own first vertex, here 0, 1, 2, 3, 0, 1, and reach the
        // draw call unchanged.
        for (uint16_t i = 0; i < 6; ++i) first[i] = i % 4;
        uint16_t* second = nullptr;
        Fill(TwoD()->AllocIndexedVertices(3, 3, 3, &second), 3, 2.0f);
        for (uint16_t i = 0; i < 3; ++i) second[i] = uint16_t(2 - i);
        static const RwDxIm2DVertex external[3] = {};  // alive until the layers draw
        TwoD()->AddVertices(3, external, 3);
        log->Clear();
    });
    const auto calls = LayerCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The first batch is checked after the second was written, so an overlap of the two index
    // ranges would show here.
    EXPECT_EQ(calls[0]->indices, (std::vector<uint16_t>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(calls[0]->vertices[0].x, 1.0f);
    EXPECT_EQ(calls[1]->indices, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(calls[1]->vertices[0].x, 2.0f);
    EXPECT_EQ(calls[2]->kind, test::EngineCall::Draw2D);
}

TEST_F(ImmediateLayerTest, TriangleBatchesWithoutCommandsBetweenAreOneIndexedList) {
    Frame([&] {
        TwoD()->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 5), 5, 1.0f);
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_LIST, 4), 4,
             2.0f);  // one triangle and a spare vertex
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_FAN, 4), 4, 3.0f);
        TwoD()->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR);
        // The filter command above ends the run of joined triangles. With lines coming next, this
        // strip has no neighbour to join and is drawn as a strip.
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4), 4, 4.0f);
        Fill(TwoD()->AllocVertices(RW_PRIM_LINE_LIST, 2), 2, 5.0f);  // lines stay apart
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4), 4, 6.0f);
        log->Clear();
    });
    const auto calls = LayerCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(calls[0]->IsState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST));
    EXPECT_EQ(calls[1]->kind, test::EngineCall::DrawIndexed2D);
    EXPECT_EQ(calls[1]->state, RW_PRIM_TRIANGLE_LIST);
    // The draw covers 5 + 4 + 4 = 13 vertices. The list's spare one, number 8, is counted although
    // no index refers to it.
    EXPECT_EQ(calls[1]->value, 13);
    EXPECT_EQ(calls[1]->vertices[0].x, 1.0f);
    EXPECT_EQ(calls[1]->vertices[12].x, 3.0f);
    // The strip's second triangle turns as the device turns it.
    EXPECT_EQ(calls[1]->indices,
              (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 5, 6, 7, 9, 10, 11, 9, 11, 12}));
    EXPECT_TRUE(calls[2]->IsState(RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR));
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(calls[i]->kind, test::EngineCall::Draw2D) << i;
    EXPECT_EQ(calls[3]->state, RW_PRIM_TRIANGLE_STRIP);
    EXPECT_EQ(calls[4]->state, RW_PRIM_LINE_LIST);
    EXPECT_EQ(calls[5]->vertices[0].x, 6.0f);
}

// Batches drawn outside any frame are never rendered; the next frame drops
// their vertices, and with them the batches, rather than read past its own.
TEST_F(ImmediateLayerTest, AFrameDrawsNoBatchLeftFromOutsideAnyFrame) {
    Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4), 4, 9.0f);
    Frame([&] {
        Fill(TwoD()->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4), 4, 1.0f);
        log->Clear();
    });
    const auto calls = LayerCalls();
    // Only the batch made inside the frame is drawn; the one marked 9.0 is gone and has not been
    // joined to it.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->value, 4);
    EXPECT_EQ(calls[0]->vertices[0].x, 1.0f);
}

TEST(LayerArray, GrowsToMultiplesOfSixteen) {
    test::RecordingBackend_Use();
    RwDxDriver_Install();  // an engine's term takes the driver's hooks away
    ASSERT_TRUE(RwKernel_Init(test::TestMemory::Funcs(), 0, 0x400000));
    {
        // The inner scope makes sure the array is destroyed while the engine and its memory
        // functions are still up.
        LayerArray<int32_t> array;
        array.Append(1);
        EXPECT_EQ(array.capacity, 16);
        // One element is held already, so 17 are needed and the capacity goes from 16 to 32.
        array.Append(16);
        EXPECT_EQ(array.capacity, 32);
        // Setting count to zero empties the array but keeps its storage, so the 32 elements
        // appended next fit exactly and nothing grows.
        array.count = 0;
        array.Append(32);
        EXPECT_EQ(array.capacity, 32);
    }
    RwKernel_Term();
}

// Quads facing the camera at view depth z, each given its own texture.
class SortedLayerTest : public ImmediateLayerTest {
protected:
    void SetUp() override {
        ImmediateLayerTest::SetUp();
        for (RwSurface*& texture : textures)
            texture = RwSurface_Create(4, 4, 0, RW_SURFACE_TEXTURE);
        // Moves the far plane out beyond the depths used below, of which 85 is the greatest.
        RwCamera_SetFarClip(camera, 100.0f);
    }
    void TearDown() override {
        for (RwSurface* texture : textures) RwSurface_Destroy(texture);
        ImmediateLayerTest::TearDown();
    }
    // Queues one quad at depth z. Without a texture no command goes in front of it, so it stays in
    // the group of the batch before. With a matrix the positions are given in that matrix's space.
    void Quad(float z, RwSurface* texture, const RwXformMatrix* matrix = nullptr) {
        if (texture)
            Sorted3D()->SetState(RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(texture));
        RwInstantVertex* v = Sorted3D()->AllocVertices(4, 4, 25, matrix);
        for (int32_t i = 0; i < 4; ++i)
            v[i] = {{float(i % 2), float(i / 2), z}, {0, 0, -1}, 0x80FFFFFF, 0, 0};
    }
    // The textures in the order the layer sent them.
    std::vector<intptr_t> TextureSends() const {
        std::vector<intptr_t> sent;
        // Values of zero are left out, because the layer's PreRender clears the texture with one
        // before the first batch.
        for (const auto& [state, value] : log->States()) {
            if (state == RW_STATE_TEXTURE_RASTER && value != 0) sent.push_back(value);
        }
        return sent;
    }
    static intptr_t Id(RwSurface* texture) { return reinterpret_cast<intptr_t>(texture); }
    RwSurface* textures[3] = {};
};

TEST_F(SortedLayerTest, NearFirstIsDrawnFarFirstEachAfterItsOwnTexture) {
    // DeviceDraws counts every draw in the device log, so the log must be empty before the frame
    // starts.
    d3d9::Recording().log.Clear();
    Frame([&] {
        Quad(10.0f, textures[0]);
        Quad(50.0f, textures[1]);
        Quad(50.0f, nullptr);  // same group as the far one: not replayed
        log->Clear();
    });
    // The quad at 50 goes before the one at 10, although it was queued later. Three quads are
    // drawn with only two texture sends, as the third quad shares the second one's.
    EXPECT_EQ(TextureSends(), (std::vector<intptr_t>{Id(textures[1]), Id(textures[0])}));
    EXPECT_EQ(DeviceDraws(), 3u);
}

TEST_F(SortedLayerTest, OwnMatrixKeysByTransformedPositionsAndAFailedTransformIsSkipped) {
    RwXformMatrix push = RwXformMatrix_Identity();
    push.pos = {0, 0, 80};
    // The copied identity now translates, so its flags are cleared and it is not taken for an
    // identity.
    push.flags = 0;
    // Static because an array of 70000 vertices is too large for the stack.
    static RwInstantVertex tooMany[70000];  // more than one batch may hold
    d3d9::Recording().log.Clear();
    Frame([&] {
        Quad(50.0f, textures[0]);
        // The matrix moves z from 5 to 5 + 80 = 85, so this quad sorts in front of the one at 50.
        // Sorting by the untransformed 5 would reverse the two.
        Quad(5.0f, textures[1], &push);  // at 85 in view space
        Sorted3D()->SetState(RW_STATE_TEXTURE_RASTER, Id(textures[2]));
        Sorted3D()->AddVertices(4, tooMany, 70000, 25, nullptr);
        log->Clear();
    });
    EXPECT_EQ(TextureSends(),
              (std::vector<intptr_t>{Id(textures[1]), Id(textures[0]), Id(textures[2])}));
    // The oversized batch still has its texture sent but draws nothing, so three batches give two
    // device draws and the layer carries on without stopping.
    EXPECT_EQ(DeviceDraws(), 2u);
    RwFault fault{};
    EXPECT_EQ(RwFault_Take(&fault)->code, RW_CORE_IM3D_TOO_MANY);
}

}  // namespace
}  // namespace layer_test
