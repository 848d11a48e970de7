#pragma once
// Drawing one raster into another through a camera: a whole-target blit, and
// a clump shown as a flat image with uniform transparency.

#include <cstdint>

struct RpClump;
struct RwCamera;
struct RwSurface;

// Renders the clump into the work raster at its own screen rectangle, then
// shows that rectangle through "Layer_2D" with the given alpha. Nothing for
// a clump behind the camera or off the raster.
void DrawClumpFaded(RpClump* clump, RwCamera* camera, RwSurface* workRaster, uint8_t alpha);

// A clump dissolving in specks: renders it alone into the work raster over
// its screen rectangle (straight to the device, inside or outside a layer
// frame; the camera's depth there is cleared again afterwards), then shows
// that rectangle through "Layer_2D" at the clump's nearest depth in two
// passes: the mask stretched over it lays depth where its alpha is above 128,
// and the picture is drawn only where that depth was not laid. Nothing for
// a clump behind the camera or off the raster.
void DrawClumpDissolved(RpClump* clump, RwCamera* camera, RwSurface* workRaster, RwSurface* mask);

// Covers the target with the source through the camera, its depth raster
// removed and the layer hooks off meanwhile; answers the depth raster the
// camera had.
RwSurface* BlitRasterQuad(RwSurface* source, RwSurface* target, RwCamera* camera, int32_t srcBlend,
                          int32_t dstBlend, int32_t filter, uint8_t alpha);
