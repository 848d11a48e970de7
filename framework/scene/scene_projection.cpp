/*
 * Converts points between world space and a camera's raster, and builds picking and screen
 * rectangles on top of that. Projection and its inverse share the view matrix and the frame buffer
 * size, and both keep the view depth in z so that a projected point can be taken back. Picking
 * instead builds a world-space ray from the camera's axes and view window, and cuts it with a
 * plane.
 */
#include "framework/scene/scene_projection.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/scene_bounds.h"

namespace {

constexpr float kBoneMargin = 20.0f;
constexpr float kBoxMargin = 1.0f;

RwXformMatrix ViewMatrix(const RwCamera* camera, const RwXformMatrix* extra) {
    if (!extra) return camera->viewMatrix;
    RwXformMatrix view;
    RwXformMatrix_Multiply(&view, extra, &camera->viewMatrix);
    return view;
}

struct RasterSize {
    float width = 0.0f;
    float height = 0.0f;
};

RasterSize SizeOf(const RwCamera* camera) {
    if (!camera->frameBuffer) return {};
    return {static_cast<float>(camera->frameBuffer->width),
            static_cast<float>(camera->frameBuffer->height)};
}

}  // namespace

RwVec3* ProjectToRaster(RwVec3* out, const RwVec3* in, int32_t count, RwCamera* camera,
                        const RwXformMatrix* extra) {
    const RwXformMatrix view = ViewMatrix(camera, extra);
    // From here on the loop works on out alone, so in and out may be the same array, as
    // GetClumpScreenRect relies on.
    RwVec3_TransformPoints(out, in, count, &view);
    const RasterSize size = SizeOf(camera);
    const bool perspective = camera->projection == RW_PROJECTION_PERSPECTIVE;
    for (int32_t i = 0; i < count; ++i) {
        RwVec3& p = out[i];
        if (!perspective) {
            p = RwVec3{p.x * size.width, p.y * size.height, p.z};
        } else if (p.z != 0.0f) {
            p = RwVec3{p.x * size.width / p.z, p.y * size.height / p.z, p.z};
        }
    }
    return out;
}

RwVec3* UnprojectFromRaster(RwVec3* out, const RwVec3* in, int32_t count, RwCamera* camera,
                            const RwXformMatrix* extra) {
    const RasterSize size = SizeOf(camera);
    const bool perspective = camera->projection == RW_PROJECTION_PERSPECTIVE;
    // Without a frame buffer there is no pixel scale to undo.
    const float toX = size.width != 0.0f ? 1.0f / size.width : 0.0f;
    const float toY = size.height != 0.0f ? 1.0f / size.height : 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        // Undoes the projection with the stored depth: for a width of 640, pixel 320 at z = 2
        // gives 320 x 2 / 640 = 1. The point is copied first because out may be the same array as
        // in.
        const RwVec3 p = in[i];
        const float scale = perspective ? p.z : 1.0f;
        out[i] = RwVec3{p.x * scale * toX, p.y * scale * toY, p.z};
    }
    const RwXformMatrix view = ViewMatrix(camera, extra);
    RwXformMatrix inverse;
    MatrixInvert(&inverse, &view);
    RwVec3_TransformPoints(out, out, count, &inverse);
    return out;
}

bool PickPointOnPlane(RwVec3* out, float px, float py, RwCamera* camera, const ScenePlane* plane,
                      bool twoSided) {
    const RwXformMatrix& world = *RwXform_GetWorldMatrix(camera->object.xform);
    const RasterSize size = SizeOf(camera);
    if (size.width == 0.0f || size.height == 0.0f) return false;
    // Runs from 1 at the left edge through 0 in the middle to -1 at the right: with a width of
    // 640, px = 160 gives (320 - 160) / 320 = 0.5. The top edge gives v = 1 in the same way.
    const float u = (size.width / 2 - px) / (size.width / 2);
    const float v = (size.height / 2 - py) / (size.height / 2);
    const float n = camera->nearClip;
    RwVec3 start, direction;
    if (camera->projection == RW_PROJECTION_PERSPECTIVE) {
        // The view window is measured at distance 1, so it is scaled by n to give the pixel's
        // point on the near plane. The ray runs from the camera position through that point.
        const RwVec3 q =
            RwVec3_Add(RwVec3_Add(world.pos, RwVec3_Scale(world.at, n)),
                       RwVec3_Add(RwVec3_Scale(world.right, u * camera->viewWindow.x * n),
                                  RwVec3_Scale(world.up, v * camera->viewWindow.y * n)));
        start = world.pos;
        const RwVec3 toward = RwVec3_Sub(q, start);
        RwVec3_Normalise(&direction, &toward);
    } else {
        // Parallel rays share one direction and differ in their start, so the pixel offset moves
        // the start over the near plane and the window is not scaled by distance.
        start = RwVec3_Add(RwVec3_Add(world.pos, RwVec3_Scale(world.at, n)),
                           RwVec3_Add(RwVec3_Scale(world.right, u * camera->viewWindow.x),
                                      RwVec3_Scale(world.up, v * camera->viewWindow.y)));
        direction = world.at;
    }
    return LinePlaneIntersect(out, &start, &direction, plane, twoSided);
}

void GetClumpScreenRect(RpClump* clump, RwCamera* camera, RwVec3* minimum, RwVec3* maximum) {
    RwBounds3 box = EmptyBox();
    float margin = kBoxMargin;
    const RpBoneTree* tree = FindClumpBoneTree(clump);
    if (tree && tree->nodeCount > 0 && tree->matrices) {
        // Node positions say nothing of the mesh around them, hence the wider margin. It is added
        // after projection, so it stays 20 pixels at any distance.
        margin = kBoneMargin;
        for (int32_t i = 0; i < tree->nodeCount; ++i) GrowBox(&box, tree->matrices[i].pos);
    } else {
        GetClumpWorldBox(clump, &box);
    }
    RwVec3 corners[8];
    for (int corner = 0; corner < 8; ++corner) corners[corner] = BoxCorner(box, corner);
    ProjectToRaster(corners, corners, 8, camera, nullptr);
    // Perspective can make any of the eight corners the outermost one, so the rectangle is
    // gathered anew from all of them. Its z keeps the depth range, without a margin.
    RwBounds3 rect = EmptyBox();
    for (const RwVec3& p : corners) GrowBox(&rect, p);
    *minimum = RwVec3{rect.minimum.x - margin, rect.minimum.y - margin, rect.minimum.z};
    *maximum = RwVec3{rect.maximum.x + margin, rect.maximum.y + margin, rect.maximum.z};
}
