/*
 * Fills the current context raster, or a rectangle of it, with an engine pixel value. A caller
 * sets the context first; the clears share that one pointer and return 0 while it is null. The
 * rectangle is clipped in the context's own coordinates, then moved by the context's offset in its
 * parent for the device calls. The raster type picks the route: a device colour fill, a device
 * clear of the depth surface or back buffer, or a lock and a fill by the CPU.
 */
#include "engine/d3d9/raster_clear.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/pixel_format.h"
#include "engine/d3d9/raster_lock.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// A borrowed pointer: SetContext stores it without taking ownership, so the raster must stay alive
// until another one or null replaces it.
RwSurface* gContext = nullptr;

int refuseClear() {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER);
    return 0;
}

// The part of the rectangle inside the context; false when none is.
bool clipToContext(const RwSurface* context, const RwRect& rect, RwRect* clipped) {
    // The sums are made in 64 bits, so x + width cannot overflow near the int32 limit. In a
    // context 640 wide, x = -10 with width 50 gives the span 0 to 40, so x becomes 0 and the width
    // 40.
    const int64_t x0 = std::max<int64_t>(rect.x, 0);
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{rect.x} + rect.width, context->width);
    const int64_t y1 = std::min<int64_t>(int64_t{rect.y} + rect.height, context->height);
    // Rectangles of zero or negative size end here too.
    if (x1 <= x0 || y1 <= y0) return false;
    *clipped = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
    return true;
}

// The device's clear colour: the pixel value as A8R8G8B8.
uint32_t clearColour(const RwSurface* context, uint32_t value) {
    // At 32 bits the value passes through unchanged; other depths are unpacked to a colour and
    // packed again as 8888.
    if (context->depth == 32) return value;
    RwColour32 colour;
    // Stays the raw value when the context's format has no conversion. The format byte is shifted
    // left by 8 because the converters expect it in bits 8-11 of a format word.
    uint32_t argb = value;
    if (RwDxPixel_UnpackEngine(value, uint32_t{context->format} << 8, &colour))
        RwDxPixel_PackEngine(colour, RW_FORMAT_8888, &argb);
    return argb;
}

// The entry whose bytes are nearest to the value's four bytes; an exact
// match ends the search and the first of equal distances is kept.
uint8_t nearestEntry(const PALETTEENTRY* entries, uint32_t value) {
    // The lowest byte is matched with peRed and the highest with peFlags, so 0xFF302010 is an
    // exact match for the entry {0x10, 0x20, 0x30, 0xFF}.
    const int32_t bytes[4] = {int32_t(value & 0xFF), int32_t(value >> 8 & 0xFF),
                              int32_t(value >> 16 & 0xFF), int32_t(value >> 24)};
    uint32_t best = 0;
    // Larger than any real distance (at most 4 * 255 * 255 = 260100), so entry 0 is taken first.
    uint32_t bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < 256 && bestDistance != 0; ++i) {
        const PALETTEENTRY& e = entries[i];
        const int32_t d[4] = {e.peRed - bytes[0], e.peGreen - bytes[1], e.peBlue - bytes[2],
                              e.peFlags - bytes[3]};
        const auto distance =
            static_cast<uint32_t>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

// Fills a locked raster row by row with the stored form of the value.
int fillLocked(RwSurface* context, const RwRect& rect, uint32_t value) {
    uint8_t* pixels = nullptr;
    // The mode has no level bits, so this locks level 0.
    if (!RwDxSurface_Lock(&pixels, context, RW_SURFACE_LOCK_WRITE)) return 0;
    // Palette and device objects belong to the top-level raster, so a sub-raster has to ask its
    // parent.
    const RwDxPalette* palette = RwDxSurface_Ext(context->parent)->palette;
    uint32_t bytes = 0;
    uint32_t stored = value;
    if (context->depth == 32) {
        bytes = 4;
    } else if (context->depth == 16) {
        bytes = 2;
        stored = value & 0xFFFF;
    } else if (context->depth == 8 && palette) {
        bytes = 1;
        stored = nearestEntry(palette->entries, value);
    }
    // With an unhandled depth, bytes is still 0 and no row is written, but the lock below is
    // undone before the refusal.
    for (int32_t row = 0; bytes && row < rect.height; ++row) {
        // The locked pointer already stands at the corner of a sub-raster, so the rectangle must
        // be relative to the context, without its x and y. With stride 256, 2 bytes a pixel,
        // rect.y = 2, row = 1 and rect.x = 5, the offset is 3 * 256 + 10 = 778.
        uint8_t* pixel = pixels + int64_t{rect.y + row} * context->stride + int64_t{rect.x} * bytes;
        for (int32_t column = 0; column < rect.width; ++column, pixel += bytes)
            RwDxPixel_Store(pixel, bytes, stored);
    }
    RwDxSurface_Unlock(nullptr, context, 0);
    return bytes ? 1 : refuseClear();
}

// GetLevelDesc is not on the base interface, so the type decides the cast. Level 0 answers for the
// whole texture, as its levels share one pool.
D3DPOOL levelPool(IDirect3DBaseTexture9* texture) {
    D3DSURFACE_DESC desc = {};
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
    else
        static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
    return desc.Pool;
}

// Takes the rectangle in the parent's coordinates, because the surface filled is the parent's
// level 0.
int colorFill(const RwSurface* context, const RECT& rect, uint32_t colour) {
    IDirect3DSurface9* surface = RwDxSurface_GetLevelSurface(RwDxSurface_Ext(context->parent), 0);
    if (!surface) return 0;
    const HRESULT hr = RwDx.device->ColorFill(surface, &rect, colour);
    surface->Release();
    return SUCCEEDED(hr);
}

// Clear works on the bound depth surface, so the raster's own is bound for the call and the
// device's is put back before the reference is dropped. Depth is set to 1.0, the far end; the
// caller's pixel value plays no part.
int clearDepth(const RwSurface* context, const D3DRECT& rect) {
    IDirect3DSurface9* surface = RwDxSurface_GetLevelSurface(RwDxSurface_Ext(context->parent), 0);
    if (!surface) return 0;
    RwDxDevice_SetDepthSurface(surface);
    const HRESULT hr = RwDx.device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    RwDxDevice_SetDepthSurface(RwDx.depthSurface);
    surface->Release();
    return SUCCEEDED(hr);
}

// Both device surfaces stay bound after the clear.
int clearCamera(const D3DRECT& rect, uint32_t colour) {
    RwDxDevice_SetRenderTarget(0, RwDx.backBuffer);
    RwDxDevice_SetDepthSurface(RwDx.depthSurface);
    return SUCCEEDED(RwDx.device->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0));
}

}  // namespace

int RwDxSurface_SetContext(void*, void* raster, int32_t) {
    gContext = static_cast<RwSurface*>(raster);
    return 1;
}

RwSurface* RwDxSurface_GetContextRaster() { return gContext; }

int RwDxSurface_ClearRect(void*, void* rectArg, int32_t pixelValue) {
    RwSurface* context = gContext;
    if (!context || !rectArg) return 0;
    RwRect clipped;
    // Nothing to clear counts as success.
    if (!clipToContext(context, *static_cast<const RwRect*>(rectArg), &clipped)) return 1;
    const auto value = static_cast<uint32_t>(pixelValue);
    // Parent coordinates for the device calls: a context at (100, 50) and a clipped rectangle at
    // (10, 0) of 20 by 20 give the edges 110, 50, 130, 70.
    const int32_t left = context->x + clipped.x;
    const int32_t top = context->y + clipped.y;
    const RECT rect = {left, top, left + clipped.width, top + clipped.height};
    const D3DRECT deviceRect = {rect.left, rect.top, rect.right, rect.bottom};
    switch (context->type & RW_RASTER_TYPE_MASK) {
        case RW_SURFACE_NORMAL:
        case RW_SURFACE_TEXTURE: {
            IDirect3DBaseTexture9* texture =
                RwDxSurface_BaseTexture(RwDxSurface_Ext(context->parent));
            if (!texture) return 0;
            // ColorFill needs a default-pool surface, so textures in other pools are locked and
            // filled instead.
            if (levelPool(texture) == D3DPOOL_DEFAULT)
                return colorFill(context, rect, clearColour(context, value));
            return fillLocked(context, clipped, value);
        }
        case RW_SURFACE_DEPTH:
            return clearDepth(context, deviceRect);
        case RW_SURFACE_CAMERA:
            return clearCamera(deviceRect, clearColour(context, value));
        case RW_SURFACE_CAMERA_TEXTURE:
            return colorFill(context, rect, clearColour(context, value));
        default:
            return refuseClear();
    }
}

int RwDxSurface_Clear(void*, void*, int32_t pixelValue) {
    if (!gContext) return 0;
    // Starts at 0, 0 and not at the context's x and y, because ClearRect adds those itself.
    RwRect whole = {0, 0, gContext->width, gContext->height};
    return RwDxSurface_ClearRect(nullptr, &whole, pixelValue);
}
