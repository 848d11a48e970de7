#pragma once
// Cameras hung on frames. Everything derived from the projection, the view
// window and the frame's world matrix (view matrix, frustum planes, corners
// and box) is recomputed by the camera's sync callback whenever its frame is
// synchronised, so that visibility tests cost a few multiply-adds.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/colour.h"
#include "engine/core/extension.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"

struct RwSurface;

enum : uint32_t {
    RW_PROJECTION_PERSPECTIVE = 1,
    RW_PROJECTION_PARALLEL = 2,
};

// Frustum plane order.
enum : int32_t {
    RW_FRUSTUM_FAR = 0,
    RW_FRUSTUM_NEAR = 1,
    RW_FRUSTUM_LEFT = 2,
    RW_FRUSTUM_TOP = 3,
    RW_FRUSTUM_RIGHT = 4,
    RW_FRUSTUM_BOTTOM = 5,
};

// Clear flags.
enum : uint32_t {
    RW_CLEAR_FRAME_BUFFER = 1,
    RW_CLEAR_DEPTH = 2,
    RW_CLEAR_STENCIL = 4,
};

// Sphere test answers.
enum : int32_t {
    RW_SPHERE_OUTSIDE = 0,
    RW_SPHERE_CROSSING = 1,
    RW_SPHERE_INSIDE = 2,
};

struct RwFrustumPlane {
    RwVec3 normal;        // outward, unit length
    float distance;       // normal . a point on the plane
    uint8_t positive[3];  // 1 where the normal's x, y, z is not negative
};

struct RwSphere {
    RwVec3 centre;
    float radius;
};

struct RwLine {
    RwVec3 start;
    RwVec3 end;
};

struct RwCamera;
using RwCameraUpdateFn = RwCamera* (*)(RwCamera* camera);

struct RwCamera {
    RwAttachable object;  // type 4
    uint32_t projection;
    RwCameraUpdateFn beginUpdate;
    RwCameraUpdateFn endUpdate;
    RwXformMatrix viewMatrix;
    RwSurface* frameBuffer;  // written directly by the framework
    RwSurface* depthBuffer;
    RwVec2 viewWindow;
    RwVec2 recipViewWindow;
    RwVec2 viewOffset;
    float nearClip;
    float farClip;
    float fogDistance;
    float depthScale;  // maps 1/z (perspective) or z (parallel) into the driver's depth range
    float depthShift;
    RwFrustumPlane planes[6];
    RwBounds3 frustumBox;
    RwVec3 corners[8];  // 0-3 on the near plane, 4-7 on the far plane
    // extension blocks follow
};

enum : uint8_t { RW_OBJECT_CAMERA = 4 };

// Registers the camera module's engine-instance block (owner id 1029).
bool RwCamera_AttachModule();
RwExtensionTable* RwCamera_ExtensionTable();

RwCamera* RwCamera_Create();
int RwCamera_Destroy(RwCamera* camera);
RwCamera* RwCamera_Clone(RwCamera* camera);

RwCamera* RwCamera_SetProjection(RwCamera* camera, uint32_t projection);
RwCamera* RwCamera_SetViewWindow(RwCamera* camera, const RwVec2* size);
RwCamera* RwCamera_SetViewOffset(RwCamera* camera, const RwVec2* offset);
RwCamera* RwCamera_SetNearClip(RwCamera* camera, float distance);
RwCamera* RwCamera_SetFarClip(RwCamera* camera, float distance);

// The callbacks' answers.
RwCamera* RwCamera_BeginUpdate(RwCamera* camera);
RwCamera* RwCamera_EndUpdate(RwCamera* camera);
// Driver standard function 21 with (camera, colour, flags).
RwCamera* RwCamera_Clear(RwCamera* camera, const RwColour32* colour, uint32_t flags);
// Ends the resource arena's frame and shows the frame buffer (standard function 20).
RwCamera* RwCamera_ShowSurface(RwCamera* camera, void* window, uint32_t flags);

int32_t RwCamera_TestSphere(const RwCamera* camera, const RwSphere* sphere);
// The line through a pixel of the frame buffer from the near to the far plane;
// null when the camera has no frame buffer.
RwCamera* RwCamera_GetPixelRay(RwCamera* camera, RwLine* line, const RwVec2* pixel);

int32_t RwCamera_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                   RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RwCamera_SetExtensionStream(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                    RwExtSizeFn size);
