/*
 * Attaches a chain of morph steps to geometry and a current position in that chain to drawables.
 * The geometry block owns its step array, in which steps link to one another by pointer; copying
 * and streaming turn those links into indices and back. A drawable's state only points into the
 * array of its geometry, so it is usable only while the drawable keeps that geometry. New arrays
 * are filled completely before they replace old ones, and both block offsets must be registered
 * before the blocks are reached.
 */
#include "engine/world/shape_morph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kStepsHint = RW_HINT_OBJECT | RP_OWNER_SHAPE_MORPH;
// Interpolation flag: leave the frame alone when the interpolation changes.
constexpr int32_t kInterpKeepFrameClean = 0x04;

// Stream form: the step count, then per step type, start, end, duration and
// the index of the next step (-1 for none).
constexpr int32_t kStepCountBytes = 4;
constexpr int32_t kStepBytes = 20;
constexpr int32_t kNoNextStep = -1;

// Byte offsets of the blocks inside a geometry and a drawable, -1 until RpShapeMorph_AttachPlugin
// stores them.
int32_t gStepsOffset = -1;
int32_t gStateOffset = -1;

template <typename Block>
Block* blockAt(void* object, int32_t offset) {
    return reinterpret_cast<Block*>(static_cast<char*>(object) + offset);
}

template <typename Block>
const Block* blockAt(const void* object, int32_t offset) {
    return reinterpret_cast<const Block*>(static_cast<const char*>(object) + offset);
}

void freeSteps(RpShapeMorphSteps* ext) {
    RwKernel_Free(ext->steps);
    ext->steps = nullptr;
    ext->numSteps = 0;
}

// Takes ownership of steps. The array must not be the block's own, since that one is freed first.
void adoptSteps(RpShapeMorphSteps* ext, RpShapeMorphStep* steps, int32_t count) {
    freeSteps(ext);
    ext->steps = steps;
    ext->numSteps = count;
}

// Expects a count above zero; the caller owns the array until adoptSteps takes it.
RpShapeMorphStep* allocateSteps(int32_t count) {
    auto* steps = static_cast<RpShapeMorphStep*>(
        RwKernel_Malloc(sizeof(RpShapeMorphStep) * size_t(count), kStepsHint));
    if (!steps) RwFault_Report(0, RW_ERR_NO_MEMORY, "Morph steps");
    return steps;
}

// --- geometry extension ---------------------------------------------------

void* constructSteps(void* geometry, int32_t offset, int32_t) {
    *blockAt<RpShapeMorphSteps>(geometry, offset) =
        RpShapeMorphSteps{0, RpShapeMorph_AdvanceStep, nullptr};
    return geometry;
}

void* destructSteps(void* geometry, int32_t offset, int32_t) {
    freeSteps(blockAt<RpShapeMorphSteps>(geometry, offset));
    return geometry;
}

// The copy gets its own array, its links pointing into that array.
void* copySteps(void* dst, const void* src, int32_t offset, int32_t) {
    const RpShapeMorphSteps* from = blockAt<RpShapeMorphSteps>(src, offset);
    // A source without steps leaves the destination's block as it was.
    if (from->numSteps <= 0) return dst;
    RpShapeMorphStep* steps = allocateSteps(from->numSteps);
    if (!steps) return nullptr;
    for (int32_t i = 0; i < from->numSteps; ++i) {
        const RpShapeMorphStep& step = from->steps[i];
        steps[i] = step;
        // The link becomes an index and then a pointer again: one to from->steps + 2 turns into
        // steps + 2. Copied unchanged, it would lead into the source's array and dangle once that
        // was freed.
        steps[i].next = step.next ? steps + (step.next - from->steps) : nullptr;
    }
    adoptSteps(blockAt<RpShapeMorphSteps>(dst, offset), steps, from->numSteps);
    return dst;
}

// --- geometry stream ------------------------------------------------------

bool refuseStep(const char* message) {
    RwFault_Report(0, RW_ERR_BAD_VALUE, message);
    return false;
}

// Targets are indices into the geometry's morph targets, stored as 16 bits.
bool isTarget(int32_t index, int32_t numTargets) {
    // The last test matters when there are more than 32768 targets: index 40000 could be below the
    // count and still not fit the step's int16_t fields.
    return index >= 0 && index < numTargets && index <= INT16_MAX;
}

// Reads one record in the order writeSteps writes it. The entry is filled only after every field
// has passed its check.
bool readStep(RwByteStream* stream, RpShapeMorphStep* steps, int32_t index, int32_t count,
              int32_t numTargets) {
    int32_t words[3] = {};  // type, start target, end target
    float duration = 0.0f;
    int32_t next = 0;
    if (!RwByteStream_ReadI32(stream, words, 3) || !RwByteStream_ReadF32(stream, &duration, 1) ||
        !RwByteStream_ReadI32(stream, &next, 1))
        return false;
    if (!isTarget(words[1], numTargets) || !isTarget(words[2], numTargets))
        return refuseStep("Morph step target beyond the geometry's targets");
    // The reciprocal of a zero, negative or non-finite duration is no interpolation rate.
    if (!std::isfinite(duration) || duration <= 0.0f)
        return refuseStep("Morph step duration not positive");
    if (next != kNoNextStep && (next < 0 || next >= count))
        return refuseStep("Morph step linked beyond the steps");
    // steps + next may name an entry not read yet, or this very one; that works because the whole
    // array is already allocated and only the address is taken. The reciprocal is derived here and
    // never streamed.
    steps[index] =
        RpShapeMorphStep{words[0], int16_t(words[1]), int16_t(words[2]),
                         duration, 1.0f / duration,   next == kNoNextStep ? nullptr : steps + next};
    return true;
}

RwByteStream* readSteps(RwByteStream* stream, int32_t length, void* object, int32_t offset,
                        int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    int32_t count = 0;
    if (length < kStepCountBytes || !RwByteStream_ReadI32(stream, &count, 1)) {
        RwFault_Report(0, RW_ERR_SHORT_READ, "Morph step count");
        return nullptr;
    }
    // The count must fit the chunk before anything is allocated for it.
    if (count < 0 || count > (length - kStepCountBytes) / kStepBytes) {
        // Dividing the room avoids a product that a huge count could overflow. A chunk of 44 bytes
        // has room for (44 - 4) / 20 = 2 steps, so a count of 3 ends here.
        RwFault_Report(0, RW_ERR_SHORT_READ, "Morph steps longer than their chunk");
        return nullptr;
    }
    RpShapeMorphSteps* ext = blockAt<RpShapeMorphSteps>(object, offset);
    // A count of zero is valid and clears any steps the geometry already had.
    if (count == 0) {
        freeSteps(ext);
        return stream;
    }
    RpShapeMorphStep* steps = allocateSteps(count);
    if (!steps) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (!readStep(stream, steps, i, count, geometry->numShapeTargets)) {
            // The new array was not adopted yet, so it is freed here and the geometry keeps its
            // former steps.
            RwKernel_Free(steps);
            return nullptr;
        }
    }
    adoptSteps(ext, steps, count);
    return stream;
}

RwByteStream* writeSteps(RwByteStream* stream, int32_t, void* object, int32_t offset, int32_t) {
    const RpShapeMorphSteps* ext = blockAt<RpShapeMorphSteps>(object, offset);
    if (!RwByteStream_WriteI32(stream, &ext->numSteps, 1)) return nullptr;
    for (int32_t i = 0; i < ext->numSteps; ++i) {
        const RpShapeMorphStep& step = ext->steps[i];
        const int32_t words[3] = {step.type, step.startTarget, step.endTarget};
        // Subtracting the array's start gives the index that readStep turns back into a pointer.
        const int32_t next = step.next ? int32_t(step.next - ext->steps) : kNoNextStep;
        if (!RwByteStream_WriteI32(stream, words, 3) ||
            !RwByteStream_WriteF32(stream, &step.duration, 1) ||
            !RwByteStream_WriteI32(stream, &next, 1))
            return nullptr;
    }
    return stream;
}

int32_t stepsStreamSize(const void* object, int32_t offset, int32_t) {
    // Three steps take 4 + 3 * 20 = 64 bytes.
    const int32_t count = blockAt<RpShapeMorphSteps>(object, offset)->numSteps;
    return count > 0 ? kStepCountBytes + kStepBytes * count : 0;
}

// --- drawable extension ---------------------------------------------------

void* clearState(void* drawable, int32_t offset, int32_t) {
    *blockAt<RpShapeMorphState>(drawable, offset) = RpShapeMorphState{};
    return drawable;
}

// Each change of the interpolation re-interpolates the sphere and vertices
// and, unless the drawable asks otherwise, moves its frame to the dirty list.
void interpolateStep(RpDrawable* drawable, const RpShapeMorphStep& step, float position) {
    RpMorphInterp& interp = drawable->interp;
    interp.startTarget = step.startTarget;
    interp.endTarget = step.endTarget;
    interp.duration = step.duration;
    // For streamed steps the divisor is above zero, because readStep refuses any other duration.
    interp.recipDuration = 1.0f / step.duration;
    interp.position = position;
    interp.flags |= RP_MORPH_VERTICES_STALE | RP_MORPH_SPHERE_STALE;
    if (!(interp.flags & kInterpKeepFrameClean) && drawable->object.xform)
        RwXform_MarkDirty(drawable->object.xform);
}

// A state left behind by a change of geometry points into steps the drawable
// no longer has: the copy starts clear instead.
void* copyState(void* dst, const void* src, int32_t offset, int32_t) {
    const RpShapeMorphState* from = blockAt<RpShapeMorphState>(src, offset);
    RpShapeMorphState* to = blockAt<RpShapeMorphState>(dst, offset);
    if (from->geometry != static_cast<const RpDrawable*>(src)->geometry) {
        *to = RpShapeMorphState{};
        return dst;
    }
    *to = *from;
    // The step pointer is shared and not rebased, because the array belongs to the geometry and
    // not to the drawable. The copy's interpolation is then set from that step and time; without a
    // current step it is left alone.
    if (to->currentStep)
        interpolateStep(static_cast<RpDrawable*>(dst), *to->currentStep, to->currentTime);
    return dst;
}

}  // namespace

// Stops at the first refusal and does not withdraw what was registered before it. The stream
// callbacks come last because they work on the geometry block, whose offset must be known by then.
int RpShapeMorph_AttachPlugin() {
    // The engine block holds nothing; it keeps the plug-in's place in the instance.
    if (RwKernel_RegisterExtension(0, RP_OWNER_SHAPE_MORPH, nullptr, nullptr) < 0) return 0;
    // clearState serves as constructor and destructor alike: the state owns no memory, so there is
    // nothing to free.
    gStateOffset = RpDrawable_RegisterExtension(sizeof(RpShapeMorphState), RP_OWNER_SHAPE_MORPH,
                                                clearState, clearState, copyState);
    if (gStateOffset < 0) return 0;
    gStepsOffset = RpGeomData_RegisterExtension(sizeof(RpShapeMorphSteps), RP_OWNER_SHAPE_MORPH,
                                                constructSteps, destructSteps, copySteps);
    if (gStepsOffset < 0) return 0;
    return RpGeomData_SetStreamCallbacks(RP_OWNER_SHAPE_MORPH, readSteps, writeSteps,
                                         stepsStreamSize) >= 0;
}

// Moves only the step pointer; currentTime and the drawable's interpolation stay as they were.
// With a duration of 1.0, a time of 1.5 answers 0.5 and a time of 0.8 answers 0. Leaving the last
// step of a chain makes currentStep null.
float RpShapeMorph_AdvanceStep(RpDrawable* drawable, float time) {
    RpShapeMorphState* state = RpDrawable_GetShapeMorphState(drawable);
    const RpShapeMorphStep* step = state->currentStep;
    if (!step) return 0.0f;
    state->currentStep = step->next;
    return std::max(time - step->duration, 0.0f);
}

RpShapeMorphSteps* RpGeomData_GetShapeMorphSteps(RpGeomData* geometry) {
    return blockAt<RpShapeMorphSteps>(geometry, gStepsOffset);
}

RpShapeMorphState* RpDrawable_GetShapeMorphState(RpDrawable* drawable) {
    return blockAt<RpShapeMorphState>(drawable, gStateOffset);
}
