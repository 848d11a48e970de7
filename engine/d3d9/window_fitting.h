#pragma once
// Keeping the device's back buffers the size of their windows: the main
// window's through a device reset, a camera raster's own window through its
// additional swap chain.

#include "platform/win32/window.h"

struct RwCamera;
struct RwSurface;

// The common head of a camera's begin update and clear: 0 when the window is
// minimised or has no client area, or when a needed reset failed. For a frame
// raster with its own swap chain the chain's back buffer and the camera's z
// raster are bound as targets.
int RwDxDevice_FitWindow(RwCamera* camera);

// Gives the camera a frame raster drawn into another window through an
// additional swap chain, and a z raster of its size; windowed modes only.
int RwDxDevice_CreateWindowChain(RwCamera* camera, win32::HWND window);

// Binds the camera's z raster as the depth surface (none without one).
void RwDxDevice_BindCameraDepth(const RwCamera* camera);
