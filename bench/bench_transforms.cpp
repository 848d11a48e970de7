// transform_points: the processor transforms of points and normals, each
// installed set, against a plain scalar loop of the same row-vector sums.

#include <cmath>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/core/cpu_transforms.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

namespace bench {
namespace {

// A processor that reports SSE, with SSE2 or without.
int CpuIdSse2(uint32_t leaf, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    *a = *b = *c = 0;
    *d = leaf == 1 ? 1u << 25 | 1u << 26 : 0;
    // Leaf 1 alone is answered, with EDX bit 25 for SSE and bit 26 for SSE2; another leaf gives
    // zeros and returns 0.
    return leaf == 1;
}
int CpuIdSse(uint32_t leaf, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
    *a = *b = *c = 0;
    *d = leaf == 1 ? 1u << 25 : 0;
    return leaf == 1;
}

// The substitute CPUID goes in before the features are queried, and the query comes before the
// install, so the choice rests on the reported bits. For the X87 set the four nulls then replace
// whatever the install picked.
void Install(RwCpuTransformSet set) {
    RwCpu_SetCpuId(set == RW_CPU_TRANSFORMS_SSE_SINGLE   ? CpuIdSse2
                   : set == RW_CPU_TRANSFORMS_SSE_PAIRED ? CpuIdSse
                                                         : nullptr);
    RwCpu_QueryFeatures();
    RwCpu_InstallTransforms();
    if (set == RW_CPU_TRANSFORMS_X87) RwVecMath_SetTransforms(nullptr, nullptr, nullptr, nullptr);
}

// Multiplies each row vector by the matrix with right, up and at as its rows, and adds pos only
// for points, since directions such as normals do not move. It writes by index, so out must
// already hold at least in.size() elements.
void Scalar(std::vector<RwVec3>* out, const std::vector<RwVec3>& in, const RwXformMatrix& m,
            bool withPosition) {
    for (size_t i = 0; i < in.size(); ++i) {
        const RwVec3& v = in[i];
        RwVec3 r{v.x * m.right.x + v.y * m.up.x + v.z * m.at.x,
                 v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
                 v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
        if (withPosition) r = RwVec3_Add(r, m.pos);
        (*out)[i] = r;
    }
}

// Compares the sum of the three absolute differences with 1e-3, so 0.0004 on each axis adds up to
// 0.0012 and fails. b must be at least as long as a.
bool Near(const std::vector<RwVec3>& a, const std::vector<RwVec3>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        const RwVec3 d = RwVec3_Sub(a[i], b[i]);
        if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 1e-3f) return false;
    }
    return true;
}

void TransformPoints(benchmark::State& state, int64_t set) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    Install(RwCpuTransformSet(set));
    const size_t count = Smoke() ? 1000 : 1000000;
    std::vector<RwVec3> points(count), normals(count);
    for (size_t i = 0; i < count; ++i) {
        points[i] = RwVec3{Scene_Random(-50, 50), Scene_Random(-50, 50), Scene_Random(-50, 50)};
        normals[i] = RwVec3{Scene_Random(-1, 1), Scene_Random(-1, 1), Scene_Random(-1, 1)};
    }
    RwXformMatrix m = RwXformMatrix_Identity();
    const RwVec3 axis{0.3f, 0.8f, 0.52f};
    RwXformMatrix_Rotate(&m, &axis, 37.0f, RW_COMBINE_REPLACE);
    // Set after the rotation, whose replace mode would discard an earlier position.
    m.pos = RwVec3{3, -4, 5};
    std::vector<RwVec3> outPoints(count), outNormals(count), plainPoints(count),
        plainNormals(count);
    auto engine = [&] {
        RwVec3_TransformPoints(outPoints.data(), points.data(), int32_t(count), &m);
        RwVec3_TransformVectors(outNormals.data(), normals.data(), int32_t(count), &m);
    };
    auto plain = [&] {
        Scalar(&plainPoints, points, m, true);
        Scalar(&plainNormals, normals, m, false);
    };
    // One untimed pass of each side checks that they agree before any time is taken, so a wrong
    // result yields an error instead of a figure.
    engine();
    plain();
    if (!Near(outPoints, plainPoints) || !Near(outNormals, plainNormals)) {
        // The CPUID override outlives this call, so it is cleared here as well as at the normal
        // end.
        RwCpu_SetCpuId(nullptr);
        return state.SkipWithError("the transforms disagree with the plain loop");
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine(engine));
        clock.Baseline(plain);
        benchmark::DoNotOptimize(outPoints.data());
        benchmark::DoNotOptimize(plainPoints.data());
        benchmark::ClobberMemory();
    }
    RwCpu_SetCpuId(nullptr);
    // Each iteration handles points and normals, so 1000000 of each count as 2000000 units.
    ReportRates(state, clock, 2.0 * double(count), "points/s");
}

}  // namespace

void RegisterTransformBenchmarks() {
    // The size argument carries the transform set, which TransformPoints casts back.
    Register("transform_points/portable", TransformPoints, RW_CPU_TRANSFORMS_X87);
    Register("transform_points/sse_paired", TransformPoints, RW_CPU_TRANSFORMS_SSE_PAIRED);
    Register("transform_points/sse_single", TransformPoints, RW_CPU_TRANSFORMS_SSE_SINGLE);
}

}  // namespace bench
