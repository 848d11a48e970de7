// The outline chunk: a header word, then per sub-outline its segment count,
// flags and stroke offset and the 24-byte segments; further sub-outlines
// follow in chunks of their own.

#include <cstring>

#include "engine/2d/outline.h"
#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"

namespace {

constexpr uint32_t kReadSegmentHint = RW_HINT_OBJECT | RT2D_CHUNK_OUTLINE;

enum : uint32_t {
    // Bits of the flags word: kClosed marks a closed sub-outline, kMore says that another outline
    // chunk follows.
    kClosed = 0x1,
    kMore = 0x4,
};

// Decodes each field at its fixed offset, so the result does not depend on the host's byte order.
// A short read or an unknown segment type fails.
bool readSegment(RwByteStream* stream, Rt2dSegment* segment) {
    uint8_t bytes[RT2D_SEGMENT_BYTES];
    if (RwByteStream_Read(stream, bytes, RT2D_SEGMENT_BYTES) != RT2D_SEGMENT_BYTES) return false;
    segment->type = RwLE_GetU32(bytes);
    segment->x = RwLE_GetF32(bytes + 4);
    segment->y = RwLE_GetF32(bytes + 8);
    segment->normalX = RwLE_GetF32(bytes + 12);
    segment->normalY = RwLE_GetF32(bytes + 16);
    segment->length = RwLE_GetF32(bytes + 20);
    return segment->type <= RT2D_SEGMENT_CURVE;
}

// Curves come as whole triples of curve points.
bool curvesWhole(const Rt2dSegment* segments, uint32_t n, bool* hasCurves) {
    uint32_t run = 0;
    *hasCurves = false;
    // Runs one step past the last segment so that a run reaching the end is checked too: a move
    // and three curve points pass, a move and two fail there.
    for (uint32_t i = 0; i <= n; ++i) {
        if (i < n && segments[i].type == RT2D_SEGMENT_CURVE) {
            ++run;
            *hasCurves = true;
        } else if (run % 3 != 0) {
            return false;
        } else {
            run = 0;
        }
    }
    return true;
}

// One sub-outline's body after the header word; the flags through *flags.
bool readSub(Rt2dOutline* sub, RwByteStream* stream, uint32_t* flags) {
    // Expects an empty sub, because its segment pointer is overwritten without being freed. The
    // sub is not touched until the whole body has been read and checked.
    uint8_t head[12];
    if (RwByteStream_Read(stream, head, sizeof head) != sizeof head) return false;
    const uint32_t n = RwLE_GetU32(head);
    *flags = RwLE_GetU32(head + 4);
    // Computed in 64 bits, since a count of 268435456 already gives 6442450944 bytes. Asking the
    // stream first keeps a false count from causing a huge allocation.
    const uint64_t bytes = uint64_t{n} * RT2D_SEGMENT_BYTES;
    if (!RwByteStream_CanDeliver(stream, bytes)) return false;
    Rt2dSegment* segments = nullptr;
    if (n > 0) {
        segments =
            static_cast<Rt2dSegment*>(RwKernel_Malloc(n * sizeof(Rt2dSegment), kReadSegmentHint));
        if (!segments) return false;
    }
    bool hasCurves = false;
    bool ok = true;
    for (uint32_t i = 0; ok && i < n; ++i) ok = readSegment(stream, &segments[i]);
    if (!ok || !curvesWhole(segments, n, &hasCurves)) {
        RwKernel_Free(segments);
        return false;
    }
    sub->segments = segments;
    // A count of 0 or more marks the array as fixed; the first append later converts it.
    sub->count = int32_t(n);
    sub->closed = (*flags & kClosed) ? 1 : 0;
    // Whether curves need flattening is decided by the segments themselves.
    sub->flat = hasCurves ? 0 : 1;
    sub->strokeOffset = RwLE_GetF32(head + 8);
    return true;
}

}  // namespace

// A header word other than 1 returns the outline unchanged. Otherwise its old contents are dropped
// before reading, so they are gone even when null is returned.
Rt2dOutline* Rt2dOutline_Read(Rt2dOutline* outline, RwByteStream* stream) {
    uint32_t word;
    if (!RwByteStream_ReadU32(stream, &word, 1)) return nullptr;
    if (word != 1) return outline;
    Rt2dOutline_Empty(outline);
    uint32_t flags;
    if (!readSub(outline, stream, &flags)) return nullptr;
    bool ok = true;
    Rt2dOutline* last = outline;
    while (ok && (flags & kMore)) {
        ok = RwByteStream_FindChunk(stream, RT2D_CHUNK_OUTLINE, nullptr, nullptr) &&
             RwByteStream_ReadU32(stream, &word, 1);
        // A following chunk with another header word ends the chain without counting as a failure.
        if (!ok || word != 1) break;
        Rt2dOutline* sub = Rt2dOutline_Create();
        if (!sub) {
            ok = false;
            break;
        }
        // Rt2dOutline_Create hands out a grow array, which must go before readSub stores a fixed
        // one.
        Rt2dOutline_Empty(sub);
        if (!readSub(sub, stream, &flags)) {
            Rt2dOutline_Destroy(sub);
            ok = false;
            break;
        }
        last->next = sub;
        last = sub;
    }
    // Also done after a failure: the sub-outlines read so far stay linked to the caller's outline
    // and are freed with it.
    for (Rt2dOutline* sub = outline; sub; sub = sub->next) sub->current = outline;
    return ok ? outline : nullptr;
}
