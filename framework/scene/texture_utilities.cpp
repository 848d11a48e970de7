/*
 * Moves pixels between rasters and 32-bit images, with the engine's own conversions for plain
 * rasters and D3DX for compressed ones, and builds new rasters on top of that. CompressTexture
 * takes the longest path: raster to image, image into a system-memory device texture, that texture
 * to DDS bytes, and the bytes back through the engine's reader. COM objects created on the way sit
 * in Released holders, so an early return drops them, while images have to be destroyed by hand on
 * each path.
 */
#include "framework/scene/texture_utilities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/stream.h"
#include "engine/d3d9/dds_reader.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/system_handler.h"

using namespace d3d9;
using namespace d3dx;

namespace {

// Owns one COM reference and gives it up on leaving the scope. Fill `object` only while it is
// null, or the earlier reference is lost; set it to null to hand the reference on, as
// CreateDynamicTexture does. A copy of the holder would release the same reference twice.
template <class T>
struct Released {
    T* object = nullptr;
    ~Released() {
        if (object) object->Release();
    }
};

// The plain texture behind a raster (its top-level parent's), or null.
IDirect3DTexture9* DeviceTexture(RwSurface* raster) {
    // Callers use the result as a borrowed pointer and do not release it. Cube and volume textures
    // fail the type test, which is what makes the cast valid.
    IDirect3DBaseTexture9* base = RwDxSurface_BaseTexture(RwDxSurface_Ext(raster->parent));
    return base && base->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(base)
                                                       : nullptr;
}

// GetSurfaceLevel adds a reference to the surface, which the caller's holder releases.
HRESULT LevelZero(IDirect3DTexture9* texture, Released<IDirect3DSurface9>* surface) {
    return texture->GetSurfaceLevel(0, &surface->object);
}

// One texel of a locked surface into red, green, blue, alpha bytes.
void ToImageTexel(D3DFORMAT format, const uint8_t* in, uint8_t* out) {
    // Direct3D names channels from the high bits down, so A8R8G8B8 lies in memory as blue, green,
    // red, alpha and needs red and blue swapped. The X formats carry no alpha, hence 255. A format
    // not listed becomes transparent black.
    switch (format) {
        case D3DFMT_R8G8B8:
            out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
            return;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            out[0] = in[2], out[1] = in[1], out[2] = in[0];
            out[3] = format == D3DFMT_A8R8G8B8 ? in[3] : 255;
            return;
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
            std::memcpy(out, in, 3);
            out[3] = format == D3DFMT_A8B8G8R8 ? in[3] : 255;
            return;
        default:
            std::memset(out, 0, 4);
    }
}

uint32_t TexelBytes(D3DFORMAT format) { return format == D3DFMT_R8G8B8 ? 3 : 4; }

// The locked texels into a new 32-bit image.
RwBitmap* ImageFromLocked(const D3DSURFACE_DESC& desc, const D3DLOCKED_RECT& locked) {
    RwBitmap* image = CreateImage32(int32_t(desc.Width), int32_t(desc.Height));
    if (!image) return nullptr;
    for (uint32_t y = 0; y < desc.Height; ++y) {
        // Rows are found through the pitch and the stride, since either may be larger than the
        // width times the texel size.
        const auto* row =
            static_cast<const uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch);
        uint8_t* out = image->pixels + size_t(y) * uint32_t(image->stride);
        for (uint32_t x = 0; x < desc.Width; ++x)
            ToImageTexel(desc.Format, row + x * TexelBytes(desc.Format), out + 4 * x);
    }
    return image;
}

RwBitmap* CopyCompressedToImage(RwBitmap* image, RwSurface* raster) {
    IDirect3DTexture9* texture = DeviceTexture(raster);
    Released<IDirect3DSurface9> source;
    Released<IDirect3DTexture9> plain;
    Released<IDirect3DSurface9> target;
    // D3DX decodes the blocks into A8B8G8R8, whose bytes in memory run red, green, blue, alpha as
    // in the image. The copy is in system memory so that it can be locked and read.
    if (!texture || FAILED(LevelZero(texture, &source)) ||
        FAILED(D3DXCreateTexture(RwDx.device, uint32_t(raster->width), uint32_t(raster->height), 1,
                                 0, D3DFMT_A8B8G8R8, D3DPOOL_SYSTEMMEM, &plain.object)) ||
        FAILED(LevelZero(plain.object, &target)) ||
        FAILED(D3DXLoadSurfaceFromSurface(target.object, nullptr, nullptr, source.object, nullptr,
                                          nullptr, D3DX_DEFAULT, 0)))
        return nullptr;
    // The size and format are read back because D3DXCreateTexture may adjust what it was asked
    // for.
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(target.object->GetDesc(&desc)) ||
        FAILED(target.object->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return nullptr;
    RwBitmap* copy = ImageFromLocked(desc, locked);
    // Unlocked before the null test, so a failed image still leaves the surface unlocked.
    target.object->UnlockRect();
    if (!copy) return nullptr;
    RwBitmap* result = RwBitmap_Copy(image, copy);
    RwBitmap_Destroy(copy);
    return result;
}

// An 8- or 4-bit image's palette as 256 device entries (unused ones zero).
void DevicePalette(const RwBitmap* image, PALETTEENTRY* out) {
    std::memset(out, 0, 256 * sizeof *out);
    // A 4-bit image has 16 colours to copy; reading 256 would run past them.
    const int32_t entries = image->depth == 4 ? 16 : 256;
    for (int32_t i = 0; i < entries; ++i) {
        const uint8_t* e = image->palette + 4 * i;
        out[i] = {e[0], e[1], e[2], e[3]};
    }
}

HRESULT LoadImageIntoLevelZero(IDirect3DTexture9* texture, const RwBitmap* image) {
    Released<IDirect3DSurface9> level;
    if (FAILED(LevelZero(texture, &level))) return D3DERR_INVALIDCALL;
    const RECT rect{0, 0, image->width, image->height};
    // Any depth but 32 is taken as palette indices, one byte to a pixel, even for 4-bit images.
    const bool indexed = image->depth != 32;
    PALETTEENTRY palette[256];
    if (indexed) DevicePalette(image, palette);
    // The target rectangle is null, so the picture fills the whole level and is scaled if the
    // sizes differ.
    return D3DXLoadSurfaceFromMemory(level.object, nullptr, nullptr, image->pixels,
                                     indexed ? D3DFMT_P8 : D3DFMT_A8B8G8R8, uint32_t(image->stride),
                                     indexed ? palette : nullptr, &rect, D3DX_DEFAULT, 0);
}

// Opaque means that the first alpha is above 250 and no other differs from it by 5 or more: with a
// first alpha of 255, a texel of 251 passes and one of 250 does not. The image must be 32-bit and
// hold at least one pixel, since that one is read before the loops.
bool IsOpaque(const RwBitmap* image) {
    const int first = image->pixels[3];
    int worst = 0;
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = image->pixels + size_t(y) * uint32_t(image->stride);
        for (int32_t x = 0; x < image->width; ++x)
            worst = std::max(worst, std::abs(row[4 * x + 3] - first));
    }
    return worst < 5 && first > 250;
}

}  // namespace

RwBitmap* CreateImage32(int32_t width, int32_t height) {
    RwBitmap* image = RwBitmap_Create(width, height, 32);
    if (image && !RwBitmap_AllocPixels(image)) {
        RwBitmap_Destroy(image);
        return nullptr;
    }
    return image;
}

// The caller owns the image and destroys it with RwBitmap_Destroy.
RwBitmap* CopyRasterToNewImage(RwSurface* raster) {
    RwBitmap* image = CreateImage32(raster->width, raster->height);
    if (image && !CopyRasterToImage(image, raster)) {
        RwBitmap_Destroy(image);
        return nullptr;
    }
    return image;
}

RwSurface* ReadDdsFromBuffer(ID3DXBuffer* buffer) {
    // This record lives on the stack and points into the buffer, so the stream is closed before
    // returning and the buffer stays the caller's to release.
    RwStreamMemory memory{static_cast<uint8_t*>(buffer->GetBufferPointer()),
                          buffer->GetBufferSize()};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    if (!stream) return nullptr;
    RwSurface* raster = RwSurface_ReadDds(stream);
    RwByteStream_Close(stream, nullptr);
    return raster;
}

RwBitmap* CopyRasterToImage(RwBitmap* image, RwSurface* raster) {
    if (!RwSurface_IsCompressed(raster)) return RwBitmap_FromSurface(image, raster);
    return CopyCompressedToImage(image, raster);
}

RwSurface* CopyImageToRaster(RwSurface* raster, RwBitmap* image) {
    RwBitmap* resampled = nullptr;
    // The caller's image is never changed or destroyed; a resampled copy stands in for it and is
    // freed at the end.
    if (image->width != raster->width || image->height != raster->height) {
        resampled = RwBitmap_Resample(image, raster->width, raster->height);
        if (!resampled) return nullptr;
        image = resampled;
    }
    RwSurface* result = raster;
    if (!RwSurface_IsCompressed(raster)) {
        result = RwSurface_FromBitmap(raster, image);
    } else {
        IDirect3DTexture9* texture = DeviceTexture(raster);
        // Only level 0 is loaded from the image, so the smaller levels are filtered down from it
        // again.
        if (!texture || FAILED(LoadImageIntoLevelZero(texture, image)) ||
            (RwSurface_GetLevelCount(raster) > 1 &&
             FAILED(D3DXFilterTexture(texture, nullptr, D3DX_DEFAULT, D3DX_DEFAULT))))
            result = nullptr;
    }
    if (resampled) RwBitmap_Destroy(resampled);
    return result;
}

D3DFORMAT ChooseCompressedFormat(RwTex* texture) {
    const RwSurface* raster = texture->surface;
    if (!RwDxDevice_SupportsCompressed()) return D3DFMT_A8R8G8B8;
    // DXT stores blocks of 4 by 4 texels, so a width of 130 (130 % 4 = 2) rules compression out,
    // whatever the name says.
    if (raster->width % 4 || raster->height % 4)
        return raster->depth == 24 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    // The prefixes are tested first, which spares reading the raster back to look at its alpha.
    if (std::strncmp(texture->name, "tx1_", 4) == 0) return D3DFMT_DXT1;
    if (std::strncmp(texture->name, "tx8_", 4) == 0) return D3DFMT_DXT3;
    RwBitmap* image = CopyRasterToNewImage(texture->surface);
    // Without pixels to judge by, DXT3 is chosen because it keeps graded alpha.
    if (!image) return D3DFMT_DXT3;
    const bool opaque = IsOpaque(image);
    RwBitmap_Destroy(image);
    return opaque ? D3DFMT_DXT1 : D3DFMT_DXT3;
}

RwTex* CompressTexture(RwTex* texture, bool mipmaps) {
    if (!RwDxDevice_SupportsCompressed()) return texture;
    RwSurface* old = texture->surface;
    RwBitmap* image = CopyRasterToNewImage(old);
    if (!image) return nullptr;
    const D3DFORMAT format = ChooseCompressedFormat(texture);
    Released<IDirect3DTexture9> compressed;
    Released<ID3DXBuffer> dds;
    // The steps run in order and stop at the first failure. D3DX_DEFAULT asks for the full chain
    // of levels, which the filter step then fills from level 0.
    const bool built =
        SUCCEEDED(D3DXCreateTexture(RwDx.device, uint32_t(old->width), uint32_t(old->height),
                                    mipmaps ? D3DX_DEFAULT : 1, 0, format, D3DPOOL_SYSTEMMEM,
                                    &compressed.object)) &&
        SUCCEEDED(LoadImageIntoLevelZero(compressed.object, image)) &&
        (!mipmaps ||
         SUCCEEDED(D3DXFilterTexture(compressed.object, nullptr, D3DX_DEFAULT, D3DX_DEFAULT))) &&
        SUCCEEDED(
            D3DXSaveTextureToFileInMemory(&dds.object, D3DXIFF_DDS, compressed.object, nullptr));
    RwBitmap_Destroy(image);
    RwSurface* raster = built ? ReadDdsFromBuffer(dds.object) : nullptr;
    if (!raster) return nullptr;
    // From here nothing can fail: the texture gets its new raster first, and only then is the old
    // one destroyed.
    RwTex_AttachSurface(texture, raster);
    RwSurface_Destroy(old);
    return texture;
}

RwSurface* CreateDxtRaster(int32_t width, int32_t height, int32_t depth, int32_t dxtKind,
                           int32_t rasterFlags) {
    if (RwDxDevice_SupportsCompressed()) {
        // The range check keeps the last character of the code a digit from 1 to 5, so kind 3
        // gives DXT3.
        if (dxtKind < 1 || dxtKind > 5) return nullptr;
        const D3DFORMAT format = MakeFourCC('D', 'X', 'T', char('0' + dxtKind));
        if (RwSurface* raster =
                RwDxSurface_CreateWithFormat(width, height, format, uint32_t(rasterFlags)))
            return raster;
    }
    return RwSurface_Create(width, height, depth, uint32_t(rasterFlags));
}

RwTex* CreateDynamicTexture(int32_t width, int32_t height) {
    Released<IDirect3DTexture9> texture;
    // Dynamic textures cannot be in the managed pool, hence the default one.
    if (width <= 0 || height <= 0 ||
        FAILED(RwDx.device->CreateTexture(uint32_t(width), uint32_t(height), 1, D3DUSAGE_DYNAMIC,
                                          D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture.object,
                                          nullptr)))
        return nullptr;
    // The flag keeps the engine from allocating storage, because the device texture made above is
    // put into the extension instead. If this fails, the holder releases that texture.
    RwSurface* raster =
        RwSurface_Create(width, height, 32,
                         uint32_t(RW_SURFACE_TEXTURE) | RW_FORMAT_8888 | RW_SURFACE_DONT_ALLOCATE);
    if (!raster) return nullptr;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    ext->object = texture.object;
    texture.object = nullptr;  // the raster holds it now
    ext->format = D3DFMT_A8R8G8B8;
    ext->swapChain = nullptr;
    raster->stride = width * 4;
    raster->flags &= uint8_t(~RW_SURFACE_DONT_ALLOCATE);
    RwTex* result = RwTex_Create(raster);
    if (!result) {
        RwSurface_Destroy(raster);
        return nullptr;
    }
    // Replaces the filter bits alone; the addressing that RwTex_Create set is kept.
    result->filterAddressing = (result->filterAddressing & ~RW_TEX_FILTER_MASK) | 2;
    return result;
}

// D3DX calls `fill` for each texel of each level and passes `data` through. The result is the same
// texture, not a new one.
RwTex* FillTexture(RwTex* texture, LPD3DXFILL2D fill, void* data) {
    IDirect3DTexture9* device = DeviceTexture(texture->surface);
    if (!device || FAILED(D3DXFillTexture(device, fill, data))) return nullptr;
    return texture;
}
