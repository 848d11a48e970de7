// The kernel's upward links fail closed, and the fault listener hears which
// check fired.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/extension.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "tests/support/fault_log.h"
#include "tests/support/scripted_driver.h"

namespace {

// Source paths depend on where the build runs, so only the tail is compared. The length check
// comes first: for a shorter text the subtraction would wrap and compare would throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(KernelSeamTest, InitRefusesWithoutADriver) {
    test::FaultLog log;
    // Removes a driver that an earlier test may have installed, as the setting is global.
    RwKernel_SetDriver(nullptr);
    EXPECT_EQ(RwKernel_Init(nullptr, 0, 0), 0);
    EXPECT_EQ(RwEngine->state, RW_STATE_NONE);
    ASSERT_EQ(log.faults.size(), 1u);
    EXPECT_EQ(log.faults[0].code, RW_ERR_REGISTRATION);
    EXPECT_TRUE(endsWith(log.faults[0].where.file_name(), "kernel.cpp")) << log.Describe();

    // Installed again, the same init goes through.
    ASSERT_TRUE(test::StartEngine());
    test::StopEngine();
}

TEST(KernelSeamTest, ListenerHearsEveryRaiseTheSlotKeepsTheFirst) {
    ASSERT_TRUE(test::StartEngine());
    {
        // Scoped so that this listener is gone before the engine stops and a second one is set up.
        test::FaultLog log;
        RwFault_Report(RW_OWNER_CORE, RW_CORE_ZERO_VECTOR, "first");
        // Raised with owner 7 on purpose: the code is a generic one, so the listener must see
        // owner 0.
        const RwFault second{7, RW_ERR_BAD_VALUE};
        RwFault_Raise(&second);
        ASSERT_EQ(log.faults.size(), 2u);
        EXPECT_EQ(log.faults[0].owner, RW_OWNER_CORE);
        EXPECT_EQ(log.faults[0].message, "first");
        EXPECT_TRUE(endsWith(log.faults[0].where.file_name(), "test_seams.cpp"));
        EXPECT_EQ(log.faults[1].owner, 0u);  // generic codes carry no owner
        EXPECT_EQ(log.faults[1].code, RW_ERR_BAD_VALUE);
        // Both faults were heard, but the slot still has the first one.
        EXPECT_EQ(test::TakeFault().code, RW_CORE_ZERO_VECTOR);
    }
    test::StopEngine();
    // Outside start..stop there is no slot, but a listener still hears.
    test::FaultLog log;
    RwFault_Report(0, RW_ERR_NULL_ARG);
    EXPECT_TRUE(log.Heard(RW_ERR_NULL_ARG));
}

#ifndef NDEBUG
TEST(KernelSeamDeathTest, UnregisteredBlockOffsetStopsDebugBuilds) {
    // Runs the death test in a freshly started process instead of a bare fork, which matters once
    // other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int object = 0;
    EXPECT_DEATH(RwExtension_Block<int>(&object, -1), "not registered");
}
#endif

}  // namespace
