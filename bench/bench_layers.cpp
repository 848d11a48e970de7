// layers_frame: one frame through the render layers on the recording
// device: 5000 atomics (sky box, bucketed and distance-sorted) routed and
// drawn with their material states, and 2000 quads in "Layer_2D" with a
// state change every 100; against calling the same render callbacks and
// drawing the quads as a caller batching by hand would: one indexed
// triangle list per run of 100. Figures: atomics per second, quads per
// second beside.

#include <algorithm>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/d3d9/im2d.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "platform/d3d9/recording/recording.h"

namespace bench {
namespace {

// Global because a render callback receives nothing but its atomic.
int64_t gRendered = 0;

// What every atomic's own rendering does here: nothing the layers could
// make cheaper, so the figure is the layers' own cost.
RpDrawable* CountRender(RpDrawable* atomic) {
    ++gRendered;
    return atomic;
}

bool AttachFramework() {
    return RegisterFrameworkPlugins(
               {FW_ID_CLUMP, FW_ID_ATOMIC, FW_ID_GEOMETRY, FW_ID_MATERIAL, FW_ID_CAMERA, 0}) == 1;
}

struct LayerScene {
    LayerScene(int32_t atomics) {
        camera = RwCamera_Create();
        RwAttachable_SetXform(&camera->object, RwXform_Create());
        camera->frameBuffer = RwSurface_Create(640, 480, 0, RW_SURFACE_CAMERA);
        camera->depthBuffer = RwSurface_Create(640, 480, 0, RW_SURFACE_DEPTH);
        RwCamera_SetFarClip(camera, 1000.0f);
        clump = RpClump_Create();
        clump->xform = RwXform_Create();
        // One small geometry with one material serves every atomic, so the number of atomics grows
        // without more vertex data.
        geometry = RpGeomData_Create(3, 1, 0);
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpGeomData_SetTriangleMaterial(geometry, 0, material);
        // Gives up the reference from creation; the geometry keeps the material alive from here
        // on.
        RpSurfaceMat_Destroy(material);
        for (int32_t i = 0; i < atomics; ++i) {
            RpDrawable* atomic = RpDrawable_Create();
            RwXform* frame = RwXform_Create();
            RwXform_AddChild(clump->xform, frame);
            // Spreads the atomics over x -8 to 8, y -6 to 6 and depths 5 to 904, inside the far
            // clip of 1000. Atomic 950 stands at (7, -5, 55).
            const RwVec3 at{float(i % 17) - 8.0f, float(i % 13) - 6.0f, 5.0f + float(i % 900)};
            RwXform_Translate(frame, &at, RW_COMBINE_REPLACE);
            RpDrawable_SetXform(atomic, frame);
            RpDrawable_SetGeometry(atomic, geometry, 0);
            RpClump_AddDrawable(clump, atomic);
            atomic->render = CountRender;
            // 2% sky box, 58% bucketed over four layers, 40% sorted over two.
            const int32_t share = i % 50;
            // Share 0 is the sky box, 1 to 29 the bucketed layers and 30 to 49 the sorted ones:
            // atomic 57 has share 7 and goes to LAYER_W0 + 3, atomic 95 has share 45 and goes to
            // LAYER_X0 + 1. Of 5000 atomics that makes 100, 2900 and 2000.
            FwAtomicData_Of(atomic)->layerIndex = uint8_t(share == 0   ? LAYER_SKY_BOX
                                                          : share < 30 ? LAYER_W0 + share % 4
                                                                       : LAYER_X0 + share % 2);
            list.push_back(atomic);
        }
        // Comes last, when every atomic is in the clump with its callback and layer index set.
        LayerManager::SetupClump(clump);
    }
    // The clump goes before the geometry its atomics use. The camera's frame is read before it is
    // detached, as the pointer is needed to destroy it after the camera.
    ~LayerScene() {
        RpClump_Destroy(clump);
        RpGeomData_Destroy(geometry);
        for (RwSurface* raster : {camera->frameBuffer, camera->depthBuffer})
            RwSurface_Destroy(raster);
        RwXform* frame = camera->object.xform;
        RwAttachable_DetachXform(&camera->object);
        RwCamera_Destroy(camera);
        RwXform_Destroy(frame);
    }
    RwCamera* camera = nullptr;
    RpClump* clump = nullptr;
    RpGeomData* geometry = nullptr;
    std::vector<RpDrawable*> list;
};

void LayersFrame(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording, 640, 480, AttachFramework);
    if (!session.Started() || !LayerManager::Init())
        return state.SkipWithError("engine did not start");
    const int32_t atomics = Smoke() ? 50 : 5000, quads = Smoke() ? 20 : 2000;
    {
        LayerScene scene(atomics);
        std::vector<RwDxIm2DVertex> vertices(size_t(quads) * 4);
        for (size_t i = 0; i < vertices.size(); ++i) {
            // The four corners of a quad lie on one diagonal, so the quads cover no area. Both
            // sides submit the same vertices, made once outside the timing.
            vertices[i] = {float(i % 600), float(i % 400), 0.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f};
        }
        constexpr int32_t kRun = 100;
        std::vector<uint16_t> runIndices;
        // Two triangles per quad over four corners: quad 1 gives 4, 5, 6 and 5, 7, 6. The highest
        // index is 399, well within 16 bits.
        for (int32_t q = 0; q < kRun; ++q)
            for (const int corner : {0, 1, 2, 1, 3, 2})
                runIndices.push_back(uint16_t(4 * q + corner));
        auto* twoD = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
        const RwDriver& driver = RwEngine->driver;
        // Calls each atomic through its own render pointer, where the baseline calls CountRender
        // by name.
        auto layered = [&] {
            RwCamera_BeginUpdate(scene.camera);
            for (RpDrawable* atomic : scene.list) atomic->render(atomic);
            for (int32_t q = 0; q < quads; ++q) {
                // The filter alternates between 1 and 2, so neighbouring runs differ: quad 0 sets
                // 1, quad 100 sets 2, quad 200 sets 1 again.
                if (q % kRun == 0) twoD->SetState(RW_STATE_TEXTURE_FILTER, 1 + (q / kRun) % 2);
                RwDxIm2DVertex* v = twoD->AllocVertices(4, 4);
                for (int k = 0; k < 4; ++k) v[k] = vertices[size_t(4 * q + k)];
            }
            RwCamera_EndUpdate(scene.camera);
        };
        auto direct = [&] {
            // Off only for this pass and on again before it returns, because the layered frame
            // that follows in the next iteration needs the hooks.
            LayerManager::SetHooksEnabled(false);
            RwCamera_BeginUpdate(scene.camera);
            for (RpDrawable* atomic : scene.list) CountRender(atomic);
            for (int32_t q = 0; q < quads; q += kRun) {
                driver.setRenderState(RW_STATE_TEXTURE_FILTER,
                                      reinterpret_cast<void*>(intptr_t(1 + (q / kRun) % 2)));
                // The last run may be short: a smoke run's 20 quads make one run of 80 vertices
                // and 120 indices.
                const int32_t run = std::min(kRun, quads - q);
                // The vertex pointer moves on with each run, so the indices start from 0 every
                // time and one list serves them all.
                driver.im2dIndexedPrimitive(3, &vertices[size_t(4 * q)], 4 * run, runIndices.data(),
                                            6 * run);
            }
            RwCamera_EndUpdate(scene.camera);
            LayerManager::SetHooksEnabled(true);
        };
        d3d9::RecordingLog& log = d3d9::Recording().log;
        gRendered = 0;
        layered();
        // Counted after the camera's update has ended, so atomics that a layer held back until
        // then are included. The pass also warms up the layers before timing.
        if (gRendered != atomics) {
            LayerManager::Shutdown();
            return state.SkipWithError("not every atomic was drawn");
        }
        PairClock clock;
        for (auto _ : state) {
            // Emptied outside the timed calls before each side, so neither starts with the other's
            // records in the log.
            log.Clear();
            state.SetIterationTime(clock.Engine(layered));
            log.Clear();
            clock.Baseline(direct);
        }
        log.Clear();
        ReportRates(state, clock, atomics, "atomics/s|quads/s");
        const double iterations = double(state.iterations());
        // Quads share the frame with the atomics, so both rates divide by the same seconds. With
        // 5000 atomics and 2000 quads this figure is 0.4 of the main one.
        state.counters["aside"] = quads * iterations / clock.EngineSeconds();
        state.counters["asideBaseline"] = quads * iterations / clock.BaselineSeconds();
    }
    LayerManager::Shutdown();
}

}  // namespace

void RegisterLayerBenchmarks() { Register("layers_frame", LayersFrame, 0); }

}  // namespace bench
