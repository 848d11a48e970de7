/*
 * Finds the ground patch under a locator, turns its second texture into a grey image and works out
 * the matrix from world positions to that image's pixels. Build runs the whole chain: a short
 * vertical probe finds the triangle, one of its edges ties texture coordinates to distances, and
 * from that come the four corners of the texture on the ground. The corners give the matrix, which
 * Set stores with the image. ShadeAt then answers from that stored pair, so Build or Set has to
 * succeed before it has a shade to give.
 */
#include "game/city/city_ground_image.h"

#include <cmath>
#include <utility>

#include "engine/core/angles.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/texture_utilities.h"
#include "game/city/ground_shade.h"

namespace {

constexpr char kPatchLocator[] = "locator-ws-food";
constexpr float kProbe = 0.1f;
constexpr float kByteToUnit = 0.003921569f;
constexpr float kFlat = 1e-6f;

// The shade texture of the drawable under the patch locator, with the hit.
RwTex* FindShadeTexture(RpWorld* world, const RwVec3& p, CollisionHit* hit) {
    // The probe runs from 0.1 above the locator to 0.1 below it, so the locator has to lie almost
    // on the patch.
    const RwLine line{{p.x, p.y + kProbe, p.z}, {p.x, p.y - kProbe, p.z}};
    hit->t = COLLIDE_FAR;
    if (!WorldLineHitAtomics(world, &line, hit, COLLIDE_ONLY_EXCLUDED) || !hit->object)
        return nullptr;
    RpDrawable* drawable = hit->object;
    RpGeomData* geometry = drawable->geometry;
    if (!RpMatEffect_EnableDrawable(drawable) || !geometry || geometry->matList.count == 0)
        return nullptr;
    RpSurfaceMat* material = geometry->matList.materials[0];
    if (RpMatEffect_GetMaterialType(material) != RP_MATFX_DUAL) return nullptr;
    // Build indexes the second texture set, the first shape target and the hit triangle without
    // further checks, so a drawable lacking one of them is turned down here.
    if (geometry->numTexSets < 2 || !geometry->texCoords[1] || !geometry->shapeTargets ||
        !geometry->shapeTargets[0].positions || hit->triangle >= geometry->numTriangles)
        return nullptr;
    return RpMatEffect_GetDualTexture(material);
}

float Distance2D(float x, float y, const RwVec2& a) { return std::hypot(x - a.x, y - a.y); }

// Expects a direction of unit length; distance is then in world units.
RwVec3 PointAlong(const RwVec3& from, const RwVec3& direction, float distance) {
    return RwVec3_Add(from, RwVec3_Scale(direction, distance));
}

// The grey image of the shade texture at half its size; null on failure.
RwBitmap* ShadeImage(RwTex* texture) {
    // The caller owns the returned image. The full and half size copies are freed on the way, also
    // when a later step fails.
    RwSurface* surface = texture ? texture->surface : nullptr;
    if (!surface) return nullptr;
    // Through the device texture: the raster may be compressed.
    RwBitmap* full = CopyRasterToNewImage(surface);
    if (!full) return nullptr;
    RwBitmap* half = RwBitmap_Resample(full, surface->width / 2, surface->height / 2);
    RwBitmap_Destroy(full);
    if (!half) return nullptr;
    RwBitmap* grey = RwBitmap_Create(half->width, half->height, 8);
    if (!grey || !RwBitmap_AllocPixels(grey)) {
        if (grey) RwBitmap_Destroy(grey);
        RwBitmap_Destroy(half);
        return nullptr;
    }
    // An identity grey palette makes a pixel's index equal to its grey value, so the 8-bit pixels
    // can be read directly as shades.
    for (int i = 0; i < 256; ++i) {
        uint8_t* entry = grey->palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        entry[3] = 255;
    }
    for (int y = 0; y < half->height; ++y) {
        const uint8_t* in = half->pixels + y * half->stride;
        uint8_t* out = grey->pixels + y * grey->stride;
        for (int x = 0; x < half->width; ++x, in += 4) {
            const int g = (in[0] + in[1] + in[2]) / 3;
            // The cosine curve darkens the middle greys and keeps black at 0: an average of 128
            // gives 1 - cos(0.788) = 0.295, stored as 75.
            out[x] = static_cast<uint8_t>((1.0f - std::cos(g * kByteToUnit * kHalfPi)) * 255.0f);
        }
    }
    RwBitmap_Destroy(half);
    return grey;
}

}  // namespace

// Every early return leaves the stored image and matrix as they were, because Set is the last
// step. The corners are written earlier and can change without them.
void CityGroundImage::Build(RpWorld* world, const RWSfile* file) {
    RwXform* locator = file ? file->FindLocator(kPatchLocator) : nullptr;
    if (!locator || !world) return;
    CollisionHit hit{};
    RwTex* shade = FindShadeTexture(world, RwXform_GetWorldMatrix(locator)->pos, &hit);
    if (!shade) return;
    const RpGeomData* geometry = hit.object->geometry;
    const RpTriFace& face = geometry->triangles[hit.triangle];
    RwVec3 v0 = geometry->shapeTargets[0].positions[face.vertex[0]];
    RwVec3 v1 = geometry->shapeTargets[0].positions[face.vertex[1]];
    v0.y = v1.y = 0.0f;
    const RwVec2 a = geometry->texCoords[1][face.vertex[0]];
    const RwVec2 b = geometry->texCoords[1][face.vertex[1]];
    // An edge along a texture axis gives no line to spread the texture by.
    if (std::fabs(a.x - b.x) < kFlat || std::fabs(a.y - b.y) < kFlat) return;
    // The edge as a line in texture space, v = m * u + c. The check above keeps both this division
    // and the later one by m away from zero.
    const float m = (a.y - b.y) / (a.x - b.x);
    const float c = a.y - m * a.x;
    const float dUv = std::hypot(a.x - b.x, a.y - b.y);
    RwVec3 edge = RwVec3_Sub(v0, v1);
    const float dW = RwVec3_Length(&edge);
    // With the heights cleared, a vertical edge has no length and so no direction.
    if (dW < kFlat) return;
    RwVec3 toward[2] = {};
    RwVec3_Normalise(&toward[0], &edge);
    toward[1] = RwVec3_Scale(toward[0], -1.0f);
    RwVec3 u[2];
    RwVec3 w[2];
    // Walks along the edge's line to where u, then v, equals 0 and 1, turning texture distance
    // into world distance by dW / dUv. It relies on u and v both growing from vertex 0 to vertex
    // 1. With (0.25, 0.25) at x = z = 10 and (0.75, 0.75) at x = z = 30, the walk ends at 0 and 40
    // on both axes.
    for (int t = 0; t < 2; ++t) {
        const float ft = static_cast<float>(t);
        u[t] = PointAlong(v0, toward[t], Distance2D(ft, m * ft + c, a) / dUv * dW);
        w[t] = PointAlong(v0, toward[t], Distance2D((ft - c) / m, ft, a) / dUv * dW);
    }
    // Taking x from the u points and z from the v points relies on the texture's axes running
    // along the object's x and z.
    const RwVec3 corners[4] = {{u[0].x, 0.0f, w[0].z},
                               {u[1].x, 0.0f, w[0].z},
                               {u[0].x, 0.0f, w[1].z},
                               {u[1].x, 0.0f, w[1].z}};
    const RwXformMatrix* frame =
        hit.object->object.xform ? RwXform_GetWorldMatrix(hit.object->object.xform) : nullptr;
    for (int i = 0; i < 4; ++i) {
        corners_[i] = corners[i];
        if (frame) RwVec3_TransformVector(&corners_[i], &corners[i], frame);
    }
    Image image(ShadeImage(shade));
    if (!image) return;
    // The basis spans the patch from corner 0, so its inverse turns an offset from that corner
    // into texture coordinates 0 to 1.
    RwXformMatrix basis{};
    basis.right = RwVec3_Sub(corners_[1], corners_[0]);
    basis.up = RwVec3{0.0f, 1.0f, 0.0f};
    basis.at = RwVec3_Sub(corners_[2], corners_[0]);
    RwXformMatrix_MarkChanged(&basis);
    RwXformMatrix inverse{};
    if (!MatrixInvert(&inverse, &basis)) return;
    const RwVec3 back = RwVec3_Scale(corners_[0], -1.0f);
    RwXformMatrix shift{};
    MatrixTranslation(&shift, &back);
    RwXformMatrix scale{};
    scale.right = RwVec3{static_cast<float>(image->width), 0.0f, 0.0f};
    scale.at = RwVec3{0.0f, 0.0f, static_cast<float>(image->height)};
    RwXformMatrix_MarkChanged(&scale);
    RwXformMatrix shifted{};
    // The order matters: shift to corner 0, then into texture space, then up to pixels. On a patch
    // 40 wide with a 128 pixel image, a point 10 along the u side becomes 0.25 and then column 32.
    RwXformMatrix_Multiply(&shifted, &shift, &inverse);
    RwXformMatrix toImage{};
    RwXformMatrix_Multiply(&toImage, &shifted, &scale);
    Set(std::move(image), toImage);
}

void CityGroundImage::Set(Image image, const RwXformMatrix& toImage) {
    image_ = std::move(image);
    toImage_ = toImage;
}

bool CityGroundImage::ShadeAt(const RwVec3& point, uint8_t* grey) const {
    return GroundShadeAt(image_.get(), toImage_, point, grey);
}
