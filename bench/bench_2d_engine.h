/*
 * Brings up an engine for as long as an Engine object lives and takes it down again in the
 * destructor. The constructor starts the kernel with the counting memory functions, routes
 * immediate drawing into a pipe that ends in discardBody, then opens the toolkit on a camera. A
 * benchmark checks ok before it uses anything, and reads gAllocations before and after the work it
 * measures.
 */
#pragma once
// The engine the 2D benchmarks run on: the scripted driver, the toolkit
// open on a 1024 x 768 camera, immediate 3D ending in a node that only
// takes the batch, and allocations counted through the engine's memory
// functions. Each benchmark starts its own; one lives at a time.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/2d/kit.h"
#include "engine/core/camera.h"
#include "engine/core/im3d.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_pipe.h"
#include "engine/core/xform.h"
#include "engine/world/random.h"
#include "tests/support/memory_surfaces.h"
#include "tests/support/scripted_driver.h"

namespace bench2d {

// A running total that nothing here resets, so users take differences. Reallocations count as
// well; frees do not.
inline int64_t gAllocations = 0;

inline void* countedMalloc(size_t size, uint32_t) { return ++gAllocations, std::malloc(size); }
inline void* countedRealloc(void* block, size_t size, uint32_t) {
    return ++gAllocations, std::realloc(block, size);
}
inline void* countedCalloc(size_t count, size_t size, uint32_t) {
    return ++gAllocations, std::calloc(count, size);
}

// Marks the batch as used, so the work of building it cannot be optimised away.
inline int discardBody(RwPipeNode*, const RwPipeParams* params) {
    benchmark::DoNotOptimize(params->data);
    return 1;
}

class Engine {
public:
    Engine() {
        RwImage_InstallModules();
        RwInstantDraw_SetDriver(nullptr);
        test::ScriptedDriver::Install();
        // Static, so the table outlives the constructor that passes its address to the kernel.
        static const RwMemoryFuncs memory{countedMalloc, std::free, countedRealloc, countedCalloc};
        static int window;
        // The order matters: the generator's plugin is attached after the kernel's init and before
        // it opens, and the first failure skips the rest.
        ok = RwKernel_Init(&memory, 0, 0x400000) && RpRandGen_AttachPlugin() &&
             RwKernel_Open(&window) && RwKernel_Start();
        if (!ok) return;
        test::MemorySurfaces::Install();
        def.name = "discard";
        def.body = discardBody;
        pipe = RwRenderPipe_Create();
        RwRenderPipe_Lock(pipe);
        RwRenderPipe_AddNodes(pipe, nullptr, &def, nullptr);
        RwRenderPipe_Unlock(pipe);
        RwInstantDraw_SetTransformPipeline(pipe);
        // Covers the whole run of primitive types, so a draw of any type in it ends in the
        // discarding node.
        for (int32_t type = RW_PRIM_LINE_LIST; type <= RW_PRIM_TRIANGLE_FAN; ++type)
            RwInstantDraw_SetRenderPipeline(pipe, type);
        camera = RwCamera_Create();
        RwAttachable_SetXform(&camera->object, RwXform_Create());
        // The window has the frame buffer's shape: 768 / 1024 is 0.75.
        const RwVec2 window2 = {1.0f, 0.75f};
        RwCamera_SetViewWindow(camera, &window2);
        camera->frameBuffer = RwSurface_Create(1024, 768, 0, RW_SURFACE_CAMERA);
        ok = Rt2dKit_Open(camera) == 1;
    }
    // A copy would release the same pipe and camera a second time.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (!ok) return;
        Rt2dKit_Close();
        RwSurface_Destroy(camera->frameBuffer);
        // Read before the camera goes, as the pointer is held in the camera.
        RwXform* frame = camera->object.xform;
        RwCamera_Destroy(camera);
        RwXform_Destroy(frame);
        // Immediate drawing lets go of the pipe before the pipe is destroyed.
        RwInstantDraw_SetTransformPipeline(nullptr);
        for (int32_t type = RW_PRIM_LINE_LIST; type <= RW_PRIM_TRIANGLE_FAN; ++type)
            RwInstantDraw_SetRenderPipeline(nullptr, type);
        RwRenderPipe_Destroy(pipe);
        test::StopEngine();
    }

    bool ok = false;

private:
    RwPipeNodeDef def{};
    RwRenderPipe* pipe = nullptr;
    RwCamera* camera = nullptr;
};

}  // namespace bench2d
