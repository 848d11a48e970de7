/*
 * Brings the engine up on the OpenGL device with one camera, takes it down again, and compares
 * what was drawn with what a test expects. Start leaves partial progress in place when a step
 * fails, and Stop reads the camera, the engine state and initialised_ to undo just the steps that
 * were reached. ReadFrame needs the camera Start made; its pixels go to CompareFrame.
 */
#include "tests/support/gl/gl_engine.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/world/world_module.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "tests/support/surface_pixels.h"

// After the engine headers: SDL defines RW_SEEK_* macros of its own.
#include "tests/support/offscreen_video.h"

namespace test {

bool GlEngine::Start(bool (*attachPlugins)()) {
    if (!StartOffscreenVideo()) return false;
    d3d9::Direct3DSetFactory(d3d9::Gl_CreateDirect3D);
    RwImage_InstallModules();
    RwDxDriver_Install();
    // Kept apart from the later steps, so Stop still terminates the kernel when attaching, opening
    // or starting fails.
    initialised_ = RwKernel_Init(nullptr, 0, 0x400000) != 0;
    win32::HWND handle = &window_;
    // Short-circuiting keeps the order: plug-ins attach after init and before open.
    if (!initialised_ || !RpWorld_AttachPlugin() || (attachPlugins && !attachPlugins()) ||
        !RwKernel_Open(&handle) || !RwKernel_Start())
        return false;
    camera = RwCamera_Create();
    RwAttachable_SetXform(&camera->object, RwXform_Create());
    camera->frameBuffer = RwSurface_Create(width_, height_, 0, RW_SURFACE_CAMERA);
    camera->depthBuffer = RwSurface_Create(width_, height_, 0, RW_SURFACE_DEPTH);
    return camera->frameBuffer && camera->depthBuffer;
}

void GlEngine::Stop() {
    if (camera) {
        RwSurface_Destroy(camera->frameBuffer);
        RwSurface_Destroy(camera->depthBuffer);
        // The camera does not take its frame with it, so the pointer is saved before the camera
        // goes.
        RwXform* frame = camera->object.xform;
        RwCamera_Destroy(camera);
        RwXform_Destroy(frame);
        camera = nullptr;
    }
    // Two separate tests, not an else: a started engine is stopped first and, once that leaves it
    // opened, closed by the next line.
    if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
    if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
    if (initialised_) RwKernel_Term();
    initialised_ = false;
    d3d9::Direct3DSetFactory(nullptr);
}

std::vector<uint32_t> GlEngine::ReadFrame() const { return ReadSurfaceRgb(camera->frameBuffer); }

int CompareFrame(const std::vector<uint32_t>& frame, int32_t size,
                 const std::function<uint32_t(int32_t x, int32_t y)>& expected, int tolerance) {
    // With a tolerance of 2, 0x223040 matches 0x203040 but 0x233040 does not; bits above the low
    // 24 are ignored.
    const auto near = [tolerance](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
        return true;
    };
    int misses = 0;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const uint32_t want = expected(x, y), got = frame[size_t(y * size + x)];
            if (want == kAnyPixel || near(got, want)) continue;
            // Misses past the eighth are counted but not printed.
            if (++misses <= 8)
                ADD_FAILURE() << "(" << x << ", " << y << "): 0x" << std::hex << got << " not 0x"
                              << want;
        }
    return misses;
}

}  // namespace test
