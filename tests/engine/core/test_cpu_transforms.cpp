/*
 * Drives processor detection with scripted CPUID answers and checks which transform set gets
 * installed for them. Tests fill gCpu, call RwCpu_QueryFeatures to decode it, and then
 * RwCpu_InstallTransforms to act on the decoded features; changing gCpu alone has no effect until
 * the next query. The sets are compared bit for bit with the results of the defaults, and the
 * flush-to-zero bit of the SSE control register is followed through install and restore.
 */
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cstring>
#include <new>

#include "engine/core/cpu_transforms.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "tests/support/scripted_driver.h"

namespace {

// CPUID registers the fake processor answers.
struct FakeCpu {
    bool answers = true;
    uint32_t leaf1Edx = 0;
    uint32_t maxExtended = 0x80000000u;
    uint32_t ext1Edx = 0;
};
FakeCpu gCpu;

// Returning 0 stands for a processor without CPUID, and the output registers are then left
// unwritten. Leaves that are not scripted answer all zeros.
int fakeCpuId(uint32_t leaf, uint32_t* eax, uint32_t* ebx, uint32_t* ecx, uint32_t* edx) {
    if (!gCpu.answers) return 0;
    *eax = *ebx = *ecx = *edx = 0;
    if (leaf == 1) *edx = gCpu.leaf1Edx;
    if (leaf == 0x80000000u) *eax = gCpu.maxExtended;
    if (leaf == 0x80000001u) *edx = gCpu.ext1Edx;
    return 1;
}

// The first three are bits of EDX in leaf 1; the 3DNow! bit belongs to EDX of leaf 0x80000001.
constexpr uint32_t kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26, k3dNow = 1u << 31;

class CpuTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::StartEngine());
        gCpu = FakeCpu{};
        RwCpu_SetCpuId(fakeCpuId);
    }
    void TearDown() override {
        // The fake has to go before the query, or the features decoded from it would outlast the
        // test.
        RwCpu_SetCpuId(nullptr);
        RwCpu_QueryFeatures();
        test::StopEngine();
    }
};

TEST_F(CpuTransformTest, FeatureBitsAreDecoded) {
    gCpu.leaf1Edx = kMmx | kSse2;
    gCpu.maxExtended = 0x80000001u;
    gCpu.ext1Edx = k3dNow;
    const RwCpuFeatures* f = RwCpu_QueryFeatures();
    EXPECT_EQ(f->mmx, 1);
    EXPECT_EQ(f->sse, 1);  // SSE2 alone counts as SSE
    EXPECT_EQ(f->sse2, 1);
    EXPECT_EQ(f->amd3dnow, 1);

    // 3DNow! needs an extended leaf above 0x80000000.
    gCpu.maxExtended = 0x80000000u;
    // ext1Edx still has the 3DNow! bit set here, so the zero shows that the highest extended leaf
    // is checked first.
    EXPECT_EQ(RwCpu_QueryFeatures()->amd3dnow, 0);

    gCpu.answers = false;
    f = RwCpu_QueryFeatures();
    EXPECT_EQ(f->mmx + f->sse + f->sse2 + f->amd3dnow, 0);
}

struct SetCase {
    uint32_t leaf1Edx;
    bool amd3dnow;
    RwCpuTransformSet expected;
};

TEST_F(CpuTransformTest, FeaturesChooseTheSetAndEverySetGivesTheSameSums) {
    // An unaligned matrix whose flags word is a NaN pattern as a float.
    alignas(16) unsigned char storage[sizeof(RwXformMatrix) + 16];
    // The buffer is aligned to 16, so an offset of 4 guarantees a misaligned matrix; the 16 spare
    // bytes leave room for the shift.
    auto* m = new (storage + 4) RwXformMatrix{};
    m->right = {0.25f, 1.5f, -3.0f};
    m->up = {-2.0f, 0.125f, 7.0f};
    m->at = {1.0f / 3.0f, 0.1f, 3.0f};
    m->pos = {10.5f, -20.25f, 30.0f};
    m->flags = 0xFFFFFFFFu;
    // These are NaN patterns too. A transform that lets the fourth word of a row into its sums
    // would show it in the result.
    m->pad1 = m->pad2 = m->pad3 = 0x7FFFFFFFu;

    const RwVec3 in[3] = {{1.1f, 2.2f, 3.3f}, {-0.7f, 1e-3f, 5e4f}, {0, 0, 0}};
    RwVec3 expectedPoints[3], expectedDirections[3];
    RwVec3_TransformPoints(expectedPoints, in, 3, m);  // the defaults installed at start
    RwVec3_TransformVectors(expectedDirections, in, 3, m);

    const SetCase cases[] = {
        {kSse | kSse2, false, RW_CPU_TRANSFORMS_SSE_SINGLE},
        {kSse | kSse2, true, RW_CPU_TRANSFORMS_SSE_PAIRED},
        {kSse, false, RW_CPU_TRANSFORMS_SSE_PAIRED},
        {kMmx, false, RW_CPU_TRANSFORMS_X87},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.expected);
        gCpu.leaf1Edx = c.leaf1Edx;
        gCpu.maxExtended = 0x80000001u;
        gCpu.ext1Edx = c.amd3dnow ? k3dNow : 0;
        RwCpu_QueryFeatures();
        EXPECT_EQ(RwCpu_InstallTransforms(), c.expected);
        EXPECT_EQ(RwCpu_GetTransformSet(), c.expected);

        RwVec3 points[3], directions[3], single = in[0];
        RwVec3_TransformPoints(points, in, 3, m);
        RwVec3_TransformVectors(directions, in, 3, m);
        // Source and destination are the same vector, so each set must read all of its input
        // before it overwrites it.
        RwVec3_TransformPoint(&single, &single, m);
        // Same operations in the same order: bit-identical.
        EXPECT_EQ(std::memcmp(points, expectedPoints, sizeof points), 0);
        EXPECT_EQ(std::memcmp(directions, expectedDirections, sizeof directions), 0);
        EXPECT_EQ(std::memcmp(&single, &expectedPoints[0], sizeof single), 0);

        // A count of zero must write nothing.
        RwVec3 untouched{9, 9, 9};
        RwVec3_TransformPoints(&untouched, in, 0, m);
        EXPECT_EQ(untouched.x, 9.0f);
        // Each install is paired with a restore, so one case's float state does not carry into the
        // next.
        RwCpu_RestoreFloatState();
    }
}

TEST_F(CpuTransformTest, FlushToZeroIsOnFromStartToStopWithSse) {
    const unsigned saved = _mm_getcsr();
    // 0x8000 is the flush-to-zero bit of MXCSR. It is cleared first so that finding it set later
    // can only come from the install.
    _mm_setcsr(saved & ~0x8000u);

    gCpu.leaf1Edx = kSse | kSse2;
    RwCpu_QueryFeatures();
    RwCpu_InstallTransforms();
    EXPECT_NE(_mm_getcsr() & 0x8000u, 0u);
    RwCpu_RestoreFloatState();
    EXPECT_EQ(_mm_getcsr() & 0x8000u, 0u);

    // Without SSE the bit is not touched.
    gCpu.leaf1Edx = 0;
    RwCpu_QueryFeatures();
    RwCpu_InstallTransforms();
    EXPECT_EQ(_mm_getcsr() & 0x8000u, 0u);
    RwCpu_RestoreFloatState();

    // The control register belongs to the thread, so later tests would inherit a change left here.
    _mm_setcsr(saved);
}

}  // namespace
