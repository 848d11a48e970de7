/*
 * Renders the world as seen from one point into the six faces of a cube texture. A temporary
 * camera draws each view to its own raster, which is read back into an image and written to a cube
 * in system memory. The cube is then compressed if possible and passed through an in-memory DDS
 * file, from which the engine builds the raster of the returned texture. Temporaries belong to
 * scoped holders, so an early return on failure cleans up after itself, and the caller receives
 * the texture alone.
 */
#include "framework/scene/env_cube_map.h"

#include <algorithm>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_state.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/texture_utilities.h"

using namespace d3d9;

namespace {

struct Face {
    RwVec3 direction;
    RwVec3 up;
};

// The six views in the cube's face order; s is -1 with flipZ.
void FaceTable(float s, Face out[6]) {
    out[0] = {{1, 0, 0}, {0, 1, 0}};
    out[1] = {{-1, 0, 0}, {0, 1, 0}};
    // Looking along Y, the up vector cannot be Y as well, since a view needs two directions that
    // are not parallel; these two faces therefore take Z, with opposite signs.
    out[2] = {{0, 1, 0}, {0, 0, -s}};
    out[3] = {{0, -1, 0}, {0, 0, s}};
    // With flipZ, s is -1 and faces 4 and 5 trade views: face 4 then looks along -Z instead of +Z.
    out[4] = {{0, 0, s}, {0, 1, 0}};
    out[5] = {{0, 0, -s}, {0, 1, 0}};
}

// Holds one COM reference and gives it back on leaving the scope; null is skipped. It must not be
// copied, because both copies would release the same reference.
template <class T>
struct ReleasedAtExit {
    T* object = nullptr;
    ~ReleasedAtExit() {
        if (object) object->Release();
    }
};

// The camera, its frame and its two rasters, for the time of the render.
struct CubeCamera {
    RwXform* frame = nullptr;
    RwCamera* camera = nullptr;
    RwSurface* colour = nullptr;
    RwSurface* depth = nullptr;
    // Set only once the camera has been added, so the destructor removes it from a world it is
    // really in.
    RpWorld* world = nullptr;

    // Takes the camera apart before its pieces go: rasters detached, world left, frame detached,
    // camera destroyed, and only then the frame and rasters themselves. Each part is tested,
    // because Make may have stopped halfway.
    ~CubeCamera() {
        if (camera) {
            camera->frameBuffer = nullptr;
            camera->depthBuffer = nullptr;
            if (world) RpWorld_RemoveCamera(world, camera);
            RwAttachable_SetXform(&camera->object, nullptr);
            RwCamera_Destroy(camera);
        }
        if (frame) RwXform_Destroy(frame);
        if (colour) RwSurface_Destroy(colour);
        if (depth) RwSurface_Destroy(depth);
    }

    bool Make(RpWorld* target, RwCamera* clipFrom, int32_t size) {
        frame = RwXform_Create();
        camera = RwCamera_Create();
        colour = RwSurface_Create(size, size, 32, RW_SURFACE_CAMERA_TEXTURE);
        depth = RwSurface_Create(size, size, 0, RW_SURFACE_DEPTH);
        // Whatever was created before a failure is left to the destructor.
        if (!frame || !camera || !colour || !depth) return false;
        RwAttachable_SetXform(&camera->object, frame);
        world = RpWorld_AddCamera(target, camera) ? target : nullptr;
        RwCamera_SetProjection(camera, RW_PROJECTION_PERSPECTIVE);
        // The window is a half-size at unit distance, so 1 by 1 spans 90 degrees each way, and six
        // such views meet at their edges without gap or overlap.
        const RwVec2 window{1.0f, 1.0f};
        RwCamera_SetViewWindow(camera, &window);
        const RwVec3 sides{target->box.maximum.x - target->box.minimum.x,
                           target->box.maximum.y - target->box.minimum.y,
                           target->box.maximum.z - target->box.minimum.z};
        // Without a camera to copy from, the clip planes follow the world's longest side: 2000
        // units give a near plane of 0.2 and a far plane of 2200.
        const float extent = std::max({sides.x, sides.y, sides.z});
        RwCamera_SetNearClip(camera, clipFrom ? clipFrom->nearClip : extent * 0.0001f);
        RwCamera_SetFarClip(camera, clipFrom ? clipFrom->farClip : extent * 1.1f);
        camera->frameBuffer = colour;
        camera->depthBuffer = depth;
        return world != nullptr;
    }
};

// The face's rows from the image: blue, green, red, opaque; mirrored left
// to right unless flipZ.
bool WriteFace(IDirect3DCubeTexture9* cube, uint32_t face, const RwBitmap* image, bool flipZ) {
    ReleasedAtExit<IDirect3DSurface9> surface;
    D3DLOCKED_RECT locked{};
    // The lock is tried only when the surface was obtained, since otherwise its pointer would be
    // null.
    if (FAILED(cube->GetCubeMapSurface(face, 0, &surface.object)) ||
        FAILED(surface.object->LockRect(&locked, nullptr, 0)))
        return false;
    for (int32_t y = 0; y < image->height; ++y) {
        // Image and surface may pad their rows differently, so each steps by its own row size.
        const uint8_t* in = image->pixels + size_t(y) * uint32_t(image->stride);
        auto* out = static_cast<uint8_t*>(locked.pBits) + size_t(y) * uint32_t(locked.Pitch);
        for (int32_t x = 0; x < image->width; ++x) {
            // Four bytes per pixel. When mirroring a row of 4 pixels, x = 0 reads pixel 3 and x =
            // 3 reads pixel 0.
            const uint8_t* p = in + 4 * (flipZ ? x : image->width - 1 - x);
            uint8_t* q = out + 4 * x;
            // The image has red first, while X8R8G8B8 has blue at the lowest address, so the outer
            // two channels change places.
            q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 255;
        }
    }
    surface.object->UnlockRect();
    return true;
}

bool RenderFaces(CubeCamera& cam, IDirect3DCubeTexture9* cube, const RwVec3& position, int32_t size,
                 const RwColour32* clearColour, bool flipZ) {
    RwBitmap* image = RwBitmap_Create(size, size, 32);
    // Creating the image does not give it pixels, so a failed pixel allocation still leaves a
    // header to destroy.
    if (!image || !RwBitmap_AllocPixels(image)) {
        if (image) RwBitmap_Destroy(image);
        return false;
    }
    Face faces[6];
    FaceTable(flipZ ? -1.0f : 1.0f, faces);
    bool written = true;
    // Stops at the first face that cannot be stored; the image is reused for each face and
    // destroyed on either outcome.
    for (uint32_t face = 0; face < 6 && written; ++face) {
        const RwVec3 target{position.x + faces[face].direction.x,
                            position.y + faces[face].direction.y,
                            position.z + faces[face].direction.z};
        XformLookAt(cam.frame, &position, &target, &faces[face].up);
        RwCamera_Clear(cam.camera, clearColour, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        if (RwCamera_BeginUpdate(cam.camera)) {
            RpWorld_Render(cam.world);
            RwCamera_EndUpdate(cam.camera);
        }
        // Read back after EndUpdate, when the face's drawing is finished, and before the next turn
        // clears the same raster.
        written = CopyRasterToImage(image, cam.colour) && WriteFace(cube, face, image, flipZ);
    }
    RwBitmap_Destroy(image);
    return written;
}

// The DXT1 copy of the cube, or null when the device makes none.
IDirect3DCubeTexture9* CompressedCopy(IDirect3DCubeTexture9* cube, int32_t size) {
    // Null here is not an error for the caller, which goes on with the uncompressed cube. A copy
    // that fails partway is released, not returned half filled.
    IDirect3DCubeTexture9* compressed = nullptr;
    if (FAILED(RwDx.device->CreateCubeTexture(uint32_t(size), 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM,
                                              &compressed, nullptr)))
        return nullptr;
    for (uint32_t face = 0; face < 6; ++face) {
        ReleasedAtExit<IDirect3DSurface9> from, to;
        if (FAILED(cube->GetCubeMapSurface(face, 0, &from.object)) ||
            FAILED(compressed->GetCubeMapSurface(face, 0, &to.object)) ||
            FAILED(d3dx::D3DXLoadSurfaceFromSurface(to.object, nullptr, nullptr, from.object,
                                                    nullptr, nullptr, d3dx::D3DX_DEFAULT, 0))) {
            compressed->Release();
            return nullptr;
        }
    }
    return compressed;
}

}  // namespace

RwTex* RenderEnvironmentCubeMap(RpWorld* world, RwCamera* clipFrom, const RwVec3* position,
                                int32_t size, const RwColour32* clearColour, bool flipZ) {
    ReleasedAtExit<IDirect3DCubeTexture9> cube;
    // The arguments are checked before the device is asked for anything, because the conditions
    // are evaluated in order.
    if (!world || !position || size <= 0 ||
        FAILED(RwDx.device->CreateCubeTexture(uint32_t(size), 1, 0, D3DFMT_X8R8G8B8,
                                              D3DPOOL_SYSTEMMEM, &cube.object, nullptr)))
        return nullptr;
    CubeCamera cam;
    if (!cam.Make(world, clipFrom, size) ||
        !RenderFaces(cam, cube.object, *position, size, clearColour, flipZ))
        return nullptr;
    if (IDirect3DCubeTexture9* compressed = CompressedCopy(cube.object, size)) {
        // The holder can own one cube, so the uncompressed one is released by hand before the
        // compressed one takes its place and is released at exit.
        cube.object->Release();
        cube.object = compressed;
    }
    ReleasedAtExit<d3dx::ID3DXBuffer> dds;
    if (FAILED(d3dx::D3DXSaveTextureToFileInMemory(&dds.object, d3dx::D3DXIFF_DDS, cube.object,
                                                   nullptr)))
        return nullptr;
    RwSurface* raster = ReadDdsFromBuffer(dds.object);
    RwTex* texture = raster ? RwTex_Create(raster) : nullptr;
    if (!texture) {
        // Without a texture to hold it, the raster still belongs to this function and has to be
        // destroyed here.
        if (raster) RwSurface_Destroy(raster);
        return nullptr;
    }
    // Replaces just the filter bits and keeps the addressing modes packed in the same word.
    texture->filterAddressing = (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | 2;
    return texture;
}
