#pragma once
// The immediate layers: vertex batches appended during a frame, with
// render-state commands replayed just before the batch that follows them.
// The 2D layer draws a run of triangle batches on its own vertices with no
// command between them as one indexed triangle list: the same triangles in
// the same order under the same states, in one device call.
// "Layer_2D" takes screen vertices; "Layer_3D", "Layer_3DX" (sorted back to
// front) and "Layer_3DOverlay" take world vertices.

#include <cstdint>

#include "engine/core/im3d.h"
#include "engine/d3d9/im2d.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_array.h"
#include "platform/d3d9/d3d9_states.h"

struct RwXformMatrix;

// Recorded with the number of batches the layer had at the time.
struct LayerStateCommand {
    int32_t batch;
    int32_t state;   // an RwRenderState, or a Direct3D render state for device
    intptr_t value;  // a raster pointer for state 1
    uint8_t device;  // a Direct3D render state the engine's states do not reach
};

// Sends one command through its path.
void LayerStateCommand_Send(const LayerStateCommand& command);

// What the two immediate layers share: commands, indices, the batch counter
// and the blend set-up before drawing.
class ImmediateLayer : public Layer {
public:
    ImmediateLayer(int32_t initType, int32_t initFlags, const char* initName)
        : Layer(initType, initFlags, initName) {}

    void SetState(RwRenderState state, intptr_t value);
    // A Direct3D render state (the depth comparison) changed at this point
    // of the layer's drawing; the 2D layer sends one left after its last
    // batch too, so a change can be put back.
    void SetDeviceState(d3d9::D3DRENDERSTATETYPE state, uint32_t value);
    void PreRender() override;

protected:
    void ClearFrameArrays();
    // Sends the commands at the cursor recorded for this batch number.
    void SendCommandsFor(int32_t batch, int32_t* cursor) const;
    // New counts for the last batch, never above what it reserved; the own
    // arrays give back the difference. True when the batch is now empty.
    bool TrimCounts(bool own, int32_t* vertexCount, int32_t* indexCount, int32_t newVertices,
                    int32_t newIndices, int32_t* ownVertexCount);

    int32_t batchCounter = 0;
    LayerArray<LayerStateCommand> commands;
    LayerArray<uint16_t> indices;
};

struct ImmediateBatch2D {
    int32_t primType;
    int32_t vertexCount;
    const RwDxIm2DVertex* vertices;  // null: the layer's own
    const uint16_t* indices;         // null: the layer's own
    int32_t indexCount;
};

class ImmediateLayer2D final : public ImmediateLayer {
public:
    explicit ImmediateLayer2D(const char* initName, int32_t initFlags = 1)
        : ImmediateLayer(LAYER_TYPE_IMMEDIATE_2D, initFlags, initName) {}

    RwDxIm2DVertex* AllocVertices(int32_t primType, int32_t count);
    RwDxIm2DVertex* AllocIndexedVertices(int32_t primType, int32_t vertexCount, int32_t indexCount,
                                         uint16_t** outIndices);
    void AddVertices(int32_t primType, const RwDxIm2DVertex* vertices, int32_t count);
    void TrimLastBatch(int32_t vertexCount, int32_t indexCount);

    void BeginFrame() override;
    void Render() override;

private:
    // The end of the run of batches from `first` that can be drawn as one,
    // with the next unsent command at `command`.
    int32_t RunEnd(int32_t first, int32_t command) const;
    // Draws batches [first, end) from `vertices` as one indexed list; false
    // (nothing drawn) when the index room cannot be had.
    bool DrawRun(int32_t first, int32_t end, const RwDxIm2DVertex* runVertices);

    LayerArray<RwDxIm2DVertex> vertices;
    LayerArray<ImmediateBatch2D> batches;
    LayerArray<uint16_t> runIndices;
};

struct ImmediateBatch3D {
    int32_t primType;
    int32_t vertexCount;
    int32_t im3dFlags;
    int32_t vertexStart;  // in the own arrays when not external
    int32_t indexStart;
    const RwInstantVertex* externalVertices;
    const uint16_t* externalIndices;
    int32_t indexCount;
    const RwXformMatrix* matrix;  // null: world space
    uint8_t external;
};

// A batch of the sorted layer with its view-space positions (the scratch is
// kept with the slot from frame to frame).
struct SortedRecord3D {
    ImmediateBatch3D batch;
    RwVec3* scratch;
    int32_t scratchCapacity;
    float maxDepth;
    float minDepth;
    uint16_t group;
    int32_t order;
};

class ImmediateLayer3D final : public ImmediateLayer {
public:
    ImmediateLayer3D(const char* initName, int32_t initFlags)
        : ImmediateLayer(LAYER_TYPE_IMMEDIATE_3D, initFlags, initName) {}
    ~ImmediateLayer3D() override;

    RwInstantVertex* AllocVertices(int32_t primType, int32_t count, int32_t im3dFlags,
                                   const RwXformMatrix* matrix);
    RwInstantVertex* AllocIndexedVertices(int32_t primType, int32_t vertexCount, int32_t indexCount,
                                          uint16_t** outIndices, int32_t im3dFlags,
                                          const RwXformMatrix* matrix);
    void AddVertices(int32_t primType, const RwInstantVertex* vertices, int32_t count,
                     int32_t im3dFlags, const RwXformMatrix* matrix);
    void TrimLastBatch(int32_t vertexCount, int32_t indexCount);
    void ReserveBatches(int32_t count);
    // Room for that many more vertices than the frame holds, kept from frame
    // to frame; false when the memory cannot be had.
    bool ReserveVertices(int32_t count);
    int32_t VertexRoom() const { return vertices.capacity; }

    void BeginFrame() override;
    void Render() override;

private:
    bool Sorted() const { return (flags & LAYER_FLAG_SORTED) != 0; }
    ImmediateBatch3D* AppendBatch();
    ImmediateBatch3D* LastBatch();
    void RemoveLastBatch();
    void SortRecords();
    void AssignGroups();
    void KeyRecord(SortedRecord3D* record, const RwXformMatrix* view);
    void SendGroup(uint16_t group) const;
    void DrawBatch(const ImmediateBatch3D& batch) const;

    LayerArray<RwInstantVertex> vertices;
    LayerArray<ImmediateBatch3D> batches;
    LayerArray<SortedRecord3D> sorted;
    LayerArray<int32_t> groupStarts;  // command index where each group starts
};
