/*
 * Brings the engine up in stages, from the device factory through kernel initialisation, plug-ins,
 * open and start, and takes it down again from the stage it reached. A failure on the way leaves
 * Started false, and the destructor reads the engine's state to decide what to undo.
 */
#include "bench/engine_session.h"

#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/random.h"
#include "engine/world/world_module.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/support/offscreen_video.h"

namespace bench {
namespace {

bool ClientSize(d3d9::HWND window, uint32_t* width, uint32_t* height) {
    if (!window) return false;
    int32_t w = 0, h = 0;
    static_cast<win32::Window*>(window)->GetClientSize(w, h);
    *width = uint32_t(w);
    *height = uint32_t(h);
    return true;
}

}  // namespace

EngineSession::EngineSession(Device device, int32_t width, int32_t height, bool (*attach)())
    : window_(width, height) {
    if (device == Device::gl) {
        if (!test::StartOffscreenVideo()) return;
        d3d9::Direct3DSetFactory(d3d9::Gl_CreateDirect3D);
    } else {
        d3d9::Recording().Reset();
        d3d9::Recording().script.clientSizeQuery = ClientSize;
        d3d9::Direct3DSetFactory(d3d9::Recording_CreateDirect3D);
    }
    RwImage_InstallModules();
    RwDxDriver_Install();
    // Kept apart from started_ so that Term still runs when a plug-in or the opening fails.
    initialised_ = RwKernel_Init(nullptr, 0, 0x400000) != 0;
    if (!initialised_ || !RpWorld_AttachPlugin() || !RpHitTree_AttachPlugin() ||
        !RpRandGen_AttachPlugin() || (attach && !attach()))
        return;
    win32::HWND handle = &window_;
    started_ = RwKernel_Open(&handle) && RwKernel_Start();
}

EngineSession::~EngineSession() {
    // The state is read again after the stop, so a started engine passes through both branches,
    // stopped first and then closed. An engine that was initialised but never opened goes straight
    // to Term.
    if (RwEngine && RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
    if (RwEngine && RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
    if (initialised_) RwKernel_Term();
    d3d9::Direct3DSetFactory(nullptr);
}

}  // namespace bench
