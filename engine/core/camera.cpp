/*
 * Keeps a camera's view matrix, frustum corners, planes and bounding box in step with its frame
 * and its lens settings. Setters store their value and mark the frame dirty; those that change the
 * clips or the projection also redo the depth mapping at once. The sync callback rebuilds
 * everything else when dirty frames are brought up to date, which the default begin-update does
 * before calling the driver. Sphere tests and pixel rays read those derived values, so after a
 * change they answer for the old state until the next sync.
 */
#include "engine/core/camera.h"

#include <cmath>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/resource_arena.h"
#include "engine/core/surface_record.h"

namespace {

struct CameraModule {
    RwBlockPool poolStorage;
    RwBlockPool* pool;
};

// Where the module's state lies in the kernel block; -1 until RwCamera_AttachModule has registered
// it.
int32_t gCameraModuleOffset = -1;
RwExtensionTable gCameraExtensions = RwExtensionTable_For(sizeof(RwCamera));

CameraModule* cameraModule() {
    return static_cast<CameraModule*>(RwKernel_Block(gCameraModuleOffset));
}

void* openCameraModule(void* instance, int32_t, int32_t) {
    CameraModule* state = cameraModule();
    // The records hold pointers: entries keep their natural alignment.
    state->pool = RwBlockPool_CreateIn(gCameraExtensions.totalSize, 4, alignof(RwCamera), 1,
                                       &state->poolStorage, 0x40005);
    return state->pool ? instance : nullptr;
}

void* closeCameraModule(void* instance, int32_t, int32_t) {
    RwBlockPool_Destroy(cameraModule()->pool);
    return instance;
}

bool isPerspective(const RwCamera* camera) {
    return camera->projection == RW_PROJECTION_PERSPECTIVE;
}

void markXformDirty(RwCamera* camera) {
    // A camera without a frame has nothing to mark; its derived values wait until one is attached
    // and synced.
    if (camera->object.xform) RwXform_MarkDirty(camera->object.xform);
}

// Read data may hold zero clips or windows: those give 0, not infinity.
float recipOrZero(float value) { return value != 0.0f ? 1.0f / value : 0.0f; }

// Places 1/near (perspective) or near (parallel) just inside the driver's
// near depth and the far plane just inside its far depth. Planes at one
// depth map everything to the middle of the range.
void computeDepthMapping(RwCamera* camera) {
    // Depth is scale times 1/z in perspective, or scale times z in parallel, plus the shift. With
    // a driver range of 0 to 1, near 0.5 and far 10, a is 2 and b is 0.1, so the scale is 0.9998 /
    // -1.9, about -0.5262, and the shift about 1.0525. Near then maps to 0.0001 and far to 0.9999.
    const float zn = RwEngine->driver.depthNear;
    const float zf = RwEngine->driver.depthFar;
    const float margin = (zf - zn) * 0.0001f;
    const float lo = zn + margin;
    const float hi = zf - margin;
    const bool perspective = isPerspective(camera);
    const float a = perspective ? recipOrZero(camera->nearClip) : camera->nearClip;
    const float b = perspective ? recipOrZero(camera->farClip) : camera->farClip;
    // The span, not a comparison, guards the division: with denormals flushed
    // to zero (as the device runs) unequal clips can be no distance apart.
    const float span = b - a;
    camera->depthScale = span != 0.0f ? (hi - lo) / span : 0.0f;
    // Averages the two equations that put a at lo and b at hi, so a scale of 0 leaves exactly the
    // middle of the range.
    camera->depthShift = (lo + hi - camera->depthScale * (a + b)) / 2.0f;
}

// Scales x by a and adds y.
RwVec3 axpy(const RwVec3& x, float a, const RwVec3& y) { return RwVec3_Add(RwVec3_Scale(x, a), y); }

RwVec3 lerp(const RwVec3& a, const RwVec3& b, float t) {
    return RwVec3_Add(a, RwVec3_Scale(RwVec3_Sub(b, a), t));
}

// Column j of the projection lives in component j of the view matrix rows,
// its constant term in the position row.
void computeViewMatrix(RwCamera* camera, const RwXformMatrix& world) {
    const RwVec3& R = world.right;
    const RwVec3& U = world.up;
    const RwVec3& A = world.at;
    const RwVec3& P = world.pos;
    const RwVec2& r = camera->recipViewWindow;
    const RwVec2& o = camera->viewOffset;
    const bool perspective = isPerspective(camera);

    // Column 1 gives horizontal screen position, 0 to 1, before the divide by depth. The factor is
    // negative because the screen's x runs against the frame's right vector. With a window of 1
    // and no offset, a point 1 along right and 2 ahead gives -0.5 + 0.5 * 2 = 0.5, and 0.5 / 2 =
    // 0.25.
    const float e = -0.5f * r.x;
    const float f = perspective ? 0.5f - e * o.x : -(e * o.x);
    const RwVec3 column1 = RwVec3_Add(RwVec3_Scale(R, e), RwVec3_Scale(A, f));
    // Subtracting f cancels the offset at depth 1, so the view offset leaves the window there in
    // place and skews what lies nearer or farther.
    const float constant1 = 0.5f - (f + RwVec3_Dot(column1, P));

    const float g = -0.5f * r.y;
    // The offset enters with the opposite sign to the horizontal one: a positive offset moves the
    // eye up along y but against right along x, as the corner code does too.
    const float h = perspective ? 0.5f + g * o.y : g * o.y;
    const RwVec3 column2 = RwVec3_Add(RwVec3_Scale(U, g), RwVec3_Scale(A, h));
    const float constant2 = 0.5f - (h + RwVec3_Dot(column2, P));

    RwXformMatrix& view = camera->viewMatrix;
    view.right = RwVec3{column1.x, column2.x, A.x};
    view.up = RwVec3{column1.y, column2.y, A.y};
    view.at = RwVec3{column1.z, column2.z, A.z};
    // The third component becomes the distance along the at vector, which perspective divides by.
    view.pos = RwVec3{constant1, constant2, -RwVec3_Dot(A, P)};
    // The rows were written directly, so the matrix's flags have to be worked out again from its
    // contents.
    RwXformMatrix_UpdateFlags(&view, nullptr);
}

void computePerspectiveCorners(RwCamera* camera, const RwXformMatrix& world) {
    const RwVec3& R = world.right;
    const RwVec3& U = world.up;
    const RwVec2& w = camera->viewWindow;
    const RwVec2& o = camera->viewOffset;
    RwVec3 directions[4];
    // Corners go round the window: +right +up, -right +up, -right -up, +right -up, with 0 to 3 on
    // the near plane and 4 to 7 on the far one. computePlanes and RwCamera_GetPixelRay depend on
    // this order.
    directions[0] = RwVec3_Add(RwVec3_Add(world.at, RwVec3_Scale(R, w.x)), RwVec3_Scale(U, w.y));
    directions[1] = axpy(R, -2.0f * w.x, directions[0]);
    directions[2] = axpy(U, -2.0f * w.y, directions[1]);
    directions[3] = axpy(R, 2.0f * w.x, directions[2]);
    // The offset moves the apex, and taking the same shift off each direction keeps the window at
    // depth 1 where it was. Scaling a direction by a clip distance then gives the corner at that
    // depth.
    const RwVec3 shift = RwVec3_Sub(RwVec3_Scale(U, o.y), RwVec3_Scale(R, o.x));
    const RwVec3 apex = RwVec3_Add(world.pos, shift);
    for (int i = 0; i < 4; ++i) {
        const RwVec3 d = RwVec3_Sub(directions[i], shift);
        camera->corners[i] = axpy(d, camera->nearClip, apex);
        camera->corners[i + 4] = axpy(d, camera->farClip, apex);
    }
}

void computeParallelCorners(RwCamera* camera, const RwXformMatrix& world) {
    // Same corner order as in perspective. The corners are first laid out in camera space, where
    // the offset slides each one by its distance from depth 1: offset x 0.2 at z = 3 adds 0.4 to
    // x. One transform then takes all eight to world space in place.
    static constexpr float kSideX[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    static constexpr float kSideY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    const RwVec2& w = camera->viewWindow;
    const RwVec2& o = camera->viewOffset;
    for (int plane = 0; plane < 2; ++plane) {
        const float z = plane == 0 ? camera->nearClip : camera->farClip;
        for (int i = 0; i < 4; ++i) {
            camera->corners[plane * 4 + i] =
                RwVec3{kSideX[i] * w.x - o.x * (1.0f - z), kSideY[i] * w.y + o.y * (1.0f - z), z};
        }
    }
    RwVec3_TransformPoints(camera->corners, camera->corners, 8, &world);
}

void setPlane(RwFrustumPlane* plane, const RwVec3& normal, const RwVec3& through) {
    plane->normal = normal;
    plane->distance = RwVec3_Dot(normal, through);
    // Reads the sign bit instead of comparing with zero, so a component of -0 counts as negative.
    plane->positive[0] = !std::signbit(normal.x);
    plane->positive[1] = !std::signbit(normal.y);
    plane->positive[2] = !std::signbit(normal.z);
}

// All normals point out of the frustum, so a positive distance means outside, as
// RwCamera_TestSphere expects. The order of the corners passed to faceNormal decides the
// direction; swapping the last two would turn the plane inside out.
void computePlanes(RwCamera* camera, const RwVec3& at) {
    const RwVec3* c = camera->corners;
    RwFrustumPlane* planes = camera->planes;
    // Unit normal of the face spanned from corner origin towards corners a and b.
    const auto faceNormal = [c](int origin, int a, int b) {
        const RwVec3 cross = RwVec3_Cross(RwVec3_Sub(c[a], c[origin]), RwVec3_Sub(c[b], c[origin]));
        RwVec3 normal;
        RwVec3_NormaliseQuick(&normal, &cross);
        return normal;
    };
    setPlane(&planes[RW_FRUSTUM_FAR], at, c[4]);
    setPlane(&planes[RW_FRUSTUM_NEAR], RwVec3_Scale(at, -1.0f), c[0]);
    const RwVec3 left = faceNormal(5, 1, 6);
    const RwVec3 top = faceNormal(5, 4, 1);
    setPlane(&planes[RW_FRUSTUM_LEFT], left, c[1]);
    setPlane(&planes[RW_FRUSTUM_TOP], top, c[1]);
    // The side planes of a perspective frustum converge, so each needs its own normal. In parallel
    // projection opposite sides have the same slope, even with a view offset, and negating the
    // first normal is enough.
    if (isPerspective(camera)) {
        setPlane(&planes[RW_FRUSTUM_RIGHT], faceNormal(7, 3, 4), c[3]);
        setPlane(&planes[RW_FRUSTUM_BOTTOM], faceNormal(7, 6, 3), c[3]);
    } else {
        setPlane(&planes[RW_FRUSTUM_RIGHT], RwVec3_Scale(left, -1.0f), c[3]);
        setPlane(&planes[RW_FRUSTUM_BOTTOM], RwVec3_Scale(top, -1.0f), c[3]);
    }
}

// Runs from the sync walk, after the frame's world matrix was brought up to date.
RwAttachable* syncCamera(RwAttachable* object) {
    // The cast relies on the attachable part lying at the start of the camera record.
    auto* camera = reinterpret_cast<RwCamera*>(object);
    const RwXformMatrix& world = camera->object.xform->world;
    computeViewMatrix(camera, world);
    if (isPerspective(camera)) {
        computePerspectiveCorners(camera, world);
    } else {
        computeParallelCorners(camera, world);
    }
    // Planes and box are derived from the corners, so both have to come after them.
    computePlanes(camera, world.at);
    RwBounds3_FromPoints(&camera->frustumBox, camera->corners, 8);
    return object;
}

// The sync runs before the driver's call so that the driver starts with matrices that match the
// current frames and settings.
RwCamera* defaultBeginUpdate(RwCamera* camera) {
    RwEngine->currentCamera = camera;
    RwXform_SyncDirty();
    if (!RwEngine->standard[RW_STD_BEGIN_CAMERA_UPDATE](nullptr, camera, 0)) return nullptr;
    return camera;
}

RwCamera* defaultEndUpdate(RwCamera* camera) {
    if (!RwEngine->standard[RW_STD_END_CAMERA_UPDATE](nullptr, camera, 0)) return nullptr;
    // Cleared only after the driver has finished, so the camera is still current during its call.
    RwEngine->currentCamera = nullptr;
    return camera;
}

}  // namespace

// Has to succeed before a camera is created, since the pool is reached through the offset; a
// negative offset means the registration failed.
bool RwCamera_AttachModule() {
    gCameraModuleOffset = RwKernel_RegisterExtension(sizeof(CameraModule), RW_OWNER_CAMERA,
                                                     openCameraModule, closeCameraModule);
    return gCameraModuleOffset >= 0;
}

RwExtensionTable* RwCamera_ExtensionTable() { return &gCameraExtensions; }

RwCamera* RwCamera_Create() {
    auto* camera = static_cast<RwCamera*>(RwKernel_PoolAlloc(cameraModule()->pool, 0x30005));
    if (!camera) return nullptr;
    *camera = RwCamera{};
    camera->object.type = RW_OBJECT_CAMERA;
    // A link pointing at itself is an empty ring, so the camera starts out in no frame's list.
    camera->object.xformLink = RwLink{&camera->object.xformLink, &camera->object.xformLink};
    camera->object.sync = syncCamera;
    camera->projection = RW_PROJECTION_PERSPECTIVE;
    camera->beginUpdate = defaultBeginUpdate;
    camera->endUpdate = defaultEndUpdate;
    camera->viewWindow = RwVec2{1.0f, 1.0f};
    // Has to stay the reciprocal of viewWindow, because the view matrix uses this one and the
    // corners use the other.
    camera->recipViewWindow = RwVec2{1.0f, 1.0f};
    camera->nearClip = 0.05f;
    camera->farClip = 10.0f;
    camera->fogDistance = 5.0f;
    // Reads the projection and both clips, so it follows their defaults.
    computeDepthMapping(camera);
    // If an extension cannot be constructed, the record goes back to the pool and the caller gets
    // null.
    if (!RwExtensionTable_ConstructAll(&gCameraExtensions, camera)) {
        RwKernel_PoolFree(cameraModule()->pool, camera);
        return nullptr;
    }
    return camera;
}

// Extensions are torn down first, while the camera is still whole and attached to its frame; the
// record goes back to the pool last.
int RwCamera_Destroy(RwCamera* camera) {
    RwExtensionTable_DestructAll(&gCameraExtensions, camera);
    RwAttachable_DetachXform(&camera->object);
    RwKernel_PoolFree(cameraModule()->pool, camera);
    return 1;
}

// The copy shares the original's frame and its frame and depth buffers rather than duplicating
// them. View matrix, corners, planes and box are not copied; the sync callback fills them in.
RwCamera* RwCamera_Clone(RwCamera* camera) {
    RwCamera* copy = RwCamera_Create();
    if (!copy) return nullptr;
    copy->beginUpdate = camera->beginUpdate;
    copy->endUpdate = camera->endUpdate;
    copy->viewWindow = camera->viewWindow;
    copy->recipViewWindow = camera->recipViewWindow;
    copy->viewOffset = camera->viewOffset;
    copy->nearClip = camera->nearClip;
    copy->farClip = camera->farClip;
    copy->fogDistance = camera->fogDistance;
    copy->frameBuffer = camera->frameBuffer;
    copy->depthBuffer = camera->depthBuffer;
    copy->projection = camera->projection;
    computeDepthMapping(copy);
    RwExtensionTable_CopyAll(&gCameraExtensions, copy, camera);
    if (camera->object.xform) RwAttachable_SetXform(&copy->object, camera->object.xform);
    return copy;
}

RwCamera* RwCamera_SetProjection(RwCamera* camera, uint32_t projection) {
    // Checked before anything is stored, so a bad value leaves the camera as it was.
    if (projection != RW_PROJECTION_PERSPECTIVE && projection != RW_PROJECTION_PARALLEL) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Invalid projection type specified");
        return nullptr;
    }
    camera->projection = projection;
    markXformDirty(camera);
    computeDepthMapping(camera);
    return camera;
}

RwCamera* RwCamera_SetViewWindow(RwCamera* camera, const RwVec2* size) {
    camera->viewWindow = *size;
    // A window of 0.5 stores 2, and a zero side stores 0, which puts every point at the middle of
    // that axis. The depth mapping does not depend on the window.
    camera->recipViewWindow = RwVec2{recipOrZero(size->x), recipOrZero(size->y)};
    markXformDirty(camera);
    return camera;
}

RwCamera* RwCamera_SetViewOffset(RwCamera* camera, const RwVec2* offset) {
    camera->viewOffset = *offset;
    markXformDirty(camera);
    return camera;
}

RwCamera* RwCamera_SetNearClip(RwCamera* camera, float distance) {
    camera->nearClip = distance;
    // The depth mapping needs no frame and is redone at once, while planes and corners wait for
    // the sync.
    computeDepthMapping(camera);
    markXformDirty(camera);
    return camera;
}

RwCamera* RwCamera_SetFarClip(RwCamera* camera, float distance) {
    camera->farClip = distance;
    computeDepthMapping(camera);
    markXformDirty(camera);
    return camera;
}

// Goes through the camera's own pointer, so a replacement handler is used if one was installed,
// and clones inherit it.
RwCamera* RwCamera_BeginUpdate(RwCamera* camera) { return camera->beginUpdate(camera); }

RwCamera* RwCamera_EndUpdate(RwCamera* camera) { return camera->endUpdate(camera); }

RwCamera* RwCamera_Clear(RwCamera* camera, const RwColour32* colour, uint32_t flags) {
    // The engine's dispatch entry takes an untyped, non-const pointer, hence the cast.
    void* colourArg = const_cast<RwColour32*>(colour);
    return RwEngine->standard[RW_STD_CLEAR_CAMERA](camera, colourArg, int32_t(flags)) ? camera
                                                                                      : nullptr;
}

RwCamera* RwCamera_ShowSurface(RwCamera* camera, void* window, uint32_t flags) {
    // As the surface module's show: the arena's frame ends with the presented one.
    RwResCache_EndFrame();
    return RwEngine->standard[RW_STD_SHOW_SURFACE](camera->frameBuffer, window, int32_t(flags))
               ? camera
               : nullptr;
}

// Compares the centre's signed distance from each plane with the radius. With radius 2, a distance
// of 3 is outside, 1 is crossing and -5 is inside that plane. The loop goes on after a crossing
// because a later plane may still put the sphere outside. Near an edge of the frustum a sphere can
// pass every plane test and be called crossing although it does not touch the volume.
int32_t RwCamera_TestSphere(const RwCamera* camera, const RwSphere* sphere) {
    bool crossing = false;
    for (const RwFrustumPlane& plane : camera->planes) {
        const float b = RwVec3_Dot(plane.normal, sphere->centre) - plane.distance;
        if (b > sphere->radius) return RW_SPHERE_OUTSIDE;
        if (b > -sphere->radius) crossing = true;
    }
    return crossing ? RW_SPHERE_CROSSING : RW_SPHERE_INSIDE;
}

RwCamera* RwCamera_GetPixelRay(RwCamera* camera, RwLine* line, const RwVec2* pixel) {
    const RwSurface* frameBuffer = camera->frameBuffer;
    if (!frameBuffer) return nullptr;
    // Pixel (0, 0) is corner 0; u runs towards corner 1 and v towards corner 3. On a 640 by 480
    // buffer, pixel (320, 120) gives u = 0.5 and v = 0.25.
    const float u = pixel->x / float(frameBuffer->width);
    const float v = pixel->y / float(frameBuffer->height);
    const RwVec3* c = camera->corners;
    // Blends along the top and bottom edges by u, then between them by v, once on the near plane
    // and once on the far one. The line therefore runs in world space from near clip to far clip,
    // for either projection.
    line->start = lerp(lerp(c[0], c[1], u), lerp(c[3], c[2], u), v);
    line->end = lerp(lerp(c[4], c[5], u), lerp(c[7], c[6], u), v);
    return camera;
}

int32_t RwCamera_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gCameraExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RwCamera_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                    RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gCameraExtensions, ownerId, read, write, size);
}
