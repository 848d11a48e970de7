/*
 * Reads packed lists of changes to 2D nodes and plays them onto the children of a group. A list is
 * one run of words: records of a kind mask, an object index and the blocks that mask calls for,
 * closed by an end word. Applying a list only stores its values in the per-child states; a commit
 * pushes the pending ones to the nodes. Blending writes values between the stored state and
 * another list straight to the nodes, then commits the rest. The pool has to be open from the
 * first read to the last destroy.
 */
#include <cstring>
#include <initializer_list>

#include "engine/2d/node.h"
#include "engine/2d/timeline.h"
#include "engine/core/chunk.h"
#include "engine/core/grow_array.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix_stream.h"
#include "engine/core/memory.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kChangeListPoolHint = RW_HINT_GLOBAL | RT2D_CHUNK_CHANGE_LIST;
constexpr uint32_t kPackedHint = RW_HINT_OBJECT | 0x1A9;
constexpr uint32_t kChangeMatrixChunk = 13;
constexpr uint32_t kMatrixWords = sizeof(RwXformMatrix) / 4;

RwBlockPool* gChangeListPool = nullptr;

// Words each kind bit adds to a record, in packing order.
constexpr struct {
    uint32_t bit;
    uint32_t words;
} kBlocks[] = {{RT2D_CHANGE_MATRIX, kMatrixWords},
               {RT2D_CHANGE_OFFSET, 4},
               {RT2D_CHANGE_MULTIPLIER, 4},
               {RT2D_CHANGE_SHOW, 4},
               {RT2D_CHANGE_LINK, 4}};

// Length of a whole record with its kind and object words: a mask of offset and show gives 2 + 4 +
// 4 = 10. Reading reserves and walking steps by this, so the sizes must match what readBlocks
// fills in.
uint32_t recordWords(uint32_t kind) {
    uint32_t words = 2;
    for (const auto& block : kBlocks)
        if (kind & block.bit) words += block.words;
    return words;
}

RwColourF wordColourAt(const uint32_t* p) {
    float f[4];
    std::memcpy(f, p, sizeof f);
    return RwColourF{f[0], f[1], f[2], f[3]};
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

RwVec3 lerp(const RwVec3& a, const RwVec3& b, float f) {
    return RwVec3{lerp(a.x, b.x, f), lerp(a.y, b.y, f), lerp(a.z, b.z, f)};
}

RwColourF lerp(const RwColourF& a, const RwColourF& b, float f) {
    return RwColourF{lerp(a.red, b.red, f), lerp(a.green, b.green, f), lerp(a.blue, b.blue, f),
                     lerp(a.alpha, b.alpha, f)};
}

// One change's blocks after its kind and object words, as read from the stream.
bool readBlocks(RwByteStream* stream, uint32_t kind, uint32_t* out) {
    // The matrix comes as a chunk of its own, the other blocks as plain words. Apply and Blend
    // unpack in the order of these tests, so it cannot change in one place alone.
    if (kind & RT2D_CHANGE_MATRIX) {
        RwXformMatrix m;
        if (!RwByteStream_FindChunk(stream, kChangeMatrixChunk, nullptr, nullptr) ||
            !RwXformMatrix_ReadChunk(stream, &m))
            return false;
        std::memcpy(out, &m, sizeof m);
        out += kMatrixWords;
    }
    for (uint32_t bit : {RT2D_CHANGE_OFFSET, RT2D_CHANGE_MULTIPLIER}) {
        if (!(kind & bit)) continue;
        if (!RwByteStream_ReadU32(stream, out, 4)) return false;
        out += 4;
    }
    if (kind & RT2D_CHANGE_SHOW) {
        if (!RwByteStream_ReadU32(stream, out, 2)) return false;
        // The stream holds two words but the block takes four: the flag is reduced to 0 or 1 and
        // the spare words are zeroed.
        out[0] = out[0] != 0 ? 1 : 0;
        out[2] = out[3] = 0;
        out += 4;
    }
    if ((kind & RT2D_CHANGE_LINK) && !RwByteStream_ReadU32(stream, out, 4)) return false;
    return true;
}

// Walks the records: fn(kind, object, blocks).
template <typename Fn>
void forEachChange(const Rt2dChangeList* list, Fn fn) {
    // The end word is the walk's only bound; without it the walk would run past the list's memory.
    for (const uint32_t* p = list->packed; *p != RT2D_CHANGE_END; p += recordWords(*p))
        fn(p[0], p[1], p + 2);
}

}  // namespace

int Rt2dChangeList_Open() {
    gChangeListPool = RwBlockPool_Create(sizeof(Rt2dChangeList), 20, alignof(Rt2dChangeList),
                                         kChangeListPoolHint);
    return gChangeListPool ? 1 : 0;
}

void Rt2dChangeList_Close() {
    RwBlockPool_Destroy(gChangeListPool);
    gChangeListPool = nullptr;
}

RwBlockPool* Rt2dChangeList_Pool() { return gChangeListPool; }

Rt2dChangeList* Rt2dChangeList_Read(RwByteStream* stream) {
    uint32_t head[3];
    if (!RwByteStream_ReadU32(stream, head, 3)) return nullptr;
    RwGrowArray* words = RwGrowArray_Create(4, kPackedHint);
    if (!words) return nullptr;
    bool ok = true;
    for (uint32_t i = 0; ok && i < head[2]; ++i) {
        uint32_t change[2];
        // A kind bit outside the known mask is refused, since recordWords could not size its
        // block.
        ok = RwByteStream_ReadU32(stream, change, 2) && (change[0] & ~RT2D_CHANGE_KINDS) == 0;
        uint32_t* record = ok ? static_cast<uint32_t*>(RwGrowArray_AppendMany(
                                    words, recordWords(change[0]), kPackedHint))
                              : nullptr;
        ok = record && readBlocks(stream, change[0], record + 2);
        if (ok) std::memcpy(record, change, sizeof change);
    }
    // Reserved before the list is allocated, so if the pool then fails the words still belong to
    // the array and go with it.
    uint32_t* end = ok ? static_cast<uint32_t*>(RwGrowArray_Append(words, kPackedHint)) : nullptr;
    auto* list =
        end ? static_cast<Rt2dChangeList*>(RwKernel_PoolAlloc(gChangeListPool, kChangeListPoolHint))
            : nullptr;
    if (!list) {
        RwGrowArray_Destroy(words);
        return nullptr;
    }
    *end = RT2D_CHANGE_END;
    std::memcpy(&list->value, &head[1], sizeof list->value);
    // The list takes the words over from the array, and Rt2dChangeList_Destroy frees them.
    list->packed = static_cast<uint32_t*>(RwGrowArray_TakeData(words));
    return list;
}

void Rt2dChangeList_Destroy(Rt2dChangeList* list) {
    RwKernel_Free(list->packed);
    RwKernel_PoolFree(gChangeListPool, list);
}

// Apply and Blend index the states without a check, so a list must first pass this with the
// targets' count. The unsigned comparison also refuses negative indices, and a count of 0 refuses
// every record.
bool Rt2dChangeList_Fits(const Rt2dChangeList* list, int32_t count) {
    bool fits = true;
    forEachChange(list, [&](uint32_t kind, uint32_t object, const uint32_t* blocks) {
        if (object >= uint32_t(count)) fits = false;
        if (kind & RT2D_CHANGE_LINK) {
            // Link is the last block, so it starts after the others: for offset and link,
            // recordWords of the rest is 6, less the two leading words gives 4. Only its first two
            // words are object indices.
            const uint32_t* link = blocks + recordWords(kind & ~RT2D_CHANGE_LINK) - 2;
            if (link[0] >= uint32_t(count) || link[1] >= uint32_t(count)) fits = false;
        }
    });
    return fits;
}

// The nodes are not touched until a commit. A later change of the same kind overwrites an earlier
// one, so several lists can be applied before committing once.
void Rt2dChangeList_Apply(const Rt2dChangeList* list, Rt2dTargets* targets) {
    forEachChange(list, [&](uint32_t kind, uint32_t object, const uint32_t* p) {
        Rt2dTargetState& s = targets->states[object];
        if (kind & RT2D_CHANGE_MATRIX) {
            std::memcpy(&s.matrix, p, sizeof s.matrix);
            p += kMatrixWords;
        }
        if (kind & RT2D_CHANGE_OFFSET) {
            s.offset = wordColourAt(p);
            p += 4;
        }
        if (kind & RT2D_CHANGE_MULTIPLIER) {
            s.multiplier = wordColourAt(p);
            p += 4;
        }
        if (kind & RT2D_CHANGE_SHOW) {
            s.visible = int32_t(p[0]);
            s.depth = int32_t(p[1]);
            p += 4;
        }
        if (kind & RT2D_CHANGE_LINK) {
            s.linked[0] = targets->states[p[0]].node;
            s.linked[1] = targets->states[p[1]].node;
            s.linkWords[0] = int32_t(p[2]);
            s.linkWords[1] = int32_t(p[3]);
        }
        s.pending |= kind;
        s.dirty = 1;
    });
}

void Rt2dChangeList_Blend(const Rt2dChangeList* list, Rt2dTargets* targets, float f) {
    forEachChange(list, [&](uint32_t kind, uint32_t object, const uint32_t* p) {
        Rt2dTargetState& s = targets->states[object];
        Rt2dNode* node = s.node;
        if (kind & RT2D_CHANGE_MATRIX) {
            RwXformMatrix to;
            std::memcpy(&to, p, sizeof to);
            node->local.right = lerp(s.matrix.right, to.right, f);
            node->local.up = lerp(s.matrix.up, to.up, f);
            node->local.pos = lerp(s.matrix.pos, to.pos, f);
            RwXformMatrix_MarkChanged(&node->local);
            Rt2dNode_MarkMatrixChanged(node);
            // Cleared so that the commit at the end does not put the unblended matrix back over
            // this one.
            s.pending &= ~RT2D_CHANGE_MATRIX;
            p += kMatrixWords;
        }
        if (kind & RT2D_CHANGE_OFFSET) {
            const RwColourF o = lerp(s.offset, wordColourAt(p), f);
            Rt2dNode_SetColourOffset(node, o.red, o.green, o.blue, o.alpha);
            s.pending &= ~RT2D_CHANGE_OFFSET;
            p += 4;
        }
        if (kind & RT2D_CHANGE_MULTIPLIER) {
            const RwColourF m = lerp(s.multiplier, wordColourAt(p), f);
            Rt2dNode_SetColourMult(node, m.red, m.green, m.blue, m.alpha);
            s.pending &= ~RT2D_CHANGE_MULTIPLIER;
        }
    });
    Rt2dTargets_Commit(targets);
}

bool Rt2dTargets_Init(Rt2dTargets* targets, Rt2dNode* group) {
    *targets = Rt2dTargets{group, nullptr, 0};
    const int32_t count = group ? Rt2dGroup_GetChildCount(group) : 0;
    if (count == 0) return true;
    // Zeroed states have nothing pending, but their stored values are zeros too, so a kind should
    // be applied before it is blended.
    targets->states = static_cast<Rt2dTargetState*>(
        RwKernel_Calloc(size_t(count), sizeof(Rt2dTargetState), RW_HINT_OBJECT | 0x1A9));
    if (!targets->states) return false;
    targets->count = count;
    for (int32_t i = 0; i < count; ++i) targets->states[i].node = Rt2dGroup_GetChild(group, i);
    return true;
}

void Rt2dTargets_Destroy(Rt2dTargets* targets) {
    RwKernel_Free(targets->states);
    *targets = Rt2dTargets{};
}

void Rt2dTargets_Commit(Rt2dTargets* targets) {
    for (int32_t i = 0; i < targets->count; ++i) {
        Rt2dTargetState& s = targets->states[i];
        if (!s.dirty) continue;
        Rt2dNode* node = s.node;
        if (s.pending & RT2D_CHANGE_MATRIX) Rt2dNode_SetMatrix(node, &s.matrix);
        if (s.pending & RT2D_CHANGE_OFFSET)
            Rt2dNode_SetColourOffset(node, s.offset.red, s.offset.green, s.offset.blue,
                                     s.offset.alpha);
        if (s.pending & RT2D_CHANGE_MULTIPLIER)
            Rt2dNode_SetColourMult(node, s.multiplier.red, s.multiplier.green, s.multiplier.blue,
                                   s.multiplier.alpha);
        if (s.pending & RT2D_CHANGE_SHOW) {
            // A changed depth can alter the order of the siblings, so the group is marked for
            // sorting; an equal depth avoids that.
            if (s.depth != node->depth) {
                Rt2dNode_SetDepth(node, s.depth);
                Rt2dGroup_MarkResort(targets->group);
            }
            Rt2dNode_SetVisible(node, s.visible);
        }
        // A pending link is dropped here without reaching the node; its pointers and words stay in
        // the state.
        s.pending = 0;
        s.dirty = 0;
    }
}
