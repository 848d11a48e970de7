/*
 * Looks up the texture colour where a line or a point meets a textured triangle. The hit is turned
 * into corner weights, the weights into u and v, these are brought into range by the texture's
 * addressing modes, and one texel is then read. Addressing has to come first, because TexelColour
 * does not wrap its coordinates but only clamps the pixel index. For the lookups that can fail,
 * false also covers a hit that falls outside a clamped texture, while a texture that cannot be
 * read gives white.
 */
#include "framework/scene/texel_colour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/world/intersect.h"
#include "engine/world/material.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/texture_utilities.h"
#include "framework/services/system_services.h"

namespace {

constexpr RwColour32 kOpaqueWhite{255, 255, 255, 255};
// Level 0, read only.
constexpr int32_t kReadLock = 10;

enum : uint32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };

enum class Addressed { inside, outside, border };

// Brings a coordinate into [0, 1) by the texture's addressing mode. Border
// either answers `border` (the material colour is the result) or acts as clamp.
Addressed ApplyAddressing(float* x, uint32_t mode, bool borderIsClamp) {
    switch (mode) {
        case kAddressWrap:
            *x = std::fmod(*x, 1.0f);
            // fmod keeps the sign: -0.25 stays -0.25 and becomes 0.75 here.
            if (*x < 0.0f) *x += 1.0f;
            return Addressed::inside;
        case kAddressMirror:
            *x = std::fmod(*x, 2.0f);
            if (*x < 0.0f) *x += 2.0f;
            // The second half of the period runs backwards: 1.25 gives 0.75, and -0.25, by way of
            // 1.75, gives 0.25.
            if (*x > 1.0f) *x = 2.0f - *x;
            return Addressed::inside;
        case kAddressBorder:
            if (!borderIsClamp) return Addressed::border;
            [[fallthrough]];
        case kAddressClamp:
            // A coordinate outside 0 to 1 is reported, not pulled to the edge, and the callers
            // take it as no hit. Exactly 1 is let in and becomes 0.
            if (*x < 0.0f || *x > 1.0f) return Addressed::outside;
            *x = std::fmod(*x, 1.0f);
            return Addressed::inside;
        default:
            return Addressed::inside;
    }
}

// Both coordinates of a texture; `border` wins over `outside` only as the
// coordinates come (u first, then v).
Addressed AddressTexture(const RwTex* texture, float* u, float* v, bool borderIsClamp) {
    // Bits 8 to 11 hold the mode for u and bits 12 to 15 the one for v: 0x3100 wraps u and clamps
    // v.
    const Addressed inU =
        ApplyAddressing(u, (texture->filterAddressing >> 8) & 0xFu, borderIsClamp);
    if (inU != Addressed::inside) return inU;
    return ApplyAddressing(v, (texture->filterAddressing >> 12) & 0xFu, borderIsClamp);
}

// Rounding at the 1/256 step, mirror addressing of odd whole numbers and
// unknown modes can land on or past the last column: keep inside.
int32_t PixelIndex(int32_t size, float coordinate) {
    // A coordinate of 1 on 64 columns asks for 64 and is held at 63. For a size of 0 the inner max
    // keeps the upper limit from falling below the lower, which std::clamp does not allow.
    return std::clamp(QuickFloatToInt(static_cast<float>(size) * coordinate), 0,
                      std::max(size - 1, 0));
}

uint32_t ReadPixel(const uint8_t* at, int32_t bytes) {
    switch (bytes) {
        case 1:
            return at[0];
        case 2:
            return static_cast<uint32_t>(at[0] | at[1] << 8);
        case 3:  // exactly three bytes: the next pixel is not this one's
            return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16);
        default:
            return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) |
                   static_cast<uint32_t>(at[3]) << 24;
    }
}

// Through a 32-bit copy of the whole raster, made for this one texel; the
// copy holds red, green, blue, alpha bytes.
RwColour32 CompressedTexel(RwSurface* raster, int32_t x, int32_t y) {
    RwBitmap* image = CopyRasterToNewImage(raster);
    if (image == nullptr) return kOpaqueWhite;
    const uint8_t* at =
        image->pixels + static_cast<size_t>(y) * image->stride + static_cast<size_t>(x) * 4;
    const RwColour32 colour{at[0], at[1], at[2], at[3]};
    RwBitmap_Destroy(image);
    return colour;
}

}  // namespace

RwColour32 TexelColour(RwTex* texture, float u, float v) {
    RwSurface* raster = texture->surface;
    if (raster == nullptr) return kOpaqueWhite;
    const int32_t x = PixelIndex(raster->width, u);
    const int32_t y = PixelIndex(raster->height, v);
    if (RwSurface_IsCompressed(raster)) return CompressedTexel(raster, x, y);
    const int32_t bytes = raster->depth / 8;
    const uint8_t* pixels = RwSurface_Lock(raster, 0, kReadLock);
    if (pixels == nullptr || bytes < 1 || bytes > 4) {
        if (pixels != nullptr) RwSurface_Unlock(raster);
        return kOpaqueWhite;
    }
    // Rows are stride bytes apart, which need not be width times bytes. The value is taken while
    // the lock is still held.
    const uint32_t value = ReadPixel(
        pixels + static_cast<size_t>(y) * raster->stride + static_cast<size_t>(x) * bytes, bytes);
    RwSurface_Unlock(raster);
    RwColour32 colour{};
    RwSurface_UnpackPixel(&colour, value, static_cast<uint32_t>(raster->format) << 8);
    return colour;
}

// False only when addressing puts u or v outside; colour is then left as it was. Without a
// texture, or when addressing answers border, the material's colour is the result whatever
// modulate says.
bool MaterialTexelColour(const RpSurfaceMat* material, float u, float v, bool modulate,
                         RwColour32* colour) {
    RwTex* texture = material->texture;
    if (texture == nullptr) {
        *colour = material->colour;
        return true;
    }
    switch (AddressTexture(texture, &u, &v, false)) {
        case Addressed::outside:
            return false;
        case Addressed::border:
            *colour = material->colour;
            return true;
        case Addressed::inside:
            break;
    }
    const RwColour32 texel = TexelColour(texture, u, v);
    if (!modulate) {
        *colour = texel;
        return true;
    }
    const RwColour32& tint = material->colour;
    // Dividing by 256 loses a little: 128 by 255 gives 127, and 255 by 255 gives 254.
    const auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 256); };
    *colour = {times(tint.red, texel.red), times(tint.green, texel.green),
               times(tint.blue, texel.blue), times(tint.alpha, texel.alpha)};
    return true;
}

// The frame turns the point into one weight per corner. The weights are not checked, so a point
// beyond the triangle gets coordinates carried on past its corners.
bool TexelColourAtPoint(const RpSurfaceMat* material, const RwVec3* point, const RwInstantVertex* a,
                        const RwInstantVertex* b, const RwInstantVertex* c, bool modulate,
                        RwColour32* colour) {
    float frame[16];
    float area = 0.0f;
    if (!RpHitTest_TriangleFrame(frame, &area, &a->position, &b->position, &c->position))
        return false;
    float weights[3];
    for (int i = 0; i < 3; ++i)
        weights[i] =
            point->x * frame[i] + point->y * frame[4 + i] + point->z * frame[8 + i] + frame[12 + i];
    const float u = weights[0] * a->u + weights[1] * b->u + weights[2] * c->u;
    const float v = weights[0] * a->v + weights[1] * b->v + weights[2] * c->v;
    return MaterialTexelColour(material, u, v, modulate, colour);
}

namespace {

// The triangle against the line's direction; the texture coordinates at the
// hit and the squared fraction along the line. `inclusiveEnd` lets a hit at
// the very end count.
bool LineTriangleUv(const RwVec3* start, const RwVec3* end, const RwInstantVertex* a,
                    const RwInstantVertex* b, const RwInstantVertex* c, bool inclusiveEnd, float* u,
                    float* v, float* squaredFraction) {
    float t = 0.0f, wb = 0.0f, wc = 0.0f;
    if (!LineTriangleBarycentric(start, end, &a->position, &c->position, &b->position, &t, &wb,
                                 &wc))
        return false;
    const RwVec3 delta = RwVec3_Sub(*end, *start);
    const float lengthSquared = RwVec3_Dot(delta, delta);
    // t is a distance, so its square is compared with the squared length. On a line of length 10,
    // t = 10 counts only with inclusiveEnd, and t = 5 gives a squaredFraction of 0.25.
    if (t < 0.0f || (inclusiveEnd ? t * t > lengthSquared : t * t >= lengthSquared)) return false;
    const float wa = 1.0f - wb - wc;
    *u = wa * a->u + wb * b->u + wc * c->u;
    *v = wa * a->v + wb * b->v + wc * c->v;
    if (squaredFraction != nullptr) *squaredFraction = t * t / lengthSquared;
    return true;
}

}  // namespace

// squaredFraction is written once the triangle is hit, before the texture is asked, so it can
// change although the result is false.
bool LineHitsTexturedTriangle(const RpSurfaceMat* material, const RwVec3* start, const RwVec3* end,
                              const RwInstantVertex* a, const RwInstantVertex* b,
                              const RwInstantVertex* c, bool modulate, RwColour32* colour,
                              float* squaredFraction) {
    float u = 0.0f, v = 0.0f;
    return LineTriangleUv(start, end, a, b, c, false, &u, &v, squaredFraction) &&
           MaterialTexelColour(material, u, v, modulate, colour);
}

// Unlike LineHitsTexturedTriangle, this counts a hit at the line's very end, treats border as
// clamp and gives the texel without the material's colour. A null colour makes it a plain hit test
// that skips reading the texture.
bool LineTexturedTriangleTexel(RwTex* texture, const RwVec3* start, const RwVec3* end,
                               const RwInstantVertex* a, const RwInstantVertex* b,
                               const RwInstantVertex* c, RwColour32* colour,
                               float* squaredFraction) {
    float u = 0.0f, v = 0.0f;
    if (!LineTriangleUv(start, end, a, b, c, true, &u, &v, squaredFraction)) return false;
    if (AddressTexture(texture, &u, &v, true) != Addressed::inside) return false;
    if (colour != nullptr) *colour = TexelColour(texture, u, v);
    return true;
}

// The numbers are those of Direct3D's comparison functions, with value on the left. For 128
// against 128, functions 3, 4, 7 and 8 pass.
bool AlphaCompare(int32_t value, int32_t reference, int32_t function) {
    switch (function) {
        case 2:
            return value < reference;
        case 3:
            return value == reference;
        case 4:
            return value <= reference;
        case 5:
            return value > reference;
        case 6:
            return value != reference;
        case 7:
            return value >= reference;
        case 8:
            return true;
        default:  // 1 never, and anything unknown
            return false;
    }
}
