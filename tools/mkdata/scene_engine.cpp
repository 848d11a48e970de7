/*
 * Borrows an engine that is already started, or brings one up on the recording device and takes it
 * down again in the destructor. Only an engine begun here sets owned_, and that flag decides
 * whether the destructor touches anything.
 */
#include "tools/mkdata/scene_engine.h"

#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_system.h"
#include "engine/world/random.h"
#include "platform/d3d9/recording/recording.h"
#include "tools/mkdata/scene_writers.h"

namespace mkdata {

SceneEngine::SceneEngine() {
    if (RwEngine && RwEngine->state == RW_STATE_STARTED) {
        started_ = true;
        return;
    }
    // An engine that exists but is not started belongs to someone else midway through set-up: it
    // is left alone and Started() stays false.
    if (RwEngine && RwEngine->state != RW_STATE_NONE) return;
    owned_ = true;
    callerFactory_ = d3d9::Direct3DGetFactory();
    // Copied before Reset below, so the destructor can put the caller's script and log back.
    callerScript_ = d3d9::Recording().script;
    callerLog_ = d3d9::Recording().log;
    d3d9::Direct3DSetFactory(d3d9::Recording_CreateDirect3D);
    d3d9::Recording().Reset(d3d9::CapsProfileId::hw_vs2);
    RwImage_InstallModules();
    RwDxDriver_Install();
    if (!RwKernel_Init(nullptr, 0, 0x400000)) return;
    initialised_ = true;
    win32::HWND handle = &window_;
    // The particle plug-ins too: the city's stars and rain are emitters.
    started_ = RpRandGen_AttachPlugin() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
               AttachScenePlugins() && RwKernel_Open(&handle) && RwKernel_Start();
}

SceneEngine::~SceneEngine() {
    if (!owned_) return;
    if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
    if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
    if (initialised_) RwKernel_Term();
    d3d9::Direct3DSetFactory(callerFactory_);
    d3d9::Recording().script = callerScript_;
    d3d9::Recording().log = callerLog_;
}

}  // namespace mkdata
