// A scene file's load, run with each of its allocations (engine memory and the
// framework's own) refused in turn: each run that fails answers null and
// leaves nothing behind, each that goes on releases whole.

#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/test_memory.h"

namespace scene_test {
namespace {

class SceneSweepTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_TRUE(Init(test::TestMemory::Funcs()));
        ASSERT_TRUE(AttachPlugins());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(test::MountTree(tree));
        ASSERT_TRUE(Rt2dPlayer_OpenModule());
        started = true;
        test::TestMemory::PlanNothrowNew(true);
    }
    void TearDown() override {
        test::TestMemory::PlanNothrowNew(false);
        SceneTest::TearDown();
    }
};

TEST_F(SceneSweepTest, AGroupedClumpLoadFailsCleanlyOrReleasesWhole) {
    Save("Shops/Models/shop_&.rws", Written({Group("door"), Clump({}), GroupEnd(), Clump({})}));
    RWSfile* file = nullptr;
    const test::SweepResult result = test::SweepAllocations(
        [&] {
            file = RWSfile::Load("Shops/Models/shop.rws", 0);
            return file != nullptr;
        },
        [&] { EXPECT_EQ(file->Release(), 0); });
    // A chunk that cannot be read is left out and the load goes on; the
    // file's own record cannot be.
    EXPECT_GE(result.refusedRuns, 1);
    EXPECT_GT(result.totalRuns, 10);
}

}  // namespace
}  // namespace scene_test
