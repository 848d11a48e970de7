#pragma once
// Opening and closing the Direct3D object, creating and tearing down the
// device, and the presentation parameters of a mode.

#include <cstdint>

#include "engine/d3d9/device_state.h"

// in points to the main window's handle.
int RwDxDevice_Open(void* in);
int RwDxDevice_Close();
int RwDxDevice_Start();
// Single precision, flush-to-zero and the processor's transform routines.
int RwDxDevice_AfterStart();
int RwDxDevice_Stop();

// Render target 0 and the depth surface of the device into the device record,
// without holding references (after creation and after every reset).
void RwDxDevice_FetchSurfaces();

// Textures 0-7, indices, streams 0-3, pixel shader, declaration and vertex
// shader unbound on the device itself (the caches are the caller's).
void RwDxDevice_UnbindAll();

// Fills the presentation parameters, the depth-buffer bits and the
// depth-has-stencil flag for a mode.
void RwDxDevice_ChoosePresentParams(const RwDxVideoMode& mode, uint32_t flags,
                                    d3d9::D3DFORMAT desktopFormat);
