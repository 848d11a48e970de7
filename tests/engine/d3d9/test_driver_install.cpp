// The driver's install step brings what it depends on, and each seam it
// builds on refuses the engine when it has been taken away again.

#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "engine/core/core_modules.h"
#include "engine/core/im3d.h"
#include "engine/d3d9/im3d_nodes.h"
#include "engine/world/world.h"
#include "engine/world/world_module.h"
#include "tests/support/fault_log.h"

namespace d3d9_driver_test {
namespace {

class DriverInstallTest : public DriverTest {
protected:
    void TearDown() override {
        DriverTest::TearDown();
        RwDxDriver_Install();  // the next test finds every seam in place
    }

    // Init with the driver installed and then one seam removed.
    bool InitWithout(void (*remove)()) {
        RwDxDriver_Install();
        remove();
        initialised = RwKernel_Init(nullptr, 0, 0x400000) != 0;
        return initialised;
    }
};

TEST_F(DriverInstallTest, InstallAloneBringsTheImageModules) {
    RwCoreModules_SetImageAttach(nullptr);
    RwDxDriver_Install();
    ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
    initialised = true;
    EXPECT_GE(RwKernel_GetExtensionOffset(RW_OWNER_SURFACE), 0);
}

TEST_F(DriverInstallTest, AttachRefusesAMissingSeam) {
    struct Case {
        const char* what;
        void (*remove)();
    };
    const Case cases[] = {
        {"image modules", [] { RwCoreModules_SetImageAttach(nullptr); }},
        {"immediate-mode hooks", [] { RwInstantDraw_SetDriver(nullptr); }},
    };
    for (const Case& c : cases) {
        test::FaultLog log;
        EXPECT_FALSE(InitWithout(c.remove)) << c.what;
        EXPECT_TRUE(log.Heard(RW_ERR_REGISTRATION)) << c.what << "\n" << log.Describe();
    }
}

TEST_F(DriverInstallTest, OpenRefusesAWorldWithoutTheDriverHooks) {
    ASSERT_TRUE(InitWithout([] { RpWorld_SetDriverHooks(nullptr); }));
    ASSERT_TRUE(RpWorld_AttachPlugin());
    test::FaultLog log;
    EXPECT_FALSE(Open());
    EXPECT_TRUE(log.Heard(RW_ERR_REGISTRATION)) << log.Describe();
    EXPECT_EQ(Recording().liveObjects, 0u);
}

}  // namespace
}  // namespace d3d9_driver_test
