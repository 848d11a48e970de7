#pragma once

// "Layer_2D", where the cursor, the loading screen, text and the menus' flat
// pieces are drawn.

#include <cstdint>

class ImmediateLayer2D;

// Null before the layers exist.
ImmediateLayer2D* GetLayer2D();

// A raster as the value of the texture state.
inline intptr_t RasterState(const void* raster) { return reinterpret_cast<intptr_t>(raster); }
