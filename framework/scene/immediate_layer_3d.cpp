// The 3D immediate layers; the sorted one ("Layer_3DX") keys each batch by
// its farthest view-space vertex and draws back to front, replaying the
// state-command group in effect for each batch only when it changes.

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"

namespace {

// Marks a record with no commands to replay and, in Render, the time before a group has been
// applied. Real group numbers are stored in the same 16 bits.
constexpr uint16_t kNoGroup = 0xFFFF;

}  // namespace

ImmediateLayer3D::~ImmediateLayer3D() {
    // Goes to capacity, not count: Render sets count to 0 while the slots still own their scratch
    // buffers.
    for (int32_t i = 0; i < sorted.capacity; ++i) LayerMemory_Free(sorted.data[i].scratch);
}

ImmediateBatch3D* ImmediateLayer3D::AppendBatch() {
    if (Sorted()) {
        SortedRecord3D* record = sorted.Append(1);
        if (!record) return nullptr;
        // The place in submission order. AssignGroups compares it with the batch number on each
        // command, and SortRecords breaks ties with it.
        record->order = sorted.count - 1;
        return &record->batch;
    }
    return batches.Append(1);
}

ImmediateBatch3D* ImmediateLayer3D::LastBatch() {
    if (Sorted()) return sorted.count > 0 ? &sorted.data[sorted.count - 1].batch : nullptr;
    return batches.count > 0 ? &batches.data[batches.count - 1] : nullptr;
}

// Needs at least one batch. The counter drops too, so that commands set afterwards are numbered
// for the batch that takes the removed one's place.
void ImmediateLayer3D::RemoveLastBatch() {
    --(Sorted() ? sorted.count : batches.count);
    --batchCounter;
}

RwInstantVertex* ImmediateLayer3D::AllocIndexedVertices(int32_t primType, int32_t vertexCount,
                                                        int32_t indexCount, uint16_t** outIndices,
                                                        int32_t im3dFlags,
                                                        const RwXformMatrix* matrix) {
    // Room in all three arrays is secured before anything is appended, so a refusal leaves no
    // half-made batch, only perhaps more capacity. It is also why the result of AppendBatch is
    // used below without a null check.
    const bool room =
        Sorted() ? sorted.Reserve(sorted.count + 1) : batches.Reserve(batches.count + 1);
    if (vertexCount < 0 || indexCount < 0 || !room ||
        !vertices.Reserve(vertices.count + vertexCount) ||
        !indices.Reserve(indices.count + indexCount)) {
        return nullptr;
    }
    // Batches keep offsets, which stay right if a later allocation in the frame grows the arrays.
    // With 100 vertices held, a batch of 4 starts at 100 and the next at 104.
    const int32_t vertexStart = vertices.count, indexStart = indices.count;
    RwInstantVertex* first = vertices.Append(vertexCount);
    uint16_t* firstIndex = indices.Append(indexCount);
    if (outIndices) *outIndices = firstIndex;
    *AppendBatch() = {primType, vertexCount, im3dFlags,  vertexStart, indexStart,
                      nullptr,  nullptr,     indexCount, matrix,      0};
    ++batchCounter;
    return first;
}

RwInstantVertex* ImmediateLayer3D::AllocVertices(int32_t primType, int32_t count, int32_t im3dFlags,
                                                 const RwXformMatrix* matrix) {
    // An index count of 0 is what sends DrawBatch down its unindexed path.
    return AllocIndexedVertices(primType, count, 0, nullptr, im3dFlags, matrix);
}

// Stores only the pointers: the vertices and the matrix must stay valid and in place until Render
// has drawn them. Without room for the batch the call draws nothing and reports nothing.
void ImmediateLayer3D::AddVertices(int32_t primType, const RwInstantVertex* external, int32_t count,
                                   int32_t im3dFlags, const RwXformMatrix* matrix) {
    if (ImmediateBatch3D* batch = AppendBatch()) {
        *batch = {primType, count, im3dFlags, 0, 0, external, nullptr, 0, matrix, 1};
        ++batchCounter;
    }
}

void ImmediateLayer3D::TrimLastBatch(int32_t vertexCount, int32_t indexCount) {
    ImmediateBatch3D* batch = LastBatch();
    // External batches pass false, so the layer's own vertex count is not reduced for memory it
    // never handed out. A batch trimmed to nothing is removed altogether.
    if (batch && TrimCounts(!batch->external, &batch->vertexCount, &batch->indexCount, vertexCount,
                            indexCount, &vertices.count)) {
        RemoveLastBatch();
    }
}

void ImmediateLayer3D::ReserveBatches(int32_t count) {
    if (count <= 0) return;
    if (Sorted()) {
        sorted.Reserve(sorted.count + count);
    } else {
        batches.Reserve(batches.count + count);
    }
}

bool ImmediateLayer3D::ReserveVertices(int32_t count) {
    return count >= 0 && vertices.Reserve(vertices.count + count);
}

// Capacity is kept for the next frame. The batch lists are not touched here, since Render empties
// them after drawing.
void ImmediateLayer3D::BeginFrame() {
    ClearFrameArrays();
    vertices.count = 0;
}

// Groups are runs of commands with one batch number; a record takes the last
// group whose number it has reached, group 0 before the second group.
void ImmediateLayer3D::AssignGroups() {
    // Must run before the sort, because the walk below only moves forward and relies on records
    // being in submission order. Commands numbered 0, 0, 3, 5 give groups starting at commands 0,
    // 2 and 3: records 0 to 2 take group 0, records 3 and 4 take group 1, later ones group 2.
    groupStarts.count = 0;
    for (int32_t i = 0; i < commands.count; ++i) {
        if (i > 0 && commands.data[i].batch == commands.data[i - 1].batch) continue;
        if (int32_t* start = groupStarts.Append(1)) *start = i;
    }
    int32_t group = 0;
    for (int32_t r = 0; r < sorted.count; ++r) {
        SortedRecord3D& record = sorted.data[r];
        if (groupStarts.count == 0) {
            record.group = kNoGroup;
            continue;
        }
        while (group + 1 < groupStarts.count &&
               commands.data[groupStarts.data[group + 1]].batch <= record.order) {
            ++group;
        }
        record.group = static_cast<uint16_t>(group);
    }
}

void ImmediateLayer3D::KeyRecord(SortedRecord3D* record, const RwXformMatrix* view) {
    const ImmediateBatch3D& batch = record->batch;
    // These starting values remain if the batch is empty or its scratch cannot grow; such a record
    // sorts last, as if nearest, and is still drawn.
    record->maxDepth = -INFINITY;
    record->minDepth = INFINITY;
    // The buffer only grows. Sorting moves whole records, so each buffer travels with its record
    // and keeps a single owner.
    if (batch.vertexCount > record->scratchCapacity) {
        auto* grown = static_cast<RwVec3*>(
            LayerMemory_Realloc(record->scratch, sizeof(RwVec3) * size_t(batch.vertexCount)));
        if (!grown) return;
        record->scratch = grown;
        record->scratchCapacity = batch.vertexCount;
    }
    RwXformMatrix combined;
    const RwXformMatrix* through = view;
    // Takes model space through world to view space in one matrix; without a batch matrix the
    // vertices are already in world space.
    if (batch.matrix) through = RwXformMatrix_Multiply(&combined, batch.matrix, view);
    const RwInstantVertex* source =
        batch.external ? batch.externalVertices : vertices.data + batch.vertexStart;
    for (int32_t i = 0; i < batch.vertexCount; ++i) {
        RwVec3_TransformPoint(&record->scratch[i], &source[i].position, through);
        const float z = record->scratch[i].z;
        if (z > record->maxDepth) record->maxDepth = z;
        if (z < record->minDepth) record->minDepth = z;
    }
    // A key that cannot be compared sorts as nearest.
    if (std::isnan(record->maxDepth)) record->maxDepth = -INFINITY;
}

void ImmediateLayer3D::SortRecords() {
    // Without a camera the identity view makes the key the plain world z.
    const RwCamera* camera = LayerManager::GetCamera();
    const RwXformMatrix view = camera ? camera->viewMatrix : RwXformMatrix_Identity();
    AssignGroups();
    for (int32_t r = 0; r < sorted.count; ++r) KeyRecord(&sorted.data[r], &view);
    // Farthest first; equal keys keep their submission order.
    std::sort(sorted.data, sorted.data + sorted.count,
              [](const SortedRecord3D& a, const SortedRecord3D& b) {
                  // The order test matters because std::sort is not stable. Depths 5, 9, 5
                  // submitted as 0, 1, 2 are drawn as 1, 0, 2.
                  if (a.maxDepth != b.maxDepth) return a.maxDepth > b.maxDepth;
                  return a.order < b.order;
              });
}

// The group must be a real one, not kNoGroup. Only its own commands are sent, so a state it does
// not set keeps the value sent last.
void ImmediateLayer3D::SendGroup(uint16_t group) const {
    const int32_t end =
        group + 1 < groupStarts.count ? groupStarts.data[group + 1] : commands.count;
    for (int32_t i = groupStarts.data[group]; i < end; ++i)
        LayerStateCommand_Send(commands.data[i]);
}

void ImmediateLayer3D::DrawBatch(const ImmediateBatch3D& batch) const {
    const RwInstantVertex* source =
        batch.external ? batch.externalVertices : vertices.data + batch.vertexStart;
    // When the transform fails the batch is skipped without RwInstantDraw_End, which is called
    // only after a transform that succeeded.
    if (!RwInstantDraw_Transform(source, batch.vertexCount, batch.matrix,
                                 static_cast<uint32_t>(batch.im3dFlags))) {
        return;
    }
    if (batch.indexCount > 0) {
        const uint16_t* drawn =
            batch.external ? batch.externalIndices : indices.data + batch.indexStart;
        RwInstantDraw_RenderIndexed(batch.primType, drawn, batch.indexCount);
    } else {
        RwInstantDraw_Render(batch.primType);
    }
    RwInstantDraw_End();
}

void ImmediateLayer3D::Render() {
    if (Sorted()) {
        if (sorted.count == 0) return;
        SortRecords();
        PreRender();
        uint16_t applied = kNoGroup;
        for (int32_t r = 0; r < sorted.count; ++r) {
            const SortedRecord3D& record = sorted.data[r];
            // Sorting can interleave groups, so one group may be sent several times: records in
            // groups 0, 0, 1, 0 cause three sends.
            if (record.group != applied && record.group != kNoGroup) SendGroup(record.group);
            applied = record.group;
            DrawBatch(record.batch);
        }
    } else {
        if (batches.count == 0) return;
        PreRender();
        // One cursor serves the whole loop, so each command is passed once, in the order it was
        // recorded.
        int32_t command = 0;
        for (int32_t i = 0; i < batches.count; ++i) {
            SendCommandsFor(i, &command);
            DrawBatch(batches.data[i]);
        }
    }
    batches.count = 0;
    sorted.count = 0;
    PostRender();
}
