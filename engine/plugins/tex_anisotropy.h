#pragma once
// Texture anisotropy (plug-in 0x127): every texture carries a maximum
// anisotropy level (1: none), streamed with the texture chunk. The driver's
// render-state code reads the level when it binds the texture.

#include <cstdint>

#include "engine/core/owner_ids.h"

struct RwTex;

int RpTexAnisotropy_Attach();
// The device's MaxAnisotropy capability.
uint8_t RpTexAnisotropy_GetDeviceMax();
// Null for a null texture; the level's low byte is kept.
RwTex* RpTexAnisotropy_Set(RwTex* texture, int32_t level);
// 1 for a null texture or before the plug-in is attached.
int32_t RpTexAnisotropy_Get(const RwTex* texture);
