// What the recording device draws, kept per render target and filled into the target's
// pixels only when something reads them (a copy out of it, a lock): a program that reads its frame
// back (a page's hit mask) sees where its drawing landed, and frames nobody reads cost a copy of
// their vertices, never a fill. A clear of the whole target, or a draw that covers it, forgets what
// was kept for it. A draw sampling a texture with kept draws shares them as they stand (later
// drawing into the texture starts a copy); they are filled into a scratch surface of their own only
// if that draw is. What a fill shows: recording_fill.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_bindings.h"
#include "platform/d3d9/device_states.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/recording/recording_fill.h"

namespace d3d9 {

// One draw's vertices and indices as the device was given them.
struct RasterDraw {
    D3DPRIMITIVETYPE type;
    uint32_t primitives;
    const uint8_t* vertices;  // the lowest vertex the draw may read
    uint32_t stride;
    uint32_t vertexCount;    // readable at `vertices`
    const uint8_t* indices;  // null for a draw without indices
    uint32_t indexBytes;     // 2 or 4
    uint32_t indexCount;     // readable at `indices`
    uint32_t indexBase;      // the index value that names `vertices`
};

class RecordingRaster {
public:
    RecordingRaster();
    RecordingRaster(const RecordingRaster&) = delete;
    RecordingRaster& operator=(const RecordingRaster&) = delete;
    ~RecordingRaster() { DropAll(); }

    void SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    void SetMaterial(const D3DMATERIAL9& material) { material_ = material; }

    // Keeps a draw into render target 0 with the states and texture bound now; a draw
    // the fill cannot show is left out.
    void Draw(const DeviceBindings& bindings, const DeviceStates& states, const RasterDraw& draw);
    // A clear of `area` (inside the target): a whole-target clear forgets what was kept
    // and starts a list with itself; a partial one waits behind what was kept, or fills
    // when nothing was.
    void Clear(MemSurface& target, const RECT& area, uint32_t argb);
    // Before the surface is read by anything but a draw: what was kept for it is filled.
    void Reading(const MemSurface& surface);
    // Before the surface is written by anything but a draw or a clear: the same, and
    // every kept draw that samples it is filled first.
    void Writing(const MemSurface& surface);
    // The back buffer was presented: what was kept for it before the frame just shown
    // is forgotten, so a program that never clears it keeps at most two frames.
    void Presented(const MemSurface& backBuffer);
    // The program let go of `owner`: nothing can read what was kept for its surfaces any
    // more, and kept draws sampling it read a copy of its texels as they are now, so that
    // no list holds it.
    void Released(const Lifetime& owner);
    // Forgets everything kept (a reset, the device going away).
    void DropAll();

private:
    struct Kept;
    struct Op {
        bool clear;
        RECT area;  // a clear's
        uint32_t argb;
        size_t vertexAt;  // in the list's bytes
        size_t indexAt;
        FillDraw draw;                  // its pointers set when filled
        MemSurface* texels;             // held; read as it is when filled
        std::shared_ptr<Kept> sampled;  // or the texture's kept draws as at this draw
    };
    // One target's kept draws; shared, and then never changed (but for a sampled texture
    // the program let go of, read from a copy instead), once a draw samples them. A frozen
    // copy of a texture is one too: filled, with no draws.
    struct Kept final : Lifetime {
        Kept() = default;
        Kept(const Kept& other);  // a copy to draw on, holding what it reads again
        Kept& operator=(const Kept&) = delete;
        ~Kept() override;

        std::vector<Op> ops;
        std::vector<uint8_t> bytes;  // the ops' vertices and indices
        size_t weight = 0;           // bytes, with those of the lists sampled
        uint32_t depth = 0;          // lists sampled within lists
        bool covered = false;        // begins by covering the whole target
        // Once shared: the target as it was under the first op (unless covered), then
        // what they fill it with; a surface counting on this list.
        SurfaceShape shape{};
        size_t baseBytes = 0;  // what lay under, when `pixels` holds it
        ResourceHost* host = nullptr;
        std::unique_ptr<MemSurface> pixels;
        bool filled = false;
    };
    struct Pending {
        MemSurface* target;  // held
        std::shared_ptr<Kept> kept;
        size_t frameStart;  // the first op since the last present
    };

    Pending* Find(const MemSurface& target);
    Pending& Open(MemSurface& target);
    Pending Take(size_t index);
    // The target's list to add to: a copy when a draw shares it.
    static Kept& Unshared(Pending& pending);
    // The texture's list to share with a draw sampling it; null (the texture filled
    // instead) when it has none or it nests too deep.
    std::shared_ptr<Kept> Snapshot(MemSurface& texture);
    // Makes `kept` hold a copy of what `surface` shows now; false when storage fails.
    static bool TakePixels(Kept& kept, MemSurface& surface);
    // Moves the list's draws sampling the owner's texels, and those of the lists it
    // samples, onto `frozen`, made from those texels at the first such draw.
    static void Unhold(Kept& kept, const Lifetime& owner, std::shared_ptr<Kept>& frozen);
    static void Fill(MemSurface& target, const Kept& kept);
    static const MemSurface* Filled(Kept& kept);
    static bool Samples(const Kept& kept, const MemSurface& surface);
    // Before the surface is written: a shared list that reads it is filled now.
    static void SettleSampling(Kept& kept, const MemSurface& surface);
    static size_t SampledWeight(const std::vector<Op>& ops, size_t index);
    // Fills what was kept for that target and forgets it.
    void Resolve(size_t index);
    void Forget(size_t index);
    static void Release(Pending& kept);

    std::vector<Pending> pending_;
    D3DMATRIX world_{}, view_{}, projection_{};
    D3DMATERIAL9 material_{};
};

}  // namespace d3d9
