/*
 * Decides which pixel format, size and depth format the driver will ask Direct3D for. The Can
 * functions query the adapter against the current display mode, and the choosers step down through
 * fallbacks until a query passes or a last resort is reached. RwDxSurface_SetTypeAndFormat is the
 * way from creation flags to a raster's type, format and depth bytes, through
 * RwDxSurface_ChooseFormat. The answers depend on the mode, caps, depth-buffer bits and present
 * parameters held in RwDx, so those must be filled in first.
 */
#include "engine/d3d9/surface_format.h"

#include <algorithm>

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

constexpr uint32_t kCubeMipCaps = D3DPTEXTURECAPS_MIPCUBEMAP | D3DPTEXTURECAPS_CUBEMAP_POW2;

// Returns the raw HRESULT, because callers differ: most accept any success code, while the
// automatic-mipmap queries insist on D3D_OK.
HRESULT check(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format) {
    return RwDx.direct3d->CheckDeviceFormat(RwDx.adapter, D3DDEVTYPE_HAL, RwDx.mode.format, usage,
                                            type, format);
}

// A colour target and a depth buffer can each be supported and still not work together, so the
// pair is checked as well.
bool depthMatches(D3DFORMAT renderTarget, D3DFORMAT depth) {
    return SUCCEEDED(RwDx.direct3d->CheckDepthStencilMatch(RwDx.adapter, D3DDEVTYPE_HAL,
                                                           RwDx.mode.format, renderTarget, depth));
}

bool hasAutoMipCap() { return RwDx.caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP; }

bool displayAbove16() { return RwDx.mode.depth > 16; }

// Swaps only the pixel-format nibble; the mipmap and palette bits of the word survive.
uint32_t withPixel(uint32_t f, uint32_t pixel) { return (f & ~RW_FORMAT_PIXEL_MASK) | pixel; }

// An alpha format the device takes: 8888, else 4444, else 1555.
uint32_t alphaFallback(bool allow8888) {
    if (allow8888 && RwDxSurface_CanTexture(D3DFMT_A8R8G8B8)) return RW_FORMAT_8888;
    // 1555 is the last resort and is returned without asking the device.
    return RwDxSurface_CanTexture(D3DFMT_A4R4G4B4) ? RW_FORMAT_4444 : RW_FORMAT_1555;
}

// Fallbacks keep alpha where the request had it: 8888 goes to 4444 or 1555, while 888 goes to 565.
// Palettes are kept only if the device takes P8.
uint32_t chooseTexture(uint32_t f) {
    // Four-bit palettes are not asked of the device; they are stored as eight-bit ones.
    if (f & RW_FORMAT_PAL4) f = (f & ~RW_FORMAT_PAL4) | RW_FORMAT_PAL8;
    const uint32_t pixel = f & RW_FORMAT_PIXEL_MASK;
    const bool p8 = (f & RW_FORMAT_PAL8) && RwDxSurface_CanTexture(D3DFMT_P8);
    if (!pixel) {
        // With no pixel format given, the palette entries get alpha if the device allows it.
        // Without P8 support the palette bit is dropped and a true-colour alpha format is used.
        if (p8) return f | (RwDxSurface_CanAlphaPalette() ? RW_FORMAT_8888 : RW_FORMAT_888);
        return withPixel(f & ~RW_FORMAT_PAL8, alphaFallback(true));
    }
    if (f & RW_FORMAT_PAL8) {
        // A palette with 8888 entries also needs the alpha-palette cap. Without it, on a 16-bit
        // display, PAL8 with 8888 loses the palette bit and becomes 4444, or 1555 if 4444 is
        // refused.
        if (p8 && !(pixel == RW_FORMAT_8888 && !RwDxSurface_CanAlphaPalette())) return f;
        f &= ~RW_FORMAT_PAL8;
        if (pixel == RW_FORMAT_888)
            return withPixel(f, displayAbove16() && RwDxSurface_CanTexture(D3DFMT_X8R8G8B8)
                                    ? RW_FORMAT_888
                                    : RW_FORMAT_565);
        return withPixel(f, alphaFallback(displayAbove16()));
    }
    switch (pixel) {
        case RW_FORMAT_8888:
            // 8888 has just been refused, so the fallback is told not to try it again.
            return RwDxSurface_CanTexture(D3DFMT_A8R8G8B8) ? f : withPixel(f, alphaFallback(false));
        case RW_FORMAT_888:
            return RwDxSurface_CanTexture(D3DFMT_X8R8G8B8) ? f : withPixel(f, RW_FORMAT_565);
        case RW_FORMAT_4444:
            return RwDxSurface_CanTexture(D3DFMT_A4R4G4B4) ? f : withPixel(f, RW_FORMAT_1555);
        case RW_FORMAT_LUM8:
            if (RwDxSurface_CanTexture(D3DFMT_L8)) return f;
            return withPixel(
                f, RwDxSurface_CanTexture(D3DFMT_X8R8G8B8) ? RW_FORMAT_888 : RW_FORMAT_565);
        // The remaining formats, 565 and 1555 among them, are passed through without a query.
        default:
            return f;
    }
}

// Steers the colour depth towards that of the depth buffer: 32-bit formats are narrowed for a
// 16-bit depth buffer, and 16-bit ones are widened otherwise.
uint32_t chooseCameraTexture(uint32_t f) {
    uint32_t pixel = f & RW_FORMAT_PIXEL_MASK;
    if (!pixel) {
        if (RwDx.depthBufferBits == 16) return RW_FORMAT_565;
        return RwDxSurface_CanRenderTexture(D3DFMT_X8R8G8B8) ? RW_FORMAT_888 : RW_FORMAT_565;
    }
    const uint8_t depth = RwDxSurface_EngineFormat(pixel).depth;
    if (RwDx.depthBufferBits == 16) {
        if (depth == 32) {
            if (pixel == RW_FORMAT_8888)
                f = withPixel(f, RW_FORMAT_4444);
            else if (pixel == RW_FORMAT_888)
                f = withPixel(f, RW_FORMAT_565);
            else
                f = RW_FORMAT_565;
        }
        pixel = f & RW_FORMAT_PIXEL_MASK;
        // pixel is updated inside the call so that the next test sees the new value. A request for
        // 8888 can therefore go to 4444, then 1555, then 565 in one pass.
        if (pixel == RW_FORMAT_4444 && !RwDxSurface_CanRenderTexture(D3DFMT_A4R4G4B4))
            f = withPixel(f, pixel = RW_FORMAT_1555);
        if (pixel == RW_FORMAT_1555 && !RwDxSurface_CanRenderTexture(D3DFMT_A1R5G5B5))
            f = withPixel(f, RW_FORMAT_565);
        return f;
    }
    if (depth == 16) {
        if (pixel == RW_FORMAT_4444 || pixel == RW_FORMAT_1555)
            f = withPixel(f, RW_FORMAT_8888);
        else if (pixel == RW_FORMAT_565)
            f = withPixel(f, RW_FORMAT_888);
        else
            f = RW_FORMAT_888;
    }
    // If 8888 cannot be rendered to, alpha is given up and the 32-bit depth is kept.
    if ((f & RW_FORMAT_PIXEL_MASK) == RW_FORMAT_8888 &&
        !RwDxSurface_CanRenderTexture(D3DFMT_A8R8G8B8))
        f = withPixel(f, RW_FORMAT_888);
    return f;
}

uint32_t refuseFormat(uint32_t f) {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER, "Raster type or format not supported");
    return f;
}

// Largest power of two not above value, which must be positive: 300 gives 256, and 256 stays 256.
// Comparing with half the value keeps the shift from overflowing.
uint32_t largestPowerOfTwo(int32_t value) {
    uint32_t power = 1;
    while (power <= static_cast<uint32_t>(value) / 2) power <<= 1;
    return power;
}

}  // namespace

bool RwDxSurface_CanTexture(D3DFORMAT format) {
    return SUCCEEDED(check(0, D3DRTYPE_TEXTURE, format));
}

// The target must also work with the automatic depth buffer's format, since being renderable alone
// is not enough.
bool RwDxSurface_CanRenderTexture(D3DFORMAT format) {
    return SUCCEEDED(check(D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format)) &&
           depthMatches(format, RwDx.present.AutoDepthStencilFormat);
}

// Here the roles are reversed: the depth texture is matched against a colour target in the display
// mode's format.
bool RwDxSurface_CanDepthTexture(D3DFORMAT format) {
    return SUCCEEDED(check(D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, format)) &&
           depthMatches(RwDx.mode.format, format);
}

bool RwDxSurface_CanCubeTexture(D3DFORMAT format) {
    return SUCCEEDED(check(0, D3DRTYPE_CUBETEXTURE, format));
}

bool RwDxSurface_CanRenderCube(D3DFORMAT format) {
    return SUCCEEDED(check(D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE, format)) &&
           depthMatches(format, RwDx.present.AutoDepthStencilFormat);
}

// A plain success test would be too weak, because CheckDeviceFormat can succeed with a code saying
// that no levels will be generated.
bool RwDxSurface_CanAutoMip(D3DFORMAT format) {
    return hasAutoMipCap() && check(D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, format) == D3D_OK;
}

bool RwDxSurface_CanAutoMipRender(D3DFORMAT format) {
    return hasAutoMipCap() && check(D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_RENDERTARGET,
                                    D3DRTYPE_TEXTURE, format) == D3D_OK;
}

bool RwDxSurface_CanAutoMipCube(D3DFORMAT format) {
    return hasAutoMipCap() && check(D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_CUBETEXTURE, format) == D3D_OK;
}

bool RwDxSurface_CanMipCube() { return RwDx.caps.TextureCaps & kCubeMipCaps; }

bool RwDxSurface_CanAlphaPalette() { return RwDx.caps.TextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE; }

uint32_t RwDxSurface_ChooseFormat(uint32_t type, uint32_t flags) {
    const uint32_t f = flags & RW_FORMAT_MASK;
    const uint32_t pixel = f & RW_FORMAT_PIXEL_MASK;
    switch (type) {
        case RW_SURFACE_NORMAL:
        case RW_SURFACE_TEXTURE:
            return chooseTexture(f);
        case RW_SURFACE_DEPTH: {
            // The format matching the depth buffer is taken as if none were given.
            const uint32_t depth = RwDx.depthBufferBits == 16 ? RW_FORMAT_D16 : RW_FORMAT_D32;
            return pixel == 0 || pixel == depth ? depth : refuseFormat(f);
        }
        // A camera raster shows the back buffer, so its format is fixed by the present parameters.
        // A request may leave the pixel format empty or name that same one; anything else is
        // reported.
        case RW_SURFACE_CAMERA: {
            const uint32_t camera =
                RwDxSurface_FormatInfo(RwDx.present.BackBufferFormat).engineFormat;
            return pixel == 0 || pixel == camera ? camera : refuseFormat(f);
        }
        case RW_SURFACE_CAMERA_TEXTURE:
            return chooseCameraTexture(f);
        default:
            return refuseFormat(f);
    }
}

// The type is stored first because the format choice reads it back. The depth comes from the
// chosen format, not the requested one: if 8888 falls back to 4444, the raster records 16 bits.
int RwDxSurface_SetTypeAndFormat(RwSurface* raster, uint32_t flags) {
    raster->type = static_cast<uint8_t>(flags & RW_RASTER_TYPE_MASK);
    raster->flags = static_cast<uint8_t>(flags & 0xF8);
    const uint32_t format = RwDxSurface_ChooseFormat(raster->type, flags);
    raster->format = static_cast<uint8_t>(format >> 8);
    raster->depth = RwDxSurface_EngineFormat(format).depth;
    return 1;
}

void RwDxSurface_FitSize(int32_t* width, int32_t* height, uint32_t flags) {
    const D3DCAPS9& caps = RwDx.caps;
    *width = static_cast<int32_t>(std::min<int64_t>(*width, caps.MaxTextureWidth));
    *height = static_cast<int32_t>(std::min<int64_t>(*height, caps.MaxTextureHeight));
    const bool pow2 = caps.TextureCaps & D3DPTEXTURECAPS_POW2;
    const bool mipmapped =
        (flags & RW_RASTER_TYPE_MASK) != RW_SURFACE_NORMAL && (flags & RW_FORMAT_MIPMAP);
    // With this cap, sizes that are not powers of two are allowed as long as the texture has no
    // mip levels, so only mipmapped rasters are rounded.
    const bool conditional = caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    if (pow2 && (mipmapped || !conditional)) {
        // Zero and negative sizes are left alone; the helper would turn 0 into 1 and read a
        // negative size as a huge unsigned one.
        if (*width > 0) *width = static_cast<int32_t>(largestPowerOfTwo(*width));
        if (*height > 0) *height = static_cast<int32_t>(largestPowerOfTwo(*height));
    }
    // Squaring comes last, so the side is already rounded: 300x200 becomes 256x128 and then
    // 128x128.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) *width = *height = std::min(*width, *height);
}

D3DFORMAT RwDxSurface_ChooseDepthFormat() {
    const D3DFORMAT mode = RwDx.mode.format;
    auto passes = [mode](D3DFORMAT depth) {
        return SUCCEEDED(RwDx.direct3d->CheckDeviceFormat(RwDx.adapter, D3DDEVTYPE_HAL, mode,
                                                          D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                          depth)) &&
               depthMatches(mode, depth);
    };
    // Candidates with stencil bits are tried first in both branches. The final choices, D16 here
    // and D24X8 below, are returned without a check.
    if (RwDx.depthBufferBits == 16) return passes(D3DFMT_D15S1) ? D3DFMT_D15S1 : D3DFMT_D16;
    for (D3DFORMAT format : {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32})
        if (passes(format)) return format;
    return D3DFMT_D24X8;
}
