/*
 * Writes a world to a stream and rebuilds one from it. Writing measures the tree first, because a
 * chunk's length stands before its content, then emits struct, materials, tree and extensions.
 * Reading takes them in the same order: the struct's totals size a single block, the world is set
 * up and enlisted in it, and splits and sectors are then taken from that block as the tree is
 * read. If the content fails, the finished sectors are released before the world is destroyed. The
 * tree walks keep their own stacks instead of recursing, so depth is bounded by
 * RP_SECTOR_STACK_DEPTH.
 */
#include "engine/world/world_stream.h"

#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"
#include "engine/world/claim_reader.h"
#include "engine/world/geometry.h"
#include "engine/world/material_list_stream.h"
#include "engine/world/sector_stream.h"
#include "engine/world/sector_walk.h"
#include "engine/world/world.h"
#include "engine/world/world_block.h"

namespace {

constexpr uint32_t kWorldReadHint = RW_HINT_OBJECT | uint32_t(RW_CHUNK_WORLD);
constexpr uint32_t kStructBytes = 64;
constexpr uint32_t kSplitBytes = 24;
// Set by this writer: the split extents are stored.
constexpr uint32_t kHasExtents = 0x40000000;
// The number of texture coordinate sets sits in bits 16 to 23 of the format word.
constexpr uint32_t kTexSetShift = 16;
constexpr uint32_t kTexSetBits = 0xFF0000;

// Returns false so that a bool reader can report and fail in one statement.
bool refuse(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return false;
}

// ---- Writing

uint32_t splitChunkBytes() { return 2 * RW_CHUNK_HEADER_BYTES + kSplitBytes; }

// Bytes of the chunks of the subtree, headers included.
uint32_t treeBytes(const RpWorld* world, RpSectorNode* root) {
    uint32_t bytes = 0;
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = root; node;) {
        if (RpSectorNode_IsSector(node)) {
            // The sector's size leaves out its own chunk header, so that is added here.
            bytes += RW_CHUNK_HEADER_BYTES +
                     RpWorldSector_GetStreamSize(RpSectorNode_Sector(node), world);
            node = RpSectorStack_Pop(&stack);
        } else {
            // A split costs two headers, its own and its struct's, plus 24 bytes; its children are
            // counted when the walk reaches them.
            bytes += splitChunkBytes();
            RpSectorStack_Push(&stack, RpSectorNode_Split(node)->right);
            node = RpSectorNode_Split(node)->left;
        }
    }
    return bytes;
}

// Counted from the tree at each write, so the stored totals agree with the nodes that follow them.
RpWorldTotals totalsOf(RpSectorNode* root) {
    RpWorldTotals totals{};
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = root; node;) {
        if (RpSectorNode_IsSector(node)) {
            const RpWorldSector* sector = RpSectorNode_Sector(node);
            totals.triangles += sector->numTriangles;
            totals.vertices += sector->numVertices;
            ++totals.sectors;
            node = RpSectorStack_Pop(&stack);
        } else {
            ++totals.splits;
            RpSectorStack_Push(&stack, RpSectorNode_Split(node)->right);
            node = RpSectorNode_Split(node)->left;
        }
    }
    return totals;
}

// Leaves out the world chunk's own header, as a chunk length does; RpWorld_StreamWrite adds it
// when it presizes the stream.
uint32_t worldStreamBytes(const RpWorld* world) {
    return 2 * RW_CHUNK_HEADER_BYTES + kStructBytes +
           RpSurfaceMatList_GetStreamSize(&world->matList) + treeBytes(world, world->root) +
           RW_CHUNK_HEADER_BYTES +
           uint32_t(RwExtensionTable_GetStreamSize(RpWorld_ExtensionTable(), world));
}

bool writeStruct(const RpWorld* world, RwByteStream* stream) {
    const RpWorldTotals totals = totalsOf(world->root);
    const RwVec3 origin{-world->origin.x, -world->origin.y, -world->origin.z};
    // The old count bits are cleared before the current count goes in: two sets give 0x20000. The
    // extents flag is set because writeSplit stores both extents.
    const uint32_t format =
        (world->format & ~kTexSetBits) | uint32_t(world->numTexSets) << kTexSetShift | kHasExtents;
    // Zeroed because bytes 32 to 35 are not filled below, and the reader refuses a positive value
    // there.
    uint8_t body[kStructBytes] = {};
    RwLE_PutU32(body, RpSectorNode_IsSector(world->root) ? 1 : 0);
    RwVec3_Store(body + 4, origin);
    RwLE_PutU32(body + 16, totals.triangles);
    RwLE_PutU32(body + 20, totals.vertices);
    RwLE_PutU32(body + 24, totals.splits);
    RwLE_PutU32(body + 28, totals.sectors);
    RwLE_PutU32(body + 36, format);
    RwVec3_Store(body + 40, world->box.maximum);
    RwVec3_Store(body + 52, world->box.minimum);
    return RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kStructBytes) &&
           RwByteStream_Write(stream, body, kStructBytes);
}

// Writes just the split's headers and struct. The children come later from writeTree, yet the
// length has to cover them already, hence the two treeBytes calls.
bool writeSplit(const RpWorld* world, const RpSectorSplit* split, RwByteStream* stream) {
    uint8_t body[kSplitBytes];
    RwLE_PutI32(body, split->node.type);
    RwLE_PutF32(body + 4, split->value);
    RwLE_PutU32(body + 8, RpSectorNode_IsSector(split->left) ? 1 : 0);
    RwLE_PutU32(body + 12, RpSectorNode_IsSector(split->right) ? 1 : 0);
    RwLE_PutF32(body + 16, split->leftExtent);
    RwLE_PutF32(body + 20, split->rightExtent);
    const uint32_t length = RW_CHUNK_HEADER_BYTES + kSplitBytes + treeBytes(world, split->left) +
                            treeBytes(world, split->right);
    return RwChunkHead_Write(stream, RW_CHUNK_PLANE_SECTOR, length) &&
           RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kSplitBytes) &&
           RwByteStream_Write(stream, body, kSplitBytes);
}

// Depth first: a split, its left subtree, then its right subtree.
bool writeTree(const RpWorld* world, RwByteStream* stream) {
    RpSectorStack stack;
    stack.count = 0;
    for (RpSectorNode* node = world->root; node;) {
        if (RpSectorNode_IsSector(node)) {
            if (!RpWorldSector_StreamWrite(RpSectorNode_Sector(node), world, stream)) return false;
            node = RpSectorStack_Pop(&stack);
        } else {
            RpSectorSplit* split = RpSectorNode_Split(node);
            if (!writeSplit(world, split, stream)) return false;
            RpSectorStack_Push(&stack, split->right);
            node = split->left;
        }
    }
    return true;
}

// ---- Reading

// A tree slot still to be read: the root or a split's child.
struct PendingNode {
    // Points at world->root or at a child pointer inside a split, so a finished node can be linked
    // without knowing its parent.
    RpSectorNode** slot;
    // Taken from the parent's record, or from the world struct for the root, because the reader
    // must know which chunk type to look for next.
    bool isSector;
    int32_t level;  // the root is level 1
};

// The axis shares its word with the sector mark -1, so an unchecked value could turn a split into
// a sector for every later walk.
bool isAxis(int32_t axis) { return axis == RP_SPLIT_X || axis == RP_SPLIT_Y || axis == RP_SPLIT_Z; }

RpSectorSplit* readSplit(RwByteStream* stream, RpWorldBlock* block, bool hasExtents,
                         PendingNode* left, PendingNode* right) {
    uint8_t body[kSplitBytes];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_PLANE_SECTOR, nullptr, nullptr) ||
        !RwStructChunk_Read(stream, body, kSplitBytes))
        return nullptr;
    const int32_t axis = RwLE_GetI32(body);
    if (!isAxis(axis)) {
        refuse(RW_ERR_BAD_VALUE, "Split axis");
        return nullptr;
    }
    // Taken after the axis check, so a bad record uses up no split from the block.
    RpSectorSplit* split = RpWorldBlock_TakeSplit(block);
    if (!split) return nullptr;
    split->node.type = axis;
    split->value = RwLE_GetF32(body + 4);
    // Without stored extents both sides fall back to the split value, and the two child boxes then
    // meet exactly at the plane.
    split->leftExtent = hasExtents ? RwLE_GetF32(body + 16) : split->value;
    split->rightExtent = hasExtents ? RwLE_GetF32(body + 20) : split->value;
    left->isSector = RwLE_GetU32(body + 8) != 0;
    right->isSector = RwLE_GetU32(body + 12) != 0;
    left->slot = &split->left;
    right->slot = &split->right;
    return split;
}

// Splits and sectors in stream order, each linked into its slot once read,
// so that a failure leaves a tree of finished nodes and empty slots.
bool readTree(RwByteStream* stream, RpWorld* world, RpWorldBlock* block, bool rootIsSector) {
    const bool hasExtents = (world->format & kHasExtents) != 0;
    PendingNode stack[RP_SECTOR_STACK_DEPTH];
    int32_t count = 0;
    PendingNode current{&world->root, rootIsSector, 1};
    for (;;) {
        // Checked before anything is pushed, which also bounds the stack. A split at level 64 has
        // at most 63 right children waiting above it, so its own fits in the last place; its
        // children, at level 65, are refused.
        if (current.level > RP_SECTOR_STACK_DEPTH)
            return refuse(RW_ERR_BAD_VERSION, "World tree deeper than its walks reach");
        if (current.isSector) {
            uint32_t version;
            if (!RwByteStream_FindChunk(stream, RW_CHUNK_ATOMIC_SECTOR, nullptr, &version))
                return false;
            RpWorldSector* sector = RpWorldSector_StreamRead(stream, version, world, block);
            if (!sector) return false;
            *current.slot = &sector->node;
            // With no slot waiting, the sector just linked was the last one and the tree is
            // complete.
            if (count == 0) return true;
            current = stack[--count];
            continue;
        }
        PendingNode left{nullptr, false, current.level + 1};
        PendingNode right{nullptr, false, current.level + 1};
        RpSectorSplit* split = readSplit(stream, block, hasExtents, &left, &right);
        if (!split) return false;
        *current.slot = &split->node;
        // The right child waits while the left subtree is read, matching the order writeTree uses.
        stack[count++] = right;
        current = left;
    }
}

// Undoes the sectors a failed read finished; the tree's empty slots are null.
void releaseReadTree(RpWorld* world) {
    // RpSectorTree_ForAll would end at the first empty slot. Here null means that this branch is
    // done and the next waiting one is taken, so finished sectors to the right of a gap are still
    // reached. Null right children are pushed too and skipped when popped.
    RpSectorNode* pending[RP_SECTOR_STACK_DEPTH];
    int32_t count = 0;
    RpSectorNode* node = world->root;
    while (node || count > 0) {
        if (!node) {
            node = pending[--count];
        } else if (RpSectorNode_IsSector(node)) {
            RpWorldSector_ReleaseRead(RpSectorNode_Sector(node));
            node = nullptr;
        } else {
            pending[count++] = RpSectorNode_Split(node)->right;
            node = RpSectorNode_Split(node)->left;
        }
    }
    // Cleared so that the RpWorld_Destroy that follows finds no tree and does not meet the
    // released sectors again.
    world->root = nullptr;
}

// Read as signed, so a stored total of 0x80000000 or more shows up as negative and is refused
// before any size is worked out from it.
bool readTotals(const uint8_t* body, RpWorldTotals* totals) {
    const int32_t values[4] = {RwLE_GetI32(body + 16), RwLE_GetI32(body + 20),
                               RwLE_GetI32(body + 24), RwLE_GetI32(body + 28)};
    for (int32_t value : values)
        if (value < 0) return refuse(RW_ERR_BAD_VALUE, "World totals out of range");
    *totals = RpWorldTotals{uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2]),
                            uint32_t(values[3])};
    return true;
}

void setUp(RpWorld* world, const uint8_t* body, int32_t texSets) {
    const RwVec3 negated = RwVec3_Load(body + 4);
    world->type = RP_OBJECT_WORLD;
    world->privateFlags = RP_WORLD_ONE_BLOCK;
    // Kept as stored, extents flag included; readTree tests that flag later.
    world->format = RwLE_GetU32(body + 36);
    world->renderOrder = RP_RENDER_BACK_TO_FRONT;
    RpSurfaceMatList_Init(&world->matList);
    world->numTexSets = texSets;
    RwLink_Init(&world->clumps);
    RwLink_Init(&world->localLights);
    RwLink_Init(&world->globalLights);
    // The stream holds the negated origin, so negating it again restores the sign that writeStruct
    // turned.
    world->origin = RwVec3{-negated.x, -negated.y, -negated.z};
    world->box = RwBounds3{RwVec3_Load(body + 40), RwVec3_Load(body + 52)};
    world->sectorRender = RpWorldSector_DefaultRender;
}

// The world's own extensions and its place in the world list come first, so
// that a failure further on can be undone by destroying the world.
RpWorld* makeWorld(const uint8_t* body, const RpWorldTotals& totals, int32_t texSets,
                   RpWorldBlock* block) {
    const uint32_t format = RwLE_GetU32(body + 36);
    // A size of 0 is treated as a failed allocation and reported as such.
    const uint32_t bytes = RpWorldBlock_Bytes(&totals, format, texSets);
    // Not zeroed whole: the records are zeroed as they are taken and reading
    // fills the arrays, which are most of the block.
    auto* world = bytes ? static_cast<RpWorld*>(RwKernel_Malloc(bytes, kWorldReadHint)) : nullptr;
    if (!world) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "World block");
        return nullptr;
    }
    // setUp does not assign root, so it relies on this for a null root, which releaseReadTree
    // needs when the read fails before the first node.
    std::memset(static_cast<void*>(world), 0, RpWorldBlock_RecordBytes());
    setUp(world, body, texSets);
    if (!RwExtensionTable_ConstructAll(RpWorld_ExtensionTable(), world)) {
        RwKernel_Free(world);
        return nullptr;
    }
    // Enlisting has to precede the tree: RpWorldSector_GetWorld finds enlisted worlds, and the
    // mesh-set reader of a sector fails without one.
    if (!RpWorld_Enlist(world, bytes)) {
        RwExtensionTable_DestructAll(RpWorld_ExtensionTable(), world);
        RwKernel_Free(world);
        return nullptr;
    }
    RpWorldBlock_Begin(block, world, &totals, format, texSets);
    return world;
}

// The order matters. Sector mesh sets are read against the material list, so the materials come
// first, and the boxes need the whole tree, since an empty slot would end their walk early.
bool readContent(RwByteStream* stream, RpWorld* world, RpWorldBlock* block, bool rootIsSector) {
    return RwByteStream_FindChunk(stream, RW_CHUNK_MATERIAL_LIST, nullptr, nullptr) &&
           RpSurfaceMatList_StreamRead(stream, &world->matList) &&
           readTree(stream, world, block, rootIsSector) && RpWorld_DeriveSectorBoxes(world) &&
           RpRenderClaim_ReadExtensions(RpWorld_ExtensionTable(), stream, world) &&
           RpWorld_BuildSectorMeshes(world);
}

}  // namespace

RpWorld* RpWorld_StreamWrite(RpWorld* world, RwByteStream* stream) {
    const uint32_t bytes = worldStreamBytes(world);
    if (!RwByteStream_Presize(stream, RW_CHUNK_HEADER_BYTES + bytes) ||
        !RwChunkHead_Write(stream, RW_CHUNK_WORLD, bytes) || !writeStruct(world, stream) ||
        !RpSurfaceMatList_StreamWrite(&world->matList, stream) || !writeTree(world, stream) ||
        !RwExtensionTable_WriteChunk(RpWorld_ExtensionTable(), stream, world))
        return nullptr;
    return world;
}

RpWorld* RpWorld_StreamRead(RwByteStream* stream) {
    uint8_t body[kStructBytes];
    if (!RwStructChunk_Read(stream, body, kStructBytes)) return nullptr;
    // Zero and negative values pass; this writer stores zero.
    if (RwLE_GetI32(body + 32) > 0) {
        RwFault_Report(0, RW_ERR_BAD_VERSION, "World struct from an unknown writer");
        return nullptr;
    }
    RpWorldTotals totals;
    if (!readTotals(body, &totals)) return nullptr;
    const int32_t texSets = RpGeomData_TexSetCount(RwLE_GetU32(body + 36));
    // A sector has room for eight texture coordinate arrays, so a ninth would have no pointer to
    // go in.
    if (texSets > RP_SECTOR_MAX_TEX_SETS) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Too many texture coordinate sets");
        return nullptr;
    }
    // Compares what the totals claim with what the stream holds before allocating, so a short
    // stream with huge totals is turned down without asking for a huge block.
    if (!RwByteStream_Holds(stream,
                            RpWorldBlock_StoredBytes(&totals, RwLE_GetU32(body + 36), texSets), 1,
                            "World totals exceed the stream"))
        return nullptr;
    RpWorldBlock block;
    RpWorld* world = makeWorld(body, totals, texSets, &block);
    if (!world) return nullptr;
    if (!readContent(stream, world, &block, RwLE_GetU32(body) != 0)) {
        // Must run before the destroy: the sectors lie in the same block as the world.
        releaseReadTree(world);
        RpWorld_Destroy(world);
        return nullptr;
    }
    return world;
}
