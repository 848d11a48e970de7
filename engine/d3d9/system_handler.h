#pragma once
// The driver's entry: its static driver block, whose system handler answers
// the kernel's numbered requests, and the table of standard functions it fills.

#include <cstdint>

#include "engine/core/kernel.h"
#include "platform/d3d9/d3d9.h"

int RwDxDevice_SystemHandler(int32_t code, void* out, void* in, int32_t number);
RwDriver* RwDxDevice_GetDriverBlock();
// Fills count entries (at most 29): every slot fails until the driver's own
// operations are put in.
void RwDxDevice_FillStandardFunctions(RwStandardFn* out, int32_t count);

// Read-only for callers.
const d3d9::D3DCAPS9* RwDxDevice_GetCaps();
// 1 when the device takes any DXT format as a texture.
int RwDxDevice_SupportsCompressed();
