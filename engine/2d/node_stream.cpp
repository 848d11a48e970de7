// The scene chunk: the root group's header and body, the shape table after
// the root's children count, and every child in place, recursively.

#include "engine/2d/figure.h"
#include "engine/2d/node.h"
#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/stream.h"

namespace {

// Eleven four-byte words: one that is skipped, the type, the depth, four multiplier and four
// offset components.
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kMatrixChunk = 13;
constexpr uint32_t kChildHint = RW_HINT_OBJECT | 0x1A3;
constexpr uint32_t kNodeArrayHint = RW_HINT_OBJECT | 0x190;
// A header and an empty matrix chunk: the least a child takes in the stream.
constexpr uint64_t kLeastChildBytes = kHeaderBytes + 12;
// An empty figure definition: its two words.
constexpr uint64_t kLeastShapeBytes = 8;

// Runs after good and failed reads alike, since the table is needed only while the children are
// being read. count covers just the definitions that were read, so a partly filled table is
// released correctly.
void dropShapes(Rt2dShapeTable* table) {
    for (int32_t i = 0; i < table->count; ++i) Rt2dFigureDef_Release(table->shapes[i]);
    RwKernel_Free(table->shapes);
    *table = Rt2dShapeTable{};
}

bool readShapes(RwByteStream* stream, Rt2dShapeTable* table) {
    uint32_t count;
    if (!RwByteStream_ReadU32(stream, &count, 1)) return false;
    if (count == 0) return true;
    // The product is taken in 64 bits: 0x20000000 shapes of 8 bytes would wrap to 0 in 32 bits and
    // pass the check.
    if (!RwByteStream_CanDeliver(stream, uint64_t{count} * kLeastShapeBytes)) return false;
    table->shapes = static_cast<Rt2dFigureDef**>(
        RwKernel_Calloc(count, sizeof(Rt2dFigureDef*), kNodeArrayHint));
    if (!table->shapes) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        Rt2dFigureDef* def = Rt2dFigureDef_Read(stream);
        if (!def) return false;
        // Counted only after a successful read, so dropShapes never meets an empty entry.
        table->shapes[table->count++] = def;
    }
    return true;
}

// Steps 2, 4 and 5 of a group body; the children read so far stay counted
// so that a failure destroys exactly them.
bool readGroupBody(Rt2dNode* group, RwByteStream* stream, Rt2dShapeTable* shapes, bool root,
                   int32_t nesting) {
    // The root is at nesting 0, so groups up to 64 levels below it are accepted. The limit also
    // bounds the recursion on a hostile or damaged stream.
    if (nesting > RT2D_MAX_GROUP_NESTING) return false;
    uint32_t count;
    if (!RwByteStream_ReadU32(stream, &count, 1)) return false;
    Rt2dGroupData& g = group->group;
    if (count > 0) {
        // Tests the smallest possible size before allocating: 100 children need at least 100 * 56
        // = 5600 bytes.
        if (!RwByteStream_CanDeliver(stream, uint64_t{count} * kLeastChildBytes)) return false;
        g.children = static_cast<Rt2dNode*>(RwKernel_Calloc(count, sizeof(Rt2dNode), kChildHint));
        g.order = static_cast<Rt2dDepthPair*>(
            RwKernel_Calloc(count, sizeof(Rt2dDepthPair), kNodeArrayHint));
        // If one of the two allocations succeeded, it stays in the group and is freed when
        // Rt2dGroup_Read destroys the root.
        if (!g.children || !g.order) return false;
    }
    // The shapes stand between the root's child count and its first child. Nested groups use the
    // same table, so they must not try to read one.
    if (root && !readShapes(stream, shapes)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        Rt2dNode* child = &g.children[i];
        Rt2dNode_Init(child, 0);
        // A child with a failed header would leave the stream mid-record.
        if (!Rt2dNode_ReadHeader(child, stream)) return false;
        // Counted between header and kind data: from here the type is known and the child may own
        // memory, so a failure in its kind data must still destroy it. A child whose header failed
        // owns nothing yet.
        ++g.childCount;
        if (!Rt2dNode_ReadKind(child, stream, shapes, nesting + 1)) return false;
    }
    // Waits for all children, because the pairs copy their depths and point into the finished
    // array.
    Rt2dGroup_SortOrder(group);
    return true;
}

}  // namespace

Rt2dNode* Rt2dNode_ReadHeader(Rt2dNode* node, RwByteStream* stream) {
    uint8_t h[kHeaderBytes];
    if (RwByteStream_Read(stream, h, kHeaderBytes) != kHeaderBytes) return nullptr;
    const uint32_t type = RwLE_GetU32(h + 4);
    // Type 0 passes here but is turned down by Rt2dNode_ReadKind, or by the group test when it is
    // the root.
    if (type > RT2D_NODE_LABEL) return nullptr;
    node->type = type;
    node->depth = RwLE_GetI32(h + 8);
    node->multiplier = RwColourF{RwLE_GetF32(h + 12), RwLE_GetF32(h + 16), RwLE_GetF32(h + 20),
                                 RwLE_GetF32(h + 24)};
    node->offset = RwColourF{RwLE_GetF32(h + 28), RwLE_GetF32(h + 32), RwLE_GetF32(h + 36),
                             RwLE_GetF32(h + 40)};
    if (!RwByteStream_FindChunk(stream, kMatrixChunk, nullptr, nullptr) ||
        !RwXformMatrix_ReadChunk(stream, &node->local))
        return nullptr;
    // Marked as changed so that the first push computes the combined matrix from the local one
    // just read.
    node->flags = RT2D_NODE_CHANGED | RT2D_NODE_VISIBLE;
    return node;
}

Rt2dNode* Rt2dNode_ReadKind(Rt2dNode* node, RwByteStream* stream, Rt2dShapeTable* shapes,
                            int32_t nesting) {
    switch (node->type) {
        case RT2D_NODE_GROUP:
            return readGroupBody(node, stream, shapes, false, nesting) ? node : nullptr;
        case RT2D_NODE_FIGURE:
            return Rt2dFigure_Read(node, stream, shapes);
        case RT2D_NODE_HOTSPOT:
            return Rt2dHotspot_Read(node, stream);
        case RT2D_NODE_LABEL:
            return Rt2dLabel_Read(node, stream);
        default:
            return nullptr;
    }
}

Rt2dNode* Rt2dGroup_Read(RwByteStream* stream) {
    Rt2dNode* group = Rt2dNode_Alloc();
    if (!group) return nullptr;
    Rt2dNode_Init(group, RT2D_NODE_GROUP);
    Rt2dShapeTable shapes{};
    // The checks run in stream order and stop at the first failure, so a body is read only for a
    // root that proved to be a group.
    const bool ok = Rt2dNode_ReadHeader(group, stream) && group->type == RT2D_NODE_GROUP &&
                    readGroupBody(group, stream, &shapes, true, 0);
    dropShapes(&shapes);
    if (ok) return group;
    // The header may have stored another type before the read failed. With type 2, for instance,
    // the destroy would treat the node as a figure; as a group it frees whatever children were
    // read, or nothing when the body was never reached.
    group->type = RT2D_NODE_GROUP;
    Rt2dGroup_Destroy(group);
    return nullptr;
}
