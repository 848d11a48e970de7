/*
 * Carries a point into the ground image's pixel space and reads the one byte there.
 */
#include "game/city/ground_shade.h"

#include "engine/core/image/bitmap.h"

bool GroundShadeAt(const RwBitmap* image, const RwXformMatrix& toImage, const RwVec3& point,
                   uint8_t* grey) {
    if (!image || !image->pixels || image->depth != 8) return false;
    RwVec3 pixel;
    RwVec3_TransformPoint(&pixel, &point, &toImage);
    // Checked before the casts, which would truncate -0.5 to column 0; a NaN fails too.
    if (!(pixel.x >= 0.0f && pixel.x < float(image->width) && pixel.z >= 0.0f &&
          pixel.z < float(image->height)))
        return false;
    *grey = image->pixels[int32_t(pixel.z) * image->stride + int32_t(pixel.x)];
    return true;
}
