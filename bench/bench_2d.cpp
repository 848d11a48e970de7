// The 2D toolkit's hot paths beside their baselines: flattening cubics at
// the toolkit's tolerance against even steps as few as meet that tolerance,
// ear clipping against textbook ear clipping of the same outline, and bitmap
// text quads against copying their vertex bytes. Allocations are counted
// through the engine's memory functions: the draw paths make none.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_2d_engine.h"
#include "bench/pair.h"
#include "engine/2d/kit.h"
#include "engine/2d/outline.h"
#include "engine/2d/paint.h"
#include "engine/2d/poly.h"
#include "engine/2d/typeface.h"
#include "engine/core/angles.h"
#include "engine/core/im3d.h"
#include "engine/world/random.h"

namespace bench {
namespace {

using bench2d::gAllocations;

constexpr int32_t kCubics = 256;
// 0 to 1 from the engine's generator.
float unit() { return float(RpRandGen_Next()) / 2147483647.0f; }

// Four control points as x, y pairs: p[0] and p[1] are the start, p[6] and p[7] the end.
struct Cubic {
    float p[8];
};

// Draws control points in the unit square from the engine's generator, so the engine must have
// started first.
std::vector<Cubic> randomCubics() {
    std::vector<Cubic> cubics(kCubics);
    for (Cubic& c : cubics)
        for (float& v : c.p) v = unit();
    return cubics;
}

// Even steps for a chord error within the squared tolerance: a chord of a
// curve whose second derivative stays below m strays at most m / (8 n^2)
// over n steps; no more steps than the adaptive flattening's deepest split.
int32_t EvenSteps(const Cubic& c, float squaredTolerance, int32_t most) {
    // Length of the second difference of three control points in a row, the first at p[i]; i is 0
    // or 2, as points take two floats.
    const auto second = [&](int i) {
        const float x = c.p[i] - 2 * c.p[i + 2] + c.p[i + 4],
                    y = c.p[i + 1] - 2 * c.p[i + 3] + c.p[i + 5];
        return std::sqrt(x * x + y * y);
    };
    // A cubic's second derivative runs linearly from 6 times the first difference to 6 times the
    // second, so the larger end bounds it. For (0,0), (0,1), (1,1), (1,0) both differences are
    // 1.414 long and m is 8.49; a tolerance of 0.01 gives the square root of 106, about 10.3, so
    // 11 steps.
    const float m = 6.0f * std::max(second(0), second(2)), tolerance = std::sqrt(squaredTolerance);
    // A zero tolerance would divide by zero below.
    if (tolerance <= 0.0f) return most;
    // A straight cubic with evenly spaced points has m = 0 and would get no steps; the lower bound
    // of 1 also keeps the caller's division by steps valid.
    return std::clamp(int32_t(std::ceil(std::sqrt(m / (8.0f * tolerance)))), 1, most);
}

// Writes each cubic over the last one in the same buffer, which must hold 2 * (most + 1) floats
// because both ends of the curve are written.
void EvaluateCubicsEvenly(const std::vector<Cubic>& cubics, float squaredTolerance, int32_t most,
                          std::vector<float>& points) {
    for (const Cubic& c : cubics) {
        const int32_t steps = EvenSteps(c, squaredTolerance, most);
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps), s = 1.0f - t;
            // The Bernstein weights, which sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
            // 0.125.
            const float a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
            points[size_t(2 * i)] = a * c.p[0] + b * c.p[2] + d * c.p[4] + e * c.p[6];
            points[size_t(2 * i + 1)] = a * c.p[1] + b * c.p[3] + d * c.p[5] + e * c.p[7];
        }
        // Makes the compiler treat the points as read; otherwise it could drop stores that the
        // next cubic overwrites.
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}

// The engine side's allocations per `per` units, beside the baseline's none.
void ReportAllocations(benchmark::State& state, int64_t allocations, double per,
                       const char* label) {
    state.counters["aside"] = double(allocations) / (double(state.iterations()) * per);
    state.counters["asideBaseline"] = 0.0;
    state.SetLabel(label);
}

// Flattens the same random cubics on both sides, the engine's as outlines built before the clock
// starts. The allocation count is read around the engine's part alone, outside the timed call.
void FlattenCubics(benchmark::State& state, int64_t) {
    bench2d::Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    const std::vector<Cubic> cubics = randomCubics();
    std::vector<Rt2dOutline*> outlines;
    for (const Cubic& c : cubics) {
        Rt2dOutline* outline = Rt2dOutline_Create();
        Rt2dOutline_MoveTo(outline, c.p[0], c.p[1]);
        Rt2dOutline_CurveTo(outline, c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        outlines.push_back(Rt2dOutline_ToFixed(outline));
    }
    const float squaredTolerance = Rt2dKit_GetTolerance();
    // Each level of splitting doubles the pieces, so a depth of 4, say, would allow 16.
    const int32_t most = 1 << Rt2dKit.subdivisionDepth;
    std::vector<float> points(size_t(2 * (most + 1)));
    int64_t lines = 0, allocations = 0;
    // One pass first so the scratch outline has grown to its size.
    for (Rt2dOutline* outline : outlines) Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline);
    PairClock clock;
    for (auto _ : state) {
        const int64_t before = gAllocations;
        state.SetIterationTime(clock.Engine([&] {
            for (Rt2dOutline* outline : outlines) {
                Rt2dOutline* flat = Rt2dOutline_Flatten(Rt2dOutline_ResetScratch(), outline);
                // Reading the result's count, with the sum handed to DoNotOptimize after the loop,
                // keeps the flattening's outcome in use.
                lines += flat->count < 0 ? 0 : 1;
                benchmark::DoNotOptimize(flat);
            }
        }));
        allocations += gAllocations - before;
        clock.Baseline([&] { EvaluateCubicsEvenly(cubics, squaredTolerance, most, points); });
    }
    for (Rt2dOutline* outline : outlines) Rt2dOutline_Destroy(outline);
    benchmark::DoNotOptimize(lines);
    ReportRates(state, clock, kCubics, "cubics/s");
    ReportAllocations(state, allocations, kCubics, "cubics/s|allocs/cubic");
}

// Puts n points at even, rising angles round the origin, each at a random radius from 0.2 to 1. As
// the angle only ever rises, the outline cannot cross itself, however jagged it is. The caller
// destroys the outline.
Rt2dOutline* randomStar(int32_t n) {
    Rt2dOutline* outline = Rt2dOutline_Create();
    for (int32_t i = 0; i < n; ++i) {
        const float angle = kTwoPi * float(i) / float(n), r = 0.2f + 0.8f * unit();
        if (i == 0)
            Rt2dOutline_MoveTo(outline, r * std::cos(angle), r * std::sin(angle));
        else
            Rt2dOutline_LineTo(outline, r * std::cos(angle), r * std::sin(angle));
    }
    return Rt2dOutline_ToFixed(Rt2dOutline_ClosePath(outline));
}

// Textbook ear clipping: cut the next corner that turns the outline's way
// and holds no other remaining point, until a triangle is left.
int32_t ClipEars(const Rt2dOutline* star, int32_t n, std::vector<int32_t>& ring, int32_t* indices) {
    const Rt2dSegment* p = star->segments;
    // Twice the signed area of triangle a, b, c, positive when it turns counterclockwise: (0,0),
    // (1,0), (0,1) gives 1.
    const auto cross = [&](int32_t a, int32_t b, int32_t c) {
        return (p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[c].x - p[a].x) * (p[b].y - p[a].y);
    };
    float twiceArea = 0.0f;
    // The shoelace sum. Its last edge reads p[n], so the outline must be closed, with the first
    // point repeated after its n points.
    for (int32_t i = 0; i < n; ++i) twiceArea += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    // Multiplying by the sign lets the tests below treat a clockwise outline as a counterclockwise
    // one.
    const float sign = twiceArea < 0.0f ? -1.0f : 1.0f;
    ring.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) ring[size_t(i)] = i;
    int32_t triangles = 0;
    // tried counts the corners refused since the last cut. A whole lap without an ear ends the
    // loop, so an outline that cannot be clipped does not spin forever.
    for (size_t at = 0, tried = 0; ring.size() > 3 && tried < ring.size();) {
        const size_t m = ring.size();
        // Adding m before taking 1 away keeps the unsigned index from wrapping: at 0 in a ring of
        // 5, the previous corner is 4.
        const int32_t a = ring[(at + m - 1) % m], b = ring[at], c = ring[(at + 1) % m];
        bool ear = sign * cross(a, b, c) > 0.0f;
        for (size_t j = 0; ear && j < m; ++j) {
            const int32_t x = ring[j];
            // A point clears the ear only when strictly outside one edge, so a point on an edge
            // blocks it: (0.5,0.5) blocks the ear (0,0), (1,0), (0,1). The ear's own corners give
            // a cross of 0 and would block it too, so they are passed over by index.
            ear = x == a || x == b || x == c || sign * cross(a, b, x) < 0.0f ||
                  sign * cross(b, c, x) < 0.0f || sign * cross(c, a, x) < 0.0f;
        }
        if (!ear) {
            at = (at + 1) % m;
            ++tried;
            continue;
        }
        int32_t* out = indices + 3 * triangles++;
        out[0] = a;
        out[1] = b;
        out[2] = c;
        ring.erase(ring.begin() + ptrdiff_t(at));
        // The erase moves the next corner into this place; the remainder matters when the last one
        // was cut, as at = 4 in a ring of 5 becomes 0.
        at = at % ring.size();
        // The cut gives two corners new neighbours, so corners refused earlier get another try.
        tried = 0;
    }
    // The three points left are the last triangle, so n points give n - 2: a pentagon takes two
    // cuts and this one. A loop that gave up early leaves more than three and adds nothing.
    if (ring.size() == 3) {
        std::copy(ring.begin(), ring.end(), indices + 3 * triangles);
        ++triangles;
    }
    return triangles;
}

// Runs both clippers once before timing and goes on only if each yields n - 2 triangles, so the
// two sides are compared on complete work.
void Triangulate(benchmark::State& state, int64_t points) {
    bench2d::Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    const int32_t n = int32_t(points);
    Rt2dOutline* star = randomStar(n);
    std::vector<int32_t> indices(size_t(3 * n));
    std::vector<int32_t> ring;
    // Reserved here so that the resize in ClipEars does not allocate inside the timed baseline.
    ring.reserve(size_t(n));
    int32_t triangles = 0;
    Rt2dPoly_Triangulate(star, &triangles, indices.data());
    if (triangles != n - 2 || ClipEars(star, n, ring, indices.data()) != n - 2) {
        Rt2dOutline_Destroy(star);
        return state.SkipWithError("the star did not triangulate fully");
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            Rt2dPoly_Triangulate(star, &triangles, indices.data());
            benchmark::DoNotOptimize(indices.data());
        }));
        clock.Baseline([&] {
            benchmark::DoNotOptimize(ClipEars(star, n, ring, indices.data()));
            benchmark::ClobberMemory();
        });
    }
    Rt2dOutline_Destroy(star);
    ReportRates(state, clock, n, "points/s");
}

// 2d_triangulate_scaling: one star of ten times the points beside ten stars
// of the smaller size, so a ratio at or under 1 says the clipping grows no
// faster than its outline.
void TriangulateScaling(benchmark::State& state, int64_t) {
    bench2d::Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    // Both sides clip the same total of points. With 5000 against ten times 500, a cost growing
    // with the square would be 25 million against 2.5 million, a ratio of 10.
    const int32_t small = Smoke() ? 100 : 500, large = 10 * small;
    Rt2dOutline* big = randomStar(large);
    std::vector<Rt2dOutline*> stars;
    for (int i = 0; i < 10; ++i) stars.push_back(randomStar(small));
    std::vector<int32_t> indices(size_t(3 * large));
    int32_t triangles = 0, covered = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            Rt2dPoly_Triangulate(big, &triangles, indices.data());
            benchmark::DoNotOptimize(indices.data());
        }));
        // Kept before the baseline overwrites triangles with the small stars' counts.
        covered = triangles;
        clock.Baseline([&] {
            for (Rt2dOutline* star : stars) {
                Rt2dPoly_Triangulate(star, &triangles, indices.data());
                benchmark::DoNotOptimize(indices.data());
            }
        });
    }
    Rt2dOutline_Destroy(big);
    for (Rt2dOutline* star : stars) Rt2dOutline_Destroy(star);
    if (covered != large - 2) return state.SkipWithError("the star did not triangulate fully");
    // Turns total seconds into milliseconds per iteration: 2 seconds over 100 iterations is 20 ms.
    const double perIteration = 1e3 / double(state.iterations());
    Report(state, clock.EngineSeconds() * perIteration, clock.BaselineSeconds() * perIteration,
           "ms", Better::lower);
}

constexpr int32_t kTextLength = 256;

void GlyphQuads(benchmark::State& state, int64_t) {
    bench2d::Engine engine;
    if (!engine.ok) return state.SkipWithError("engine did not start");
    Rt2dTypeface* typeface = Rt2dTypeface_Create();
    for (int32_t code = 'A'; code <= 'Z'; ++code)
        *Rt2dTypeface_AddGlyph(typeface, code) = Rt2dGlyph{0.6f, nullptr, 0, 0, 1, 1, nullptr, 0};
    Rt2dTypeface_FinishGlyphs(typeface);
    Rt2dPaint* paint = Rt2dPaint_Create();
    // The extra zero byte ends the string.
    std::vector<char> text(kTextLength + 1, 0);
    for (int32_t i = 0; i < kTextLength; ++i) text[size_t(i)] = char('A' + i % 26);
    // Four vertices per glyph, so the baseline copies 1024 vertices for the 256 letters.
    std::vector<RwInstantVertex> source(4 * kTextLength), target(4 * kTextLength);
    int64_t allocations = 0;
    PairClock clock;
    for (auto _ : state) {
        const int64_t before = gAllocations;
        state.SetIterationTime(clock.Engine([&] {
            RwVec2 pen = {0.0f, 0.5f};
            Rt2dTypeface_Render(typeface, text.data(), 0.05f, &pen, paint);
            benchmark::DoNotOptimize(pen);
        }));
        allocations += gAllocations - before;
        clock.Baseline([&] {
            std::memcpy(target.data(), source.data(), target.size() * sizeof(RwInstantVertex));
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        });
    }
    Rt2dPaint_Release(paint);
    Rt2dTypeface_Destroy(typeface);
    ReportRates(state, clock, kTextLength, "glyphs/s");
    // Divided by 1, not by the glyph count, so the figure is allocations per whole text drawn.
    ReportAllocations(state, allocations, 1.0, "glyphs/s|allocs/frame");
}

}  // namespace

void Register2dBenchmarks() {
    Register("2d_flatten", FlattenCubics, 0);
    for (int64_t points : {100, 500, 1000, 5000}) {
        Register("2d_triangulate/" + std::to_string(points), Triangulate, points);
        // A smoke run keeps only the smallest size, 100 points.
        if (Smoke()) break;
    }
    Register("2d_triangulate_scaling", TriangulateScaling, 0);
    Register("2d_glyphs", GlyphQuads, 0);
}

}  // namespace bench
