#pragma once
// The bitmap module's engine-instance block, shared by the bitmap record code
// and the image-format registry.

#include <cstdint>

#include "engine/core/image/image_registry.h"
#include "engine/core/memory.h"

struct RwImageFormat {
    char lower[20];  // ".png": the dot, at most 18 characters, the terminator
    char upper[20];  // ".PNG"
    RwImageReadFn read;
    RwImageWriteFn write;
    RwImageFormat* next;
};

struct RwBitmapModule {
    RwBlockPool bitmapPool;
    char* searchPath;
    uint32_t searchPathCapacity;
    uint8_t gammaTable[256];
    float gamma;
    char* nameBuffer;  // working buffer for search-path candidates
    uint32_t nameCapacity;
    RwBlockPool formatPool;
    RwImageFormat* formats;  // most recently registered first
};

RwBitmapModule* RwBitmap_Module();

// The registry's share of the module's open and close.
bool RwImageRegistry_Open(RwBitmapModule* module);
void RwImageRegistry_Close(RwBitmapModule* module);
