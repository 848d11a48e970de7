/*
 * Attaches the driver's data to each surface and answers questions about formats and device
 * objects. Registration stores an offset that both RwDxSurface_Ext overloads use, so it has to
 * succeed before any extension is read. Two tables translate between Direct3D formats and the
 * engine's format word, one in each direction. The object helpers ask the device object for its
 * type before casting, because one pointer stands for textures, cube textures and plain surfaces.
 */
#include "engine/d3d9/surface_ext.h"

#include <iterator>

using namespace d3d9;

namespace {

// Byte offset of the extension inside a surface; negative until registration succeeds.
int32_t gExtOffset = -1;

// Only swapChain is cleared, because the destructor reads it. The other fields hold nothing
// meaningful until raster creation fills them in.
void* constructExt(void* object, int32_t offset, int32_t) {
    auto* ext = reinterpret_cast<RwDxSurfaceExt*>(static_cast<char*>(object) + offset);
    ext->swapChain = nullptr;
    return object;
}

// Releases the swap chain alone. The device object and palette are not touched here;
// RwDxSurface_ReleaseDeviceSide deals with those.
void* destructExt(void* object, int32_t offset, int32_t) {
    auto* ext = reinterpret_cast<RwDxSurfaceExt*>(static_cast<char*>(object) + offset);
    if (ext->swapChain) {
        ext->swapChain->Release();
        ext->swapChain = nullptr;
    }
    return object;
}

}  // namespace

// An engineFormat of 0 does not mean the format is unknown: A2R10G10B10 answers {1, 32, 0}, with
// alpha and depth known but no engine equivalent. A depth of 0 marks a format outside the table,
// which includes the DXT formats.
RwDxFormatInfo RwDxSurface_FormatInfo(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return {0, 24, 0};
        case D3DFMT_A8R8G8B8:
            return {1, 32, RW_FORMAT_8888};
        case D3DFMT_X8R8G8B8:
            return {0, 32, RW_FORMAT_888};
        case D3DFMT_R5G6B5:
            return {0, 16, RW_FORMAT_565};
        case D3DFMT_X1R5G5B5:
            return {0, 16, RW_FORMAT_555};
        case D3DFMT_A1R5G5B5:
            return {1, 16, RW_FORMAT_1555};
        case D3DFMT_A4R4G4B4:
            return {1, 16, RW_FORMAT_4444};
        case D3DFMT_R3G3B2:
            return {0, 8, 0};
        case D3DFMT_A8:
            return {1, 8, 0};
        case D3DFMT_A8R3G3B2:
            return {1, 16, 0};
        case D3DFMT_X4R4G4B4:
            return {0, 16, 0};
        case D3DFMT_A2B10G10R10:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_A2W10V10U10:
            return {1, 32, 0};
        case D3DFMT_X8B8G8R8:
        case D3DFMT_G16R16:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
        case D3DFMT_V16U16:
        case D3DFMT_G16R16F:
        case D3DFMT_R32F:
            return {0, 32, 0};
        case D3DFMT_A16B16G16R16:
        case D3DFMT_A16B16G16R16F:
            return {1, 64, 0};
        case D3DFMT_Q16W16V16U16:
        case D3DFMT_G32R32F:
            return {0, 64, 0};
        case D3DFMT_A32B32G32R32F:
            return {1, 128, 0};
        case D3DFMT_A8P8:
        case D3DFMT_A8L8:
            return {1, 16, 0};
        case D3DFMT_P8:
            return {0, 8, RW_FORMAT_PAL8};
        case D3DFMT_L8:
            return {0, 8, RW_FORMAT_LUM8};
        case D3DFMT_A4L4:
            return {1, 8, 0};
        case D3DFMT_V8U8:
        case D3DFMT_L6V5U5:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D16:
        case D3DFMT_L16:
        case D3DFMT_R16F:
        case D3DFMT_CxV8U8:
            return {0, 16, 0};
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D32F_LOCKABLE:
        case D3DFMT_D24FS8:
            return {0, 32, 0};
        default:
            return {0, 0, 0};
    }
}

RwDxEngineFormat RwDxSurface_EngineFormat(uint32_t formatWord) {
    static constexpr RwDxEngineFormat kTable[] = {
        {D3DFMT_UNKNOWN, 0, 0},   {D3DFMT_A1R5G5B5, 16, 1}, {D3DFMT_R5G6B5, 16, 0},
        {D3DFMT_A4R4G4B4, 16, 1}, {D3DFMT_L8, 8, 0},        {D3DFMT_A8R8G8B8, 32, 1},
        {D3DFMT_X8R8G8B8, 32, 0}, {D3DFMT_D16, 16, 0},      {D3DFMT_D24X8, 32, 0},
        {D3DFMT_D32, 32, 0},      {D3DFMT_X1R5G5B5, 16, 0},
    };
    // The row order is the nibble's numbering, so rows cannot be moved. A word of 0x0600 gives
    // nibble 6, which is X8R8G8B8 with 32 bits and no alpha; nibbles 11 to 15 fall back to row 0.
    const uint32_t nibble = (formatWord & RW_FORMAT_PIXEL_MASK) >> 8;
    return nibble < std::size(kTable) ? kTable[nibble] : kTable[0];
}

// This is a range test on the enum values 70 to 80. D32F_LOCKABLE (82) and D24FS8 (83) lie outside
// it and answer false, although the format table lists them.
bool RwDxSurface_IsDepthFormat(D3DFORMAT format) {
    return format >= D3DFMT_D16_LOCKABLE && format <= D3DFMT_D16;
}

bool RwDxSurface_IsDxtFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
           format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
}

RwDxSurfaceExt* RwDxSurface_Ext(RwSurface* raster) {
    return RwExtension_Block<RwDxSurfaceExt>(raster, gExtOffset);
}

const RwDxSurfaceExt* RwDxSurface_Ext(const RwSurface* raster) {
    return RwExtension_Block<RwDxSurfaceExt>(raster, gExtOffset);
}

// Answers 1 on success and 0 when the surface class gives back a negative offset.
int RwDxSurface_RegisterExtension() {
    gExtOffset = RwSurface_RegisterExtension(sizeof(RwDxSurfaceExt), RW_DX_SURFACE_EXT_OWNER,
                                             constructExt, destructExt, nullptr);
    return gExtOffset >= 0;
}

// Clearing the pointer makes a second call do nothing. An object the raster does not own must be
// set to null before this is called, as is done for a shared depth surface.
void RwDxSurface_ReleaseObject(RwDxSurfaceExt* ext) {
    if (ext->object) ext->object->Release();
    ext->object = nullptr;
}

IDirect3DBaseTexture9* RwDxSurface_BaseTexture(const RwDxSurfaceExt* ext) {
    IDirect3DResource9* object = ext->object;
    if (!object) return nullptr;
    const D3DRESOURCETYPE type = object->GetType();
    // The cast below is unchecked, so anything other than the two texture types has to be turned
    // away first.
    if (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE) return nullptr;
    return static_cast<IDirect3DBaseTexture9*>(object);
}

IDirect3DSurface9* RwDxSurface_GetLevelSurface(const RwDxSurfaceExt* ext, uint32_t level) {
    IDirect3DResource9* object = ext->object;
    if (!object) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    switch (object->GetType()) {
        case D3DRTYPE_TEXTURE:
            static_cast<IDirect3DTexture9*>(object)->GetSurfaceLevel(level, &surface);
            break;
        case D3DRTYPE_CUBETEXTURE:
            // The high nibble selects the face: a cube byte of 0x31 means a cube texture with face
            // 3 in use.
            static_cast<IDirect3DCubeTexture9*>(object)->GetCubeMapSurface(ext->cube >> 4, level,
                                                                           &surface);
            break;
        case D3DRTYPE_SURFACE:
            surface = static_cast<IDirect3DSurface9*>(object);
            // The two texture calls above return a surface with a reference added. Adding one here
            // lets the caller release the result the same way in each case; level has no meaning
            // for a plain surface.
            surface->AddRef();
            break;
        default:
            break;
    }
    return surface;
}
