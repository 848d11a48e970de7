/*
 * Holds the 2D matrix stack and derives two cached results from its top: the map from 2D units to
 * camera space with its inverse, and the squared flatness tolerance. Calls here that alter the top
 * matrix or the camera clear both valid flags, and the next getter rebuilds what it needs through
 * buildView. Rt2dKit_Open has to come first, because its reset creates slot 0, which the matrix
 * calls dereference without a check. Higher slots are created when a push first reaches them and
 * are kept after a pop for reuse.
 */
#include "engine/2d/kit.h"

#include <cstring>
#include <iterator>

#include "engine/2d/node.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/typeface.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/vector.h"
#include "engine/core/xform.h"

Rt2dKitState Rt2dKit{};

namespace {

constexpr uint32_t kArrayHint = RW_HINT_GLOBAL | 0x190;

// Opened in this order, closed in the reverse.
struct KitModule {
    int (*open)();
    void (*close)();
};
constexpr KitModule kModules[] = {
    {Rt2dOutline_OpenModule, Rt2dOutline_CloseModule},
    {Rt2dPaint_OpenModule, Rt2dPaint_CloseModule},
    {Rt2dTypeface_OpenModule, Rt2dTypeface_CloseModule},
    {Rt2dNode_Open, Rt2dNode_Close},
};

// The view comes from the top matrix and the camera, and the tolerance comes from the inverse
// view, so both flags fall together.
void invalidate() {
    Rt2dKit.viewValid = 0;
    Rt2dKit.toleranceValid = 0;
}

// The slot above the top, created on first use, or null when the stack is full.
RwXformMatrix* nextSlot() {
    // Slot 0 is the base level, so with 32 slots top ends at 31 and 31 pushes fit. A push beyond
    // that is counted, which lets its matching pop pass without removing a level that an outer
    // caller still uses.
    if (Rt2dKit.top >= RT2D_STACK_SLOTS - 1) {
        ++Rt2dKit.refusedPushes;
        return nullptr;
    }
    RwXformMatrix*& slot = Rt2dKit.stack[Rt2dKit.top + 1];
    if (!slot) slot = RwXformMatrix_Create();
    return slot;
}

void destroyStack() {
    for (RwXformMatrix*& slot : Rt2dKit.stack) {
        if (slot) RwXformMatrix_Destroy(slot);
        slot = nullptr;
    }
    Rt2dKit.top = 0;
    Rt2dKit.refusedPushes = 0;
}

// Each post-combined step acts on the result of the steps before it: top matrix, base, depth
// scale, unit scale, corner shift. With identity matrices, depth 1 and a view window of 1 by 0.75,
// the sides are 2 and 1.5 and b is 1.5, so (0, 0) lands at (1, -0.75) and (1, 1) at (-0.5, 0.75),
// on the top edge.
void buildView() {
    Rt2dKitState& k = Rt2dKit;
    // A parallel view has the same size at every distance, so depth must not scale it.
    const float d = k.projection == RW_PROJECTION_PARALLEL ? 1.0f : k.depth;
    RwXformMatrix_Multiply(&k.view, k.stack[k.top], &k.base);
    const RwVec3 depthScale = {d, d, 1.0f};
    RwXformMatrix_Scale(&k.view, &depthScale, RW_COMBINE_POST);
    const float b = k.viewWidth2 < k.viewHeight2 ? k.viewWidth2 : k.viewHeight2;
    // The device shows camera x to the left, so 2D x runs along -x.
    const RwVec3 unitScale = {-b, b, 1.0f};
    RwXformMatrix_Scale(&k.view, &unitScale, RW_COMBINE_POST);
    const RwVec3 corner = {k.viewWidth2 * d * 0.5f, -(k.viewHeight2 * d * 0.5f), 0.0f};
    RwXformMatrix_Translate(&k.view, &corner, RW_COMBINE_POST);
    RwXformMatrix_Invert(&k.inverseView, &k.view);
    k.viewValid = 1;
}

}  // namespace

int Rt2dKit_Open(RwCamera* camera) {
    Rt2dKit.drawFlags = 0;
    // When module 2 fails to open, the inner loop closes 1 and then 0; the failed module itself is
    // not closed.
    for (size_t i = 0; i < std::size(kModules); ++i)
        if (!kModules[i].open()) {
            while (i-- > 0) kModules[i].close();
            return 0;
        }
    // The reset clears the camera, so it has to run before the camera is set.
    Rt2dKit_ResetState();
    return Rt2dKit_SetCamera(camera);
}

int Rt2dKit_Close() {
    destroyStack();
    RwKernel_Free(Rt2dKit.fillScratch);
    Rt2dKit.fillScratch = nullptr;
    // The size must drop with the buffer, or the next Rt2dKit_FillScratch would take the null
    // pointer for a buffer with room.
    Rt2dKit.fillScratchSize = 0;
    for (size_t i = std::size(kModules); i-- > 0;) kModules[i].close();
    Rt2dKit_SetCamera(nullptr);
    return 1;
}

int Rt2dKit_ResetState() {
    Rt2dKitState& k = Rt2dKit;
    destroyStack();
    k.stack[0] = RwXformMatrix_Create();
    if (!k.stack[0]) return 0;
    *k.stack[0] = RwXformMatrix_Identity();
    k.tolerancePixels = 0.5f;
    k.depth = 1.0f;
    k.subdivisionDepth = 7;
    k.base = RwXformMatrix_Identity();
    for (int32_t i = 0; i < RT2D_STRIP_INDICES; ++i) k.stripIndices[i] = uint16_t(i);
    k.camera = nullptr;
    invalidate();
    return 1;
}

// Size, window and projection are copied, so a later change to the camera takes effect here only
// after another call.
int Rt2dKit_SetCamera(RwCamera* camera) {
    if (!camera) {
        Rt2dKit.camera = nullptr;
        return 0;
    }
    const RwSurface* frame = camera->frameBuffer;
    // A camera without a frame buffer is refused, and the previous camera stays current.
    if (!frame) return 0;
    Rt2dKitState& k = Rt2dKit;
    k.frameWidth = float(frame->width);
    k.frameHeight = float(frame->height);
    k.viewWidth2 = 2.0f * camera->viewWindow.x;
    k.viewHeight2 = 2.0f * camera->viewWindow.y;
    k.projection = camera->projection;
    k.camera = camera;
    // The tolerance depends on the frame size too.
    invalidate();
    return 1;
}

RwCamera* Rt2dKit_GetCamera() { return Rt2dKit.camera; }

// The new top equals the old one, so the cached view and tolerance still hold and are not
// invalidated.
int Rt2dKit_PushMatrix() {
    RwXformMatrix* slot = nextSlot();
    if (!slot) return 0;
    *slot = *Rt2dKit.stack[Rt2dKit.top];
    ++Rt2dKit.top;
    return 1;
}

int Rt2dKit_PushMultMatrix(const RwXformMatrix* matrix) {
    invalidate();
    RwXformMatrix* slot = nextSlot();
    if (!slot) return 0;
    // The slot was chosen from the old top, so top can advance here while previous still names the
    // level below. In the product, matrix acts on a point first and previous second.
    const RwXformMatrix* previous = Rt2dKit.stack[Rt2dKit.top++];
    if (matrix)
        RwXformMatrix_Multiply(slot, matrix, previous);
    else
        *slot = *previous;
    return 1;
}

int Rt2dKit_PushLoadMatrix(const RwXformMatrix* matrix) {
    invalidate();
    RwXformMatrix* slot = nextSlot();
    if (!slot) return 0;
    *slot = *matrix;
    ++Rt2dKit.top;
    return 1;
}

void Rt2dKit_PopMatrix() {
    if (Rt2dKit.refusedPushes > 0) {
        --Rt2dKit.refusedPushes;
        return;
    }
    // Slot 0 is never popped, so there is a current matrix even after surplus pops.
    if (Rt2dKit.top <= 0) return;
    --Rt2dKit.top;
    invalidate();
}

int Rt2dKit_ScaleMatrix(float x, float y) {
    const RwVec3 scale = {x, y, 1.0f};
    // Pre-combining applies the scale to points before the existing matrix, that is, in the
    // current local units.
    RwXformMatrix_Scale(Rt2dKit.stack[Rt2dKit.top], &scale, RW_COMBINE_PRE);
    invalidate();
    return 1;
}

int Rt2dKit_TranslateMatrix(float x, float y) {
    const RwVec3 offset = {x, y, 0.0f};
    RwXformMatrix_Translate(Rt2dKit.stack[Rt2dKit.top], &offset, RW_COMBINE_PRE);
    invalidate();
    return 1;
}

int Rt2dKit_ResetMatrix() {
    *Rt2dKit.stack[Rt2dKit.top] = RwXformMatrix_Identity();
    invalidate();
    return 1;
}

// Points straight at the top slot, so a caller that needs the value beyond the next push or pop
// has to copy it, as Rt2dNode_PushLevel does.
RwXformMatrix* Rt2dKit_GetMatrix() { return Rt2dKit.stack[Rt2dKit.top]; }

RwXformMatrix* Rt2dKit_GetViewMatrix() {
    RwCamera* camera = Rt2dKit.camera;
    if (!camera || !camera->object.xform) return nullptr;
    if (!Rt2dKit.viewValid) buildView();
    // Multiplied anew on every call because the camera's frame can move without clearing
    // viewValid. The result lives in the shared state and the next call overwrites it.
    RwXformMatrix_Multiply(&Rt2dKit.viewWorld, &Rt2dKit.view,
                           RwXform_GetWorldMatrix(camera->object.xform));
    return &Rt2dKit.viewWorld;
}

float Rt2dKit_GetTolerance() {
    Rt2dKitState& k = Rt2dKit;
    if (k.toleranceValid) return k.squaredTolerance;
    // Before any camera there are no pixels: curves flatten as finely as they can.
    k.squaredTolerance = 0.0f;
    if (k.frameWidth > 0.0f && k.viewWidth2 > 0.0f && k.viewHeight2 > 0.0f) {
        if (!k.viewValid) buildView();
        // Half a pixel as a camera-space length: a view 2 wide on 640 pixels gives 2 / 640 * 0.5 =
        // 0.0015625 at depth 1. If the shorter side is 1.5 and the matrix is identity, that is
        // about 0.00104 in 2D units, and its square is returned.
        const float t = k.viewWidth2 / k.frameWidth * k.tolerancePixels * k.depth;
        const RwVec3 pixel = {t, 0.0f, 0.0f};
        RwVec3 local;
        RwVec3_TransformVector(&local, &pixel, &k.inverseView);
        k.squaredTolerance = RwVec3_Dot(local, local);
    }
    k.toleranceValid = 1;
    return k.squaredTolerance;
}

// The buffer only grows. Growth may move it, which makes pointers from earlier calls stale, while
// a failed growth leaves the old buffer and its size in force.
int32_t* Rt2dKit_FillScratch(int32_t count) {
    if (count <= Rt2dKit.fillScratchSize) return Rt2dKit.fillScratch;
    void* grown = RwKernel_Realloc(Rt2dKit.fillScratch, size_t(count) * sizeof(int32_t),
                                   kArrayHint | RW_HINT_RESIZABLE);
    if (!grown) return nullptr;
    Rt2dKit.fillScratch = static_cast<int32_t*>(grown);
    Rt2dKit.fillScratchSize = count;
    return Rt2dKit.fillScratch;
}
