/*
 * Answers the kernel's numbered requests and supplies the tables through which the rest of the
 * driver is reached. Requests come into one switch, which handles device lifecycle and simple
 * queries itself and hands the remainder to a second switch that needs the Direct3D object. Both
 * work on the shared RwDx state, where the mode list is built on first need and rebuilt when the
 * adapter changes. The standard functions are a sparse table laid over an array of failing
 * entries.
 */
#include "engine/d3d9/system_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/d3d9/camera_frames.h"
#include "engine/d3d9/device_lifecycle.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/native_texture.h"
#include "engine/d3d9/pixel_format.h"
#include "engine/d3d9/raster_clear.h"
#include "engine/d3d9/raster_lock.h"
#include "engine/d3d9/raster_render.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_bitmap.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/video_modes.h"

using namespace d3d9;

namespace {

// A request number answered by the same switch as the RW_REQ codes, so it must not equal any of
// them.
constexpr int32_t kLargestTexture = 19;
constexpr uint16_t kDeviceId = 2;

// The one driver block. The handler copies it out by value for RW_REQ_DRIVER_BLOCK, while
// RwDxDevice_GetDriverBlock returns its address, so changes made through that pointer show up in
// later copies.
RwDriver gBlock = {
    1.0f,
    RwDxDevice_SystemHandler,
    0.0f,
    1.0f,
    RwDxStates_SetEngineState,
    RwDxStates_GetEngineState,
    RwDxIm2D_Line,
    RwDxIm2D_Triangle,
    RwDxIm2D_Primitive,
    RwDxIm2D_IndexedPrimitive,
    {},
};

// Pairs a slot number with its function, so the table below can be in any order and may leave
// gaps.
struct StandardEntry {
    int32_t slot;
    RwStandardFn fn;
};

// The driver's standard functions by slot; slots not listed fail.
constexpr StandardEntry kStandard[] = {
    {RW_STD_BEGIN_CAMERA_UPDATE, RwDxDevice_BeginUpdate},
    {RW_STD_END_CAMERA_UPDATE, RwDxDevice_EndUpdate},
    {RW_STD_SET_CONTEXT, RwDxSurface_SetContext},
    {RW_STD_CLEAR_RECT, RwDxSurface_ClearRect},
    {RW_STD_CLEAR, RwDxSurface_Clear},
    {RW_STD_LOCK, RwDxSurface_Lock},
    {RW_STD_UNLOCK, RwDxSurface_Unlock},
    {RW_STD_RENDER, RwDxSurface_Render},
    {RW_STD_RENDER_SCALED, RwDxSurface_RenderScaled},
    {RW_STD_RENDER_MASKED, RwDxSurface_RenderUnblended},
    {RW_STD_SHOW_SURFACE, RwDxDevice_ShowRaster},
    {RW_STD_CLEAR_CAMERA, RwDxDevice_CameraClear},
    {RW_STD_LOCK_PALETTE, RwDxSurface_LockPalette},
    {RW_STD_UNLOCK_PALETTE, RwDxSurface_UnlockPalette},
    {RW_STD_CREATE_SURFACE, RwDxSurface_Create},
    {RW_STD_DESTROY_SURFACE, RwDxSurface_Destroy},
    {RW_STD_SET_TEXTURE_SURFACE, RwDxSurface_SetTextureRaster},
    {RW_STD_MAKE_SUB_SURFACE, RwDxSurface_SubRaster},
    {RW_STD_MIP_COUNT, RwDxSurface_MipCount},
    {RW_STD_COLOUR_TO_PIXEL, RwDxSurface_PackColour},
    {RW_STD_PIXEL_TO_COLOUR, RwDxSurface_UnpackPixel},
    {RW_STD_BITMAP_FROM_SURFACE, RwDxSurface_ToBitmap},
    {RW_STD_SURFACE_FROM_BITMAP, RwDxSurface_FromBitmap},
    {RW_STD_CHOOSE_SURFACE_FORMAT, RwDxSurface_FindFormat},
    {RW_STD_NATIVE_SIZE, RwDxNativeTex_GetSize},
    {RW_STD_NATIVE_READ, RwDxNativeTex_Read},
    {RW_STD_NATIVE_WRITE, RwDxNativeTex_Write},
};

// Fills the slots without an operation, so calling one returns 0 instead of jumping through an
// empty pointer.
int standardFail(void*, void*, int32_t) { return 0; }

// Builds the list only when there is none yet, so the mode requests can arrive in any order.
bool ensureModeList() { return RwDx.modes || RwDxDevice_BuildModeList(); }

int modeInfo(RwVideoMode* out, int32_t index) {
    // The list is built before the index is compared, because modeCount means nothing until then.
    // Valid indices run from 0 to modeCount - 1.
    if (!ensureModeList() || index < 0 || index >= RwDx.modeCount) return 0;
    const RwDxVideoMode& m = RwDx.modes[index];
    *out = {static_cast<int32_t>(m.width),
            static_cast<int32_t>(m.height),
            RwDxDevice_FormatDepth(m.format),
            static_cast<int32_t>(m.flags),
            static_cast<int32_t>(m.refreshRate),
            static_cast<int32_t>(RwDxDevice_FormatRasterFormat(m.format))};
    return 1;
}

int showWindow(int32_t show) {
    if (!RwDx.device) return 0;
    // Only a fullscreen window is hidden or restored. In windowed mode the request changes nothing
    // and still succeeds.
    if (RwDx.mode.flags & RW_DX_MODE_FULLSCREEN)
        win32::ShowWindow(RwDx.window, show ? win32::SW_RESTORE : win32::SW_HIDE);
    return 1;
}

// The caller's buffer must have room for RW_SUBSYSTEM_NAME_SIZE characters, since the name and its
// terminator can fill all of it.
int adapterName(char* out, int32_t index) {
    D3DADAPTER_IDENTIFIER9 id = {};
    // The sign is tested first because the adapter parameter is unsigned: -1 would arrive as
    // 4294967295.
    if (index < 0 || FAILED(RwDx.direct3d->GetAdapterIdentifier(index, 0, &id))) return 0;
    const size_t length = strnlen(id.Description, sizeof id.Description);
    // One place is kept back for the terminator, so a longer description is cut short but still
    // ends properly.
    const size_t kept = std::min<size_t>(length, RW_SUBSYSTEM_NAME_SIZE - 1);
    std::memcpy(out, id.Description, kept);
    out[kept] = '\0';
    return 1;
}

// Adapter numbers are checked: one past the adapters would leave the driver
// without caps or modes.
int selectAdapter(int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= RwDx.direct3d->GetAdapterCount()) return 0;
    // The adapter is switched before the list is built, since display modes belong to an adapter
    // and the old list would describe the previous one.
    RwDxDevice_UseAdapter(static_cast<uint32_t>(index));
    return RwDxDevice_BuildModeList();
}

// Requests that need the Direct3D object.
int adapterRequest(int32_t code, void* out, int32_t number) {
    // Every request below calls through this object or may build the mode list, so all of them
    // fail while it is absent.
    if (!RwDx.direct3d) return 0;
    switch (code) {
        case RW_REQ_MODE_COUNT:
            if (!ensureModeList()) return 0;
            *static_cast<int32_t*>(out) = RwDx.modeCount;
            return 1;
        case RW_REQ_MODE_INFO:
            return modeInfo(static_cast<RwVideoMode*>(out), number);
        case RW_REQ_SET_MODE:
            // The list has to exist before a mode can be selected by its number in it.
            return ensureModeList() && RwDxDevice_SelectMode(number);
        case RW_REQ_SUBSYSTEM_COUNT:
            *static_cast<int32_t*>(out) = static_cast<int32_t>(RwDx.direct3d->GetAdapterCount());
            return 1;
        case RW_REQ_SUBSYSTEM_NAME:
            return adapterName(static_cast<char*>(out), number);
        case RW_REQ_SET_SUBSYSTEM:
            return selectAdapter(number);
        default:
            return 0;
    }
}

}  // namespace

// Most answers are written through out, whose type depends on the code: an int32_t for counts, a
// uint16_t for the device id, a whole RwDriver for the block. Codes unknown to both switches
// return 0.
int RwDxDevice_SystemHandler(int32_t code, void* out, void* in, int32_t number) {
    switch (code) {
        case RW_REQ_OPEN:
            // The device is opened only if the world side reports ready; otherwise the request
            // fails without touching in.
            return RwDxDriver_WorldReady() && RwDxDevice_Open(in);
        case RW_REQ_CLOSE:
            return RwDxDevice_Close();
        case RW_REQ_START:
            return RwDxDevice_Start();
        case RW_REQ_STOP:
            return RwDxDevice_Stop();
        case RW_REQ_DRIVER_BLOCK:
            *static_cast<RwDriver*>(out) = gBlock;
            return 1;
        case RW_REQ_SHOW_WINDOW:
            return showWindow(number);
        case RW_REQ_CURRENT_MODE:
            *static_cast<int32_t*>(out) = RwDx.modeIndex;
            return 1;
        case RW_REQ_STANDARD_FNS:
            RwDxDevice_FillStandardFunctions(static_cast<RwStandardFn*>(out), number);
            return 1;
        case RW_REQ_TEXTURE_MEMORY:
            // Texture memory can only be asked of a live device, so this fails before start.
            if (!RwDx.device) return 0;
            *static_cast<int32_t*>(out) =
                static_cast<int32_t>(RwDx.device->GetAvailableTextureMem());
            return 1;
        case RW_REQ_CURRENT_SUBSYSTEM:
            *static_cast<int32_t*>(out) = static_cast<int32_t>(RwDx.adapter);
            return 1;
        case RW_REQ_AFTER_START:
            return RwDxDevice_AfterStart();
        case kLargestTexture:
            *static_cast<int32_t*>(out) = static_cast<int32_t>(
                std::max(RwDx.caps.MaxTextureWidth, RwDx.caps.MaxTextureHeight));
            return 1;
        case RW_REQ_DEVICE_ID:
            *static_cast<uint16_t*>(out) = kDeviceId;
            return 1;
        default:
            return adapterRequest(code, out, number);
    }
}

RwDriver* RwDxDevice_GetDriverBlock() { return &gBlock; }

void RwDxDevice_FillStandardFunctions(RwStandardFn* out, int32_t count) {
    // Limits the count to the table's real size, so a negative count writes nothing and an
    // overlarge one cannot write past the last known slot.
    count = std::clamp<int32_t>(count, 0, RW_STANDARD_FN_COUNT);
    // Every slot gets the failing function first, so the gaps in kStandard are covered before its
    // entries are laid on top.
    for (int32_t slot = 0; slot < count; ++slot) out[slot] = standardFail;
    if (count <= 1) return;
    // Entries beyond the caller's count are skipped, as a shorter array has no place for them.
    for (const StandardEntry& entry : kStandard)
        if (entry.slot < count) out[entry.slot] = entry.fn;
}

const D3DCAPS9* RwDxDevice_GetCaps() { return &RwDx.caps; }

// Asks about the current adapter and display format and stops at the first format accepted. The
// Direct3D object must exist and the mode must be chosen beforehand.
int RwDxDevice_SupportsCompressed() {
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}) {
        if (SUCCEEDED(RwDx.direct3d->CheckDeviceFormat(
                RwDx.adapter, D3DDEVTYPE_HAL, RwDx.mode.format, 0, D3DRTYPE_TEXTURE, format)))
            return 1;
    }
    return 0;
}
