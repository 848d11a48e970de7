#pragma once
// The frame side of the driver: a camera's begin and end update, its clear,
// and presenting a raster (standard functions 1, 10, 21 and 20).

#include <cstdint>

// (0, camera, 0) -> 1; 0 when the window is minimised or empty, a needed
// reset failed or the device is lost.
int RwDxDevice_BeginUpdate(void* unused, void* camera, int32_t unusedToo);
// (0, camera, 0) -> 1.
int RwDxDevice_EndUpdate(void* unused, void* camera, int32_t unusedToo);
// (camera, RwColour32*, clear flags: 1 colour, 2 depth, 4 stencil) -> 1 or 0.
int RwDxDevice_CameraClear(void* camera, void* colour, int32_t flags);
// (raster, window (ignored), flags: bit 0 waits for the vertical retrace)
// -> 1 when the present succeeded.
int RwDxDevice_ShowRaster(void* raster, void* window, int32_t flags);
// Presents wait for the vertical retrace or not, with no device reset (so no
// resource is made again). 1 when presents now wait; 0 without a device or
// where it cannot wait, as on Xvfb.
int RwDxDevice_SetRetraceWait(bool wait);
