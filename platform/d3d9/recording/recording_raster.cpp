/*
 * Keeps triangle draws and clears in a list per render target and runs them when the pixels are
 * wanted. Draw copies vertices and indices into the list; Reading fills the target from the list
 * and removes it; a covering draw or clear discards the older list unfilled. A draw that samples a
 * target with a pending list shares that list, which is filled into a scratch surface of its own
 * when needed. Reading must come before a surface's pixels are read and Writing before they
 * change, or kept draws land too late or sample the wrong pixels.
 */
#include "platform/d3d9/recording/recording_raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/d3d9/format_info.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/primitive_info.h"
#include "platform/d3d9/surface_copy.h"

namespace d3d9 {

namespace {

// Past this many kept bytes for one target it is filled at once, so a program that
// never clears keeps memory bounded.
constexpr size_t kMostKeptBytes = size_t{64} << 20;
// Lists sampled within lists past this depth are filled at the draw instead, so a
// fill never recurses deeper.
constexpr uint32_t kDeepestSnapshot = 16;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

// Colour or uv that does not fit in the stride is only dropped, but a position that does not fit
// rejects the draw. A screen-space position takes four floats, 16 bytes, others three. With a
// stride of 20, a colour at 16 ends at 20 and stays, while a uv at 16 ends at 24 and is dropped.
bool FitsStride(uint32_t stride, RasterLayout* layout) {
    const auto fits = [stride](int32_t offset, uint32_t size) {
        return offset != RasterLayout::kAbsent && uint32_t(offset) + size <= stride;
    };
    if (!fits(layout->colour, 4)) layout->colour = RasterLayout::kAbsent;
    if (!fits(layout->uv, 8)) layout->uv = RasterLayout::kAbsent;
    return fits(layout->position, layout->screenSpace ? 16 : 12);
}

// Level 0 of stage 0's plain texture.
MemSurface* StageTexels(IDirect3DBaseTexture9* texture) {
    // Cube and volume textures give null, as an empty stage does. The cast relies on a bound
    // D3DRTYPE_TEXTURE object being a MemTexture.
    if (texture == nullptr || texture->GetType() != D3DRTYPE_TEXTURE) return nullptr;
    return static_cast<MemTexture*>(static_cast<IDirect3DTexture9*>(texture))->Level(0);
}

uint32_t PackColour(const D3DCOLORVALUE& c) {
    const auto byte = [](float v) {
        // Clamps to the range 0 to 1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, which is
        // 0x80.
        return uint32_t(v <= 0.0f ? 0.0f : v >= 1.0f ? 255.0f : v * 255.0f + 0.5f);
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Screen-space vertices are never lit.
RasterPixelRules PixelRules(const DeviceStates& states, const RasterLayout& layout,
                            const D3DMATERIAL9& material) {
    const auto& render = states.render;
    const auto& stage = states.stage[0];
    const bool lit = render[D3DRS_LIGHTING] != 0 && !layout.screenSpace;
    // A lit draw takes the vertex colour only when all three conditions hold; otherwise
    // materialColour is set. An unlit draw leaves materialColour false even when its vertices have
    // no colour.
    const bool fromVertex = layout.colour != RasterLayout::kAbsent &&
                            render[D3DRS_COLORVERTEX] != 0 &&
                            render[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    return {.colourOp = stage[D3DTSS_COLOROP],
            .colourArg1 = stage[D3DTSS_COLORARG1],
            .colourArg2 = stage[D3DTSS_COLORARG2],
            .alphaOp = stage[D3DTSS_ALPHAOP],
            .alphaArg1 = stage[D3DTSS_ALPHAARG1],
            .alphaArg2 = stage[D3DTSS_ALPHAARG2],
            .factor = render[D3DRS_TEXTUREFACTOR],
            .addressU = states.sampler[0][D3DSAMP_ADDRESSU],
            .addressV = states.sampler[0][D3DSAMP_ADDRESSV],
            .alphaTest = render[D3DRS_ALPHATESTENABLE] != 0,
            .alphaFunc = render[D3DRS_ALPHAFUNC],
            .alphaRef = render[D3DRS_ALPHAREF],
            .blend = render[D3DRS_ALPHABLENDENABLE] != 0,
            .sourceBlend = render[D3DRS_SRCBLEND],
            .destBlend = render[D3DRS_DESTBLEND],
            .cull = render[D3DRS_CULLMODE],
            .materialColour = lit && !fromVertex,
            .material = PackColour(material.Diffuse)};
}

bool CoversAll(const MemSurface& target, const RECT& area) {
    const RECT all = Surface_FullRect(target.Shape());
    return area.left <= all.left && area.top <= all.top && area.right >= all.right &&
           area.bottom >= all.bottom;
}

}  // namespace

RecordingRaster::RecordingRaster()
    : world_(Identity()), view_(Identity()), projection_(Identity()) {}

// Transform states other than these three are ignored. Draw stores the product of the matrices as
// they stand, so a later change does not touch kept draws.
void RecordingRaster::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    if (state == D3DTS_WORLD)
        world_ = matrix;
    else if (state == D3DTS_VIEW)
        view_ = matrix;
    else if (state == D3DTS_PROJECTION)
        projection_ = matrix;
}

void RecordingRaster::Draw(const DeviceBindings& bindings, const DeviceStates& states,
                           const RasterDraw& draw) {
    MemSurface* target = bindings.RenderTarget(0);
    RasterLayout layout;
    const bool readable =
        bindings.Declaration() != nullptr
            ? Fill_LayoutFromDeclaration(bindings.Declaration()->Elements(), &layout)
            : Fill_LayoutFromFvf(bindings.Fvf(), &layout);
    const bool triangles = draw.type == D3DPT_TRIANGLELIST || draw.type == D3DPT_TRIANGLESTRIP ||
                           draw.type == D3DPT_TRIANGLEFAN;
    if (target == nullptr || !readable || !triangles || draw.vertices == nullptr ||
        draw.primitives == 0 || bindings.VertexShader() != nullptr ||
        bindings.PixelShader() != nullptr || !FitsStride(draw.stride, &layout))
        return;
    MemSurface* texels = StageTexels(bindings.Texture(0));
    // Must come before Open, because a snapshot can remove an entry from pending_. When a target
    // samples itself, this extra reference also makes Unshared copy the list before the draw is
    // added to it.
    std::shared_ptr<Kept> sampled = texels != nullptr ? Snapshot(*texels) : nullptr;
    if (sampled != nullptr) texels = nullptr;
    const uint32_t indexCount =
        draw.indices ? std::min(draw.indexCount, Primitive_VertexCount(draw.type, draw.primitives))
                     : 0;
    // Direct3D transforms row vectors, so world comes first in the product.
    const D3DMATRIX toClip = Multiply(Multiply(world_, view_), projection_);
    FillDraw fill{.type = draw.type,
                  .primitives = draw.primitives,
                  .layout = layout,
                  .stride = draw.stride,
                  .vertices = draw.vertices,
                  .vertexCount = draw.vertexCount,
                  .indices = draw.indices,
                  .indexBytes = draw.indices ? draw.indexBytes : 0,
                  .indexCount = indexCount,
                  .indexBase = draw.indexBase,
                  .texels = texels,
                  .rules = PixelRules(states, layout, material_),
                  .toClip = {},
                  .viewport = bindings.Viewport()};
    std::memcpy(fill.toClip.data(), &toClip.m[0][0], sizeof toClip.m);
    // Runs while fill still points at the caller's vertices. A covering draw hides everything kept
    // for the target, so that list goes without being filled.
    const bool covers = Fill_Covers(*target, fill);
    if (covers)
        if (const Pending* old = Find(*target)) Forget(size_t(old - pending_.data()));
    // The caller's memory need not outlive this call, and bytes may move as it grows, so the entry
    // keeps offsets and Fill sets the pointers again. indexBytes stays 0 for an unindexed draw,
    // which is how Fill tells the two apart.
    fill.vertices = nullptr;
    fill.indices = nullptr;
    Pending& pending = Open(*target);
    Kept& kept = Unshared(pending);
    // Only the first entry decides this: it tells whether the pixels under the list matter.
    if (kept.ops.empty()) kept.covered = covers;
    const size_t vertexBytes = size_t{draw.vertexCount} * draw.stride;
    const size_t indexBytes = size_t{indexCount} * draw.indexBytes;
    const size_t vertexAt = kept.bytes.size();
    kept.bytes.resize(vertexAt + vertexBytes + indexBytes);
    std::memcpy(kept.bytes.data() + vertexAt, draw.vertices, vertexBytes);
    if (indexBytes != 0)
        std::memcpy(kept.bytes.data() + vertexAt + vertexBytes, draw.indices, indexBytes);
    // Balanced by a Drop in ~Kept, or earlier in Presented or Unhold when the entry goes or gives
    // up the texture.
    if (texels != nullptr) texels->Keeper().Hold();
    // One more than the deepest list sampled; Snapshot stops sharing a list once this reaches 16.
    if (sampled != nullptr) kept.depth = std::max(kept.depth, sampled->depth + 1);
    kept.ops.push_back({.clear = false,
                        .area = {},
                        .argb = 0,
                        .vertexAt = vertexAt,
                        .indexAt = vertexAt + vertexBytes,
                        .draw = fill,
                        .texels = texels,
                        .sampled = std::move(sampled)});
    kept.weight += vertexBytes + indexBytes + SampledWeight(kept.ops, kept.ops.size() - 1);
    // Stays last: filling removes the list, and kept may then refer to freed memory.
    if (kept.weight > kMostKeptBytes) Reading(*target);
}

void RecordingRaster::Clear(MemSurface& target, const RECT& area, uint32_t argb) {
    Pending* kept = Find(target);
    const bool all = CoversAll(target, area);
    if (kept != nullptr && all) {
        Forget(size_t(kept - pending_.data()));
        kept = nullptr;
    }
    if (kept == nullptr && !all) {
        Surface_Fill(target, area, argb);
        return;
    }
    // A whole clear starts a list of its own: a draw sampling the target then shares it
    // without a copy of what lay under, and a target nobody reads is never filled.
    if (kept == nullptr) kept = &Open(target);
    Kept& list = Unshared(*kept);
    if (list.ops.empty()) list.covered = all;
    // A clear has no bytes of its own, but its offsets mark where the next draw's begin, because
    // Presented cuts bytes at the offset of the first entry of the new frame.
    list.ops.push_back({.clear = true,
                        .area = area,
                        .argb = argb,
                        .vertexAt = list.bytes.size(),
                        .indexAt = list.bytes.size(),
                        .draw = {},
                        .texels = nullptr,
                        .sampled = nullptr});
}

void RecordingRaster::Reading(const MemSurface& surface) {
    if (const Pending* kept = Find(surface)) Resolve(size_t(kept - pending_.data()));
}

void RecordingRaster::Writing(const MemSurface& surface) {
    // Draws kept for the surface came before this write, so they must land first. Lists that
    // sample its present pixels are then settled before those change. The loop runs from the end
    // because Resolve erases entry i and shifts the ones after it.
    Reading(surface);
    for (size_t i = pending_.size(); i-- > 0;) {
        if (Samples(*pending_[i].kept, surface)) {
            Resolve(i);
            continue;
        }
        // A list sampled by this one is filled into its own scratch surface, so the outer list can
        // stay pending.
        for (const Op& op : pending_[i].kept->ops)
            if (op.sampled != nullptr) SettleSampling(*op.sampled, surface);
    }
}

bool RecordingRaster::Samples(const Kept& kept, const MemSurface& surface) {
    return std::any_of(kept.ops.begin(), kept.ops.end(),
                       [&](const Op& op) { return op.texels == &surface; });
}

void RecordingRaster::SettleSampling(Kept& kept, const MemSurface& surface) {
    // A filled list has its result in pixels and no longer depends on the textures it sampled.
    if (kept.filled) return;
    if (Samples(kept, surface)) {
        Filled(kept);
        return;
    }
    for (const Op& op : kept.ops)
        if (op.sampled != nullptr) SettleSampling(*op.sampled, surface);
}

// Drops, unfilled, the entries from before the previous present and keeps the frame just shown.
// With a whole clear and three draws in one frame and two draws in the next, the second present
// finds stale at 4 and first at 1: entries 1 to 3 go, three entries remain and frameStart becomes
// 3.
void RecordingRaster::Presented(const MemSurface& backBuffer) {
    Pending* pending = Find(backBuffer);
    if (pending == nullptr) return;
    Kept& kept = Unshared(*pending);
    const size_t stale = pending->frameStart;
    const size_t staleBytes =
        stale < kept.ops.size() ? kept.ops[stale].vertexAt : kept.bytes.size();
    // A whole clear the list began with stays under what is kept.
    const size_t first = kept.covered && !kept.ops.empty() && kept.ops[0].clear ? 1 : 0;
    for (size_t i = first; i < stale; ++i)
        if (kept.ops[i].texels != nullptr) kept.ops[i].texels->Keeper().Drop();
    if (stale > first)
        kept.ops.erase(kept.ops.begin() + std::ptrdiff_t(first),
                       kept.ops.begin() + std::ptrdiff_t(stale));
    kept.bytes.erase(kept.bytes.begin(), kept.bytes.begin() + std::ptrdiff_t(staleBytes));
    kept.weight = kept.bytes.size();
    // A kept opening clear is skipped: it reads no bytes, and subtracting from its offset of 0
    // would wrap around.
    for (size_t i = first; i < kept.ops.size(); ++i) {
        kept.ops[i].vertexAt -= staleBytes;
        kept.ops[i].indexAt -= staleBytes;
        kept.weight += SampledWeight(kept.ops, i);
    }
    // Once the covering first entry has been dropped, what remains may let the pixels below show.
    kept.covered = kept.covered && (stale == 0 || first == 1);
    pending->frameStart = kept.ops.size();
}

void RecordingRaster::Released(const Lifetime& owner) {
    // Lists that draw into the owner's surfaces go first, so a texture sampled only by them needs
    // no copy.
    for (size_t i = pending_.size(); i-- > 0;)
        if (&pending_[i].target->Keeper() == &owner) Forget(i);
    std::shared_ptr<Kept> frozen;
    for (Pending& pending : pending_) {
        const Kept* had = frozen.get();
        Unhold(*pending.kept, owner, frozen);
        if (frozen.get() != had) pending.kept->weight += frozen->baseBytes;
    }
}

void RecordingRaster::Unhold(Kept& kept, const Lifetime& owner, std::shared_ptr<Kept>& frozen) {
    const Kept* visited = nullptr;  // draws in a row sampling one list walk it once
    for (Op& op : kept.ops) {
        if (op.texels != nullptr && &op.texels->Keeper() == &owner) {
            // Every draw samples level 0, so one copy serves them all.
            if (frozen == nullptr) {
                // Draws that sampled the released texture share this copy of its pixels. It is
                // marked filled so that Filled hands it out without running any entries.
                frozen = std::make_shared<Kept>();
                frozen->filled = true;
                TakePixels(*frozen, *op.texels);
            }
            op.texels->Keeper().Drop();  // the releasing program still holds it meanwhile
            op.texels = nullptr;
            op.draw.texels = nullptr;
            op.sampled = frozen;
        } else if (op.sampled != nullptr && op.sampled.get() != visited) {
            visited = op.sampled.get();
            Unhold(*op.sampled, owner, frozen);
        }
    }
}

void RecordingRaster::DropAll() {
    while (!pending_.empty()) Forget(pending_.size() - 1);
}

// The pointer lasts only until pending_ gains or loses an entry.
RecordingRaster::Pending* RecordingRaster::Find(const MemSurface& target) {
    for (Pending& kept : pending_)
        if (kept.target == &target) return &kept;
    return nullptr;
}

RecordingRaster::Pending& RecordingRaster::Open(MemSurface& target) {
    if (Pending* kept = Find(target)) return *kept;
    // Keeps the target alive while it has a list; Release lets go of it.
    target.Keeper().Hold();
    pending_.push_back({.target = &target, .kept = std::make_shared<Kept>(), .frameStart = 0});
    return pending_.back();
}

RecordingRaster::Pending RecordingRaster::Take(size_t index) {
    Pending kept = std::move(pending_[index]);
    pending_.erase(pending_.begin() + std::ptrdiff_t(index));
    return kept;
}

// Must be called before changing a list, since draws that sample it expect it as it stood. The
// copy starts without a host or scratch surface, so it can be changed in place until it is sampled
// itself.
RecordingRaster::Kept& RecordingRaster::Unshared(Pending& pending) {
    // Once shared, a list stays as it was even when no draw shares it any more: its
    // scratch surface may hold what it filled.
    if (pending.kept.use_count() > 1 || pending.kept->host != nullptr)
        pending.kept = std::make_shared<Kept>(*pending.kept);
    return *pending.kept;
}

std::shared_ptr<RecordingRaster::Kept> RecordingRaster::Snapshot(MemSurface& texture) {
    Pending* pending = Find(texture);
    if (pending == nullptr) return nullptr;
    Kept& kept = *pending->kept;
    // Reading brings the texture's own pixels up to date, so the null result makes Draw sample
    // them directly.
    if (kept.depth >= kDeepestSnapshot) {
        Reading(texture);
        return nullptr;
    }
    if (kept.host == nullptr) {
        // The texture's pixels stay as they are while it has kept draws: what lies
        // under them is taken now, once.
        if (!kept.covered && !TakePixels(kept, texture)) {
            Reading(texture);
            return nullptr;
        }
        kept.shape = texture.Shape();
        kept.host = &texture.Host();
    }
    return pending->kept;
}

bool RecordingRaster::TakePixels(Kept& kept, MemSurface& surface) {
    const SurfaceShape& shape = surface.Shape();
    kept.shape = shape;
    kept.host = &surface.Host();
    kept.pixels.reset(MemSurface::Create(surface.Host(), shape, 0, &kept, SurfaceRole::Plain));
    if (kept.pixels == nullptr) return false;
    kept.baseBytes = size_t(Format_SurfaceBytes(shape.format, shape.width, shape.height));
    std::memcpy(kept.pixels->Bits(), surface.Bits(), kept.baseBytes);
    return true;
}

void RecordingRaster::Fill(MemSurface& target, const Kept& kept) {
    TexelCache cache;
    for (const Op& op : kept.ops) {
        if (op.clear) {
            Surface_Fill(target, op.area, op.argb);
            continue;
        }
        FillDraw draw = op.draw;
        draw.vertices = kept.bytes.data() + op.vertexAt;
        draw.indices = draw.indexBytes != 0 ? kept.bytes.data() + op.indexAt : nullptr;
        if (op.sampled != nullptr) draw.texels = Filled(*op.sampled);
        Fill_Draw(target, draw, cache);
    }
}

const MemSurface* RecordingRaster::Filled(Kept& kept) {
    if (kept.filled) return kept.pixels.get();
    // Set before the surface is created, so a failed creation is not tried again and later calls
    // return null at once.
    kept.filled = true;
    // Pixels already present hold what lay under the list. A covered list skipped that copy and
    // gets a new surface, whose first contents do not matter because its first entry overwrites
    // them.
    if (kept.pixels == nullptr)
        kept.pixels.reset(MemSurface::Create(*kept.host, kept.shape, 0, &kept, SurfaceRole::Plain));
    if (kept.pixels != nullptr) Fill(*kept.pixels, kept);
    return kept.pixels.get();
}

size_t RecordingRaster::SampledWeight(const std::vector<Op>& ops, size_t index) {
    // Draws in a row sampling one list count it once.
    const Kept* sampled = ops[index].sampled.get();
    // Only the entry just before is compared, so draws sampling A, A, B, A count A twice and B
    // once.
    if (sampled == nullptr || (index > 0 && ops[index - 1].sampled.get() == sampled)) return 0;
    return sampled->weight + sampled->baseBytes;
}

void RecordingRaster::Resolve(size_t index) {
    // Taken out first: what a fill reads is never kept again meanwhile.
    Pending pending = Take(index);
    Fill(*pending.target, *pending.kept);
    Release(pending);
}

void RecordingRaster::Forget(size_t index) {
    Pending kept = Take(index);
    Release(kept);
}

void RecordingRaster::Release(Pending& pending) {
    // Draws that share the list keep it alive past this point.
    pending.kept.reset();
    pending.target->Keeper().Drop();  // may free the target: last
}

RecordingRaster::Kept::Kept(const Kept& other)
    : Lifetime(),
      ops(other.ops),
      bytes(other.bytes),
      weight(other.weight),
      depth(other.depth),
      covered(other.covered) {
    // Both lists drop their textures when destroyed, so the copy needs holds of its own.
    for (const Op& op : ops)
        if (op.texels != nullptr) op.texels->Keeper().Hold();
}

RecordingRaster::Kept::~Kept() {
    for (const Op& op : ops)
        if (op.texels != nullptr) op.texels->Keeper().Drop();
}

}  // namespace d3d9
