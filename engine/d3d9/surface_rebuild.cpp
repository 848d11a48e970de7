// Rebuilding a palettised texture as a true-colour mipmapped one, for when
// two palettised textures would have to be bound at once.

#include "engine/core/image/bitmap.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"

using namespace d3d9;

namespace {

// Turns a raster into a true-colour mipmapped one by copying its pixels to a 32-bit bitmap,
// remaking its device side in a new format and writing the bitmap back. The RwSurface itself
// stays, so pointers to it remain good, while its format, depth and extension change. This test
// picks the capability query that matches the raster's use: render target, cube or plain texture.
bool accepts(const RwSurface* r, D3DFORMAT format) {
    if (r->type == RW_SURFACE_CAMERA_TEXTURE) return RwDxSurface_CanRenderTexture(format);
    return RwDxSurface_IsCube(r) ? RwDxSurface_CanCubeTexture(format)
                                 : RwDxSurface_CanTexture(format);
}

// The 32-bit formats need a display mode deeper than 16 bits as well as device support. In a
// 16-bit mode a raster with alpha gets 4444 or 1555, and one without gets 565.
uint32_t trueColourFormat(const RwSurface* r) {
    const bool deep = RwDx.mode.depth > 16;
    if (RwDxSurface_Ext(r)->alpha) {
        if (deep && accepts(r, D3DFMT_A8R8G8B8)) return RW_FORMAT_8888;
        return RwDxSurface_CanTexture(D3DFMT_A4R4G4B4) ? RW_FORMAT_4444 : RW_FORMAT_1555;
    }
    return deep && RwDxSurface_CanTexture(D3DFMT_X8R8G8B8) ? RW_FORMAT_888 : RW_FORMAT_565;
}

RwBitmap* readPixels(RwSurface* r) {
    RwBitmap* bitmap = RwBitmap_Create(r->width, r->height, 32);
    if (!bitmap) return nullptr;
    if (RwBitmap_AllocPixels(bitmap) && RwBitmap_FromSurface(bitmap, r)) return bitmap;
    RwBitmap_Destroy(bitmap);
    return nullptr;
}

// The device side made again for a new format word, keeping the cube setting.
bool remake(RwSurface* r, uint32_t format) {
    RwDxSurface_ReleaseDeviceSide(r);
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    // The cube setting is saved because the next step resets the whole extension to its defaults.
    const uint8_t cube = ext->cube;
    *ext = RwDxSurfaceExt{};
    ext->cube = cube;
    ext->lockedLevel = RW_DX_NO_LEVEL;
    // The raster keeps bits 8 to 15 of the format word, so 0x0500 is stored as 0x05.
    r->format = static_cast<uint8_t>(format >> 8);
    r->depth = RwDxSurface_EngineFormat(format).depth;
    const D3DFORMAT d3dFormat = RwDxSurface_EngineFormat(format).format;
    if (r->type == RW_SURFACE_CAMERA_TEXTURE) {
        if (RwDxSurface_CanAutoMipRender(d3dFormat)) ext->mipGen = 1;
        return RwDxSurface_MakeCameraTexture(r) && RwDxSurface_AddToList(r);
    }
    if (RwDxSurface_CanAutoMip(d3dFormat)) ext->mipGen = 1;
    return RwDxSurface_MakeTexture(r);
}

}  // namespace

int RwDxSurface_RebuildMipmapped(RwSurface* raster) {
    // The pixels must be read first, because remake releases the device side that holds them.
    RwBitmap* bitmap = readPixels(raster);
    if (!bitmap) return 0;
    // The format argument is worked out before remake runs, while the extension still has its
    // alpha flag.
    const bool made = remake(raster, trueColourFormat(raster) | RW_DX_MIP_FORMAT_BITS);
    const bool written = made && RwSurface_FromBitmap(raster, bitmap);
    RwBitmap_Destroy(bitmap);
    return written ? 1 : 0;
}
