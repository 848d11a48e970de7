// The 2D toolkit's hot paths beside their baselines: flattening cubics at
// half a pixel against evaluating them at 128 even steps, ear clipping
// against one signed-area pass over the same points, and bitmap text quads
// against copying their vertex bytes. Allocations per iteration are
// counted through the engine's memory functions: the draw paths make none.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/bench_2d_engine.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/poly.h"
#include "engine/2d/typeface.h"
#include "engine/core/im3d.h"
#include "engine/world/random.h"

namespace {

using bench2d::engine;
using bench2d::gAllocations;

constexpr int32_t kCubics = 256;
// 0 to 1 from the engine's generator.
float unit() { return float(RpRandGen_Next()) / 2147483647.0f; }

struct Cubic {
    float p[8];
};

std::vector<Cubic> randomCubics() {
    std::vector<Cubic> cubics(kCubics);
    for (Cubic& c : cubics)
        for (float& v : c.p) v = unit();
    return cubics;
}

void BM_FlattenCubics(benchmark::State& state) {
    if (!engine().ok) return state.SkipWithError("engine did not start");
    std::vector<Rt2dOutline*> outlines;
    for (const Cubic& c : randomCubics()) {
        Rt2dOutline* outline = Rt2dOutline_Create();
        Rt2dOutline_MoveTo(outline, c.p[0], c.p[1]);
        Rt2dOutline_CurveTo(outline, c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        outlines.push_back(Rt2dOutline_ToFixed(outline));
    }
    int64_t lines = 0;
    // One pass first so the scratch outline has grown to its size.
    for (Rt2dOutline* outline : outlines) Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline);
    const int64_t before = gAllocations;
    for (auto _ : state)
        for (Rt2dOutline* outline : outlines) {
            Rt2dOutline* flat = Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline);
            lines += flat->count < 0 ? 0 : 1;
            benchmark::DoNotOptimize(flat);
        }
    state.counters["allocs_per_cubic"] =
        benchmark::Counter(double(gAllocations - before) / double(state.iterations() * kCubics));
    state.SetItemsProcessed(state.iterations() * kCubics);
    for (Rt2dOutline* outline : outlines) Rt2dOutline_Destroy(outline);
    benchmark::DoNotOptimize(lines);
}

void BM_EvaluateCubics128(benchmark::State& state) {
    if (!engine().ok) return state.SkipWithError("engine did not start");
    const std::vector<Cubic> cubics = randomCubics();
    std::vector<float> points(2 * 129);
    for (auto _ : state)
        for (const Cubic& c : cubics) {
            for (int i = 0; i <= 128; ++i) {
                const float t = float(i) / 128.0f, s = 1.0f - t;
                const float a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
                points[size_t(2 * i)] = a * c.p[0] + b * c.p[2] + d * c.p[4] + e * c.p[6];
                points[size_t(2 * i + 1)] = a * c.p[1] + b * c.p[3] + d * c.p[5] + e * c.p[7];
            }
            benchmark::DoNotOptimize(points.data());
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * kCubics);
}

Rt2dOutline* randomStar(int32_t n) {
    Rt2dOutline* outline = Rt2dOutline_Create();
    for (int32_t i = 0; i < n; ++i) {
        const float angle = 6.2831853f * float(i) / float(n), r = 0.2f + 0.8f * unit();
        if (i == 0)
            Rt2dOutline_MoveTo(outline, r * std::cos(angle), r * std::sin(angle));
        else
            Rt2dOutline_LineTo(outline, r * std::cos(angle), r * std::sin(angle));
    }
    return Rt2dOutline_ToFixed(Rt2dOutline_ClosePath(outline));
}

void BM_Triangulate(benchmark::State& state) {
    if (!engine().ok) return state.SkipWithError("engine did not start");
    const int32_t n = int32_t(state.range(0));
    Rt2dOutline* star = randomStar(n);
    std::vector<int32_t> indices(size_t(3 * n));
    int32_t triangles = 0;
    Rt2dPoly_Triangulate(star, &triangles, indices.data());
    if (triangles != n - 2) state.SkipWithError("the star did not triangulate fully");
    for (auto _ : state) {
        Rt2dPoly_Triangulate(star, &triangles, indices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    Rt2dOutline_Destroy(star);
}

void BM_SignedArea(benchmark::State& state) {
    if (!engine().ok) return state.SkipWithError("engine did not start");
    const int32_t n = int32_t(state.range(0));
    Rt2dOutline* star = randomStar(n);
    for (auto _ : state) {
        float area = 0.0f;
        for (int32_t i = 0; i < n; ++i) {
            const Rt2dSegment &a = star->segments[i], &b = star->segments[i + 1];
            area += a.x * b.y - b.x * a.y;
        }
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Rt2dOutline_Destroy(star);
}

constexpr int32_t kTextLength = 256;

void BM_GlyphQuads(benchmark::State& state) {
    if (!engine().ok) return state.SkipWithError("engine did not start");
    Rt2dTypeface* typeface = Rt2dTypeface_Create();
    for (int32_t code = 'A'; code <= 'Z'; ++code)
        *Rt2dTypeface_AddGlyph(typeface, code) = Rt2dGlyph{0.6f, nullptr, 0, 0, 1, 1, nullptr, 0};
    Rt2dTypeface_FinishGlyphs(typeface);
    Rt2dPaint* paint = Rt2dPaint_Create();
    std::vector<char> text(kTextLength + 1, 0);
    for (int32_t i = 0; i < kTextLength; ++i) text[size_t(i)] = char('A' + i % 26);
    const int64_t before = gAllocations;
    for (auto _ : state) {
        RwVec2 pen = {0.0f, 0.5f};
        Rt2dTypeface_Render(typeface, text.data(), 0.05f, &pen, paint);
        benchmark::DoNotOptimize(pen);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(gAllocations - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kTextLength);
    Rt2dPaint_Release(paint);
    Rt2dTypeface_Destroy(typeface);
}

void BM_CopyQuadBytes(benchmark::State& state) {
    std::vector<RwInstantVertex> source(4 * kTextLength), target(4 * kTextLength);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), target.size() * sizeof(RwInstantVertex));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTextLength);
}

}  // namespace

BENCHMARK(BM_FlattenCubics);
BENCHMARK(BM_EvaluateCubics128);
BENCHMARK(BM_Triangulate)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_SignedArea)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_GlyphQuads);
BENCHMARK(BM_CopyQuadBytes);

BENCHMARK_MAIN();
