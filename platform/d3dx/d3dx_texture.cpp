/*
 * Creates textures and moves texels between memory, surfaces and mip levels, with an uncompressed
 * A8R8G8B8 image held in between. Both load functions decode their source into such an image and
 * end in LoadIntoSurface, which crops, scales and writes it. Filtering and filling walk the levels
 * with WriteLevel, and filtering starts from ReadLevel. No state is kept between calls. A failure
 * ends the call at once, and levels written before it stay written.
 */
#include "platform/d3dx/d3dx_texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/d3d9/format_info.h"
#include "platform/d3dx/d3dx_texels_internal.h"

namespace d3dx {

using namespace d3d9;

namespace {

bool CreatableFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
        case D3DFMT_DXT1:
        case D3DFMT_DXT3:
        case D3DFMT_DXT5:
            return true;
        default:
            return false;
    }
}

RECT WholeRect(uint32_t width, uint32_t height) { return {0, 0, int32_t(width), int32_t(height)}; }

// Right and bottom are exclusive, and an empty or reversed rectangle fails. With left at least 0
// and right above it, the casts to unsigned cannot wrap. In a 4 x 4 image {0, 0, 4, 4} passes and
// {0, 0, 5, 4} does not.
bool RectInside(const RECT& rect, uint32_t width, uint32_t height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           uint32_t(rect.right) <= width && uint32_t(rect.bottom) <= height;
}

// The source texels, cut to the source rectangle, into the destination
// rectangle of dest (the rest of dest kept).
// The filter is always the box (a point copy for equal sizes).
HRESULT LoadIntoSurface(IDirect3DSurface9* dest, const RECT* destRect, TexelImage source,
                        const RECT* sourceRect, uint32_t colourKey) {
    D3DSURFACE_DESC desc{};
    if (dest == nullptr || FAILED(dest->GetDesc(&desc)) || colourKey != 0)
        return D3DERR_INVALIDCALL;
    const RECT from = sourceRect ? *sourceRect : WholeRect(source.width, source.height);
    const RECT to = destRect ? *destRect : WholeRect(desc.Width, desc.Height);
    // Texels_Crop needs a rectangle inside the image, and the row copy below relies on the target
    // lying inside the surface.
    if (!RectInside(from, source.width, source.height) || !RectInside(to, desc.Width, desc.Height))
        return D3DERR_INVALIDCALL;
    // Most loads fill a whole surface of the image's own size: the texels go
    // through uncut and unscaled, never copied.
    const TexelImage part =
        Texels_Resample(Texels_Crop(std::move(source), from), uint32_t(to.right - to.left),
                        uint32_t(to.bottom - to.top));
    // A part as large as the surface can only sit at its origin, since the target lies inside, so
    // none of the old content has to be read.
    if (part.width == desc.Width && part.height == desc.Height)
        return Texels_WriteSurface(dest, part);
    TexelImage whole;
    if (const HRESULT read = Texels_ReadSurface(dest, nullptr, &whole); FAILED(read)) return read;
    // In an 8 x 8 surface with the target {4, 2, 8, 6}, row 1 of the part starts at texel 4 of its
    // own array and goes to (1 + 2) x 8 + 4 = 28.
    for (uint32_t y = 0; y < part.height; ++y)
        std::copy_n(part.argb.begin() + long(size_t(y) * part.width), part.width,
                    whole.argb.begin() +
                        long(size_t(y + uint32_t(to.top)) * whole.width + uint32_t(to.left)));
    return Texels_WriteSurface(dest, whole);
}

// The surface of level `level` of a plain texture or of one face of a cube.
HRESULT LevelSurface(IDirect3DBaseTexture9* texture, uint32_t face, uint32_t level,
                     IDirect3DSurface9** surface) {
    // The type has to be asked before the cast, as the two interfaces hand out surfaces by
    // different methods. A plain texture has only face 0.
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        return static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(face, level,
                                                                               surface);
    if (texture->GetType() == D3DRTYPE_TEXTURE && face == 0)
        return static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, surface);
    return D3DERR_INVALIDCALL;
}

HRESULT ReadLevel(IDirect3DBaseTexture9* texture, uint32_t face, uint32_t level,
                  const PALETTEENTRY* palette, TexelImage* image) {
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = LevelSurface(texture, face, level, &surface);
    if (FAILED(result)) return result;
    result = Texels_ReadSurface(surface, palette, image);
    // The surface came with a reference of its own, which is given back whether or not the read
    // succeeded.
    surface->Release();
    return result;
}

HRESULT WriteLevel(IDirect3DBaseTexture9* texture, uint32_t face, uint32_t level,
                   const TexelImage& image) {
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = LevelSurface(texture, face, level, &surface);
    if (FAILED(result)) return result;
    result = Texels_WriteSurface(surface, image);
    surface->Release();
    return result;
}

float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Each channel is clamped, then rounded to the nearest step: (1, 0.5, 0, 1) gives red 255, green
// 127.5 rounded to 128, blue 0 and alpha 255, so 0xFFFF8000.
uint32_t ToArgb(const D3DXVECTOR4& c) {
    const auto byte = [](float v) { return uint32_t(std::lround(Unit(v) * 255.0f)); };
    return byte(c.w) << 24 | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, uint32_t width, uint32_t height,
                          uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture) {
    if (device == nullptr || texture == nullptr || width == 0 || height == 0 ||
        !CreatableFormat(format))
        return D3DERR_INVALIDCALL;
    const uint32_t chain = Mip_FullChainLevels(width, height);
    // More levels than the size allows are cut, not refused: with a full chain of 9, a request for
    // 12 gives 9 and one for 3 stays 3.
    const uint32_t count = levels == 0 || levels == D3DX_DEFAULT ? chain : std::min(levels, chain);
    return device->CreateTexture(width, height, count, usage, format, pool, texture, nullptr);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* /*destPalette*/,
                                   const RECT* destRect, IDirect3DSurface9* source,
                                   const PALETTEENTRY* sourcePalette, const RECT* sourceRect,
                                   uint32_t /*filter*/, uint32_t colourKey) {
    TexelImage image;
    if (const HRESULT read = Texels_ReadSurface(source, sourcePalette, &image); FAILED(read))
        return read;
    return LoadIntoSurface(dest, destRect, std::move(image), sourceRect, colourKey);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, const PALETTEENTRY* /*destPalette*/,
                                  const RECT* destRect, const void* source, D3DFORMAT sourceFormat,
                                  uint32_t sourcePitch, const PALETTEENTRY* sourcePalette,
                                  const RECT* sourceRect, uint32_t /*filter*/, uint32_t colourKey) {
    // The memory has no size of its own: the rectangle gives it.
    if (source == nullptr || sourceRect == nullptr || sourceRect->left != 0 ||
        sourceRect->top != 0 || sourceRect->right <= 0 || sourceRect->bottom <= 0)
        return D3DERR_INVALIDCALL;
    TexelImage image;
    // The size goes in before the decode, which takes from it how many texels to read.
    image.width = uint32_t(sourceRect->right);
    image.height = uint32_t(sourceRect->bottom);
    if (!Texels_Decode(sourceFormat, static_cast<const uint8_t*>(source), sourcePitch,
                       sourcePalette, &image))
        return D3DERR_INVALIDCALL;
    return LoadIntoSurface(dest, destRect, std::move(image), nullptr, colourKey);
}

HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette,
                          uint32_t sourceLevel, uint32_t /*filter*/) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    const uint32_t first = sourceLevel == D3DX_DEFAULT ? 0 : sourceLevel;
    const uint32_t levels = texture->GetLevelCount();
    if (first >= levels) return D3DERR_INVALIDCALL;
    const uint32_t faces = texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    for (uint32_t face = 0; face < faces; ++face) {
        // Each level from the unencoded one above, so DXT errors do not add up.
        TexelImage image;
        // The palette matters only for this read; lower levels come from the image in memory. With
        // sourceLevel 1 in a chain of 4, level 1 is read and levels 2 and 3 are written.
        HRESULT result = ReadLevel(texture, face, first, palette, &image);
        for (uint32_t level = first + 1; SUCCEEDED(result) && level < levels; ++level) {
            image = Texels_HalveBox(image);
            result = WriteLevel(texture, face, level, image);
        }
        if (FAILED(result)) return result;
    }
    return D3D_OK;
}

HRESULT D3DXFillTexture(IDirect3DTexture9* texture, LPD3DXFILL2D fill, void* data) {
    if (texture == nullptr || fill == nullptr) return D3DERR_INVALIDCALL;
    // The callback runs afresh at each level's own size, so lower levels are not averages of level
    // 0.
    for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        if (FAILED(texture->GetLevelDesc(level, &desc))) return D3DERR_INVALIDCALL;
        TexelImage image;
        image.width = desc.Width;
        image.height = desc.Height;
        image.argb.resize(size_t(desc.Width) * desc.Height);
        const D3DXVECTOR2 size{1.0f / float(desc.Width), 1.0f / float(desc.Height)};
        for (uint32_t y = 0; y < desc.Height; ++y)
            for (uint32_t x = 0; x < desc.Width; ++x) {
                // The half moves the point from the texel's corner to its centre: a width of 4
                // gives 0.125, 0.375, 0.625 and 0.875.
                const D3DXVECTOR2 centre{(float(x) + 0.5f) * size.x, (float(y) + 0.5f) * size.y};
                // Cleared for each texel, so a channel the callback leaves alone becomes 0.
                D3DXVECTOR4 colour{};
                fill(&colour, &centre, &size, data);
                image.argb[size_t(y) * desc.Width + x] = ToArgb(colour);
            }
        if (const HRESULT result = WriteLevel(texture, 0, level, image); FAILED(result))
            return result;
    }
    return D3D_OK;
}

}  // namespace d3dx
