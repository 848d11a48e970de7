/*
 * Serialises a 2D or cube texture into a DDS image held in a memory buffer. The top level's
 * description yields the pixel format and header; then each surface is locked, and its rows are
 * appended without the padding of the locked pitch. Everything collects in one growing Writer, so
 * header and surfaces must be written in file order. Only after all surfaces succeed is the result
 * copied into a buffer for the caller.
 */
#include <cstring>
#include <vector>

#include "platform/d3d9/dxt_codec.h"
#include "platform/d3d9/format_info.h"
#include "platform/d3dx/d3dx_texture.h"

namespace d3dx {

using namespace d3d9;

namespace {

// Counts the header without the four magic bytes before it, so pixel data begins at offset 128.
constexpr uint32_t kHeaderBytes = 124;

enum : uint32_t {
    DDSD_CAPS = 0x1,
    DDSD_HEIGHT = 0x2,
    DDSD_WIDTH = 0x4,
    DDSD_PITCH = 0x8,
    DDSD_PIXELFORMAT = 0x1000,
    DDSD_MIPMAPCOUNT = 0x20000,
    DDSD_LINEARSIZE = 0x80000,
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDSCAPS_COMPLEX = 0x8,
    DDSCAPS_TEXTURE = 0x1000,
    DDSCAPS_MIPMAP = 0x400000,
    DDSCAPS2_CUBEMAP = 0x200,
    DDSCAPS2_ALL_FACES = 0xFC00,
};

// The fields stand in the order the file stores them, and WriteHeader writes them in that order.
struct PixelFormat {
    uint32_t flags, fourCC, bits, red, green, blue, alpha;
};

// Answers false, leaving pf alone, for a format that cannot be saved here. Uncompressed formats
// are described by bit count and channel masks, block formats by their code alone.
bool DescribeFormat(D3DFORMAT format, PixelFormat* pf) {
    switch (format) {
        case D3DFMT_R8G8B8:
            *pf = {DDPF_RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
            return true;
        case D3DFMT_A8R8G8B8:
            *pf = {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
            return true;
        case D3DFMT_X8R8G8B8:
            *pf = {DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
            return true;
        default:
            // DXT2 and DXT4 are admitted by name; their blocks are copied as stored, so no decoder
            // is needed. The value of a DXT format is itself its four-character code.
            if (!Dxt_IsSupported(format) && format != D3DFMT_DXT2 && format != D3DFMT_DXT4)
                return false;
            *pf = {DDPF_FOURCC, format, 0, 0, 0, 0, 0};
            return true;
    }
}

// Bytes of one stored row: pixels tightly packed, or one row of blocks.
uint32_t RowBytes(D3DFORMAT format, uint32_t width) {
    if (Format_IsCompressed(format)) return Format_Pitch(format, width);
    // No rounding up to a multiple of four: a 24-bit row of 5 pixels takes 15 bytes.
    return width * (Format_Info(format).bitsPerPixel / 8u);
}

class Writer {
public:
    void U32(uint32_t v) {
        // Low byte first whatever the host's byte order, so 0x20534444 comes out as 44 44 53 20,
        // the text "DDS ".
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Zeros(uint32_t words) {
        for (uint32_t i = 0; i < words; ++i) U32(0);
    }
    std::vector<uint8_t> bytes;
};

void WriteHeader(Writer& w, const D3DSURFACE_DESC& top, uint32_t levels, bool cube,
                 const PixelFormat& pf) {
    const bool compressed = Format_IsCompressed(top.Format);
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // This flag tells a reader how to take the size field below: total bytes of the top level for
    // block formats, bytes per row otherwise. A 32-bit texture 256 wide stores 1024.
    flags |= compressed ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (levels > 1) flags |= DDSD_MIPMAPCOUNT;
    const uint32_t rows = Format_RowCount(top.Format, top.Height);
    const uint32_t pitch = RowBytes(top.Format, top.Width);
    uint32_t caps = DDSCAPS_TEXTURE;
    // A cube is marked complex even with a single level, as it still holds several surfaces.
    if (levels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (cube) caps |= DDSCAPS_COMPLEX;
    w.U32(0x20534444);  // "DDS "
    w.U32(kHeaderBytes);
    w.U32(flags);
    w.U32(top.Height);
    w.U32(top.Width);
    w.U32(compressed ? pitch * rows : pitch);
    w.U32(0);  // depth
    w.U32(levels);
    w.Zeros(11);
    w.U32(32);  // pixel format size
    for (uint32_t v : {pf.flags, pf.fourCC, pf.bits, pf.red, pf.green, pf.blue, pf.alpha}) w.U32(v);
    w.U32(caps);
    // All six faces are declared, which the saving loop matches by writing all six.
    w.U32(cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALL_FACES : 0);
    w.Zeros(3);
}

// Appends one surface to the writer. When the description or the lock fails, nothing is appended.
HRESULT WriteSurface(Writer& w, IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
    if (const HRESULT result = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        FAILED(result))
        return result;
    const uint32_t rowBytes = RowBytes(desc.Format, desc.Width);
    const uint32_t rows = Format_RowCount(desc.Format, desc.Height);
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    for (uint32_t row = 0; row < rows; ++row) {
        // Steps by the locked pitch but copies only rowBytes. With a pitch of 16 and rows of 15
        // bytes, the last byte of each row is left out.
        const uint8_t* from = bits + size_t(row) * uint32_t(locked.Pitch);
        w.bytes.insert(w.bytes.end(), from, from + rowBytes);
    }
    surface->UnlockRect();
    return D3D_OK;
}

// The casts hold only if cube agrees with the texture's real type, which the caller takes from
// GetType. The surface handed out carries a reference that the caller must release.
HRESULT SavedLevelSurface(IDirect3DBaseTexture9* texture, bool cube, uint32_t face, uint32_t level,
                          IDirect3DSurface9** surface) {
    if (cube)
        return static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(face, level,
                                                                               surface);
    return static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(level, surface);
}

HRESULT TopDesc(IDirect3DBaseTexture9* texture, bool cube, D3DSURFACE_DESC* desc) {
    if (cube) return static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, desc);
    return static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, desc);
}

}  // namespace

HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format,
                                      IDirect3DBaseTexture9* texture,
                                      const PALETTEENTRY* /*palette*/) {
    if (buffer == nullptr || texture == nullptr || format != D3DXIFF_DDS) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // From here on, any failure leaves the caller's pointer null.
    const D3DRESOURCETYPE type = texture->GetType();
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE) return D3DERR_INVALIDCALL;
    const bool cube = type == D3DRTYPE_CUBETEXTURE;
    D3DSURFACE_DESC top{};
    PixelFormat pf{};
    // The format is settled before any surface is locked, so an unsupported one costs no copying.
    if (FAILED(TopDesc(texture, cube, &top)) || !DescribeFormat(top.Format, &pf))
        return D3DERR_INVALIDCALL;
    const uint32_t levels = texture->GetLevelCount();
    Writer w;
    WriteHeader(w, top, levels, cube, pf);
    // Cube faces in the file's order +X, -X, +Y, -Y, +Z, -Z, each with its levels.
    for (uint32_t face = 0; face < (cube ? 6u : 1u); ++face)
        for (uint32_t level = 0; level < levels; ++level) {
            IDirect3DSurface9* surface = nullptr;
            HRESULT result = SavedLevelSurface(texture, cube, face, level, &surface);
            if (SUCCEEDED(result)) {
                result = WriteSurface(w, surface);
                // Released whether or not writing succeeded, before the failure check can return.
                surface->Release();
            }
            if (FAILED(result)) return result;
        }
    // The buffer's size is 32-bit, so a larger total must be refused before the cast would cut it
    // short.
    if (w.bytes.size() > UINT32_MAX) return E_OUTOFMEMORY;
    if (const HRESULT result = D3DXCreateBuffer(uint32_t(w.bytes.size()), buffer); FAILED(result))
        return result;
    std::memcpy((*buffer)->GetBufferPointer(), w.bytes.data(), w.bytes.size());
    return D3D_OK;
}

}  // namespace d3dx
