// Whole-object frustum tests that decide whether an object needs clipping.

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/d3d9/device_cache.h"

int RwDxDevice_SphereInFrustum(const RwCamera* camera, const RwSphere* sphere) {
    // The normals face outwards, so the centre must lie at least a radius behind each plane: with
    // radius 2, a centre 1 behind fails.
    for (const RwFrustumPlane& plane : camera->planes)
        if (RwVec3_Dot(plane.normal, sphere->centre) - plane.distance > -sphere->radius) return 0;
    return 1;
}

int RwDxDevice_BoxInFrustum(const RwCamera* camera, const RwBounds3* box) {
    for (const RwFrustumPlane& plane : camera->planes) {
        // When positive matches the normal's signs, this corner lies farthest out, so the whole
        // box is behind any plane it is behind.
        const RwVec3 corner = {plane.positive[0] ? box->maximum.x : box->minimum.x,
                               plane.positive[1] ? box->maximum.y : box->minimum.y,
                               plane.positive[2] ? box->maximum.z : box->minimum.z};
        if (RwVec3_Dot(plane.normal, corner) > plane.distance) return 0;
    }
    return 1;
}
