// Particle batches on the Direct3D 9 driver and the recording backend: the
// plug-ins attached in the engine's order (world, random numbers, particle
// batches), a camera drawing into a small raster, and memory from a local
// counting allocator whose blocks are 8- but never 16-byte aligned and which
// can fail one chosen allocation.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/random.h"
#include "engine/world/world_module.h"
#include "tests/engine/d3d9/camera_fixture.h"

namespace particle_test {

using namespace d3d9_driver_test;

// Each block carries its size in 8 bytes in front of it, so the caller's
// address is 8 past malloc's 16-byte aligned one.
class CountingMemory {
public:
    static void Reset() {
        live = 0;
        calls = 0;
        failAt = -1;
    }
    // The n-th allocation from now fails (0 the next one); -1 none. Counting restarts.
    static void FailAt(int64_t n) {
        calls = 0;
        failAt = n;
    }

    static inline int64_t live = 0;
    static inline int64_t calls = 0;
    static inline int64_t failAt = -1;
    static const RwMemoryFuncs funcs;

private:
    static bool grant() { return calls++ != failAt; }
    static void* take(size_t size) {
        auto* raw = static_cast<uint8_t*>(std::malloc(size + 8));
        if (!raw) return nullptr;
        std::memcpy(raw, &size, sizeof size);
        ++live;
        return raw + 8;
    }
    static size_t sizeOf(void* block) {
        size_t size;
        std::memcpy(&size, static_cast<uint8_t*>(block) - 8, sizeof size);
        return size;
    }
    static void* allocate(size_t size, uint32_t) { return grant() ? take(size) : nullptr; }
    static void release(void* block) {
        if (!block) return;
        --live;
        std::free(static_cast<uint8_t*>(block) - 8);
    }
    static void* reallocate(void* block, size_t size, uint32_t) {
        if (!grant()) return nullptr;
        void* grown = take(size);
        if (grown && block) {
            const size_t old = sizeOf(block);
            std::memcpy(grown, block, old < size ? old : size);
            release(block);
        }
        return grown;
    }
    static void* allocateZeroed(size_t count, size_t size, uint32_t) {
        if (!grant()) return nullptr;
        void* block = take(count * size);
        if (block) std::memset(block, 0, count * size);
        return block;
    }
};

inline const RwMemoryFuncs CountingMemory::funcs = {allocate, release, reallocate, allocateZeroed};

class ParticleTest : public CameraTest {
protected:
    void SetUp() override {
        CountingMemory::Reset();
        CameraTest::SetUp();
    }

    void TearDown() override {
        for (RpDrawable* drawable : batches) RpDrawable_Destroy(drawable);
        batches.clear();
        if (texture) RwTex_Release(texture);
        texture = nullptr;
        CameraTest::TearDown();
        d3d9::Direct3DSetFactory(nullptr);
        CountingMemory::Reset();
    }

    // The device's point-size caps, then the plug-ins in the engine's order
    // and a started engine with a 64 x 64 camera.
    bool StartParticles(float maxPointSize = 64.0f, bool sizePerVertex = true) {
        d3d9::D3DCAPS9& caps = Recording().script.profile.caps;
        caps.MaxPointSize = maxPointSize;
        if (sizePerVertex)
            caps.FVFCaps |= d3d9::D3DFVFCAPS_PSIZE;
        else
            caps.FVFCaps &= ~d3d9::D3DFVFCAPS_PSIZE;
        if (!Init(&CountingMemory::funcs) || !RpWorld_AttachPlugin() || !RpRandGen_AttachPlugin() ||
            !RpParticleBatch_Attach())
            return false;
        return StartCamera(RW_SURFACE_CAMERA, 64, 64);
    }

    // Tears the engine down and starts it again with other caps.
    bool Restart(float maxPointSize, bool sizePerVertex) {
        ParticleTest::TearDown();
        ParticleTest::SetUp();
        return StartParticles(maxPointSize, sizePerVertex);
    }

    RpDrawable* Batch(int32_t maxParticles, uint32_t flags, uint32_t options = 0) {
        RpDrawable* drawable = RpParticleBatch_Create(maxParticles, flags, options);
        if (drawable) batches.push_back(drawable);
        return drawable;
    }

    static RpParticleBatch* Of(RpDrawable* drawable) { return RpParticleBatch_Get(drawable); }

    // The attribute's array, locked for writing.
    template <typename T>
    static T* Array(RpDrawable* drawable, uint32_t flag, int32_t* stride = nullptr) {
        RpParticleArray array{};
        RpParticleBatch_Lock(drawable, &array, flag, rpBATCHLOCKWRITE);
        if (stride) *stride = array.stride;
        return static_cast<T*>(array.data);
    }

    // Element i of an attribute whose stride may be interleaved.
    template <typename T>
    static T& At(RpDrawable* drawable, uint32_t flag, int32_t i) {
        int32_t stride = 0;
        auto* base = Array<uint8_t>(drawable, flag, &stride);
        return *reinterpret_cast<T*>(base + ptrdiff_t(i) * stride);
    }

    // Puts a 2 x 2 texture on the batch's material (it is dropped at creation).
    void Texture(RpDrawable* drawable) {
        if (!texture)
            texture = RwTex_Create(RwSurface_Create(2, 2, 0, 0x0500 | RW_SURFACE_TEXTURE));
        RpSurfaceMat_SetTexture(RpSurfaceMatList_Get(&drawable->geometry->matList, 0), texture);
    }

    // One frame drawing the drawable; the log holds only what it did, with
    // every binding sent again. The states it restores reach the device at
    // the end, so the next frame's changes show in the log.
    void Frame(RpDrawable* drawable) {
        RwDxDevice_ResetBindings();
        ClearLog();
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        drawable->render(drawable);
        ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
        RwDxStates_Flush();
    }

    // The bytes of the vertices of the last reservation.
    static std::vector<uint8_t> Vertices(uint32_t count, uint32_t stride) {
        const RpParticleShared* shared = RpParticleBatch_GetShared();
        std::vector<uint8_t> out(size_t(count) * stride);
        void* data = nullptr;
        if (shared->vertexBuffer->Lock(shared->baseVertex * stride, count * stride, &data,
                                       d3d9::D3DLOCK_READONLY) != d3d9::D3D_OK)
            return {};
        std::memcpy(out.data(), data, out.size());
        shared->vertexBuffer->Unlock();
        return out;
    }

    std::vector<RpDrawable*> batches;
    RwTex* texture = nullptr;
};

template <typename T>
T Read(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

}  // namespace particle_test
