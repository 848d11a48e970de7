// Rasters made for a Direct3D format named by a texture file or the
// framework, rather than chosen by the driver.

#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"

using namespace d3d9;

namespace {

// The format byte holds bits 8-15 of the format word, hence the shift. The pixel-format nibble is
// left out of the mask so that describe can OR in the one matching the real format.
constexpr uint8_t kKeptFormatBits = (RW_DX_MIP_FORMAT_BITS | RW_FORMAT_PAL8 | RW_FORMAT_PAL4) >> 8;
constexpr D3DFORMAT kFormatTableSize = 128;

// Both mip bits must be set, and the answer must be exactly D3D_OK: Direct3D also has a success
// code meaning the texture can be made but its levels will not be generated.
bool autoMip(uint32_t flags, D3DFORMAT format) {
    return (flags & RW_DX_MIP_FORMAT_BITS) == RW_DX_MIP_FORMAT_BITS &&
           (RwDx.caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) &&
           RwDx.direct3d->CheckDeviceFormat(RwDx.adapter, D3DDEVTYPE_HAL, RwDx.mode.format,
                                            D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE,
                                            format) == D3D_OK;
}

// The alpha, depth and engine format the Direct3D format stands for.
bool describe(RwSurface* r, D3DFORMAT format) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    if (RwDxSurface_IsDxtFormat(format)) {
        // DXT1 is recorded as opaque 565 and the other DXT formats as 4444 with alpha. All of them
        // get a nominal depth of 16.
        const bool dxt1 = format == D3DFMT_DXT1;
        ext->mipGen |= 0x10;
        ext->alpha = dxt1 ? 0 : 1;
        r->format |= (dxt1 ? RW_FORMAT_565 : RW_FORMAT_4444) >> 8;
        r->depth = 16;
        return true;
    }
    // Formats numbered 128 and up, FourCC codes among them, skip the table and keep the alpha and
    // depth they already had.
    if (format >= kFormatTableSize) return true;
    const RwDxFormatInfo info = RwDxSurface_FormatInfo(format);
    ext->alpha = info.alpha;
    r->depth = info.depth;
    r->format |= static_cast<uint8_t>(info.engineFormat >> 8);
    // Only P8 needs a palette, so failing to get one is the only way this function answers false.
    if (format != D3DFMT_P8) return true;
    ext->palette = RwDxSurface_NewPalette();
    return ext->palette != nullptr;
}

}  // namespace

RwSurface* RwDxSurface_CreateWithFormat(int32_t width, int32_t height, D3DFORMAT format,
                                        uint32_t flags) {
    const uint32_t type = flags & RW_RASTER_TYPE_MASK;
    if (type == RW_SURFACE_NORMAL || type == RW_SURFACE_DEPTH) flags &= ~RW_DX_MIP_FORMAT_BITS;
    // The flag keeps the driver from choosing a format and allocating storage itself; the texture
    // is made below instead.
    RwSurface* r = RwSurface_Create(width, height, 0, flags | RW_SURFACE_DONT_ALLOCATE);
    if (!r) return nullptr;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);

    uint32_t usage = 0;
    if (autoMip(flags, format)) {
        ext->mipGen |= 1;
        usage = D3DUSAGE_AUTOGENMIPMAP;
    }
    D3DPOOL pool = D3DPOOL_DEFAULT;
    bool accepted;
    // Bits 0 and 2 together pick out the render-target case, which is tested before the depth
    // formats. Render targets and depth textures must live in the default pool; plain textures go
    // to the managed pool, which Direct3D restores by itself after a reset.
    if ((flags & 5) == 5) {
        accepted = RwDxSurface_CanRenderTexture(format);
        usage |= D3DUSAGE_RENDERTARGET;
    } else if (RwDxSurface_IsDepthFormat(format)) {
        accepted = RwDxSurface_CanDepthTexture(format);
        usage |= D3DUSAGE_DEPTHSTENCIL;
    } else {
        accepted = RwDxSurface_CanTexture(format);
        pool = D3DPOOL_MANAGED;
    }
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks Direct3D for the whole chain down to 1x1, while 1 gives a single
    // level.
    if (!accepted ||
        FAILED(RwDx.device->CreateTexture(width, height, flags & RW_FORMAT_MIPMAP ? 0 : 1, usage,
                                          format, pool, &texture, nullptr))) {
        RwSurface_Destroy(r);
        return nullptr;
    }
    ext->object = texture;
    ext->format = format;
    // The raster owns its texture from here on. The flag has to go before the checks below,
    // because RwDxSurface_ReleaseDeviceSide releases nothing for a texture raster while it is set.
    r->flags &= static_cast<uint8_t>(~RW_SURFACE_DONT_ALLOCATE);
    r->format &= kKeptFormatBits;
    // Only default-pool textures are listed, since they must be released before a device reset and
    // made again after it.
    if (!describe(r, format) || (pool == D3DPOOL_DEFAULT && !RwDxSurface_AddToList(r))) {
        RwSurface_Destroy(r);
        return nullptr;
    }
    return r;
}
