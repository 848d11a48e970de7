// The shared part of the immediate layers and the 2D layer.

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/render_states.h"
#include "framework/scene/immediate_layer.h"

namespace {

// Run indices are 16-bit, from the run's first vertex.
constexpr int32_t kMostRunVertices = 0xFFFF;

// A batch that can join a run: triangles of any kind on the layer's own
// vertices, without indices.
bool Joins(const ImmediateBatch2D& batch) {
    // At least three vertices keep the strip and fan count of vertexCount - 2 above zero. External
    // vertices cannot join, because a run is drawn from one unbroken stretch of the layer's array.
    return !batch.vertices && batch.indexCount == 0 && batch.vertexCount >= 3 &&
           (batch.primType == RW_PRIM_TRIANGLE_LIST || batch.primType == RW_PRIM_TRIANGLE_STRIP ||
            batch.primType == RW_PRIM_TRIANGLE_FAN);
}

// Seven vertices make two triangles as a list, with one left over, but five as a strip or fan.
int32_t TriangleCount(const ImmediateBatch2D& batch) {
    return batch.primType == RW_PRIM_TRIANGLE_LIST ? batch.vertexCount / 3 : batch.vertexCount - 2;
}

// The batch's triangles as a list, from vertex `base`: a strip turns every
// second triangle as the device does, a fan keeps its first vertex.
uint16_t* WriteTriangles(const ImmediateBatch2D& batch, int32_t base, uint16_t* out) {
    for (int32_t t = 0; t < TriangleCount(batch); ++t) {
        int32_t corners[3];
        if (batch.primType == RW_PRIM_TRIANGLE_LIST) {
            corners[0] = 3 * t, corners[1] = 3 * t + 1, corners[2] = 3 * t + 2;
        } else if (batch.primType == RW_PRIM_TRIANGLE_FAN) {
            corners[0] = 0, corners[1] = t + 1, corners[2] = t + 2;
        } else {
            // Odd triangles swap their last two corners to keep the same facing: t 0 gives 0, 1, 2
            // and t 1 gives 1, 3, 2.
            corners[0] = t, corners[1] = t + 1 + (t & 1), corners[2] = t + 2 - (t & 1);
        }
        // The cast loses nothing, as RunEnd keeps a joined run within kMostRunVertices.
        for (const int32_t corner : corners) *out++ = uint16_t(base + corner);
    }
    return out;
}

}  // namespace

void LayerStateCommand_Send(const LayerStateCommand& command) {
    if (command.device) {
        RwDxStates_SetRender(static_cast<d3d9::D3DRENDERSTATETYPE>(command.state),
                             static_cast<uint32_t>(command.value));
    } else {
        SendRenderState(static_cast<RwRenderState>(command.state), command.value);
    }
}

void ImmediateLayer::SetState(RwRenderState state, intptr_t value) {
    // batchCounter is the number of the next batch to be added, so the state takes effect just
    // before that batch and holds for later ones. If Append fails, the state is dropped.
    if (LayerStateCommand* command = commands.Append(1)) *command = {batchCounter, state, value, 0};
}

void ImmediateLayer::SetDeviceState(d3d9::D3DRENDERSTATETYPE state, uint32_t value) {
    if (LayerStateCommand* command = commands.Append(1))
        *command = {batchCounter, static_cast<int32_t>(state), static_cast<intptr_t>(value), 1};
}

void ImmediateLayer::PreRender() {
    // The states below are the starting point for the layer's batches; recorded commands are sent
    // after them and override them.
    Layer::PreRender();
    const bool blended = (flags & LAYER_FLAG_BLENDED) != 0;
    SendRenderState(RW_STATE_VERTEX_ALPHA, blended ? 1 : 0);
    SendRenderState(RW_STATE_SRC_BLEND, blended ? RW_BLEND_SRC_ALPHA : RW_BLEND_ONE);
    SendRenderState(RW_STATE_DEST_BLEND, blended ? RW_BLEND_INV_SRC_ALPHA : RW_BLEND_ZERO);
    SendRenderState(RW_STATE_DEPTH_TEST, 1);
    // Blended layers test depth but do not write it, so they do not hide what is drawn behind them
    // later.
    SendRenderState(RW_STATE_DEPTH_WRITE, blended ? 0 : 1);
    SendRenderState(RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS);
    SendRenderState(RW_STATE_TEXTURE_RASTER, 0);
}

// Clears only what the base class owns; a derived layer has to empty its vertices and batches in
// the same step, as BeginFrame does.
void ImmediateLayer::ClearFrameArrays() {
    batchCounter = 0;
    commands.count = 0;
    indices.count = 0;
}

void ImmediateLayer::SendCommandsFor(int32_t batch, int32_t* cursor) const {
    // Stops at the first command for another batch, so the cursor relies on the commands lying in
    // batch order.
    while (*cursor < commands.count && commands.data[*cursor].batch == batch) {
        LayerStateCommand_Send(commands.data[(*cursor)++]);
    }
}

// Shrinks a batch and hands the unused tail back to the layer's arrays. That works only for the
// last batch, whose data sits at the very end of them. Returns true when no vertices are left and
// the caller should drop the batch.
bool ImmediateLayer::TrimCounts(bool own, int32_t* vertexCount, int32_t* indexCount,
                                int32_t newVertices, int32_t newIndices, int32_t* ownVertexCount) {
    // Growing would hand the device memory nobody wrote.
    newVertices = std::clamp(newVertices, 0, *vertexCount);
    newIndices = std::clamp(newIndices, 0, *indexCount);
    // A batch with external vertices takes no room in the layer's arrays, so only its own counts
    // change.
    if (own) {
        *ownVertexCount -= *vertexCount - newVertices;
        indices.count -= *indexCount - newIndices;
    }
    *vertexCount = newVertices;
    *indexCount = newIndices;
    return newVertices == 0;
}

RwDxIm2DVertex* ImmediateLayer2D::AllocIndexedVertices(int32_t primType, int32_t vertexCount,
                                                       int32_t indexCount, uint16_t** outIndices) {
    // All three arrays are reserved before anything is appended, so a failure leaves no vertices
    // without a batch to own them.
    if (vertexCount < 0 || indexCount < 0 || !vertices.Reserve(vertices.count + vertexCount) ||
        !indices.Reserve(indices.count + indexCount) || !batches.Reserve(batches.count + 1)) {
        return nullptr;
    }
    RwDxIm2DVertex* first = vertices.Append(vertexCount);
    uint16_t* firstIndex = indices.Append(indexCount);
    if (outIndices) *outIndices = firstIndex;
    *batches.Append(1) = {primType, vertexCount, nullptr, nullptr, indexCount};
    // Moves together with batches.count, so that states set from now on belong to the next batch.
    ++batchCounter;
    return first;
}

RwDxIm2DVertex* ImmediateLayer2D::AllocVertices(int32_t primType, int32_t count) {
    return AllocIndexedVertices(primType, count, 0, nullptr);
}

void ImmediateLayer2D::AddVertices(int32_t primType, const RwDxIm2DVertex* external,
                                   int32_t count) {
    // Only the pointer is stored, so the caller's vertices must stay valid until Render has drawn
    // them.
    if (ImmediateBatch2D* batch = batches.Append(1)) {
        *batch = {primType, count, external, nullptr, 0};
        ++batchCounter;
    }
}

void ImmediateLayer2D::TrimLastBatch(int32_t vertexCount, int32_t indexCount) {
    if (batches.count == 0) return;
    ImmediateBatch2D& batch = batches.data[batches.count - 1];
    if (TrimCounts(batch.vertices == nullptr, &batch.vertexCount, &batch.indexCount, vertexCount,
                   indexCount, &vertices.count)) {
        --batches.count;
        // The number is used again: states recorded for the dropped batch now apply to the next
        // one added.
        --batchCounter;
    }
}

// A frame starts empty: batches drawn outside any frame, which no frame
// rendered, would count vertices that are dropped here.
void ImmediateLayer2D::BeginFrame() {
    ClearFrameArrays();
    vertices.count = 0;
    batches.count = 0;
}

// Returns the index after the last batch that can share one draw call with first. The command
// argument is the cursor after first's own states were sent, so it names the next pending state.
// With four joinable batches and a state recorded for batch 2, the runs are 0 to 1 and 2 to 3.
int32_t ImmediateLayer2D::RunEnd(int32_t first, int32_t command) const {
    // Without an indexed draw in the driver every batch stands alone.
    if (!RwEngine->driver.im2dIndexedPrimitive || !Joins(batches.data[first])) return first + 1;
    int32_t end = first + 1, runVertices = batches.data[first].vertexCount;
    // A command recorded for a later batch would be sent before it.
    while (end < batches.count && Joins(batches.data[end]) &&
           runVertices + batches.data[end].vertexCount <= kMostRunVertices &&
           (command == commands.count || commands.data[command].batch != end)) {
        runVertices += batches.data[end++].vertexCount;
    }
    return end;
}

bool ImmediateLayer2D::DrawRun(int32_t first, int32_t end, const RwDxIm2DVertex* runVertices) {
    int32_t triangles = 0;
    for (int32_t i = first; i < end; ++i) triangles += TriangleCount(batches.data[i]);
    // On failure nothing has been drawn yet, and Render falls back to drawing the batch by itself.
    if (!runIndices.Reserve(3 * triangles)) return false;
    uint16_t* out = runIndices.data;
    int32_t base = 0;
    for (int32_t i = first; i < end; ++i) {
        out = WriteTriangles(batches.data[i], base, out);
        // Advances by every vertex, including any that form no triangle, to stay in step with the
        // array. Two strips of four give 12 indices, the second strip's being 4, 5, 6 and 5, 7, 6,
        // and base ends at 8, the run's vertex count.
        base += batches.data[i].vertexCount;
    }
    RwEngine->driver.im2dIndexedPrimitive(RW_PRIM_TRIANGLE_LIST, runVertices, base, runIndices.data,
                                          3 * triangles);
    return true;
}

void ImmediateLayer2D::Render() {
    // Without batches the recorded states are not sent either, not even the device states.
    if (batches.count == 0) return;
    PreRender();
    const RwDriver& driver = RwEngine->driver;
    const RwDxIm2DVertex* vertexCursor = vertices.data;
    const uint16_t* indexCursor = indices.data;
    int32_t command = 0;
    for (int32_t i = 0; i < batches.count; ++i) {
        SendCommandsFor(i, &command);
        if (const int32_t end = RunEnd(i, command); end - i > 1 && DrawRun(i, end, vertexCursor)) {
            // Steps over the run's vertices and leaves i on its last batch, so the loop's own
            // increment lands on end. The index cursor stays put, since joined batches have no
            // indices.
            for (; i + 1 < end; ++i) vertexCursor += batches.data[i].vertexCount;
            vertexCursor += batches.data[i].vertexCount;
            continue;
        }
        const ImmediateBatch2D& batch = batches.data[i];
        const RwDxIm2DVertex* drawn = batch.vertices ? batch.vertices : vertexCursor;
        if (batch.indexCount > 0) {
            const uint16_t* drawnIndices = batch.indices ? batch.indices : indexCursor;
            if (driver.im2dIndexedPrimitive) {
                driver.im2dIndexedPrimitive(batch.primType, drawn, batch.vertexCount, drawnIndices,
                                            batch.indexCount);
            }
        } else if (driver.im2dPrimitive) {
            driver.im2dPrimitive(batch.primType, drawn, batch.vertexCount);
        }
        // The cursors advance even if the driver had no function to draw with, so later batches
        // still find their own data. External batches leave them alone.
        if (!batch.vertices) {
            vertexCursor += batch.vertexCount;
            indexCursor += batch.indexCount;
        }
    }
    // Engine states after the last batch are dropped (the next frame's
    // set-up covers them); a device state is not reset by it, so it goes.
    for (; command < commands.count; ++command)
        if (commands.data[command].device) LayerStateCommand_Send(commands.data[command]);
    // A further Render without new batches returns at once; the other arrays keep their counts
    // until BeginFrame.
    batches.count = 0;
    PostRender();
}
