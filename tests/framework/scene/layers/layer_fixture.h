#pragma once
// The layer manager over the Direct3D driver on the recording backend: a
// started engine with the framework's records, the twelve layers, a 64 x 64
// camera on a frame, and a log of what reaches the driver block. Atomics
// draw through a stub that notes where in that log they were drawn.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_system.h"
#include "engine/plugins/user_tag.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/material.h"
#include "engine/world/random.h"
#include "engine/world/world_module.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "platform/win32/fake_window.h"
#include "tests/support/engine_call_log.h"
#include "tests/support/recording_backend.h"
#include "tests/support/test_memory.h"

namespace layer_test {

inline bool FakeClientSize(d3d9::HWND window, uint32_t* width, uint32_t* height) {
    if (!window) return false;
    int32_t w = 0, h = 0;
    static_cast<win32::Window*>(window)->GetClientSize(w, h);
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

// Alpha-test function sends mark each ApplyMaterialStyle.
inline size_t StyleSendsBetween(const test::EngineCallLog& log, size_t from, size_t to) {
    size_t sends = 0;
    for (size_t i = from; i < to; ++i)
        sends += log.Calls()[i].kind == test::EngineCall::State &&
                 log.Calls()[i].state == RW_STATE_ALPHA_FUNCTION;
    return sends;
}

// Where an atomic was drawn: after how many logged calls.
struct Drawn {
    RpDrawable* atomic;
    size_t at;
    RwVec3 position;  // its world position while drawn
};

class LayerTest : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 64;

    void SetUp() override {
        d3d9::RecordingScript& script = test::RecordingBackend_Use(profile).script;
        script.clientSizeQuery = FakeClientSize;
        Script(&script);
        RwImage_InstallModules();
        RwDxDriver_Install();
        ASSERT_TRUE(RwKernel_Init(test::TestMemory::Funcs(), 0, 0x400000));
        initialised = true;
        ASSERT_TRUE(RpWorld_AttachPlugin());
        ASSERT_TRUE(RpHitTree_AttachPlugin());  // sky-box styling drops collision trees
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        ASSERT_TRUE(RpMatUVAnim_Attach());
        ASSERT_TRUE(RpMatEffect_PluginAttach());  // the registry compares effects
        ASSERT_TRUE(RpUserTag_Attach());          // material and frame names
        ASSERT_TRUE(RpBoneTree_PluginAttach());   // screen rectangles look for bones
        ASSERT_TRUE(RpBoneSkin_PluginAttach());   // the style guide looks for skins
        ASSERT_TRUE(RpRandGen_AttachPlugin());
        ASSERT_TRUE(RpParticleBatch_Attach());
        ASSERT_TRUE(RpParticleSys_Attach());
        AttachPlugins();
        ASSERT_TRUE(RegisterFrameworkPipelines());
        ASSERT_EQ(RegisterFrameworkPlugins({FW_ID_WORLD, FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY,
                                            FW_ID_MATERIAL, FW_ID_CAMERA, FW_ID_XFORM, 0}),
                  1);
        d3d9::HWND handle = &window;
        ASSERT_TRUE(RwKernel_Open(&handle));
        ASSERT_TRUE(RwKernel_Start());
        ASSERT_TRUE(LayerManager::Init());
        camera = MakeCamera();
        ASSERT_NE(camera, nullptr);
        log = std::make_unique<test::EngineCallLog>();
        active = this;
    }

    // Changes to the device's script before the engine opens.
    virtual void Script(d3d9::RecordingScript*) {}
    // Plug-ins a test program needs beyond the layers' own.
    virtual void AttachPlugins() {}

    void TearDown() override {
        active = nullptr;
        log.reset();
        for (RpClump* clump : clumps) RpClump_Destroy(clump);
        for (RwCamera* made : cameras) DestroyCamera(made);
        LayerManager::Shutdown();
        if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
        if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
        if (initialised) RwKernel_Term();
    }

    RwCamera* MakeCamera() {
        RwCamera* made = RwCamera_Create();
        RwXform* frame = RwXform_Create();
        RwAttachable_SetXform(&made->object, frame);
        made->frameBuffer = RwSurface_Create(kSize, kSize, 0, RW_SURFACE_CAMERA);
        made->depthBuffer = RwSurface_Create(kSize, kSize, 0, RW_SURFACE_DEPTH);
        cameras.push_back(made);
        return made->frameBuffer && made->depthBuffer ? made : nullptr;
    }

    static void DestroyCamera(RwCamera* made) {
        for (RwSurface* raster : {made->frameBuffer, made->depthBuffer}) {
            if (raster) RwSurface_Destroy(raster);
        }
        made->frameBuffer = made->depthBuffer = nullptr;
        RwXform* frame = made->object.xform;
        RwAttachable_DetachXform(&made->object);
        RwCamera_Destroy(made);
        RwXform_Destroy(frame);
    }

    // An atomic of the given layer at (0, 0, z) in a clump of its own,
    // drawing through the stub; its geometry has one material of its own
    // unless one is given.
    RpDrawable* MakeAtomic(uint8_t layer, float z, RpSurfaceMat* shared = nullptr) {
        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        clumps.push_back(clump);
        RwXform* frame = RwXform_Create();
        RwXform_AddChild(clump->xform, frame);
        const RwVec3 at{0.0f, 0.0f, z};
        RwXform_Translate(frame, &at, RW_COMBINE_REPLACE);
        RpDrawable* atomic = RpDrawable_Create();
        RpDrawable_SetXform(atomic, frame);
        RpGeomData* geometry = RpGeomData_Create(3, 1, 0);
        RpSurfaceMat* material = shared ? shared : RpSurfaceMat_Create();
        RpGeomData_SetTriangleMaterial(geometry, 0, material);
        if (!shared) RpSurfaceMat_Destroy(material);
        RpDrawable_SetGeometry(atomic, geometry, 0);
        RpGeomData_Destroy(geometry);
        RpClump_AddDrawable(clump, atomic);
        atomic->render = StubRender;
        LayerManager::SetupClump(clump);
        FwAtomicData_Of(atomic)->layerIndex = layer;
        return atomic;
    }

    static RpSurfaceMat* MaterialOf(const RpDrawable* atomic) {
        return atomic->geometry->matList.materials[0];
    }

    static RpDrawable* StubRender(RpDrawable* atomic) {
        if (active) {
            active->drawn.push_back({atomic, active->log->Calls().size(),
                                     RwXform_GetWorldMatrix(atomic->object.xform)->pos});
        }
        return atomic;
    }

    // One frame on the camera: begin, the body, end (the layers draw).
    template <typename Body>
    void Frame(Body body) {
        ASSERT_NE(RwCamera_BeginUpdate(camera), nullptr);
        body();
        RwCamera_EndUpdate(camera);
    }

    std::vector<RpDrawable*> DrawnAtomics() const {
        std::vector<RpDrawable*> atomics;
        for (const Drawn& d : drawn) atomics.push_back(d.atomic);
        return atomics;
    }

    static inline LayerTest* active = nullptr;
    d3d9::CapsProfileId profile = d3d9::CapsProfileId::hw_vs2;
    win32::FakeWindow window{kSize, kSize};
    bool initialised = false;
    RwCamera* camera = nullptr;
    std::vector<RwCamera*> cameras;
    std::vector<RpClump*> clumps;
    std::unique_ptr<test::EngineCallLog> log;
    std::vector<Drawn> drawn;
};

}  // namespace layer_test
