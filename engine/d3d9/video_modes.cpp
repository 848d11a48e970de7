/*
 * Builds the list of display modes in RwDx and records which one is current. RwDxDevice_UseAdapter
 * has to come first, because its mode count sizes the list that RwDxDevice_BuildModeList
 * allocates. Choosing an entry copies it into RwDx.mode, so freeing the list leaves the current
 * mode intact.
 */
#include "engine/d3d9/video_modes.h"

#include "engine/core/kernel.h"
#include "engine/d3d9/device_state.h"

using namespace d3d9;

namespace {

constexpr uint32_t kModeListHint = 0x1040411;
constexpr D3DFORMAT kModeFormats[] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10};

// The full-screen entry already listed with the same size and format, if any.
RwDxVideoMode* findSame(const RwDxVideoMode& mode) {
    // Starts past the desktop entry, so a full-screen mode of the desktop's size and format still
    // gets an entry of its own.
    for (int32_t i = 1; i < RwDx.modeCount; ++i) {
        RwDxVideoMode& other = RwDx.modes[i];
        if (other.width == mode.width && other.height == mode.height && other.format == mode.format)
            return &other;
    }
    return nullptr;
}

// Modes differing only in refresh rate merge: 1024x768 in one format at 60, 75 and 85 Hz becomes
// one entry at 85.
void addFullScreenModes(uint32_t capacity) {
    for (D3DFORMAT format : kModeFormats) {
        const uint32_t count = RwDx.direct3d->GetAdapterModeCount(RwDx.adapter, format);
        // The adapter is asked for its count again here and may answer more than when the list was
        // sized, so capacity bounds the writes.
        for (uint32_t i = 0; i < count && static_cast<uint32_t>(RwDx.modeCount) < capacity; ++i) {
            D3DDISPLAYMODE m;
            if (FAILED(RwDx.direct3d->EnumAdapterModes(RwDx.adapter, format, i, &m))) continue;
            const RwDxVideoMode mode = {m.Width, m.Height, m.RefreshRate, m.Format,
                                        RW_DX_MODE_FULLSCREEN};
            if (RwDxVideoMode* same = findSame(mode)) {
                if (mode.refreshRate > same->refreshRate) same->refreshRate = mode.refreshRate;
            } else {
                RwDx.modes[RwDx.modeCount++] = mode;
            }
        }
    }
}

}  // namespace

// Counts each refresh rate separately, which makes the total an upper bound for the merged list.
uint32_t RwDxDevice_CountModes(uint32_t adapter) {
    uint32_t total = 0;
    for (D3DFORMAT format : kModeFormats)
        total += RwDx.direct3d->GetAdapterModeCount(adapter, format);
    return total;
}

void RwDxDevice_UseAdapter(uint32_t adapter) {
    RwDx.adapter = adapter;
    RwDx.totalModeCount = RwDxDevice_CountModes(adapter);
    // Zeroed so that a failed query leaves a zero mode instead of stray values.
    D3DDISPLAYMODE desktop = {};
    RwDx.direct3d->GetAdapterDisplayMode(adapter, &desktop);
    RwDx.desktop = desktop;
    RwDx.mode = {desktop.Width,
                 desktop.Height,
                 desktop.RefreshRate,
                 desktop.Format,
                 RwDxDevice_FormatDepth(desktop.Format),
                 0};
    RwDx.modeIndex = 0;
}

// One entry more than the counted modes makes room for the desktop: 40 modes give a capacity of
// 41. On a failed allocation RwDx.modes and RwDx.modeCount stay as they were.
int RwDxDevice_BuildModeList() {
    const uint32_t capacity = RwDx.totalModeCount + 1;
    void* list = RwKernel_Realloc(RwDx.modes, sizeof(RwDxVideoMode) * capacity, kModeListHint);
    if (!list) return 0;
    RwDx.modes = static_cast<RwDxVideoMode*>(list);
    RwDx.modeCount = 0;

    D3DDISPLAYMODE desktop;
    if (SUCCEEDED(RwDx.direct3d->GetAdapterDisplayMode(RwDx.adapter, &desktop))) {
        RwDx.modes[0] = {desktop.Width, desktop.Height, desktop.RefreshRate, desktop.Format, 0};
        // A desktop format without a known depth is not counted, and the next mode added
        // overwrites its slot.
        if (RwDxDevice_FormatDepth(desktop.Format) != 0) RwDx.modeCount = 1;
    }
    addFullScreenModes(capacity);

    // Gives back the room that merging left over. If shrinking fails, the larger block simply
    // stays in use.
    if (RwDx.modeCount > 0 && static_cast<uint32_t>(RwDx.modeCount) < capacity) {
        if (void* shrunk =
                RwKernel_Realloc(RwDx.modes, sizeof(RwDxVideoMode) * RwDx.modeCount, kModeListHint))
            RwDx.modes = static_cast<RwDxVideoMode*>(shrunk);
    }
    return 1;
}

// Clearing the pointer makes the next mode change build the list afresh.
void RwDxDevice_FreeModeList() {
    if (RwDx.modes) RwKernel_Free(RwDx.modes);
    RwDx.modes = nullptr;
    RwDx.modeCount = 0;
}

void RwDxDevice_UseMode(int32_t index) {
    const RwDxVideoMode& entry = RwDx.modes[index];
    RwDx.modeIndex = index;
    RwDx.mode = {entry.width,
                 entry.height,
                 entry.refreshRate,
                 entry.format,
                 RwDxDevice_FormatDepth(entry.format),
                 entry.flags};
}

// Refused once started, because a running device changes mode only through a reset.
int RwDxDevice_SelectMode(int32_t index) {
    if (RwDx.started || index < 0 || index >= RwDx.modeCount) return 0;
    RwDxDevice_UseMode(index);
    return 1;
}
