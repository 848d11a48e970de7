/*
 * Reads and writes the collision tree held in an extension slot of a geometry or world sector.
 * Both read callbacks go through readInto, whose first word selects the layout: a version leads to
 * readCurrent, a smaller number to readOld. Either way the tree is built apart from the owner,
 * then checkTree tests it against the owner's triangle count before it replaces the slot's former
 * tree. Writing produces the current layout alone, so a tree read from the old one is saved in the
 * new. The size callback and the writer share treeStreamBytes, which keeps the announced length
 * and the written bytes in step.
 */
#include "engine/world/hit_tree_stream.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/world_sector.h"

namespace {

// Separates the two layouts by their first word. The old one starts with its split count plus one,
// which readOld accepts up to 0x10000, so an acceptable old tree cannot be taken for a version.
constexpr uint32_t kOldestCurrentVersion = 0x36001;
constexpr uint32_t kBodyBytes = 36;  // flags, box, triangle and split counts
constexpr uint32_t kHitSplitBytes = 16;
constexpr uint32_t kFixedBytes = 4 + 2 * RW_CHUNK_HEADER_BYTES + kBodyBytes;
// RpHitTree keeps both counts in 16 bits. Larger ones must be refused before the casts in the
// readers, or they would wrap to small values.
constexpr uint32_t kMaxTreeCount = 0xFFFF;

// Old format.
constexpr uint32_t kOldSplitChild = 2;
// Keeps leaf counts clear of RP_HIT_CHILD_SPLIT (255): a leaf stored with that kind would be
// walked as a split.
constexpr uint32_t kOldLargestLeaf = 0xEF;

RwByteStream* refuseHitTree(uint32_t code, const char* message) {
    RwFault_Report(0, code, message);
    return nullptr;
}

RpHitTree** treeSlotAt(void* object, int32_t offset) {
    return reinterpret_cast<RpHitTree**>(static_cast<char*>(object) + offset);
}

bool isHitAxis(uint32_t axis) {
    return axis == RP_SPLIT_X || axis == RP_SPLIT_Y || axis == RP_SPLIT_Z;
}

// Hands every leaf half to visit, depth first and left before right. False
// when a child split lies outside the array, a path holds too many splits,
// the walk reaches a split twice or misses one, or visit refuses.
template <typename Visit>
bool forEachLeaf(RpHitTree* tree, Visit visit) {
    if (tree->numSplits == 0) return true;
    struct Pending {
        RpHitHalf* half;
        int32_t depth;  // splits above it
    };
    // The walk goes down left halves at once and keeps one pending right
    // half per level.
    Pending stack[RP_HIT_MAX_DEPTH];
    // Each entry on the stack belongs to a split above the current half, so count never exceeds
    // the current depth and the depth test below also keeps the push inside the array.
    int32_t count = 0;
    uint32_t reached = 0;
    // A stand-alone half that names split 0, so the root passes through the same tests as the
    // other splits.
    RpHitHalf root{0, RP_HIT_CHILD_SPLIT, 0, 0.0f};
    Pending next{&root, 0};
    for (;;) {
        // The kind is read before visit runs and not again afterwards, so a visitor may fill in
        // the leaf it is given, as readOldLeaves does.
        if (next.half->kind != RP_HIT_CHILD_SPLIT) {
            if (!visit(next.half)) return false;
            if (count == 0) break;
            next = stack[--count];
            continue;
        }
        // Counting the splits entered ends the walk on a tree that loops back on itself. The index
        // test must come before the split is fetched.
        if (next.half->index >= tree->numSplits || ++reached > tree->numSplits ||
            next.depth >= RP_HIT_MAX_DEPTH)
            return false;
        RpHitSplit& split = tree->splits[next.half->index];
        stack[count++] = Pending{&split.right, next.depth + 1};
        next = Pending{&split.left, next.depth + 1};
    }
    return reached == tree->numSplits;
}

// A leaf visitor noting in *inOrder whether the leaves come in leaf order,
// so that a subtree's triangles run from its leftmost leaf's first position
// to its rightmost leaf's end. It never stops the walk, so one walk checks
// the tree's shape and its leaves.
auto leafOrder(const RpHitTree* tree, bool* inOrder) {
    // The running end lives in the lambda's own copy, so the result has to leave through the
    // pointer. After a leaf at 0 with 5 triangles end is 5: a next leaf at 5 or 7 passes, one at 3
    // clears *inOrder.
    return [tree, inOrder, end = uint32_t(0)](const RpHitHalf* leaf) mutable {
        if (leaf->index < end || uint32_t(leaf->index) + leaf->kind > tree->numTriangles)
            *inOrder = false;
        end = uint32_t(leaf->index) + leaf->kind;
        return true;
    };
}

// Without a remap table leaf positions are triangle numbers themselves, so the count alone
// decides. With one, the entries are what must stay below the owner's count, and the table may be
// longer than that count.
bool triangleNumbersValid(const RpHitTree* tree, uint32_t ownerTriangles) {
    if (!tree->remap) return tree->numTriangles <= ownerTriangles;
    for (uint32_t i = 0; i < tree->numTriangles; ++i)
        if (tree->remap[i] >= ownerTriangles) return false;
    return true;
}

bool checkTree(RpHitTree* tree, uint32_t ownerTriangles) {
    for (uint32_t s = 0; s < tree->numSplits; ++s) {
        if (!isHitAxis(tree->splits[s].left.type & ~RP_HIT_HALF_LEFT)) {
            RwFault_Report(0, RW_ERR_BAD_VALUE, "Collision split with an unknown axis");
            return false;
        }
    }
    // A tree without splits has no leaf halves to visit, so inOrder stays true and only the
    // triangle numbers are tested.
    bool inOrder = true;
    if (!forEachLeaf(tree, leafOrder(tree, &inOrder))) {
        RwFault_Report(0, RW_ERR_BAD_VERSION, "Collision tree malformed or too deep");
        return false;
    }
    if (!inOrder || !triangleNumbersValid(tree, ownerTriangles)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Collision leaf outside the triangles");
        return false;
    }
    return true;
}

void decodeHalf(const uint8_t* p, RpHitHalf* half) {
    half->type = p[0];
    half->kind = p[1];
    half->index = RwLE_GetU16(p + 2);
    half->extent = RwLE_GetF32(p + 4);
}

void encodeHalf(const RpHitHalf& half, uint8_t* p) {
    p[0] = half.type;
    p[1] = half.kind;
    RwLE_PutU16(p + 2, half.index);
    RwLE_PutF32(p + 4, half.extent);
}

bool readSplits(RwByteStream* stream, RpHitTree* tree) {
    // The direct read below depends on this layout: 16 bytes a split, left half at 0, right half
    // at 8, each with its extent at 4.
    static_assert(sizeof(RpHitSplit) == kHitSplitBytes && offsetof(RpHitHalf, extent) == 4);
    // On a little-endian host the splits are stored as they lie in memory.
    if constexpr (std::endian::native == std::endian::little)
        return RwByteStream_ReadExact(stream, tree->splits, tree->numSplits * kHitSplitBytes);
    uint8_t bytes[kHitSplitBytes];
    for (uint32_t s = 0; s < tree->numSplits; ++s) {
        if (!RwByteStream_ReadExact(stream, bytes, kHitSplitBytes)) return false;
        decodeHalf(bytes, &tree->splits[s].left);
        decodeHalf(bytes + 8, &tree->splits[s].right);
    }
    return true;
}

// Reads a chunk header that must be of the type and fit in `*remaining`,
// which then becomes the chunk's body length.
bool readHeader(RwByteStream* stream, uint32_t type, uint32_t* remaining) {
    uint32_t found = 0, length = 0, version = 0;
    // The length is tested first because the subtraction below would wrap round for a remainder
    // shorter than a header.
    if (*remaining < RW_CHUNK_HEADER_BYTES ||
        !RwChunkHead_ReadRaw(stream, &found, &length, &version, nullptr))
        return false;
    if (!RwChunkHead_IsVersionReadable(version)) {
        RwFault_Report(0, RW_ERR_BAD_VERSION, "Collision tree chunk version");
        return false;
    }
    // Since *remaining shrinks to the body just opened, a second call is held to the bounds of the
    // enclosing chunk.
    if (found != type || length > *remaining - RW_CHUNK_HEADER_BYTES) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Collision tree chunk");
        return false;
    }
    *remaining = length;
    return true;
}

// After the version word: chunk 0x2C, its struct, the body.
RpHitTree* readCurrent(RwByteStream* stream, uint32_t remaining) {
    if (!readHeader(stream, RP_CHUNK_HIT_TREE, &remaining) ||
        !readHeader(stream, RW_CHUNK_STRUCT, &remaining))
        return nullptr;
    int32_t flags = 0;
    float corners[6];  // minimum, then maximum
    int32_t counts[2];
    if (remaining < kBodyBytes || !RwByteStream_ReadI32(stream, &flags, 1) ||
        !RwByteStream_ReadF32(stream, corners, 6) || !RwByteStream_ReadI32(stream, counts, 2)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Collision tree header");
        return nullptr;
    }
    // A negative count turns into a huge unsigned one, -1 into 4294967295, and fails the limit
    // below.
    const uint32_t triangles = uint32_t(counts[0]), splits = uint32_t(counts[1]);
    // Computed in 64 bits so that large counts cannot wrap and pass. With 3 splits, 10 triangles
    // and a remap table it is 36 + 48 + 20 = 104 bytes. Testing it before the allocation means a
    // short chunk never costs memory.
    const uint64_t need = kBodyBytes + uint64_t(kHitSplitBytes) * splits +
                          ((flags & RP_HIT_TREE_REMAP) ? 2ull * triangles : 0);
    if (triangles > kMaxTreeCount || splits > kMaxTreeCount || need > remaining) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Collision tree longer than its chunk");
        return nullptr;
    }
    RpHitTree* tree = RpHitTree_Allocate(flags, uint16_t(splits), uint16_t(triangles));
    if (!tree) return nullptr;
    // RwBounds3 holds its maximum first, the stream its minimum, hence the swapped halves.
    tree->box =
        RwBounds3{{corners[3], corners[4], corners[5]}, {corners[0], corners[1], corners[2]}};
    // Until it is returned the tree belongs to this function, so a failed read has to free it.
    if (!readSplits(stream, tree) ||
        (tree->remap && !RwByteStream_ReadU16(stream, tree->remap, triangles))) {
        RpHitTree_Free(tree);
        return nullptr;
    }
    return tree;
}

bool readOldSplits(RwByteStream* stream, RpHitTree* tree) {
    for (uint32_t s = 0; s < tree->numSplits; ++s) {
        uint32_t words[2];
        float extents[2];
        if (!RwByteStream_ReadU32(stream, words, 2) || !RwByteStream_ReadF32(stream, extents, 2))
            return false;
        // The first word holds the axis in its upper 16 bits, then the left and the right child's
        // kind in a byte each. The second holds the child indices, left in the upper half:
        // 0x00010002 means left split 1 and right split 2. An index counts only if its child is a
        // split. A leaf half starts with kind 0 so that forEachLeaf hands it to readOldLeaves.
        const uint32_t axis = words[0] >> 16;
        if (!isHitAxis(axis)) {
            RwFault_Report(0, RW_ERR_BAD_VALUE, "Collision split with an unknown axis");
            return false;
        }
        const bool leftSplit = ((words[0] >> 8) & 0xFF) == kOldSplitChild;
        const bool rightSplit = (words[0] & 0xFF) == kOldSplitChild;
        // Leaf halves are filled from the leaf words that follow.
        tree->splits[s].left =
            RpHitHalf{uint8_t(axis | RP_HIT_HALF_LEFT), leftSplit ? RP_HIT_CHILD_SPLIT : uint8_t(0),
                      leftSplit ? uint16_t(words[1] >> 16) : uint16_t(0), extents[0]};
        tree->splits[s].right =
            RpHitHalf{uint8_t(axis), rightSplit ? RP_HIT_CHILD_SPLIT : uint8_t(0),
                      rightSplit ? uint16_t(words[1]) : uint16_t(0), extents[1]};
    }
    return true;
}

enum class LeafWords { read, tooLarge, failed };

LeafWords readOldLeaves(RwByteStream* stream, RpHitTree* tree) {
    // Without splits the whole tree is one leaf, so its single leaf word carries nothing to store.
    // It is still skipped to bring the stream to the remap words.
    if (tree->numSplits == 0)
        return RwByteStream_Skip(stream, 4) ? LeafWords::read : LeafWords::failed;
    bool tooLarge = false;
    // Leaf words lie in the order of the walk, left before right, so reading one per visit pairs
    // each with its half. The word 0x00050010 gives 5 triangles from position 16.
    const bool walked = forEachLeaf(tree, [&](RpHitHalf* leaf) {
        uint32_t word = 0;
        if (!RwByteStream_ReadU32(stream, &word, 1)) return false;
        const uint32_t count = (word >> 16) & 0xFF;
        if (count > kOldLargestLeaf) {
            tooLarge = true;
            return false;
        }
        leaf->kind = uint8_t(count);
        leaf->index = uint16_t(word);
        return true;
    });
    // Tested before walked, because the visitor also stops the walk for a leaf that is too large
    // and that case must not be reported as a malformed tree.
    if (tooLarge) return LeafWords::tooLarge;
    if (!walked) {
        RwFault_Report(0, RW_ERR_BAD_VERSION, "Collision tree malformed or too deep");
        return LeafWords::failed;
    }
    return LeafWords::read;
}

bool readOldRemap(RwByteStream* stream, RpHitTree* tree) {
    uint32_t run[256];
    for (uint32_t done = 0; done < tree->numTriangles;) {
        // Table entries are 32-bit words in this layout and 16-bit in memory, so they pass through
        // a buffer: 600 triangles are read as 256, 256 and 88.
        const uint32_t n = std::min<uint32_t>(tree->numTriangles - done, 256);
        if (!RwByteStream_ReadU32(stream, run, n)) return false;
        for (uint32_t i = 0; i < n; ++i) tree->remap[done + i] = uint16_t(run[i]);
        done += n;
    }
    return true;
}

// After the first word (splits + 1). A leaf too large drops the tree
// without failing: *out stays null and the answer is true.
bool readOld(RwByteStream* stream, uint32_t first, uint32_t remaining, const RwBounds3& box,
             RpHitTree** out) {
    uint32_t triangles = 0;
    if (remaining < 4 || !RwByteStream_ReadU32(stream, &triangles, 1)) return false;
    const uint64_t splits = uint64_t(first) - 1;
    // A binary tree with n splits has n + 1 leaves, one word each. If first is 4 there are 3
    // splits, and with 10 triangles the need is 4 + 48 + 16 + 40 = 108 bytes. A first of 0 wraps
    // these sums and is refused by its own test below.
    const uint64_t need = 4 + kHitSplitBytes * splits + 4 * (splits + 1) + 4ull * triangles;
    if (first == 0 || splits > kMaxTreeCount || triangles > kMaxTreeCount || need > remaining) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Old collision tree longer than its chunk");
        return false;
    }
    RpHitTree* tree = RpHitTree_Allocate(RP_HIT_TREE_REMAP, uint16_t(splits), uint16_t(triangles));
    if (!tree) return false;
    tree->box = box;
    if (!readOldSplits(stream, tree)) {
        RpHitTree_Free(tree);
        return false;
    }
    const LeafWords leaves = readOldLeaves(stream, tree);
    // The leaf words precede the remap table in the stream, so this order is fixed. After a failed
    // leaf pass the table is not read.
    if (leaves != LeafWords::read || !readOldRemap(stream, tree)) {
        RpHitTree_Free(tree);
        if (leaves != LeafWords::tooLarge) return false;
        RwFault_Report(RP_OWNER_HIT_TREE, RP_HIT_ERR_OLD_LEAF, "Old collision leaf too large");
        return true;
    }
    *out = tree;
    return true;
}

RwByteStream* readInto(RwByteStream* stream, int32_t length, RpHitTree** slot,
                       uint32_t ownerTriangles, const RwBounds3& oldBox) {
    uint32_t first = 0;
    // The length must be known to be at least 4 before 4 is taken off as an unsigned number; this
    // also refuses negative lengths.
    if (length < 4 || !RwByteStream_ReadU32(stream, &first, 1))
        return refuseHitTree(RW_ERR_SHORT_READ, "Collision tree extension");
    const uint32_t remaining = uint32_t(length) - 4;
    RpHitTree* tree = nullptr;
    if (first >= kOldestCurrentVersion) {
        tree = readCurrent(stream, remaining);
        if (!tree) return nullptr;
    } else if (!readOld(stream, first, remaining, oldBox, &tree)) {
        return nullptr;
    }
    // A null tree here means readOld dropped it. That is no failure: the slot's former tree is
    // still freed and the slot ends up empty.
    if (tree && !checkTree(tree, ownerTriangles)) {
        RpHitTree_Free(tree);
        return nullptr;
    }
    // The former tree goes only after the new one has passed, so a failed read leaves the slot as
    // it was.
    RpHitTree_Free(*slot);
    *slot = tree;
    return stream;
}

// A centre of (1, 2, 3) with radius 2 gives the maximum (3, 4, 5) and the minimum (-1, 0, 1).
RwBounds3 sphereBox(const RwSphere& sphere) {
    const RwVec3 reach{sphere.radius, sphere.radius, sphere.radius};
    return RwBounds3{RwVec3_Add(sphere.centre, reach), RwVec3_Sub(sphere.centre, reach)};
}

// Must match what RpHitTree_StreamWrite emits byte for byte, since both chunk lengths are derived
// from it. 3 splits and a 10-entry remap table add 48 + 20 to kFixedBytes.
uint32_t treeStreamBytes(const RpHitTree* tree) {
    return kFixedBytes + kHitSplitBytes * tree->numSplits +
           (tree->remap ? 2u * tree->numTriangles : 0);
}

bool writeSplits(RwByteStream* stream, const RpHitTree* tree) {
    // On a little-endian host the splits are written as they lie in memory.
    if constexpr (std::endian::native == std::endian::little)
        return RwByteStream_WriteDirect(stream, tree->splits, tree->numSplits * kHitSplitBytes) !=
               nullptr;
    uint8_t bytes[kHitSplitBytes];
    for (uint32_t s = 0; s < tree->numSplits; ++s) {
        encodeHalf(tree->splits[s].left, bytes);
        encodeHalf(tree->splits[s].right, bytes + 8);
        if (!RwByteStream_WriteDirect(stream, bytes, kHitSplitBytes)) return false;
    }
    return true;
}

bool writeBody(RwByteStream* stream, const RpHitTree* tree) {
    const float corners[6] = {tree->box.minimum.x, tree->box.minimum.y, tree->box.minimum.z,
                              tree->box.maximum.x, tree->box.maximum.y, tree->box.maximum.z};
    // Widened to 32 bits and put triangles first, as readCurrent expects them.
    const int32_t counts[2] = {tree->numTriangles, tree->numSplits};
    if (!RwByteStream_WriteI32(stream, &tree->flags, 1) ||
        !RwByteStream_WriteF32(stream, corners, 6) || !RwByteStream_WriteI32(stream, counts, 2))
        return false;
    if (!writeSplits(stream, tree)) return false;
    return !tree->remap || RwByteStream_WriteU16(stream, tree->remap, tree->numTriangles);
}

}  // namespace

RwByteStream* RpHitTree_GeomStreamRead(RwByteStream* stream, int32_t length, void* object,
                                       int32_t offset, int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    // The old layout stores no box, so the first target's sphere supplies one, and a geometry
    // without targets gets a zero box. The geometry must therefore hold its triangle count and
    // that sphere before its extension is read.
    const RwBounds3 box =
        geometry->numShapeTargets > 0 ? sphereBox(geometry->shapeTargets[0].sphere) : RwBounds3{};
    return readInto(stream, length, treeSlotAt(object, offset), uint32_t(geometry->numTriangles),
                    box);
}

RwByteStream* RpHitTree_SectorStreamRead(RwByteStream* stream, int32_t length, void* object,
                                         int32_t offset, int32_t) {
    const auto* sector = static_cast<const RpWorldSector*>(object);
    return readInto(stream, length, treeSlotAt(object, offset), sector->numTriangles,
                    sector->geometryBox);
}

RwByteStream* RpHitTree_StreamWrite(RwByteStream* stream, int32_t, void* object, int32_t offset,
                                    int32_t) {
    const RpHitTree* tree = *treeSlotAt(object, offset);
    // Nothing is written for an empty slot, in agreement with the size of 0 from
    // RpHitTree_StreamSize.
    if (!tree) return stream;
    const uint32_t total = treeStreamBytes(tree);
    // This word must not be below kOldestCurrentVersion, or readInto would take it for an old
    // split count.
    const uint32_t version = RW_STREAM_VERSION;
    // Each length leaves out what precedes its body: the outer one the version word and its own
    // header, the inner one the struct header as well.
    if (!RwByteStream_WriteU32(stream, &version, 1) ||
        !RwChunkHead_Write(stream, RP_CHUNK_HIT_TREE, total - 4 - RW_CHUNK_HEADER_BYTES) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, total - 4 - 2 * RW_CHUNK_HEADER_BYTES) ||
        !writeBody(stream, tree))
        return nullptr;
    return stream;
}

int32_t RpHitTree_StreamSize(const void* object, int32_t offset, int32_t) {
    const RpHitTree* tree = *treeSlotAt(const_cast<void*>(object), offset);
    return tree ? int32_t(treeStreamBytes(tree)) : 0;
}
