// Creating the device side of rasters of every type.

#include "engine/d3d9/surface_create.h"

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/raster_list.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/surface_format.h"

using namespace d3d9;

namespace {

void raise(const char* message) { RwFault_Report(RW_OWNER_CORE, RW_CORE_RASTER, message); }

// Returns false so that a caller can report and fail in one statement. Some refusals in
// textureFormat return a plain false and report nothing here.
bool refuseCreate() {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_BAD_RASTER, "Raster type or format not supported");
    return false;
}

// Client coordinates start at 0, 0, so right and bottom are the size. Without a window the zeroed
// rectangle gives 0 by 0.
void mainClientSize(int32_t* width, int32_t* height) {
    win32::RECT client = {};
    if (RwDx.window) win32::GetClientRect(RwDx.window, &client);
    *width = client.right;
    *height = client.bottom;
}

// The bits of the mask must be set together, and an 8-bit palette rules automatic mipmaps out.
bool wantsAutoMip(uint32_t f) {
    return (f & RW_DX_MIP_FORMAT_BITS) == RW_DX_MIP_FORMAT_BITS && !(f & RW_FORMAT_PAL8);
}

// Settles the format and depth of a normal or texture raster.
bool textureFormat(RwSurface* r, uint32_t* f) {
    // A request without a pixel format gets one the device can use, added to f; a request that
    // names one is checked and refused if the device cannot take it. On success r->depth agrees
    // with f.
    const uint32_t pixel = *f & RW_FORMAT_PIXEL_MASK;
    if (!pixel) {
        if (*f & RW_FORMAT_PAL8) {
            if (!RwDxSurface_CanTexture(D3DFMT_P8)) return false;
            *f |= RwDxSurface_CanAlphaPalette() ? RW_FORMAT_8888 : RW_FORMAT_888;
            r->depth = 8;
        } else if (RwDx.mode.depth > 16 && RwDxSurface_CanTexture(D3DFMT_A8R8G8B8)) {
            *f |= RW_FORMAT_8888;
            r->depth = 32;
        } else {
            *f |= RwDxSurface_CanTexture(D3DFMT_A4R4G4B4) ? RW_FORMAT_4444 : RW_FORMAT_1555;
            r->depth = 16;
        }
    } else if (*f & RW_FORMAT_PAL4) {
        return refuseCreate();
    } else if (*f & RW_FORMAT_PAL8) {
        const bool paletteFormat =
            pixel == RW_FORMAT_888 || (pixel == RW_FORMAT_8888 && RwDxSurface_CanAlphaPalette());
        if (!paletteFormat || !RwDxSurface_CanTexture(D3DFMT_P8)) return false;
        r->depth = 8;
    } else {
        // Depth formats are put to a different device test than colour formats, so a shadow-style
        // texture is not judged by the ordinary texture check.
        const RwDxEngineFormat engine = RwDxSurface_EngineFormat(*f);
        const bool accepted = RwDxSurface_IsDepthFormat(engine.format)
                                  ? RwDxSurface_CanDepthTexture(engine.format)
                                  : RwDxSurface_CanTexture(engine.format);
        if (engine.format == D3DFMT_UNKNOWN || !accepted) return false;
        r->depth = engine.depth;
    }
    // This waits until f holds its final pixel format, which the device query depends on. The mark
    // is read later, when the texture's usage flags are chosen.
    if (wantsAutoMip(*f) && RwDxSurface_CanAutoMip(RwDxSurface_EngineFormat(*f).format))
        RwDxSurface_Ext(r)->mipGen = 1;
    return true;
}

bool cameraTextureFormat(RwSurface* r, uint32_t* f) {
    if (*f & RW_FORMAT_PIXEL_MASK) {
        const RwDxEngineFormat engine = RwDxSurface_EngineFormat(*f);
        if (engine.format == D3DFMT_UNKNOWN || !RwDxSurface_CanRenderTexture(engine.format))
            return refuseCreate();
        r->depth = engine.depth;
    } else if (RwDx.mode.depth != 16 && RwDxSurface_CanRenderTexture(D3DFMT_X8R8G8B8)) {
        *f |= RW_FORMAT_888;
        r->depth = 32;
    } else {
        *f |= RW_FORMAT_565;
        r->depth = 16;
    }
    if (wantsAutoMip(*f) && RwDxSurface_CanAutoMipRender(RwDxSurface_EngineFormat(*f).format))
        RwDxSurface_Ext(r)->mipGen = 1;
    return true;
}

// Settles f and r->depth together for the type already stored in r. On false the raster must not
// be built further.
bool creationFormat(RwSurface* r, uint32_t* f) {
    const uint32_t pixel = *f & RW_FORMAT_PIXEL_MASK;
    switch (r->type) {
        case RW_SURFACE_NORMAL:
        case RW_SURFACE_TEXTURE:
            return textureFormat(r, f);
        case RW_SURFACE_DEPTH: {
            // The device's depth buffer leaves one choice. With 24 bits it is not 16, so the
            // raster takes D32 and a depth of 32; a request naming another format is refused.
            const uint32_t depth = RwDx.depthBufferBits == 16 ? RW_FORMAT_D16 : RW_FORMAT_D32;
            if (pixel && pixel != depth) return refuseCreate();
            *f = depth;
            r->depth = RwDx.depthBufferBits == 16 ? 16 : 32;
            return true;
        }
        case RW_SURFACE_CAMERA: {
            // A camera raster stands for the back buffer, so its format is the back buffer's; a
            // request may leave the format open or name that same one.
            const uint32_t camera =
                RwDxSurface_FormatInfo(RwDx.present.BackBufferFormat).engineFormat;
            if (pixel && pixel != camera) return refuseCreate();
            *f = camera;
            r->depth = RwDx.mode.depth;
            return true;
        }
        case RW_SURFACE_CAMERA_TEXTURE:
            return cameraTextureFormat(r, f);
        default:
            return refuseCreate();
    }
}

HRESULT createTextureObject(RwSurface* r, uint32_t levels, uint32_t usage, D3DFORMAT format,
                            D3DPOOL pool) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    IDirect3DDevice9* device = RwDx.device;
    HRESULT hr;
    // The low nibble of cube selects a cube texture, whose faces are square, so the width alone
    // gives the edge.
    if (ext->cube & 0xF) {
        IDirect3DCubeTexture9* cube = nullptr;
        hr = device->CreateCubeTexture(r->width, levels, usage, format, pool, &cube, nullptr);
        ext->object = cube;
    } else {
        IDirect3DTexture9* texture = nullptr;
        hr = device->CreateTexture(r->width, r->height, levels, usage, format, pool, &texture,
                                   nullptr);
        ext->object = texture;
    }
    // Leaves no pointer behind after a failure, so the camera texture code can call again with
    // other settings.
    if (FAILED(hr)) ext->object = nullptr;
    return hr;
}

void fitSize(RwSurface* r) {
    // Rebuilds the flag word that the size fitting expects: the type in the low bits and the
    // format byte moved back up by eight.
    RwDxSurface_FitSize(&r->width, &r->height, r->type | static_cast<uint32_t>(r->format) << 8);
}

}  // namespace

int RwDxSurface_MakeTexture(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    const uint32_t f = static_cast<uint32_t>(r->format) << 8;
    D3DFORMAT format = RwDxSurface_EngineFormat(f).format;
    if (f & RW_FORMAT_PAL8) {
        const uint32_t pixel = f & RW_FORMAT_PIXEL_MASK;
        if (pixel != RW_FORMAT_888 && pixel != RW_FORMAT_8888) {
            raise("Palletized texture can only be rwSURFACEFORMAT888 or rwSURFACEFORMAT8888.");
            return 0;
        }
        // The palette is obtained before the texture, so a failed texture creation further down
        // has to give it back and clear the pointer.
        ext->palette = RwDxSurface_NewPalette();
        if (!ext->palette) return 0;
        format = D3DFMT_P8;
    }
    ext->alpha = RwDxSurface_EngineFormat(f).alpha;
    fitSize(r);
    // Zero levels asks Direct3D for the whole chain down to 1 by 1, which for 256 by 256 is nine
    // levels; 1 asks for the top level alone.
    const uint32_t levels = f & RW_FORMAT_MIPMAP ? 0 : 1;
    const uint32_t usage = ext->mipGen & 0xF ? D3DUSAGE_AUTOGENMIPMAP : 0;
    const bool depth = !(ext->cube & 0xF) && RwDxSurface_IsDepthFormat(format);
    // A depth texture gets one level in the default pool, because Direct3D does not allow
    // depth-stencil usage in the managed pool. Colour textures are managed.
    const HRESULT hr =
        depth ? createTextureObject(r, 1, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT)
              : createTextureObject(r, levels, usage, format, D3DPOOL_MANAGED);
    if (FAILED(hr)) {
        if (ext->palette) RwDxSurface_FreePalette(ext->palette);
        ext->palette = nullptr;
        raise("Failed to create texture.");
        return 0;
    }
    ext->format = format;
    // Plain managed textures are done at this point; depth textures and palettised ones must also
    // enter the raster list, and its result becomes the function's.
    return !(depth || ext->palette) || RwDxSurface_AddToList(r);
}

namespace {

// Creates no device object: the raster takes on the back buffer's format and depth. One larger
// than the window's client area is refused, unless it came marked as not allocating.
bool makeCamera(RwSurface* r) {
    int32_t width, height;
    mainClientSize(&width, &height);
    if (!(r->flags & RW_SURFACE_DONT_ALLOCATE) && (width < r->width || height < r->height)) {
        raise("Camera raster is too big.");
        return false;
    }
    const D3DFORMAT backBuffer = RwDx.present.BackBufferFormat;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    r->depth = RwDxDevice_FormatDepth(backBuffer);
    r->stride = 0;
    r->pixels = nullptr;
    // Replaces the flags entirely, so the size check above has to read the caller's flags first.
    r->flags = RW_SURFACE_DONT_ALLOCATE;
    r->savedWidth = r->width;
    r->savedHeight = r->height;
    ext->format = backBuffer;
    ext->alpha = RwDxSurface_FormatInfo(backBuffer).alpha;
    return RwDxSurface_AddToList(r) != 0;
}

// For the other types a raster marked as not allocating succeeds without a device object. A camera
// goes to makeCamera regardless, which lists it either way. Depth and camera texture rasters are
// listed only once their object exists.
bool makeDeviceSide(RwSurface* r) {
    const bool storage = !(r->flags & RW_SURFACE_DONT_ALLOCATE);
    switch (r->type) {
        case RW_SURFACE_NORMAL:
        case RW_SURFACE_TEXTURE:
            return !storage || RwDxSurface_MakeTexture(r);
        case RW_SURFACE_DEPTH:
            return !storage || (RwDxSurface_MakeDepthSurface(r) && RwDxSurface_AddToList(r));
        case RW_SURFACE_CAMERA:
            return makeCamera(r);
        default:
            return !storage || (RwDxSurface_MakeCameraTexture(r) && RwDxSurface_AddToList(r));
    }
}

}  // namespace

bool RwDxSurface_MatchesClient(const RwSurface* raster) {
    int32_t width, height;
    mainClientSize(&width, &height);
    return width == raster->width && height == raster->height;
}

int RwDxSurface_MakeCameraTexture(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    const uint32_t f = static_cast<uint32_t>(r->format) << 8;
    if (f & (RW_FORMAT_PAL8 | RW_FORMAT_PAL4)) {
        raise("rwSURFACETYPECAMERATEXTURE can not be palletized.");
        return 0;
    }
    const RwDxEngineFormat engine = RwDxSurface_EngineFormat(f);
    ext->alpha = engine.alpha;
    fitSize(r);
    // Managed textures are put out of video memory first to make room, since the render target
    // needs space in the default pool.
    RwDx.device->EvictManagedResources();
    const uint32_t levels = f & RW_FORMAT_MIPMAP ? 0 : 1;
    const uint32_t autoMip = ext->mipGen & 0xF ? D3DUSAGE_AUTOGENMIPMAP : 0;
    HRESULT hr = createTextureObject(r, levels, D3DUSAGE_RENDERTARGET | autoMip, engine.format,
                                     D3DPOOL_DEFAULT);
    // Lack of memory ends the attempt, as a second texture would need memory too. Other failures
    // go on to the plain texture below.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        raise("Out of video memory. Failed to create raster.");
        return 0;
    }
    ext->format = engine.format;
    if (FAILED(hr)) {
        // Not a render target: the back buffer is copied into it instead.
        const D3DFORMAT backBuffer = RwDx.present.BackBufferFormat;
        hr = createTextureObject(r, levels, autoMip, backBuffer, D3DPOOL_DEFAULT);
        if (FAILED(hr)) {
            raise("Failed to create raster.");
            return 0;
        }
        const uint32_t pixel = RwDxSurface_FormatInfo(backBuffer).engineFormat;
        // Only the pixel format bits change to the back buffer's; the mipmap bits of the format
        // byte are kept.
        r->format = static_cast<uint8_t>(((f & ~RW_FORMAT_PIXEL_MASK) | pixel) >> 8);
        r->depth = RwDx.mode.depth;
        ext->format = backBuffer;
    }
    return 1;
}

int RwDxSurface_MakeDepthSurface(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    ext->alpha = 0;
    // A raster exactly as large as the client area uses the device's own depth surface, and
    // sharesDepth records that it did not create it. With a client area of 640 by 480, a raster of
    // 640 by 479 gets a surface of its own.
    if (RwDxSurface_MatchesClient(r)) {
        ext->object = RwDx.depthSurface;
        ext->format = RwDx.present.AutoDepthStencilFormat;
        ext->sharesDepth = 1;
        return 1;
    }
    const D3DFORMAT format = RwDxSurface_ChooseDepthFormat();
    RwDx.device->EvictManagedResources();
    IDirect3DSurface9* surface = nullptr;
    // A width or height of zero or less becomes 1. The multisample settings copy those of the
    // presentation, because Direct3D needs a depth surface to match its render target in them.
    const HRESULT hr = RwDx.device->CreateDepthStencilSurface(
        r->width > 0 ? r->width : 1, r->height > 0 ? r->height : 1, format,
        RwDx.present.MultiSampleType, RwDx.present.MultiSampleQuality, 0, &surface, nullptr);
    if (FAILED(hr)) {
        raise(hr == D3DERR_OUTOFVIDEOMEMORY ? "Out of video memory. Failed to create raster."
                                            : "Failed to create raster.");
        return 0;
    }
    ext->object = surface;
    ext->format = format;
    ext->sharesDepth = 0;
    return 1;
}

// Sets up the raster and its extension, settles the format, then builds the device side. The order
// matters: creationFormat switches on the type, and it may set mipGen in the extension, which the
// reset would wipe if it came later.
int RwDxSurface_Create(void*, void* object, int32_t flagsIn) {
    auto* r = static_cast<RwSurface*>(object);
    const uint32_t flags = static_cast<uint32_t>(flagsIn);
    r->type = static_cast<uint8_t>(flags & RW_RASTER_TYPE_MASK);
    r->flags = static_cast<uint8_t>(flags & 0xF8);
    r->pixels = nullptr;
    r->palette = nullptr;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    *ext = RwDxSurfaceExt{};
    ext->lockedLevel = RW_DX_NO_LEVEL;

    uint32_t f = flags & RW_FORMAT_MASK;
    if (!creationFormat(r, &f)) return 0;
    r->format = static_cast<uint8_t>(f >> 8);

    // An empty raster is valid but gets no device memory. It returns 1 at once, except that a
    // camera raster must still enter the list.
    if (r->width == 0 || r->height == 0) {
        r->flags |= RW_SURFACE_DONT_ALLOCATE;
        r->stride = 0;
        if (r->depth == 0) r->depth = 16;
        return r->type != RW_SURFACE_CAMERA || RwDxSurface_AddToList(r);
    }
    return makeDeviceSide(r) ? 1 : 0;
}
