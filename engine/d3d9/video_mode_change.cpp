/*
 * Moves a started device to another listed mode by resetting it, and returns to the previous
 * presentation parameters when that fails. The parameters live in the shared RwDx state and are
 * overwritten by the choice, so they are copied first. RwDx.mode and RwDx.modeIndex change only
 * after the reset and the restore succeed, so the fallback need not undo them.
 */
#include "engine/d3d9/video_mode_change.h"

#include "engine/d3d9/device_lifecycle.h"
#include "engine/d3d9/device_reset.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/video_modes.h"

using namespace d3d9;

namespace {

// What choosing presentation parameters changes, to put back on failure.
struct PresentChoice {
    D3DPRESENT_PARAMETERS present;
    uint8_t depthHasStencil;
    int32_t depthBufferBits;
};

PresentChoice keepChoice() { return {RwDx.present, RwDx.depthHasStencil, RwDx.depthBufferBits}; }

void putBack(const PresentChoice& kept) {
    RwDx.present = kept.present;
    RwDx.depthHasStencil = kept.depthHasStencil;
    RwDx.depthBufferBits = kept.depthBufferBits;
}

// The window around the new back buffer: bare size for a full-screen mode,
// a framed window with the back buffer's client size for a windowed one.
void fitWindowToMode() {
    const win32::HWND window = RwDx.window;
    // Reads the flags of the new mode, so RwDxDevice_UseMode has to run first.
    if (RwDx.mode.flags & RW_DX_MODE_FULLSCREEN) {
        win32::SetWindowClientSize(window, static_cast<win32::LONG>(RwDx.mode.width),
                                   static_cast<win32::LONG>(RwDx.mode.height));
        return;
    }
    win32::SetWindowFramed(window, TRUE);
    win32::SetWindowClientSize(window, static_cast<win32::LONG>(RwDx.present.BackBufferWidth),
                               static_cast<win32::LONG>(RwDx.present.BackBufferHeight));
    win32::RECT client = {};
    // The window may not get the size asked for, so the mode records the client area it really
    // has.
    win32::GetClientRect(window, &client);
    RwDx.mode.width = static_cast<uint32_t>(client.right);
    RwDx.mode.height = static_cast<uint32_t>(client.bottom);
}

}  // namespace

int RwDxDevice_ChangeVideoMode(int32_t index) {
    if (!RwDx.started || index == RwDx.modeIndex) return 1;
    // The list is built on first need, before modeCount can judge the index.
    if (!RwDx.modes) RwDxDevice_BuildModeList();
    if (index < 0 || index >= RwDx.modeCount) return 0;
    const PresentChoice kept = keepChoice();
    // Direct3D 9 fails a Reset while default-pool resources are still held.
    RwDxDevice_ReleaseForReset();
    RwDx.device->TestCooperativeLevel();
    const RwDxVideoMode& entry = RwDx.modes[index];
    RwDxDevice_ChoosePresentParams(entry, entry.flags, RwDx.desktop.Format);
    if (SUCCEEDED(RwDx.device->Reset(&RwDx.present))) {
        if (RwDxDevice_RestoreAfterReset()) {
            RwDxDevice_UseMode(index);
            fitWindowToMode();
            return 1;
        }
        // A failed restore may have made some resources already; they have to go before the second
        // reset.
        RwDxDevice_ReleaseForReset();
    }
    putBack(kept);
    if (FAILED(RwDx.device->Reset(&RwDx.present))) return 0;
    RwDxDevice_RestoreAfterReset();
    // Still 0 when the old mode works again, since the requested one was not reached.
    return 0;
}
