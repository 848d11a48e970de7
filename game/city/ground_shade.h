#pragma once
// The grey level of the city's ground image under a point, by which cars
// and walkers are shaded.

#include <cstdint>

#include "engine/core/matrix.h"

struct RwBitmap;

// False without an image or off it; the image's 8-bit level otherwise.
// toImage maps world x and z to pixel columns and rows.
bool GroundShadeAt(const RwBitmap* image, const RwXformMatrix& toImage, const RwVec3& point,
                   uint8_t* grey);
