// The layer manager's start and the material style guide's load, run with
// each of their allocations (engine memory and the framework's own) refused
// in turn: each refused run answers failure and leaves nothing behind.

#include <fstream>
#include <string>

#include "framework/scene/layer_manager.h"
#include "framework/scene/material_style_guide.h"
#include "layer_fixture.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/file_fixture.h"

namespace layer_test {
namespace {

class LayerSweepTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        test::TestMemory::PlanNothrowNew(true);
    }
    void TearDown() override {
        test::TestMemory::PlanNothrowNew(false);
        MaterialStyleGuide::Unload();
        LayerTest::TearDown();
    }
};

TEST_F(LayerSweepTest, TheLayersStartWholeOrNotAtAll) {
    LayerManager::Shutdown();
    const test::SweepResult result = test::SweepAllocations(
        [] {
            const bool started = LayerManager::Init();
            EXPECT_EQ(LayerManager::GetLayer(0) != nullptr, started);
            return started;
        },
        [] { LayerManager::Shutdown(); });
    // The lock, the registry and the twelve layers at least.
    EXPECT_GE(result.refusedRuns, 14);
    ASSERT_TRUE(LayerManager::Init());
    EXPECT_NE(LayerManager::GetLayer(LAYER_COUNT - 1), nullptr);
}

TEST_F(LayerSweepTest, AStyleGuideLoadsWholeOrNotAtAll) {
    test::TempTree tree;
    const std::string path = tree.path("materialstyleguide.xml").string();
    std::ofstream(path) << "<guide><scene name=\"shop\"><material name=\"mat\" style=\"probe\"/>"
                           "</scene><style name=\"PROBE\" zTest=\"0\"/></guide>";
    const test::SweepResult result =
        test::SweepAllocations([&] { return MaterialStyleGuide::Load(path.c_str()) != nullptr; },
                               [] { MaterialStyleGuide::Unload(); });
    EXPECT_GE(result.refusedRuns, 5);
}

}  // namespace
}  // namespace layer_test
