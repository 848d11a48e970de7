/*
 * Moves pixels between surfaces of many formats and a plain array of 32-bit ARGB texels, and crops
 * or resizes that array. Reading locks a surface and decodes it; writing locks and encodes, so
 * changes of format or size happen on the array in between. Formats take one of three routes:
 * block formats through the DXT codec by way of RGBA bytes, red-blue swapped and palette formats
 * through code here, and the others through the pixel codec. Both resizing functions rest on the
 * same box average.
 */
#include "platform/d3dx/d3dx_texels_internal.h"

#include <algorithm>

#include "platform/d3d9/dxt_codec.h"
#include "platform/d3d9/format_info.h"
#include "platform/d3d9/pixel_codec.h"

namespace d3dx {

using namespace d3d9;

namespace {

// The 32-bit formats with red in the lowest byte, which are swapped here instead of going through
// the pixel codec.
bool IsBgr32(D3DFORMAT format) { return format == D3DFMT_A8B8G8R8 || format == D3DFMT_X8B8G8R8; }

// DXT2 and DXT4 store their blocks as DXT3 and DXT5 do; only the meaning of
// the colour (premultiplied by alpha) differs, which the helpers pass through.
D3DFORMAT BlockLayout(D3DFORMAT format) {
    if (format == D3DFMT_DXT2) return D3DFMT_DXT3;
    if (format == D3DFMT_DXT4) return D3DFMT_DXT5;
    return format;
}

// Exchanges bits 0-7 with bits 16-23 and keeps alpha and green: 0x11223344 becomes 0x11443322. It
// is its own inverse, so reading and writing share it.
uint32_t SwapRedBlue(uint32_t v) {
    return (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
}

uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Store32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// For P8 the palette must not be null; Texels_Decode refuses that case before any texel is read.
uint32_t ReadTexel(D3DFORMAT format, const uint8_t* p, const PALETTEENTRY* palette) {
    if (format == D3DFMT_P8) {
        const PALETTEENTRY& e = palette[p[0]];
        // The entry's flags byte serves as alpha.
        return uint32_t(e.peFlags) << 24 | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 |
               e.peBlue;
    }
    if (IsBgr32(format)) {
        const uint32_t v = SwapRedBlue(Load32(p));
        // The unused byte may hold anything, so such a texel reads as opaque.
        return format == D3DFMT_X8B8G8R8 ? v | 0xFF000000u : v;
    }
    return Pixel_Read(format, p);
}

void WriteTexel(D3DFORMAT format, uint8_t* p, uint32_t argb) {
    if (IsBgr32(format))
        Store32(p, SwapRedBlue(format == D3DFMT_X8B8G8R8 ? argb | 0xFF000000u : argb));
    else
        Pixel_Write(format, p, argb);
}

std::vector<uint8_t> ToRgba(const TexelImage& image) {
    std::vector<uint8_t> rgba(image.argb.size() * 4);
    for (size_t i = 0; i < image.argb.size(); ++i) {
        const uint32_t v = image.argb[i];
        // The DXT codec takes bytes in the order red, green, blue, alpha: 0x80FF4020 becomes FF 40
        // 20 80.
        rgba[4 * i] = uint8_t(v >> 16);
        rgba[4 * i + 1] = uint8_t(v >> 8);
        rgba[4 * i + 2] = uint8_t(v);
        rgba[4 * i + 3] = uint8_t(v >> 24);
    }
    return rgba;
}

// Average of the texels of [x0, x1) x [y0, y1), rounded per channel.
uint32_t BoxAverage(const TexelImage& image, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    // The box must hold at least one texel, as the sums are divided by its area. The 64-bit sums
    // leave room for large boxes.
    uint64_t sum[4] = {};
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const uint32_t v = image.argb[size_t(y) * image.width + x];
            for (int c = 0; c < 4; ++c) sum[c] += v >> (8 * c) & 0xFF;
        }
    const uint64_t count = uint64_t(x1 - x0) * (y1 - y0);
    uint32_t out = 0;
    // Adding half the count rounds to nearest: values 0 and 1 give (1 + 1) / 2 = 1. An average
    // cannot exceed 255, so no channel spills into the next. Alpha does not weight the colours.
    for (int c = 0; c < 4; ++c) out |= uint32_t((sum[c] + count / 2) / count) << (8 * c);
    return out;
}

// Holds a lock on the whole surface for the length of a scope, so every return path unlocks. Bits
// and Pitch mean something only after Result has been found successful.
class SurfaceLock {
public:
    SurfaceLock(IDirect3DSurface9* surface, uint32_t flags) : surface_(surface) {
        result_ = surface->LockRect(&locked_, nullptr, flags);
    }
    ~SurfaceLock() {
        // A lock that failed must not be undone.
        if (SUCCEEDED(result_)) surface_->UnlockRect();
    }
    // A copy would unlock the same surface a second time.
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    HRESULT Result() const { return result_; }
    uint8_t* Bits() const { return static_cast<uint8_t*>(locked_.pBits); }
    uint32_t Pitch() const { return uint32_t(locked_.Pitch); }

private:
    IDirect3DSurface9* surface_;
    D3DLOCKED_RECT locked_{};
    HRESULT result_;
};

}  // namespace

bool Texels_CanRead(D3DFORMAT format) {
    format = BlockLayout(format);
    return Pixel_HasCodec(format) || IsBgr32(format) || format == D3DFMT_P8 ||
           Dxt_IsSupported(format);
}

// P8 can be read but not written, as nothing here matches colours to palette entries.
bool Texels_CanWrite(D3DFORMAT format) {
    format = BlockLayout(format);
    return Pixel_HasCodec(format) || IsBgr32(format) || Dxt_IsSupported(format);
}

// The caller sets the image's width and height beforehand; the texel array is sized here. The
// pitch is the distance in bytes between stored rows, or rows of blocks for DXT.
bool Texels_Decode(D3DFORMAT format, const uint8_t* bits, uint32_t pitch,
                   const PALETTEENTRY* palette, TexelImage* image) {
    if (!Texels_CanRead(format) || (format == D3DFMT_P8 && palette == nullptr)) return false;
    // Done before the DXT test and the codec call, so both see DXT2 as DXT3 and DXT4 as DXT5.
    format = BlockLayout(format);
    image->argb.assign(size_t(image->width) * image->height, 0);
    if (Dxt_IsSupported(format)) {
        std::vector<uint8_t> rgba(image->argb.size() * 4);
        if (!Dxt_Decompress(format, bits, pitch, image->width, image->height, rgba.data(),
                            image->width * 4))
            return false;
        // Packs the codec's RGBA bytes back into ARGB words, the reverse of ToRgba.
        for (size_t i = 0; i < image->argb.size(); ++i)
            image->argb[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 |
                             uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
        return true;
    }
    const uint32_t bytes = format == D3DFMT_P8 ? 1 : Format_Info(format).bitsPerPixel / 8u;
    for (uint32_t y = 0; y < image->height; ++y) {
        const uint8_t* row = bits + size_t(y) * pitch;
        for (uint32_t x = 0; x < image->width; ++x)
            image->argb[size_t(y) * image->width + x] = ReadTexel(format, row + x * bytes, palette);
    }
    return true;
}

// The image must hold width x height texels, and bits must have room for the format's rows at the
// given pitch; neither is checked here.
bool Texels_Encode(const TexelImage& image, D3DFORMAT format, uint8_t* bits, uint32_t pitch) {
    if (!Texels_CanWrite(format)) return false;
    format = BlockLayout(format);
    if (Dxt_IsSupported(format)) {
        const std::vector<uint8_t> rgba = ToRgba(image);
        return Dxt_Compress(format, rgba.data(), image.width * 4, image.width, image.height, bits,
                            pitch);
    }
    const uint32_t bytes = Format_Info(format).bitsPerPixel / 8u;
    for (uint32_t y = 0; y < image.height; ++y) {
        uint8_t* row = bits + size_t(y) * pitch;
        for (uint32_t x = 0; x < image.width; ++x)
            WriteTexel(format, row + x * bytes, image.argb[size_t(y) * image.width + x]);
    }
    return true;
}

// The rectangle must lie inside the image and is not checked here. Taking the image by value lets
// an uncropped one be handed on without copying its texels.
TexelImage Texels_Crop(TexelImage image, const RECT& rect) {
    if (rect.left == 0 && rect.top == 0 && uint32_t(rect.right) == image.width &&
        uint32_t(rect.bottom) == image.height)
        return image;
    TexelImage out;
    out.width = uint32_t(rect.right - rect.left);
    out.height = uint32_t(rect.bottom - rect.top);
    out.argb.resize(size_t(out.width) * out.height);
    // Each row starts at (y + top) * width + left in the source: for left 2, top 1 and a width of
    // 8, the first copy begins at texel 10.
    for (uint32_t y = 0; y < out.height; ++y)
        std::copy_n(image.argb.begin() +
                        long(size_t(y + uint32_t(rect.top)) * image.width + uint32_t(rect.left)),
                    out.width, out.argb.begin() + long(size_t(y) * out.width));
    return out;
}

// Resizes to any size by averaging the source box behind each output texel. The source must have
// at least one texel.
TexelImage Texels_Resample(TexelImage image, uint32_t width, uint32_t height) {
    if (width == image.width && height == image.height) return image;
    TexelImage out;
    out.width = width;
    out.height = height;
    out.argb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // The product is 64-bit so that large sizes do not wrap. Shrinking 5 rows to 2 gives the
        // boxes [0, 2) and [2, 5), with no gap or overlap.
        const uint32_t y0 = uint32_t(uint64_t(y) * image.height / height);
        // When enlarging, a box could come out empty, so it is kept at least one texel wide. Going
        // from 2 to 4 then repeats source texels 0, 0, 1, 1.
        const uint32_t y1 = std::max(y0 + 1, uint32_t((uint64_t(y) + 1) * image.height / height));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = uint32_t(uint64_t(x) * image.width / width);
            const uint32_t x1 = std::max(x0 + 1, uint32_t((uint64_t(x) + 1) * image.width / width));
            out.argb[size_t(y) * width + x] = BoxAverage(image, x0, x1, y0, y1);
        }
    }
    return out;
}

// Makes an image of half the size, never below 1 in either direction. A width of 5 gives 2
// columns, averaged from source columns 0 to 3.
TexelImage Texels_HalveBox(const TexelImage& image) {
    TexelImage out;
    out.width = std::max(1u, image.width / 2);
    out.height = std::max(1u, image.height / 2);
    out.argb.resize(size_t(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
            out.argb[size_t(y) * out.width + x] =
                BoxAverage(image, 2 * x, std::min(2 * x + 2, image.width), 2 * y,
                           std::min(2 * y + 2, image.height));
    return out;
}

HRESULT Texels_ReadSurface(IDirect3DSurface9* surface, const PALETTEENTRY* palette,
                           TexelImage* image) {
    D3DSURFACE_DESC desc{};
    if (surface == nullptr || FAILED(surface->GetDesc(&desc)) || !Texels_CanRead(desc.Format))
        return D3DERR_INVALIDCALL;
    const SurfaceLock lock(surface, D3DLOCK_READONLY);
    if (FAILED(lock.Result())) return lock.Result();
    // The sizes must be set before decoding, which reads them to size the array and walk the rows.
    image->width = desc.Width;
    image->height = desc.Height;
    return Texels_Decode(desc.Format, lock.Bits(), lock.Pitch(), palette, image)
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

HRESULT Texels_WriteSurface(IDirect3DSurface9* surface, const TexelImage& image) {
    D3DSURFACE_DESC desc{};
    // The sizes must match exactly, as nothing is scaled here; a caller resamples first.
    if (surface == nullptr || FAILED(surface->GetDesc(&desc)) || !Texels_CanWrite(desc.Format) ||
        desc.Width != image.width || desc.Height != image.height)
        return D3DERR_INVALIDCALL;
    const SurfaceLock lock(surface, 0);
    if (FAILED(lock.Result())) return lock.Result();
    return Texels_Encode(image, desc.Format, lock.Bits(), lock.Pitch()) ? D3D_OK
                                                                        : D3DERR_INVALIDCALL;
}

}  // namespace d3dx
