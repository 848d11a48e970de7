// The device-resource registry, its reset hook, and the default pipelines'
// set-up in the pipeline module.

#include <gtest/gtest.h>

#include "engine/core/render_pipe.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/pipeline_setup.h"
#include "engine/d3d9/resource_registry.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Checks that the driver keeps one entry per registered geometry, that a device reset marks those
// geometries for a full rebuild, and that the default pipelines can be replaced and put back. A
// reset hook is a plain function with no context argument, so the test and its hook share static
// members; a test sets them before the reset and clears the watched geometry afterwards.
class RegistryTest : public WorldRenderTest {
protected:
    static inline RpGeomData* watched = nullptr;
    static inline uint16_t flagsSeenByEarlierHook = 0;
    static inline int earlierHookCalls = 0;

    static void EarlierHook() {
        ++earlierHookCalls;
        flagsSeenByEarlierHook = watched ? watched->lockFlags : 0;
    }
};

TEST_F(RegistryTest, EachGeometryIsRegisteredOnce) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* a = Quad(0);
    RpGeomData* b = Quad(0);
    RwDxRegistry_Add(a);
    RwDxRegistry_Add(a);
    RwDxRegistry_Add(b);
    EXPECT_EQ(RwDxRegistry_Count(), 2);
    RwDxRegistry_Remove(a);
    // Removing a geometry that is no longer registered does nothing, so b's entry stays and the
    // count is 1, not 0.
    RwDxRegistry_Remove(a);
    EXPECT_EQ(RwDxRegistry_Count(), 1);
}

TEST_F(RegistryTest, AResetRunsTheEarlierHookThenMarksEveryGeometry) {
    earlierHookCalls = 0;
    RwDxDevice_SetResetHook(EarlierHook);  // installed before the world plug-in attaches
    ASSERT_TRUE(StartWorld());
    RpGeomData* registered = Quad(0);
    // This one is not registered, which shows that the reset marks what the registry holds and not
    // every geometry in existence.
    RpGeomData* other = Quad(0);
    watched = registered;
    RwDxRegistry_Add(registered);
    ASSERT_TRUE(SUCCEEDED(RwDxDevice_ResetAndRestore()));
    EXPECT_EQ(earlierHookCalls, 1);
    EXPECT_EQ(flagsSeenByEarlierHook, 0);  // it ran first
    EXPECT_EQ(registered->lockFlags, RP_GEOM_LOCK_ALL);
    EXPECT_EQ(other->lockFlags, 0);
    watched = nullptr;
}

TEST_F(RegistryTest, TheDefaultPipelinesAreTheDriversOwn) {
    ASSERT_TRUE(StartWorld());
    RwPipeModule* module = RwRenderPipe_GetModule();
    ASSERT_NE(module->driverDrawablePipe, nullptr);
    EXPECT_EQ(module->drawablePipe, module->driverDrawablePipe);
    EXPECT_EQ(module->sectorPipe, module->driverSectorPipe);
    EXPECT_EQ(module->driverDrawablePipe->tag, RW_DX_PIPE_TAG);
    EXPECT_NE(RwRenderPipe_FindNode(module->driverSectorPipe, RW_DX_SECTOR_NODE, nullptr, nullptr),
              nullptr);

    // A pipeline set here stays the caller's to destroy. Null puts the driver's own back, and that
    // must come before the destroy, or the module would keep pointing at a freed pipeline.
    RwRenderPipe* framework = RwRenderPipe_Create();
    RwDxPipes_SetDrawable(framework);
    RwDxPipes_SetSector(framework);
    EXPECT_EQ(module->drawablePipe, framework);
    RwDxPipes_SetDrawable(nullptr);
    RwDxPipes_SetSector(nullptr);
    EXPECT_EQ(module->drawablePipe, module->driverDrawablePipe);
    EXPECT_EQ(module->sectorPipe, module->driverSectorPipe);
    RwRenderPipe_Destroy(framework);
}

}  // namespace
}  // namespace d3d9_driver_test
