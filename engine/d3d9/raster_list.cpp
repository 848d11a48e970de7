// The raster list and what it is for: dropping the default-pool objects of
// rasters before a device reset and making them again after it.

#include "engine/d3d9/raster_list.h"

#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

constexpr uint32_t kRasterNodeHint = 0x40411;
constexpr uint32_t kRasterNodesPerBlock = 127;

// A node refers to its raster without owning it, so a raster has to be removed from the list
// before it is destroyed.
struct RasterNode {
    RasterNode* next;
    RwSurface* raster;
};

// The pool's header lives in storage; pool points to the opened pool and is null while the list is
// closed.
struct RasterList {
    RwBlockPool storage;
    RwBlockPool* pool;
    RasterNode* head;
};

RasterList gList = {};

bool isTexture(const RwSurface* r) {
    return r->type == RW_SURFACE_NORMAL || r->type == RW_SURFACE_TEXTURE;
}

// Such textures are created with depth-stencil usage in the default pool, so unlike other textures
// they have to go before a reset.
bool isDepthTexture(const RwSurface* r) {
    return isTexture(r) && RwDxSurface_IsDepthFormat(RwDxSurface_Ext(r)->format);
}

// Other textures match no branch and keep their object.
void releaseRaster(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    if (isDepthTexture(r) || r->type == RW_SURFACE_CAMERA_TEXTURE) {
        RwDxSurface_ReleaseObject(ext);
    } else if (r->type == RW_SURFACE_DEPTH) {
        // A shared depth raster borrows the device's depth surface without a reference, so its
        // pointer is forgotten first and not released.
        if (ext->sharesDepth) ext->object = nullptr;
        RwDxSurface_ReleaseObject(ext);
    } else if (r->type == RW_SURFACE_CAMERA && ext->swapChain) {
        // Direct3D refuses a reset while an additional swap chain still exists.
        ext->swapChain->Release();
        ext->swapChain = nullptr;
    }
}

// The engine format, depth, alpha and Direct3D format of a camera raster
// follow its back buffer.
void takeBackBufferFormat(RwSurface* r, D3DFORMAT format) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    const RwDxFormatInfo info = RwDxSurface_FormatInfo(format);
    r->depth = RwDxDevice_FormatDepth(format);
    // The raster keeps the format byte without the low 8 bits of the word: 0x0500 is stored as
    // 0x05.
    r->format = static_cast<uint8_t>(info.engineFormat >> 8);
    ext->format = format;
    ext->alpha = info.alpha;
}

bool restoreSwapChain(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    // A copy, so the changes below don't reach the main window's parameters.
    D3DPRESENT_PARAMETERS params = RwDx.present;
    win32::RECT client = {};
    win32::GetClientRect(ext->window, &client);
    params.hDeviceWindow = ext->window;
    // Zero makes Direct3D take the size of the window's client area; a client area without extent,
    // as in a minimised window, asks for 1 pixel instead.
    params.BackBufferWidth = client.right == client.left ? 1 : 0;
    params.BackBufferHeight = client.bottom == client.top ? 1 : 0;
    params.EnableAutoDepthStencil = 0;
    if (FAILED(RwDx.device->CreateAdditionalSwapChain(&params, &ext->swapChain))) {
        ext->swapChain = nullptr;
        return false;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(ext->swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    D3DSURFACE_DESC desc = {};
    backBuffer->GetDesc(&desc);
    // The raster keeps the pointer without a reference of its own and relies on the swap chain to
    // hold the buffer.
    backBuffer->Release();
    ext->object = backBuffer;
    takeBackBufferFormat(r, desc.Format);
    return true;
}

// A camera raster of the main window keeps its share of the back buffer.
void rescaleCamera(RwSurface* r) {
    // Scales by the new back buffer size over RwDx.mode: a raster 320 wide in a 640 mode becomes
    // 512 wide on a 1024 back buffer. A size that already equals the back buffer's is left alone,
    // a zero mode size would divide by zero, and the product is made in 64 bits.
    const uint32_t width = RwDx.present.BackBufferWidth;
    const uint32_t height = RwDx.present.BackBufferHeight;
    if (static_cast<uint32_t>(r->width) != width && RwDx.mode.width)
        r->width = static_cast<int32_t>(int64_t{r->width} * width / RwDx.mode.width);
    if (static_cast<uint32_t>(r->height) != height && RwDx.mode.height)
        r->height = static_cast<int32_t>(int64_t{r->height} * height / RwDx.mode.height);
    // Unlock copies the saved sizes back into the raster, so they have to follow the new ones.
    r->savedWidth = r->width;
    r->savedHeight = r->height;
    takeBackBufferFormat(r, RwDx.present.BackBufferFormat);
}

bool restoreDepth(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    if (!ext->sharesDepth) return RwDxSurface_MakeDepthSurface(r) != 0;
    win32::RECT client = {};
    if (RwDx.window) win32::GetClientRect(RwDx.window, &client);
    // Borrowed without AddRef, which is why releaseRaster clears this pointer before it releases.
    ext->object = RwDx.depthSurface;
    ext->format = RwDx.present.AutoDepthStencilFormat;
    r->width = client.right;
    r->height = client.bottom;
    return true;
}

bool restoreRaster(RwSurface* r) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(r);
    // The texture object has survived, so sending the palette entries to the device again is
    // enough.
    if (isTexture(r) && ext->palette) {
        RwDx.device->SetPaletteEntries(ext->palette->number, ext->palette->entries);
        return true;
    }
    if (isDepthTexture(r)) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT hr =
            RwDx.device->CreateTexture(r->width, r->height, 1, D3DUSAGE_DEPTHSTENCIL, ext->format,
                                       D3DPOOL_DEFAULT, &texture, nullptr);
        // Null after a failure, so no pointer to the released texture remains.
        ext->object = SUCCEEDED(hr) ? texture : nullptr;
        return SUCCEEDED(hr);
    }
    switch (r->type) {
        case RW_SURFACE_DEPTH:
            return restoreDepth(r);
        case RW_SURFACE_CAMERA:
            if (ext->window) return restoreSwapChain(r);
            rescaleCamera(r);
            return true;
        case RW_SURFACE_CAMERA_TEXTURE:
            // Makes the texture again only when the raster has no object.
            return ext->object || RwDxSurface_MakeCameraTexture(r);
        default:
            return true;
    }
}

}  // namespace

int RwDxSurface_OpenList() {
    gList = {};
    gList.pool = RwBlockPool_CreateIn(sizeof(RasterNode), kRasterNodesPerBlock, alignof(RasterNode),
                                      0, &gList.storage, kRasterNodeHint);
    if (!gList.pool) return 0;
    if (RwDxSurface_OpenPalettes()) return 1;
    // Also undoes a half-finished opening, because the list and palette closers check each pool
    // before destroying it.
    RwDxSurface_CloseList();
    return 0;
}

void RwDxSurface_CloseList() {
    if (gList.pool) RwBlockPool_Destroy(gList.pool);
    gList = {};
    RwDxSurface_ClosePalettes();
}

// Adds at the head without looking for duplicates; a raster added twice needs two removals, since
// each takes out one node.
int RwDxSurface_AddToList(RwSurface* raster) {
    if (!gList.pool) return 0;
    auto* node = static_cast<RasterNode*>(RwKernel_PoolAlloc(gList.pool, kRasterNodeHint));
    if (!node) return 0;
    *node = {gList.head, raster};
    gList.head = node;
    return 1;
}

void RwDxSurface_RemoveFromList(RwSurface* raster) {
    // Walks the links and not the nodes, so the head and later nodes are unlinked in the same way.
    // A raster that isn't listed changes nothing.
    for (RasterNode** link = &gList.head; *link; link = &(*link)->next) {
        if ((*link)->raster == raster) {
            RasterNode* node = *link;
            *link = node->next;
            RwKernel_PoolFree(gList.pool, node);
            return;
        }
    }
}

bool RwDxSurface_IsListed(const RwSurface* raster) {
    for (const RasterNode* node = gList.head; node; node = node->next)
        if (node->raster == raster) return true;
    return false;
}

int RwDxSurface_ReleaseForReset() {
    // Sub-rasters use their parent's device objects, so only rasters that are their own parent are
    // handled.
    for (RasterNode* node = gList.head; node; node = node->next)
        if (node->raster->parent == node->raster) releaseRaster(node->raster);
    return 1;
}

int RwDxSurface_RestoreAfterReset() {
    bool ok = true;
    // restoreRaster stands before "&& ok", so one failure doesn't keep the remaining rasters from
    // being restored.
    for (RasterNode* node = gList.head; node; node = node->next)
        if (node->raster->parent == node->raster) ok = restoreRaster(node->raster) && ok;
    return ok ? 1 : 0;
}
