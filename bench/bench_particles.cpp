// Particle batches beside their baseline: the instance stage writing 100000
// camera-facing quads with colour and size into the recording backend's
// dynamic vertex buffer, against a plain loop writing the same vertex bytes
// (same count and stride) into plain memory; and emitters updating 100 x 1000
// particles of a standard class with colour and size ramps once per 1/60 s
// frame, against a plain loop writing the same batch bytes.

#include <cstring>
#include <vector>

#include "bench/pair.h"
#include "engine/core/camera.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/random.h"
#include "engine/world/world_module.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/win32/fake_window.h"

namespace bench {
namespace {

constexpr int32_t kQuads = 100000;
constexpr uint32_t kStride = 16;  // position and colour
constexpr int32_t kEmitters = 100;
constexpr int32_t kPerEmitter = 1000;
constexpr uint32_t kParticleBytes = 24;  // batch position, size and colour

// The driver on the recording backend with the plug-ins in the engine's
// order, a camera made current, and one batch of kQuads filled quads.
// Each benchmark starts its own.
class Engine {
public:
    Engine() {
        d3d9::Direct3DSetFactory(d3d9::Recording_CreateDirect3D);
        RwImage_InstallModules();
        RwDxDriver_Install();
        win32::HWND handle = &window;
        ok = RwKernel_Init(nullptr, 0, 0x400000) && RpWorld_AttachPlugin() &&
             RpRandGen_AttachPlugin() && RpParticleBatch_Attach() && RpParticleSys_Attach() &&
             RwKernel_Open(&handle) && RwKernel_Start();
        if (!ok) return;
        camera = RwCamera_Create();
        RwAttachable_SetXform(&camera->object, RwXform_Create());
        camera->frameBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_CAMERA);
        camera->depthBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_DEPTH);
        batch = RpParticleBatch_Create(kQuads, rpBATCHCOLOUR | rpBATCHSIZE, 0);
        ok = batch && RwCamera_BeginUpdate(camera);
        if (!ok) return;
        RpParticleBatch* b = RpParticleBatch_Get(batch);
        fill(b);
        b->activeCount = kQuads;
        // Every dynamic slot grows to the batch once; that is set-up, not the stage.
        for (uint32_t i = 0; i <= RW_DX_DYNAMIC_SLOTS && ok; ++i) ok = Instance();
        ok = ok && MakeEmitters();
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (camera && RwEngine->currentCamera == camera) RwCamera_EndUpdate(camera);
        if (batch) RpDrawable_Destroy(batch);
        for (RpDrawable* drawable : emitters) RpDrawable_Destroy(drawable);
        if (camera) {
            RwSurface_Destroy(camera->frameBuffer);
            RwSurface_Destroy(camera->depthBuffer);
            RwXform* frame = camera->object.xform;
            RwCamera_Destroy(camera);
            RwXform_Destroy(frame);
        }
        if (RwEngine->state == RW_STATE_STARTED) RwKernel_Stop();
        if (RwEngine->state == RW_STATE_OPENED) RwKernel_Close();
        RwKernel_Term();
        d3d9::Direct3DSetFactory(nullptr);
    }

    // One frame's instance stage; the log of the lock it makes is dropped.
    bool Instance() {
        RpParticleBatch* b = RpParticleBatch_Get(batch);
        RpParticleBatch_Instance(batch, &b->data, kQuads, 0);
        RwDxBuffers_NextFrame();
        d3d9::Recording().log.Clear();
        return RpParticleBatch_GetShared()->filled == &b->data;
    }

    // One 1/60 s frame of every emitter.
    bool UpdateEmitters() {
        const float dt = 1.0f / 60.0f;
        for (RpDrawable* drawable : emitters)
            if (!RpParticleSys_UpdateDrawable(drawable, &dt)) return false;
        return true;
    }

    bool ok = false;
    RwCamera* camera = nullptr;
    RpDrawable* batch = nullptr;
    std::vector<RpDrawable*> emitters;

private:
    // Emitters of the standard classes with colour and size on both sides,
    // each emitting its 1000 long-lived particles on the first frame.
    bool MakeEmitters() {
        RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
        RpParticleClass* particleClass = RpParticleClass_GetStandard(0x67);
        for (int32_t e = 0; e < kEmitters && emitterClass && particleClass; ++e) {
            RpDrawable* drawable = RpEmitter_Create(emitterClass, 0);
            if (!drawable) break;
            emitters.push_back(drawable);
            RpEmitter* emitter = RpParticleSys_GetOfDrawable(drawable);
            RpEmitter_SetParticleClass(emitter, particleClass, kPerEmitter);
            RpStdEmitterProps* s = RpEmitter_GetStandard(emitter);
            s->maxParticles = kPerEmitter;
            s->emitCount = kPerEmitter;
            s->period = 1.0e6f;
            s->life = 1.0e6f;
            s->speed = 1.0f;
            s->direction = RwVec3{0.0f, 1.0f, 0.0f};
        }
        RpEmitterClass_Release(emitterClass);
        RpParticleClass_Release(particleClass);
        if (int32_t(emitters.size()) != kEmitters || !UpdateEmitters()) return false;
        for (RpDrawable* drawable : emitters)
            if (RpParticleSys_GetOfDrawable(drawable)->particleCount != kPerEmitter) return false;
        return true;
    }

    static void fill(RpParticleBatch* b) {
        RpParticleBatchData& d = b->data;
        for (int32_t i = 0; i < kQuads; ++i) {
            const RwVec3 p = {float(i % 317), float(i % 211), float(i % 97) + 1.0f};
            const float size[2] = {0.5f + float(i % 7), 0.25f + float(i % 5)};
            const RwColour32 colour = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255};
            auto* base = static_cast<uint8_t*>(d.arrays[RP_PARTICLE_POSITIONS].data);
            std::memcpy(base + ptrdiff_t(i) * d.arrays[RP_PARTICLE_POSITIONS].stride, &p, 12);
            base = static_cast<uint8_t*>(d.arrays[RP_PARTICLE_SIZES].data);
            std::memcpy(base + ptrdiff_t(i) * d.arrays[RP_PARTICLE_SIZES].stride, size, 8);
            base = static_cast<uint8_t*>(d.arrays[RP_PARTICLE_COLOURS].data);
            std::memcpy(base + ptrdiff_t(i) * d.arrays[RP_PARTICLE_COLOURS].stride, &colour, 4);
        }
    }

    win32::FakeWindow window{640, 480};
};

// Copies `count` records of `stride` bytes one by one into plain memory.
class PlainRecords {
public:
    PlainRecords(size_t count, size_t stride)
        : count_(count), stride_(stride), source_(count * stride), target_(count * stride) {
        for (size_t i = 0; i < source_.size(); ++i) source_[i] = uint8_t(i * 31);
    }

    void Copy() {
        const uint8_t* from = source_.data();
        uint8_t* to = target_.data();
        for (size_t r = 0; r < count_; ++r, from += stride_, to += stride_)
            std::memcpy(to, from, stride_);
        benchmark::DoNotOptimize(target_.data());
        benchmark::ClobberMemory();
    }

private:
    size_t count_, stride_;
    std::vector<uint8_t> source_, target_;
};

// Quad vertices written by the instance stage against the same vertex bytes
// copied vertex by vertex.
void QuadVertices(benchmark::State& state, int64_t) {
    Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    PlainRecords plain(size_t(kQuads) * 4, kStride);
    PairClock clock;
    for (auto _ : state) {
        bool instanced = false;
        state.SetIterationTime(clock.Engine([&] { instanced = engine.Instance(); }));
        if (!instanced) return state.SkipWithError("no vertex space");
        clock.Baseline([&] { plain.Copy(); });
    }
    ReportRates(state, clock, double(kQuads) * 4, "vertices/s");
}

// Particles updated against the batch bytes the update writes, copied
// particle by particle.
void ParticlesUpdate(benchmark::State& state, int64_t) {
    Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    PlainRecords plain(size_t(kEmitters) * kPerEmitter, kParticleBytes);
    PairClock clock;
    for (auto _ : state) {
        bool updated = false;
        state.SetIterationTime(clock.Engine([&] { updated = engine.UpdateEmitters(); }));
        if (!updated) return state.SkipWithError("update failed");
        clock.Baseline([&] { plain.Copy(); });
    }
    ReportRates(state, clock, double(kEmitters) * kPerEmitter, "particles/s");
}

}  // namespace

void RegisterParticleBenchmarks() {
    Register("particles", QuadVertices, 0);
    Register("particles_update", ParticlesUpdate, 0);
}

}  // namespace bench
