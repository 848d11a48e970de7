#pragma once
// World tests: the engine started on the scripted driver with the image
// modules and the world plug-in attached. Memory goes through TestMemory, so
// a test can make allocations fail.

#include <gtest/gtest.h>

#include "engine/core/fault.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/kernel.h"
#include "engine/world/world_module.h"
#include "tests/support/scripted_driver.h"
#include "tests/support/test_memory.h"

namespace test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestMemory::RefuseNothing();
        RwImage_InstallModules();
        ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(TestMemory::Funcs(), 0, 0x400000));
        ASSERT_TRUE(RpWorld_AttachPlugin());
        AttachExtra();
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override {
        TestMemory::RefuseNothing();
        StopEngine();
    }

    // Registrations a test adds between attachment and open.
    virtual void AttachExtra() {}
};

}  // namespace test

// Tests beside this fixture call it unqualified.
using test::TakeFault;
