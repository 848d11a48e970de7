// The shared part of the immediate layers and the 2D layer.

#include <algorithm>

#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "framework/scene/immediate_layer.h"

namespace {

constexpr int32_t kBlendOne = 2, kBlendZero = 1, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr int32_t kAlwaysPass = 8;

}  // namespace

void ImmediateLayer::SetState(int32_t state, intptr_t value) {
    if (LayerStateCommand* command = commands.Append(1)) *command = {batchCounter, state, value};
}

void ImmediateLayer::PreRender() {
    Layer::PreRender();
    const bool blended = (flags & LAYER_FLAG_BLENDED) != 0;
    SendRenderState(RW_STATE_VERTEX_ALPHA, blended ? 1 : 0);
    SendRenderState(RW_STATE_SRC_BLEND, blended ? kBlendSrcAlpha : kBlendOne);
    SendRenderState(RW_STATE_DEST_BLEND, blended ? kBlendInvSrcAlpha : kBlendZero);
    SendRenderState(RW_STATE_DEPTH_TEST, 1);
    SendRenderState(RW_STATE_DEPTH_WRITE, blended ? 0 : 1);
    SendRenderState(RW_STATE_ALPHA_FUNCTION, kAlwaysPass);
    SendRenderState(RW_STATE_TEXTURE_RASTER, 0);
}

void ImmediateLayer::ClearFrameArrays() {
    batchCounter = 0;
    commands.count = 0;
    indices.count = 0;
}

void ImmediateLayer::SendCommandsFor(int32_t batch, int32_t* cursor) const {
    while (*cursor < commands.count && commands.data[*cursor].batch == batch) {
        const LayerStateCommand& command = commands.data[(*cursor)++];
        SendRenderState(command.state, command.value);
    }
}

bool ImmediateLayer::TrimCounts(bool own, int32_t* vertexCount, int32_t* indexCount, int32_t newVertices,
                                int32_t newIndices, int32_t* ownVertexCount) {
    // Growing would hand the device memory nobody wrote.
    newVertices = std::clamp(newVertices, 0, *vertexCount);
    newIndices = std::clamp(newIndices, 0, *indexCount);
    if (own) {
        *ownVertexCount -= *vertexCount - newVertices;
        indices.count -= *indexCount - newIndices;
    }
    *vertexCount = newVertices;
    *indexCount = newIndices;
    return newVertices == 0;
}

RwDxIm2DVertex* ImmediateLayer2D::AllocIndexedVertices(int32_t primType, int32_t vertexCount, int32_t indexCount,
                                                       uint16_t** outIndices) {
    if (vertexCount < 0 || indexCount < 0 || !vertices.Reserve(vertices.count + vertexCount) ||
        !indices.Reserve(indices.count + indexCount) || !batches.Reserve(batches.count + 1)) {
        return nullptr;
    }
    RwDxIm2DVertex* first = vertices.Append(vertexCount);
    uint16_t* firstIndex = indices.Append(indexCount);
    if (outIndices) *outIndices = firstIndex;
    *batches.Append(1) = {primType, vertexCount, nullptr, nullptr, indexCount};
    ++batchCounter;
    return first;
}

RwDxIm2DVertex* ImmediateLayer2D::AllocVertices(int32_t primType, int32_t count) {
    return AllocIndexedVertices(primType, count, 0, nullptr);
}

void ImmediateLayer2D::AddVertices(int32_t primType, const RwDxIm2DVertex* external, int32_t count) {
    if (ImmediateBatch2D* batch = batches.Append(1)) {
        *batch = {primType, count, external, nullptr, 0};
        ++batchCounter;
    }
}

void ImmediateLayer2D::TrimLastBatch(int32_t vertexCount, int32_t indexCount) {
    if (batches.count == 0) return;
    ImmediateBatch2D& batch = batches.data[batches.count - 1];
    if (TrimCounts(batch.vertices == nullptr, &batch.vertexCount, &batch.indexCount, vertexCount, indexCount,
                   &vertices.count)) {
        --batches.count;
        --batchCounter;
    }
}

void ImmediateLayer2D::BeginFrame() {
    ClearFrameArrays();
    vertices.count = 0;
}

void ImmediateLayer2D::Render() {
    if (batches.count == 0) return;
    PreRender();
    const RwDriver& driver = RwEngine->driver;
    const RwDxIm2DVertex* vertexCursor = vertices.data;
    const uint16_t* indexCursor = indices.data;
    int32_t command = 0;
    for (int32_t i = 0; i < batches.count; ++i) {
        SendCommandsFor(i, &command);
        const ImmediateBatch2D& batch = batches.data[i];
        const RwDxIm2DVertex* drawn = batch.vertices ? batch.vertices : vertexCursor;
        if (batch.indexCount > 0) {
            const uint16_t* drawnIndices = batch.indices ? batch.indices : indexCursor;
            if (driver.im2dIndexedPrimitive) {
                driver.im2dIndexedPrimitive(batch.primType, drawn, batch.vertexCount, drawnIndices, batch.indexCount);
            }
        } else if (driver.im2dPrimitive) {
            driver.im2dPrimitive(batch.primType, drawn, batch.vertexCount);
        }
        if (!batch.vertices) {
            vertexCursor += batch.vertexCount;
            indexCursor += batch.indexCount;
        }
    }
    batches.count = 0;
    PostRender();
}
